#pragma once
// The editor of extra printed details that the business profile and the firm
// dialog embed: the rows of a MoreDetailsRows the caller owns (and saves), a
// drag handle on each row to change the printing order (Up and Down on a
// focused handle do the same from the keyboard), the PAN and FSSAI checks
// shown when the caller validates, and chips with ready-made names.
#include <QtWidgets/QWidget>

#include <memory>
#include <string>
#include <vector>

#include "features/common/more_details_rows.h"
#include "ui/kept_rows_fwd.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tamvio::l10n {
class CommonTexts;
}
namespace tamvio::features::setup {

class MoreDetailsEditor : public QWidget {
  Q_OBJECT
public:
  MoreDetailsEditor(const l10n::CommonTexts& texts, MoreDetailsRows& rows, const QString& hint,
                    QWidget* parent = nullptr);
  ~MoreDetailsEditor() override;

  // Runs every row's checks and shows their messages; true when all pass.
  bool validate();
  // A drag of the handle of row `from` let go over row position `to`, in the
  // reorderable list's terms (counted without the dragged row).
  void moveRow(std::size_t from, std::size_t to);

private:
  // Sets every widget to the rows as they are now.
  void showRows();
  QWidget* makeLine(const MoreDetailLine& line);
  void showLine(QWidget* widget, const MoreDetailLine& line);
  void addRow(const std::string& name);
  QString problemText(std::optional<MoreDetailProblem> problem) const;
  // Where a row dragged from `from` and let go at the vertical position lands.
  std::size_t dropIndex(std::size_t from, int y) const;

  const l10n::CommonTexts& texts_;
  MoreDetailsRows& rows_;
  QWidget* rowsHolder_ = nullptr;
  std::unique_ptr<ui::KeptRows<MoreDetailLine, std::size_t, QVBoxLayout>> lines_;
  QLabel* legend_ = nullptr;
  QWidget* chips_ = nullptr;
  // One chip per ready-made name, made once and shown while the name is free.
  std::vector<QPushButton*> suggestionChips_;
  QPushButton* ownChip_ = nullptr;
  bool checked_ = false;  // messages show once the caller validated

  friend class DragHandle;
};

}  // namespace tamvio::features::setup

#pragma once
// The numbering page ("/settings/transactions"): the numbering mode, the
// prefix and "Start from" of each of the eleven numbered kinds (edited here,
// written on Save), and four switches of the bill page that write at once.
#include <QtWidgets/QWidget>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <QCoro/QCoroTask>

#include "app/providers/cells.h"
#include "data/local/tables/business_table.h"
#include "features/settings/setup/numbering_draft.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::setup {

class TransactionsScreen : public QWidget {
  Q_OBJECT
public:
  explicit TransactionsScreen(app::PageContext& context, QWidget* parent = nullptr);
  ~TransactionsScreen() override;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void businessChanged();
  void redraw();
  void refreshRows();
  void refreshSave();
  bool mayEdit() const;
  void recomputeStarted(bool withEdits);
  void save();
  QCoro::Task<void> ownPrefix(std::string kind);
  void setSwitch(const std::string& key, bool on);

  app::PageContext& context_;
  std::shared_ptr<app::LiveView<std::optional<data::local::BusinessData>>> business_;
  app::Listening businessListening_;
  app::Listening repositoryListening_;
  std::optional<NumberingDraft> draft_;
  std::set<std::string> started_;
  std::map<std::string, QLineEdit*> startBoxes_;
  // The parts of the rows now shown (the ones of an earlier drawing are on their way out under the same names).
  std::map<std::string, QPushButton*> prefixButtons_;
  std::map<std::string, QLabel*> prefixNotes_;
  std::map<std::string, QLabel*> startNotes_;
  std::map<std::string, std::string> startTexts_;  // what each box holds, kept across redraws
  QWidget* list_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  bool twoAcross_ = false;
};

}  // namespace tamvio::features::setup

#pragma once
// The editor of a business's or firm's extra detail rows (a PAN, an FSSAI
// number, free pairs): one line per detail with its name, its number and a
// print switch, a remove button, and an "add" button under them. It holds the
// rows being typed; `details` gives them as values and `check` shows what is
// wrong under each row.
#include <QtWidgets/QWidget>

#include <vector>

#include "domain/printing/more_details.h"

class QVBoxLayout;

namespace tamvio::l10n {
class AppLocalizations;
}

namespace tamvio::ui {

class MoreDetailsEditor : public QWidget {
  Q_OBJECT
public:
  MoreDetailsEditor(const l10n::AppLocalizations& texts, const std::vector<domain::printing::MoreDetail>& start,
                    const QString& hint, QWidget* parent = nullptr);

  // The rows in order, names and numbers trimmed.
  std::vector<domain::printing::MoreDetail> details() const;
  // False when a row lacks its name or number, or a PAN or FSSAI number is
  // malformed; the reason shows under the row.
  bool check();

private:
  void addRow(const domain::printing::MoreDetail& detail);

  const l10n::AppLocalizations& texts_;
  QVBoxLayout* rows_ = nullptr;
  int made_ = 0;
};

}  // namespace tamvio::ui

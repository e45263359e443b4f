/*
 * Keeps an editable list of name, value and print rows as child widgets, with no separate copy of
 * the data. The constructor and the add button both go through addRow(), which names each row's
 * widgets after a running number; details() and check() walk the rows layout and find the fields
 * again by those names. details() does not validate, so a caller that needs well-formed rows calls
 * check() first.
 */
#include "ui/more_details_editor.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/text.h"
#include "l10n/app_localizations.h"
#include "ui/icon_glyph.h"
#include "ui/qt_text.h"

namespace tamvio::ui {

namespace {

using domain::printing::MoreDetail;
using domain::printing::MoreDetails;

std::string trimmedOf(const QLineEdit* field) { return core::trim(field->text().toStdString()); }

}  // namespace

// Keeps a reference to `texts`, used again whenever a row is added or checked, so it must outlive
// the editor.
MoreDetailsEditor::MoreDetailsEditor(const l10n::AppLocalizations& texts, const std::vector<MoreDetail>& start,
                                     const QString& hint, QWidget* parent)
    : QWidget(parent), texts_(texts) {
  setObjectName("more-details");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* title = new QLabel(qtext(texts.moreDetails()), this);
  title->setObjectName("more-details-title");
  setTextStyle(title, "titleSmall");
  column->addWidget(title);
  auto* hintLabel = new QLabel(hint, this);
  hintLabel->setObjectName("more-details-hint");
  hintLabel->setWordWrap(true);
  setTextStyle(hintLabel, "bodySmall");
  setTone(hintLabel, "muted");
  column->addWidget(hintLabel);
  rows_ = new QVBoxLayout;
  rows_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(rows_);
  auto* add = new QPushButton(qtext(texts.moreDetailAdd()), this);
  add->setObjectName("more-details-add");
  add->setProperty("kind", "text");
  add->setIcon(glyphIcon("add", add->palette().color(QPalette::ButtonText)));
  column->addWidget(add, 0, Qt::AlignLeft);
  connect(add, &QPushButton::clicked, this, [this] {
    addRow({});
    // addRow() has already raised made_, so the new row's number is one less: the first row made
    // is 0 and leaves made_ at 1.
    if (auto* name = findChild<QLineEdit*>(QStringLiteral("more-detail-%1-name").arg(made_ - 1))) name->setFocus();
  });
  for (const MoreDetail& detail : start) addRow(detail);
}

void MoreDetailsEditor::addRow(const MoreDetail& detail) {
  // A number is not reused: after rows 0 and 1 are made and 0 is removed, the next is 2. Names
  // stay unique even while a removed row awaits deletion.
  const QString prefix = QStringLiteral("more-detail-%1").arg(made_++);
  auto* row = new QWidget(this);
  row->setObjectName(prefix);
  auto* lines = new QVBoxLayout(row);
  lines->setContentsMargins(0, 0, 0, 0);
  auto* fields = new QHBoxLayout;
  auto* name = new QLineEdit(qtext(detail.name), row);
  name->setObjectName(prefix + "-name");
  name->setPlaceholderText(qtext(texts_.colName()));
  name->setAccessibleName(name->placeholderText());
  name->setMaxLength(30);
  auto* value = new QLineEdit(qtext(detail.value), row);
  value->setObjectName(prefix + "-value");
  value->setPlaceholderText(qtext(texts_.moreDetailValue()));
  value->setAccessibleName(value->placeholderText());
  value->setMaxLength(60);
  auto* print = new QCheckBox(qtext(texts_.moreDetailPrint()), row);
  print->setObjectName(prefix + "-print");
  print->setChecked(detail.print);
  auto* remove = new QPushButton(row);
  remove->setObjectName(prefix + "-remove");
  remove->setProperty("kind", "text");
  remove->setIcon(glyphIcon("close", remove->palette().color(QPalette::ButtonText)));
  remove->setToolTip(qtext(texts_.delete_()));
  remove->setAccessibleName(remove->toolTip());
  fields->addWidget(name, 1);
  fields->addWidget(value, 1);
  fields->addWidget(remove);
  lines->addLayout(fields);
  lines->addWidget(print);
  auto* error = new QLabel(row);
  error->setObjectName(prefix + "-error");
  error->setWordWrap(true);
  setTextStyle(error, "bodySmall");
  setTone(error, "error");
  // Hidden explicitly, so showing the row does not bring up the empty label.
  error->hide();
  lines->addWidget(error);
  rows_->addWidget(row);
  connect(remove, &QPushButton::clicked, row, [row] {
    // Hiding takes the row out of details() and check() at once; deletion waits for the event
    // loop, since the clicked button belongs to the row.
    row->hide();
    row->deleteLater();
  });
}

std::vector<MoreDetail> MoreDetailsEditor::details() const {
  std::vector<MoreDetail> details;
  for (int i = 0; i < rows_->count(); ++i) {
    QWidget* row = rows_->itemAt(i)->widget();
    // Tests isHidden() rather than !isVisible(), which would also skip the rows while the editor
    // itself is not on screen.
    if (row == nullptr || row->isHidden()) continue;
    const QString prefix = row->objectName();
    const auto* name = row->findChild<QLineEdit*>(prefix + "-name");
    const auto* value = row->findChild<QLineEdit*>(prefix + "-value");
    const auto* print = row->findChild<QCheckBox*>(prefix + "-print");
    details.push_back({trimmedOf(name), trimmedOf(value), print->isChecked()});
  }
  return details;
}

// Does not stop at the first problem, so each remaining row's label is refreshed and an error
// since corrected disappears. An added row left blank fails until it is filled or removed.
bool MoreDetailsEditor::check() {
  bool fine = true;
  for (int i = 0; i < rows_->count(); ++i) {
    QWidget* row = rows_->itemAt(i)->widget();
    if (row == nullptr || row->isHidden()) continue;
    const QString prefix = row->objectName();
    const std::string name = trimmedOf(row->findChild<QLineEdit*>(prefix + "-name"));
    const std::string value = trimmedOf(row->findChild<QLineEdit*>(prefix + "-value"));
    // Holds one problem per row, the first found: with both fields blank the row shows the text
    // for the missing name, and the format is tested once both are filled.
    std::optional<std::string> problem;
    if (name.empty()) {
      problem = texts_.required();
    } else if (value.empty()) {
      problem = texts_.moreDetailValueRequired();
    } else if (const auto format = MoreDetails::formatError(name, value)) {
      problem = *format == "pan" ? texts_.moreDetailPanError() : texts_.moreDetailFssaiError();
    }
    auto* error = row->findChild<QLabel*>(prefix + "-error");
    error->setText(problem ? qtext(*problem) : QString());
    error->setVisible(problem.has_value());
    fine = fine && !problem;
  }
  return fine;
}

}  // namespace tamvio::ui

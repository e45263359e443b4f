/*
 * Filters a fixed list of names by the text in a line edit and shows the matches in a completer's
 * popup. Typing, or focusing an empty box, leads to offer(), which refills the model and then
 * opens or hides the popup. The model therefore holds the result of the last filtering, which is
 * what offered() reports.
 */
#include "ui/category_field.h"

#include <QtCore/QEvent>
#include <QtCore/QStringListModel>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QLineEdit>

#include <algorithm>

#include "l10n/areas/ui.h"
#include "ui/field_label.h"

namespace tamvio::ui {
namespace {
constexpr int kPanelWidth = 400;
constexpr int kPanelHeight = 240;
}  // namespace

QStringList categorySuggestions(const QStringList& names, const QString& typed) {
  const QString query = typed.trimmed().toLower();
  QStringList offered;
  for (const QString& name : names) {
    const QString lower = name.toLower();
    // An empty query is contained in every name, so all but empty names are offered. Typing
    // "snacks" leaves out "Snacks" itself but still offers "Snacks and Sweets".
    if (lower.contains(query) && lower != query) offered.push_back(name);
  }
  return offered;
}

CategoryField::CategoryField(const l10n::UiTexts& texts, QStringList names, std::optional<QString> label,
                             int maxLength, QWidget* parent)
    : QWidget(parent),
      names_(std::move(names)),
      edit_(new QLineEdit(this)),
      model_(new QStringListModel(this)),
      completer_(new QCompleter(model_, this)) {
  setObjectName("category-field");
  edit_->setObjectName("category-field-edit");
  edit_->setMaxLength(maxLength);
  const QString shown = label.value_or(QString::fromStdString(texts.category()));
  labelAbove(this, shown + " " + QString::fromStdString(texts.optional()), edit_);
  edit_->setAccessibleName(shown);
  // The list is filtered here, by the rule above; the completer only shows it.
  completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  completer_->setCaseSensitivity(Qt::CaseInsensitive);
  completer_->setWidget(edit_);
  completer_->popup()->setObjectName("category-field-suggestions");
  completer_->popup()->setMaximumHeight(kPanelHeight);
  // setText does not emit textEdited, so picking a name does not open the list again.
  connect(completer_, qOverload<const QString&>(&QCompleter::activated), edit_, &QLineEdit::setText);
  connect(edit_, &QLineEdit::textEdited, this, &CategoryField::offer);
  edit_->installEventFilter(this);
}

QString CategoryField::text() const { return edit_->text(); }

QStringList CategoryField::offered() const { return model_->stringList(); }

bool CategoryField::eventFilter(QObject* watched, QEvent* event) {
  // Only watches: the event goes on to the line edit, which still needs it to take the focus.
  if (watched == edit_ && event->type() == QEvent::FocusIn && edit_->text().trimmed().isEmpty()) offer();
  return QWidget::eventFilter(watched, event);
}

void CategoryField::offer() {
  model_->setStringList(categorySuggestions(names_, edit_->text()));
  // An open popup would otherwise stay on screen with no rows.
  if (model_->rowCount() == 0) {
    completer_->popup()->hide();
    return;
  }
  // The rectangle is in the line edit's coordinates, as the completer's widget; the popup opens
  // under it with its width.
  const QRect below(0, 0, std::min(kPanelWidth, edit_->width()), edit_->height());
  completer_->complete(below);
}

}  // namespace tamvio::ui

/*
 * Runs two small forms as coroutines that follow one path: build a UnitFormDialog, give it a
 * check, wait for it to close, then write the settings. The check runs on each press of Save, sets
 * the notes under the fields and stores the checked value in the dialog just before it closes. The
 * view may be gone after the wait, so both coroutines test it before they touch the context again.
 * Both write through writeSettings, which passes on the current settings and reports a failure.
 */
#include "features/common/shop_unit_dialogs.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <functional>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/settings_commands.h"
#include "display/domain_words.h"
#include "domain/units/shop_units.h"
#include "l10n/areas/common.h"
#include "l10n/areas/display.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_result.h"
#include "ui/message_bar.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::items {

namespace {

using ui::qtext;

constexpr int kShopUnitDialogWidth = 420;

// A form dialog whose Save runs `check`, which keeps it open by returning false.
template <typename Result>
class UnitFormDialog : public QDialog {
public:
  // Leaves the form unfinished: the caller still has to fill `column` and set `check`. Until
  // `check` is set, Save does nothing.
  UnitFormDialog(QWidget* parent, const char* name, const QString& title, const l10n::CommonTexts& texts)
      : QDialog(parent) {
    QBoxLayout* buttons = nullptr;
    column = ui::pickerFrame(this, name, title, kShopUnitDialogWidth, &buttons);
    // A new dialog has no object name, so this has to come after pickerFrame, which is given
    // `name`.
    const QString prefix = objectName();
    auto* cancel = ui::pickerButton(qtext(texts.filesCancel()), "text", prefix + "-cancel", this);
    auto* save = ui::pickerButton(qtext(texts.save()), nullptr, prefix + "-save", this);
    save->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, [this] {
      if (check && check()) accept();
    });
  }
  const std::optional<Result>& result() const { return result_; }

  QVBoxLayout* column = nullptr;
  std::function<bool()> check;
  // Stays empty unless a check stores a value. A check must do so before it returns true, since
  // the dialog is accepted right after.
  std::optional<Result> result_;

protected:
  void showEvent(QShowEvent* event) override {
    QDialog::showEvent(event);
    // The fields are added after the constructor has run, so the height is fitted here, once they
    // are in place.
    ui::fitHeight(this);
  }
};

// A maxLength of 0 leaves Qt's own limit in force. The label is also the accessible name, as the
// placeholder disappears once text is typed.
QLineEdit* unitField(QWidget* parent, const QString& name, const QString& label, int maxLength) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setPlaceholderText(label);
  field->setAccessibleName(label);
  if (maxLength > 0) field->setMaxLength(maxLength);
  return field;
}

// Starts hidden, so a form just opened shows no errors. The suffix gives names such as
// "shop-unit-name-error".
QLabel* fieldNote(QWidget* parent, const QString& name) {
  auto* note = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "error", .wraps = true}, parent);
  note->setObjectName(name + "-error");
  note->hide();
  return note;
}

// The view still shown: a failure of the write is told over it.
template <typename Write>
bool writeSettings(const QPointer<QWidget>& view, app::PageContext& context, Write write) {
  // The settings are read inside the try too, so a failure there is handled like one of the write.
  // The exception goes no further: the caller learns of it from false alone, and with the view
  // gone nothing is shown.
  try {
    write(*context.graph.repository(), context.graph.views().productSettings());
    return true;
  } catch (...) {
    if (view) ui::showError(view, context.texts(), std::current_exception());
    return false;
  }
}

}  // namespace

QCoro::Task<std::optional<std::string>> addShopUnit(QWidget* view, app::PageContext& context) {
  const l10n::CommonTexts& texts = context.texts();
  // The view can be deleted while the form is open; this pointer then turns null, where the plain
  // `view` would dangle.
  const QPointer<QWidget> shown(view);
  const std::vector<domain::products::ShopUnit> known = context.graph.views().productSettings().units();

  auto* dialog = new UnitFormDialog<domain::products::ShopUnit>(view, "add-shop-unit", qtext(texts.addUnit()), texts);
  auto* name = unitField(dialog, "shop-unit-name", qtext(texts.unitFullName()), 30);
  auto* nameError = fieldNote(dialog, "shop-unit-name");
  auto* code = unitField(dialog, "shop-unit-short", qtext(texts.unitShortName()), 20);
  auto* codeError = fieldNote(dialog, "shop-unit-short");
  // Each note follows its field, so an error appears right under the text it is about.
  for (QWidget* part : std::initializer_list<QWidget*>{name, nameError, code, codeError}) dialog->column->addWidget(part);
  name->setFocus();
  dialog->check = [dialog, name, nameError, code, codeError, known, &words = l10n::DisplayTexts::of(texts)] {
    const auto checked = domain::units::checkNewShopUnit(known, name->text().toStdString(),
                                                         code->text().toStdString());
    // Both notes are set on each try, also when the input is valid, so the error of an earlier try
    // does not stay. The height is fitted afterwards, as the notes change the room needed.
    ui::showNote(nameError, display::unitProblemText(words, checked.nameError));
    ui::showNote(codeError, display::unitProblemText(words, checked.shortError));
    ui::fitHeight(dialog);
    if (!checked.valid()) return false;
    dialog->result_ = checked.unit;
    return true;
  };
  const std::optional<domain::products::ShopUnit> unit = co_await ui::resultOf(dialog);
  if (!unit || !shown) co_return std::nullopt;
  const bool saved = writeSettings(shown, context, [&](auto& books, const auto& current) {
    // The list is saved as a whole, so the new unit goes at the end of a copy of the current one.
    auto units = current.units();
    units.push_back(*unit);
    books.settings().saveProductSettings({.units = std::move(units)});
  });
  if (!saved) co_return std::nullopt;
  co_return unit->shortName;
}

QCoro::Task<void> addConversion(QWidget* view, app::PageContext& context) {
  const l10n::CommonTexts& texts = context.texts();
  const QPointer<QWidget> shown(view);
  auto* dialog = new UnitFormDialog<domain::products::UnitConversionRule>(view, "add-conversion",
                                                                          qtext(texts.addConversion()), texts);
  // Row 0 reads as a sentence, such as 1 box = 12 pcs. Row 1 holds each note in the column of its
  // field: 1, 3 and 4.
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  auto* one = ui::plainLabel(QStringLiteral("1"), {.style = "bodyLarge", .wraps = true}, dialog);
  auto* unit = unitField(dialog, "conversion-unit", qtext(texts.secondUnitLabel()), 0);
  auto* equals = ui::plainLabel(QStringLiteral("="), {.style = "bodyLarge", .wraps = true}, dialog);
  auto* size = unitField(dialog, "conversion-size", qtext(texts.qty()), 0);
  // This only asks an on-screen keyboard for number keys. Other text can still be typed or pasted,
  // so the check has to judge it.
  size->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  auto* stock = unitField(dialog, "conversion-stock-unit", qtext(texts.stockUnit()), 0);
  stock->setText(QStringLiteral("pcs"));
  QLabel* unitError = fieldNote(dialog, "conversion-unit");
  QLabel* sizeError = fieldNote(dialog, "conversion-size");
  QLabel* stockError = fieldNote(dialog, "conversion-stock-unit");
  grid->addWidget(one, 0, 0);
  grid->addWidget(unit, 0, 1);
  grid->addWidget(equals, 0, 2);
  grid->addWidget(size, 0, 3);
  grid->addWidget(stock, 0, 4);
  grid->addWidget(unitError, 1, 1);
  grid->addWidget(sizeError, 1, 3);
  grid->addWidget(stockError, 1, 4);
  dialog->column->addLayout(grid);
  unit->setFocus();
  // Copies the widget pointers, which stay valid because the widgets belong to the dialog that
  // holds this check.
  dialog->check = [=, &words = l10n::DisplayTexts::of(texts)] {
    const auto checked = domain::units::checkNewConversion(unit->text().toStdString(),
                                                           size->text().toStdString(), stock->text().toStdString());
    ui::showNote(unitError, display::unitProblemText(words, checked.unitError));
    ui::showNote(sizeError, display::unitProblemText(words, checked.sizeError));
    ui::showNote(stockError, display::unitProblemText(words, checked.stockUnitError));
    ui::fitHeight(dialog);
    if (!checked.valid()) return false;
    dialog->result_ = checked.rule;
    return true;
  };
  const std::optional<domain::products::UnitConversionRule> rule = co_await ui::resultOf(dialog);
  if (!rule || !shown) co_return;
  // The returned bool is not needed: a failure has already been shown and there is nothing to hand
  // back.
  writeSettings(shown, context, [&](auto& books, const auto& current) {
    books.settings().saveProductSettings({.conversions = domain::units::withConversion(current.conversions(), *rule)});
  });
}

}  // namespace tamvio::features::items

/*
 * Four modal dialogs for tax setup: the GSTIN with its state, a new tax rate, a rate's name, and a
 * tax group. Each is a coroutine that builds its widgets, then waits until the dialog closes.
 * Handlers keep what is typed in shared state, and the save handler fills a shared result before
 * accepting, so an empty result means the dialog was cancelled. Most handlers also hold the texts
 * by reference, so the texts must stay alive while a dialog is open.
 */
#include "features/settings/setup/tax_dialogs.h"

#include <memory>

#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/text.h"
#include "display/domain_words.h"
#include "domain/places/places.h"
#include "domain/tax/tax_groups.h"
#include "features/settings/setup/tax_setup_rules.h"
#include "l10n/areas/settings_setup.h"
#include "ui/dialog_frame.h"
#include "display/form_checks.h"
#include "ui/icon_glyph.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/state_picker.h"

namespace tamvio::features::setup {

using data::local::TaxComponent;
using domain::tax::TaxGroups;
using ui::qtext;

namespace {

// A dialog of the page: its title over a column, and the cancel and save
// buttons at the bottom right (added by `closeRow`).
QDialog* pageDialog(QWidget* page, const char* name, const QString& title, int width, QVBoxLayout** column) {
  // The new dialog's layout comes back through `column`, and callers add their widgets to it from
  // top to bottom.
  QDialog* dialog = ui::modalDialog(page, name, title, column);
  dialog->setFixedWidth(width);
  (*column)->addWidget(ui::plainLabel(title, {.style = "titleLarge", .wraps = true}));
  return dialog;
}

// Cancel is fully wired here, but save is only created: each caller connects it, because each has
// its own checks to pass before the dialog may accept. The prefix keeps the object names distinct,
// as in "gstin-save" and "tax-rate-save".
std::pair<QPushButton*, QPushButton*> closeRow(QDialog* dialog, QVBoxLayout* column,
                                               const l10n::SettingsSetupTexts& texts, const QString& prefix) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = ui::pickerButton(qtext(texts.bpCancel()), "text", prefix + "-cancel", dialog);
  auto* save = ui::pickerButton(qtext(texts.save()), nullptr, prefix + "-save", dialog);
  // As the default button, save also answers the Enter key in the dialog.
  save->setDefault(true);
  buttons->addWidget(cancel);
  buttons->addWidget(save);
  column->addLayout(buttons);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return {cancel, save};
}

// An error line that starts hidden, so it takes no room in the column until a handler gives it
// text and shows it.
QLabel* noteUnder(QDialog* dialog, QVBoxLayout* column, const QString& name) {
  auto* note = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "error", .wraps = true}, dialog);
  note->setObjectName(name);
  note->hide();
  column->addWidget(note);
  return note;
}

// The label serves as both placeholder and accessible name, so the box still has a name for screen
// readers once text covers the placeholder. The caller places the box in a layout.
QLineEdit* lineBox(QDialog* dialog, const QString& name, const QString& label, const QString& text, int maxLength) {
  auto* box = new QLineEdit(text, dialog);
  box->setObjectName(name);
  box->setPlaceholderText(label);
  box->setAccessibleName(label);
  box->setMaxLength(maxLength);
  return box;
}

}  // namespace

// Gives the trimmed, upper-cased GSTIN together with the chosen state code, or nothing when
// cancelled or when the page is gone.
QCoro::Task<std::optional<std::pair<std::string, std::string>>> askGstin(
    QWidget* page, const l10n::SettingsSetupTexts& texts, std::optional<std::string> gstin,
    std::optional<std::string> stateCode) {
  QVBoxLayout* column = nullptr;
  QDialog* dialog = pageDialog(page, "gstin-dialog", qtext(texts.tgRegistration()), 420, &column);
  // A GSTIN has 15 characters; the limit of 20 leaves room for a few pasted spaces, which are
  // trimmed on save.
  auto* box = lineBox(dialog, "gstin-box", qtext(texts.gstin()), qtext(gstin.value_or("")), 20);
  box->setInputMethodHints(Qt::ImhUppercaseOnly);
  column->addWidget(ui::plainLabel(texts.gstin(), {.style = "labelMedium", .wraps = true}));
  column->addWidget(box);
  QLabel* note = noteUnder(dialog, column, "gstin-error");
  column->addSpacing(12);
  // One state choice shared by the picker, the typing handler and save, so whichever of the first
  // two changed it last decides what is saved.
  auto chosen = std::make_shared<std::optional<std::string>>(stateCode);
  auto* picker = new ui::StatePicker(texts, stateCode, false, [chosen](std::optional<std::string> code) {
    *chosen = std::move(code);
  }, dialog);
  picker->setObjectName("gstin-state");
  column->addWidget(picker);
  auto [cancel, save] = closeRow(dialog, column, texts, "gstin");

  // A GSTIN of a known state moves the picker there as it is typed.
  QObject::connect(box, &QLineEdit::textEdited, dialog, [box, picker, chosen, note](const QString& text) {
    // The old error no longer describes the text being typed, so it goes at the first edit and
    // returns only if save finds a problem again.
    note->hide();
    const auto state = domain::places::stateFromGstin(text.toStdString());
    // Text that yields no state leaves the present choice alone, so a half-typed number does not
    // clear a state picked by hand.
    if (!state || state == *chosen) return;
    const int at = picker->field()->findData(qtext(*state));
    // findData gives -1 for a code the picker does not list, and setting that index would blank
    // the field.
    if (at >= 0) picker->field()->setCurrentIndex(at);
    *chosen = state;
    (void)box;
  });
  auto result = std::make_shared<std::optional<std::pair<std::string, std::string>>>();
  QObject::connect(save, &QPushButton::clicked, dialog, [&texts, dialog, box, note, chosen, result] {
    const std::string typed = box->text().toStdString();
    // The check sees the raw text and the current state together. A problem keeps the dialog open
    // with everything typed still in place.
    if (const auto problem = display::gstinError(texts, typed, *chosen, true)) {
      note->setText(qtext(*problem));
      note->show();
      return;
    }
    *result = std::pair{core::upperCase(core::trim(typed)), **chosen};
    dialog->accept();
  });
  box->setFocus();
  // The page can be destroyed while the coroutine is suspended. The QPointer then turns null, and
  // the caller gets nothing instead of a result for a page that no longer exists.
  const QPointer<QWidget> guard(page);
  co_await ui::openUntilClosed(dialog);
  if (!guard) co_return std::nullopt;
  co_return *result;
}

// Collects the kind, the percentage and the name of a new rate. The name fills itself in from the
// first two until the user types one.
QCoro::Task<std::optional<NewTaxComponent>> askTaxComponent(QWidget* page, const l10n::SettingsSetupTexts& texts) {
  QVBoxLayout* column = nullptr;
  QDialog* dialog = pageDialog(page, "tax-rate-dialog", qtext(texts.tgAddRate()), 380, &column);
  auto* kind = new QComboBox(dialog);
  kind->setObjectName("tax-rate-kind");
  kind->setAccessibleName(qtext(texts.tgRateKind()));
  // The visible text is the translated name, while the item data carries the code that the
  // handlers compare and return.
  for (const std::string& code : componentKinds()) kind->addItem(qtext(componentKindName(texts, code)), qtext(code));
  column->addWidget(ui::plainLabel(texts.tgRateKind(), {.style = "labelMedium", .wraps = true}));
  column->addWidget(kind);
  column->addSpacing(12);
  auto* percentRow = new QHBoxLayout;
  auto* percent = lineBox(dialog, "tax-rate-percent", qtext(texts.tgRatePercent()), {}, 7);
  percent->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  percentRow->addWidget(percent, 1);
  percentRow->addWidget(ui::plainLabel(QStringLiteral("%"), {.wraps = true}));
  column->addWidget(ui::plainLabel(texts.tgRatePercent(), {.style = "labelMedium", .wraps = true}));
  column->addLayout(percentRow);
  QLabel* percentNote = noteUnder(dialog, column, "tax-rate-percent-error");
  column->addSpacing(12);
  auto* name = lineBox(dialog, "tax-rate-name", qtext(texts.colName()), {}, 50);
  column->addWidget(ui::plainLabel(texts.colName(), {.style = "labelMedium", .wraps = true}));
  column->addWidget(name);
  QLabel* nameNote = noteUnder(dialog, column, "tax-rate-name-error");
  auto [cancel, save] = closeRow(dialog, column, texts, "tax-rate");

  // Turns true at the user's first edit of the name and stays true. Suggestions go in through
  // setText, which does not emit textEdited, so they never count as typing.
  auto typedName = std::make_shared<bool>(false);
  const auto kindNow = [kind] { return kind->currentData().toString().toStdString(); };
  const auto suggest = [kindNow, percent, name, typedName] {
    if (*typedName) return;
    // When there is no suggestion for the current kind and percentage, the name already in the box
    // stays.
    if (const auto label = suggestedRateName(kindNow(), percent->text().toStdString())) name->setText(qtext(*label));
  };
  QObject::connect(kind, &QComboBox::currentIndexChanged, dialog, [kind, kindNow, percent, suggest](int index) {
    if (index < 0) kind->setCurrentIndex(0);  // a cleared choice counts as IGST
    const bool exempt = kindNow() == "exempt";
    // The zero is set before suggest runs, so the suggested name is worked out from 0 and not from
    // the percentage of the previous kind.
    if (exempt) percent->setText("0");
    percent->setEnabled(!exempt);
    suggest();
  });
  // textChanged also fires for setText, unlike textEdited, so the 0 set for an exempt rate clears
  // an old error too.
  QObject::connect(percent, &QLineEdit::textChanged, dialog, [percentNote, suggest] {
    percentNote->hide();
    suggest();
  });
  QObject::connect(name, &QLineEdit::textEdited, dialog, [typedName, nameNote] {
    *typedName = true;
    nameNote->hide();
  });
  auto result = std::make_shared<std::optional<NewTaxComponent>>();
  QObject::connect(save, &QPushButton::clicked, dialog,
                   [&texts, dialog, kindNow, percent, name, percentNote, nameNote, result] {
                     const std::string code = kindNow();
                     // Rates are held in thousandths of a percent, so 2.5% is 2500. An exempt rate
                     // is 0 without parsing the box.
                     const auto milli = code == "exempt"
                                            ? std::optional<std::int64_t>(0)
                                            : TaxGroups::parseComponentPercent(percent->text().toStdString());
                     // Both fields are checked before the early return, so two mistakes show at
                     // once; a field that passes has its note cleared.
                     ui::showNote(percentNote, milli ? std::nullopt : std::optional(texts.tgPercentError()));
                     const auto missing = display::requiredText(texts, name->text().toStdString());
                     ui::showNote(nameNote, missing);
                     if (!milli || missing) return;
                     *result = NewTaxComponent{core::trim(name->text().toStdString()), code, *milli};
                     dialog->accept();
                   });
  kind->setFocus();
  const QPointer<QWidget> guard(page);
  co_await ui::openUntilClosed(dialog);
  if (!guard) co_return std::nullopt;
  co_return *result;
}

// Renames a rate. The result is the trimmed text, which may be an empty string; that differs from
// no result, which means cancelled.
QCoro::Task<std::optional<std::string>> askComponentLabel(QWidget* page, const l10n::SettingsSetupTexts& texts,
                                                          std::string label) {
  QVBoxLayout* column = nullptr;
  QDialog* dialog = pageDialog(page, "rename-rate-dialog", qtext(texts.tgEditRate()), 360, &column);
  auto* name = lineBox(dialog, "rename-rate-name", qtext(texts.colName()), qtext(label), 50);
  column->addWidget(name);
  auto [cancel, save] = closeRow(dialog, column, texts, "rename-rate");
  auto result = std::make_shared<std::optional<std::string>>();
  QObject::connect(save, &QPushButton::clicked, dialog, [dialog, name, result] {
    *result = core::trim(name->text().toStdString());
    dialog->accept();
  });
  QObject::connect(name, &QLineEdit::returnPressed, save, &QPushButton::click);
  name->setFocus();
  // With the old name selected, typing replaces it at once.
  name->selectAll();
  const QPointer<QWidget> guard(page);
  co_await ui::openUntilClosed(dialog);
  if (!guard) co_return std::nullopt;
  co_return *result;
}

// Adds a group when `group` is empty and edits it otherwise. The draft holds the ticked component
// ids and the supply kind, and the rate, problem and suggested name are all derived from it.
QCoro::Task<std::optional<TypedTaxGroup>> askTaxGroup(QWidget* page, const l10n::SettingsSetupTexts& texts,
                                                      std::vector<TaxComponent> components,
                                                      std::optional<data::local::TaxRate> group) {
  const QString title = qtext(group ? texts.tgEditGroup() : texts.tgAddGroup());
  QVBoxLayout* column = nullptr;
  QDialog* dialog = pageDialog(page, "tax-group-dialog", title, 440, &column);
  // The handlers read the components long after this setup code has run, so they share one copy
  // with the coroutine.
  auto shared = std::make_shared<std::vector<TaxComponent>>(std::move(components));
  auto draft = std::make_shared<GroupDraft>();
  if (group) {
    for (const TaxComponent& part : groupParts(group->parts, *shared)) draft->chosen.insert(part.id);
    draft->supplyKind = group->supplyKind;
  }
  // An existing group counts as already named, so changing its ticks does not replace its label
  // with a suggestion.
  auto typedName = std::make_shared<bool>(group.has_value());
  auto* name = lineBox(dialog, "tax-group-name", qtext(texts.colName()), qtext(group ? group->label : ""), 50);
  column->addWidget(name);
  column->addWidget(ui::plainLabel(texts.tgSelectRates(), {.style = "titleSmall", .wraps = true}));

  auto* list = new QWidget;
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  std::vector<QCheckBox*> ticks;
  for (const TaxComponent& component : *shared) {
    // Inactive and IGST components get no tick box, so they cannot be added to a group here.
    if (!component.isActive || component.kind == "igst") continue;
    auto* line = new QWidget(list);
    auto* across = new QHBoxLayout(line);
    across->setContentsMargins(0, 2, 0, 2);
    auto* tick = new QCheckBox(qtext(component.label), line);
    tick->setObjectName(qtext("tax-group-part-" + component.id));
    // Set before the handler is connected, so showing the initial ticks does not write to the
    // draft.
    tick->setChecked(draft->chosen.count(component.id) != 0);
    across->addWidget(tick, 1);
    across->addWidget(ui::plainLabel(TaxGroups::percent(component.rateMilliPct) + "%", {.wraps = true}));
    rows->addWidget(line);
    ticks.push_back(tick);
    // The id is copied into the handler because the loop variable is gone when a tick is toggled.
    // Qt runs slots in the order they were connected, so this draft update comes before the
    // refresh connected further down.
    QObject::connect(tick, &QCheckBox::toggled, dialog, [draft, id = component.id](bool on) {
      if (on) {
        draft->chosen.insert(id);
      } else {
        draft->chosen.erase(id);
      }
    });
  }
  auto* scroll = new QScrollArea(dialog);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // The scroll area takes ownership of the list, which was created without a parent.
  scroll->setWidget(list);
  scroll->setMaximumHeight(320);
  column->addWidget(scroll);

  auto* supplyLabel = ui::plainLabel(texts.tgSupplyKind(), {.style = "labelMedium", .wraps = true});
  auto* supply = new QComboBox(dialog);
  supply->setObjectName("tax-group-supply-kind");
  supply->setAccessibleName(qtext(texts.tgSupplyKind()));
  supply->addItem(qtext(texts.tgNil()), QString());
  supply->addItem(qtext(texts.tgExempt()), QStringLiteral("exempt"));
  supply->addItem(qtext(texts.tgNonGst()), QStringLiteral("non_gst"));
  // A group without a supply kind, or with one not listed, falls back to the first entry:
  // findData's -1 is raised to 0.
  supply->setCurrentIndex(std::max(0, supply->findData(qtext(draft->supplyKind.value_or("")))));
  column->addWidget(supplyLabel);
  column->addWidget(supply);
  auto* note = ui::plainLabel(QString(), {.style = "bodySmall", .wraps = true}, dialog);
  note->setObjectName("tax-group-note");
  column->addWidget(note);
  auto [cancel, save] = closeRow(dialog, column, texts, "tax-group");

  // Every change works the rate, the problem and the name out again.
  const auto refresh = [&texts, shared, draft, typedName, name, supplyLabel, supply, note, save] {
    // The name is set first because the save button's state at the end depends on it. setText does
    // not emit textEdited, so this does not call refresh again.
    if (!*typedName) name->setText(qtext(draft->suggestedName(texts, *shared)));
    const bool offers = draft->offersSupplyKind(*shared);
    supplyLabel->setVisible(offers);
    supply->setVisible(offers);
    const std::int64_t rate = draft->rateBp(*shared);
    const auto problem = draft->problem(*shared);
    QString text;
    const char* tone = "";
    // With nothing ticked no error is shown, so a new group does not open with a complaint; a
    // problem still disables save.
    if (problem && !draft->chosen.empty()) {
      text = qtext(display::taxGroupProblemText(texts, *problem, rate));
      tone = "error";
    } else if (rate > 0) {
      // The rate is in basis points and percent() takes thousandths of a percent, hence the factor
      // of ten: 1800 becomes 18000, shown as 18.
      text = qtext(texts.tgToOtherStates(TaxGroups::percent(rate * 10)));
    }
    note->setText(text);
    note->setVisible(!text.isEmpty());
    // The tone is set on every pass, so the error look does not linger once the problem is solved.
    ui::setTone(note, tone);
    save->setEnabled(!problem && !core::trim(name->text().toStdString()).empty());
  };
  for (QCheckBox* tick : ticks) QObject::connect(tick, &QCheckBox::toggled, dialog, refresh);
  QObject::connect(supply, &QComboBox::currentIndexChanged, dialog, [draft, supply, refresh] {
    const QString code = supply->currentData().toString();
    // The first entry carries an empty code, which is stored as no supply kind.
    draft->supplyKind = code.isEmpty() ? std::nullopt : std::optional(code.toStdString());
    refresh();
  });
  QObject::connect(name, &QLineEdit::textEdited, dialog, [typedName, refresh] {
    *typedName = true;
    refresh();
  });
  // The handlers run only on a change, so this first call sets the opening name, note, visibility
  // and save button.
  refresh();

  auto result = std::make_shared<std::optional<TypedTaxGroup>>();
  QObject::connect(save, &QPushButton::clicked, dialog, [dialog, shared, draft, name, result] {
    // The draft and the label are checked again here, so the result is filled only from a valid
    // group even if the button's state were out of step.
    if (draft->problem(*shared)) return;
    TypedTaxGroup typed;
    typed.label = core::trim(name->text().toStdString());
    if (typed.label.empty()) return;
    for (const TaxComponent& part : draft->parts(*shared)) typed.partIds.push_back(part.id);
    typed.rateBp = draft->rateBp(*shared);
    // A supply kind is kept only for a zero rate. If the user picks exempt and then ticks a 9%
    // component, the draft still remembers exempt, but the saved group leaves it out.
    if (typed.rateBp == 0) typed.supplyKind = draft->supplyKind;
    *result = std::move(typed);
    dialog->accept();
  });
  name->setFocus();
  const QPointer<QWidget> guard(page);
  co_await ui::openUntilClosed(dialog);
  if (!guard) co_return std::nullopt;
  co_return *result;
}

}  // namespace tamvio::features::setup

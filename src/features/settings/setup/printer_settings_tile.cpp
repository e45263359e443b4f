/*
 * Shows the print settings as a settings-list row and edits them in a dialog with a nested printer
 * picker. The row and the dialog both read the notifier behind context.graph.printSettings() and
 * listen to it, so a change shows in the row's subtitle by itself. The dialog works on its own
 * copy of the first loaded value: the controls write into that copy, it is drawn back onto them,
 * and only Save hands it to the notifier. The picker returns its choice to the dialog and stores
 * nothing itself. Both dialogs are coroutines that stay suspended while their window is open.
 */
#include "features/settings/setup/printer_settings_tile.h"

#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>

#include <memory>

#include "app/errors/error_hooks.h"
#include "app/providers/print_settings.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "l10n/areas/settings_setup.h"
#include "platform/platform_services.h"
#include "ui/busy_indicator.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/dialog_frame.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::setup {

using app::PrintSettings;
using domain::printing::BillFormat;
using domain::printing::billFormatCodes;
using ui::qtext;

namespace {

// The dialog is fixed 48 wider than this, so 488 in all.
constexpr int kPrinterDialogWidth = 440;

// Gives the row's subtitle and the dialog's format switch the same words for a paper.
std::string paperLabel(const l10n::SettingsSetupTexts& texts, BillFormat format) {
  switch (format) {
    case BillFormat::a4: return texts.formatA4();
    case BillFormat::a5: return texts.formatA5();
    case BillFormat::roll80: return texts.format80();
    case BillFormat::roll58: return texts.format58();
  }
  // Reached only by a value outside the four named formats, which then reads as A4.
  return texts.formatA4();
}

// Decides whether the UPI code row appears in the dialog.
bool isRollPaper(BillFormat format) { return format == BillFormat::roll80 || format == BillFormat::roll58; }

// The settings while the first load is still on its way: the defaults.
PrintSettings shownSettings(app::PageContext& context) {
  const auto& value = context.graph.printSettings().value();
  return value.hasValue() ? *value.value() : PrintSettings{};
}

// The dialog's copy and the controls that show it.
struct PrinterState {
  // Empty until the settings have loaded. The handlers of the form's controls read it without a
  // check, which holds because the form stays hidden until it is filled.
  std::optional<PrintSettings> copy;
  QWidget* waiting = nullptr;
  QWidget* form = nullptr;
  ui::SegmentedSwitch* format = nullptr;
  QLabel* printer = nullptr;
  QCheckBox* direct = nullptr;
  QPushButton* fewer = nullptr;
  QPushButton* more = nullptr;
  QLabel* copies = nullptr;
  QWidget* upiRow = nullptr;
  QCheckBox* upi = nullptr;
  QPushButton* save = nullptr;
  // Keeps the dialog subscribed to the notifier, so a load that finishes after opening can still
  // fill the copy.
  app::Listening listening;

  // Draws the whole dialog from the copy and never writes to it. Without a copy only the waiting
  // sign shows and Save is off. The controls must all have been created before the first call.
  void show(const l10n::SettingsSetupTexts& texts) {
    waiting->setVisible(!copy);
    form->setVisible(copy.has_value());
    save->setEnabled(copy.has_value());
    if (!copy) return;
    // The values set below come from the copy, so their change signals are held back; otherwise
    // they would return through the handlers as if the person had made an edit.
    const QSignalBlocker quietFormat(format);
    const QSignalBlocker quietDirect(direct);
    const QSignalBlocker quietUpi(upi);
    format->setValue(qtext(std::string(billFormatCodes.code(copy->format))));
    // The printer's name comes first, then its address when no name is stored. With no address the
    // text says that the printer is asked for each time, even if a name is present.
    printer->setText(qtext(copy->printerUrl ? copy->printerName.value_or(*copy->printerUrl) : texts.askEachTime()));
    direct->setEnabled(copy->printerUrl.has_value());
    // Direct printing needs a printer, so the box is unticked and disabled without one. The copy's
    // own flag is left as it was, and choosing a printer brings a stored tick back.
    direct->setChecked(copy->direct && copy->printerUrl.has_value());
    copies->setText(QString::number(copy->copies));
    // The buttons keep the count between 1 and 3: at 1 only more is enabled, at 2 both are, at 3
    // only fewer is.
    fewer->setEnabled(copy->copies >= 2);
    more->setEnabled(copy->copies <= 2);
    // Only the row is hidden for A4 and A5. The choice stays in the copy and is there again when a
    // roll format is picked.
    upiRow->setVisible(isRollPaper(copy->format));
    upi->setChecked(copy->upiQr);
  }
};

// Builds a labelled tick box at the end of the column. The box is returned for its state, and the
// row through the last argument, so that a caller can hide label and box together.
QCheckBox* printerSwitchRow(QVBoxLayout* column, const QString& title, const char* name, QWidget** row) {
  *row = new QWidget;
  auto* across = new QHBoxLayout(*row);
  across->setContentsMargins(0, 0, 0, 0);
  auto* label = ui::plainLabel(title, {.style = "bodyLarge", .wraps = true});
  across->addWidget(label, 1);
  auto* box = new QCheckBox;
  box->setObjectName(name);
  // The box carries no text of its own, so a screen reader needs the title here.
  box->setAccessibleName(title);
  label->setBuddy(box);
  across->addWidget(box);
  column->addWidget(*row);
  return box;
}

}  // namespace

std::string printSettingsSubtitle(const l10n::SettingsSetupTexts& texts, const PrintSettings& settings) {
  // The printer is named only when printing is direct; a chosen printer with direct printing off
  // still reads as asking each time. A direct setting without a stored name falls back to the
  // general word for a printer.
  const std::string printer =
      settings.direct ? settings.printerName.value_or(texts.printer()) : texts.askEachTime();
  return texts.printingSubtitle(paperLabel(texts, settings.format), printer);
}

PrintSettingsTile::PrintSettingsTile(app::PageContext& context, QWidget* parent)
    : QPushButton(parent), context_(context) {
  setObjectName("printer-settings-tile");
  setProperty("kind", "text");  // a row of the settings list, not a filled action
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // The wrapped texts grow taller as the row gets narrower. Without this flag a layout would not
  // ask heightForWidth below.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  auto* across = new QHBoxLayout(this);
  across->setContentsMargins(16, 8, 16, 8);
  across->addWidget(ui::iconLabel("print", 22, "muted", nullptr));
  auto* words = new QVBoxLayout;
  words->setSpacing(0);
  words->addWidget(
      ui::plainLabel(l10n::SettingsSetupTexts::of(context_.texts()).printing(), {.style = "bodyLarge", .wraps = true}));
  subtitle_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted", .wraps = true});
  subtitle_->setObjectName("printer-settings-subtitle");
  words->addWidget(subtitle_);
  across->addLayout(words, 1);
  setAccessibleName(qtext(l10n::SettingsSetupTexts::of(context_.texts()).printing()));
  auto& notifier = context_.graph.printSettings();
  // Listening starts before the value is first read, so a load that this read sets off cannot
  // finish unnoticed.
  listening_ = notifier.changed.listen([this] { showSettings(); });
  (void)notifier.value();  // starts the first load
  // Fills the subtitle at once, with the defaults if nothing has loaded yet.
  showSettings();
  connect(this, &QPushButton::clicked, this,
          [this] { app::detached(showPrintSettingsDialog(this, context_), ui::reportUnhandled); });
}

PrintSettingsTile::~PrintSettingsTile() = default;

void PrintSettingsTile::showSettings() {
  subtitle_->setText(qtext(printSettingsSubtitle(context_.texts(), shownSettings(context_))));
  // A new subtitle may wrap onto another number of lines, so the parent layout has to measure the
  // row again.
  updateGeometry();
}

// A push button measures its own text and icon, and this one has neither. Its content is in the
// layout, so this and the two methods below ask the layout instead.
QSize PrintSettingsTile::sizeHint() const { return layout()->sizeHint(); }

QSize PrintSettingsTile::minimumSizeHint() const { return layout()->minimumSize(); }

int PrintSettingsTile::heightForWidth(int width) const { return layout()->totalHeightForWidth(width); }

// Lets the person choose among the printers the platform reports at the moment of opening. The
// result is empty if the dialog is cancelled or closed without a choice.
QCoro::Task<std::optional<ChosenPrinter>> pickPrinter(QWidget* parent, app::PageContext& context) {
  const l10n::SettingsSetupTexts& texts = context.texts();
  const QStringList printers = context.services.printers();
  QVBoxLayout* column = nullptr;
  QDialog* dialog = ui::modalDialog(parent, "printer-picker", qtext(texts.choosePrinter()), &column);
  dialog->setFixedWidth(360);
  column->addWidget(ui::plainLabel(texts.choosePrinter(), {.style = "titleLarge", .wraps = true}));
  auto* list = new QListWidget(dialog);
  list->setObjectName("printer-list");
  list->setAccessibleName(qtext(texts.choosePrinter()));
  list->addItems(printers);
  // The first printer is selected beforehand, so Done has something to take straight away.
  if (!printers.isEmpty()) list->setCurrentRow(0);
  list->setVisible(!printers.isEmpty());
  column->addWidget(list);
  auto* none = ui::plainLabel(texts.printNoPrinter(), {.style = "bodyMedium", .tone = "muted", .wraps = true});
  none->setObjectName("printer-none");
  none->setVisible(printers.isEmpty());
  column->addWidget(none);
  auto answer = ui::addAnswerButtons(dialog, column, qtext(texts.bpCancel()), "printer-picker-cancel",
                                          qtext(texts.done()), "printer-picker-done");
  answer.yes->setEnabled(!printers.isEmpty());
  answer.yes->setDefault(true);
  // Shared between this coroutine and the handlers below, which each hold a copy of the pointer,
  // so the choice can still be read after the dialog has closed.
  auto chosen = std::make_shared<std::optional<ChosenPrinter>>();
  const auto take = [dialog, list, chosen] {
    // With an empty list there is no current item, and the dialog stays open.
    if (list->currentItem() == nullptr) return;
    // The queue's name is what the printing service takes, and what the person sees.
    const std::string name = list->currentItem()->text().toStdString();
    *chosen = ChosenPrinter{name, name};
    dialog->accept();
  };
  QObject::connect(answer.no, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(answer.yes, &QPushButton::clicked, dialog, take);
  // Activating an entry, by double click or Enter on most platforms, does the same as Done.
  QObject::connect(list, &QListWidget::itemActivated, dialog, take);
  list->setFocus();
  // The choice is written before the dialog is accepted, so it is complete once this resumes.
  co_await ui::openUntilClosed(dialog);
  co_return *chosen;
}

// Builds the controls first, then connects them, then takes the settings. That order matters
// because drawing touches nearly all the controls. The task ends when the dialog closes, whether
// by Save or Cancel.
QCoro::Task<void> showPrintSettingsDialog(QWidget* parent, app::PageContext& context) {
  const l10n::SettingsSetupTexts& texts = context.texts();
  QVBoxLayout* column = nullptr;
  QDialog* dialog = ui::modalDialog(parent, "printer-settings-dialog", qtext(texts.printing()), &column);
  new ui::MessageBarHost(dialog);
  dialog->setFixedWidth(kPrinterDialogWidth + 48);
  column->addWidget(ui::plainLabel(texts.printing(), {.style = "titleLarge", .wraps = true}));
  // The state belongs to this coroutine, which stays suspended while the dialog is open; the
  // handlers use the plain pointer.
  auto state = std::make_shared<PrinterState>();
  PrinterState* s = state.get();
  s->waiting = new ui::BusyIndicator;
  s->waiting->setObjectName("printer-settings-loading");
  column->addWidget(s->waiting, 0, Qt::AlignCenter);
  s->form = new QWidget;
  auto* rows = new QVBoxLayout(s->form);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(12);
  column->addWidget(s->form);

  rows->addWidget(ui::plainLabel(texts.billPaper(), {.style = "titleSmall", .wraps = true}));
  std::vector<std::pair<QString, QString>> formats;
  // Each entry pairs the format's code with its label. The code is what the switch reports back,
  // and the handler below turns it into a format again.
  for (const BillFormat format : {BillFormat::a4, BillFormat::a5, BillFormat::roll80, BillFormat::roll58})
    formats.emplace_back(qtext(std::string(billFormatCodes.code(format))), qtext(paperLabel(texts, format)));
  s->format = new ui::SegmentedSwitch(std::move(formats));
  s->format->setObjectName("printer-format");
  rows->addWidget(s->format, 0, Qt::AlignLeft);

  auto* printerRow = new QHBoxLayout;
  printerRow->addWidget(ui::iconLabel("print", 20, "muted", nullptr));
  s->printer = ui::plainLabel(QString(), {.style = "bodyLarge", .wraps = true});
  s->printer->setObjectName("printer-name");
  printerRow->addWidget(s->printer, 1);
  auto* choose = ui::pickerButton(qtext(texts.choosePrinter()), "text", "printer-choose", dialog);
  printerRow->addWidget(choose);
  rows->addLayout(printerRow);

  QWidget* directRow = nullptr;
  s->direct = printerSwitchRow(rows, qtext(texts.printDirect()), "printer-direct", &directRow);

  auto* copiesRow = new QHBoxLayout;
  copiesRow->addWidget(ui::plainLabel(texts.copies(), {.style = "bodyLarge", .wraps = true}), 1);
  s->fewer = ui::iconButton("remove", "printer-copies-fewer");
  s->fewer->setAccessibleName(qtext(texts.copies()) + " -");
  s->copies = ui::plainLabel(QString(), {.style = "titleMedium", .wraps = true});
  s->copies->setObjectName("printer-copies");
  s->copies->setAlignment(Qt::AlignCenter);
  s->copies->setMinimumWidth(32);
  s->more = ui::iconButton("add", "printer-copies-more");
  s->more->setAccessibleName(qtext(texts.copies()) + " +");
  copiesRow->addWidget(s->fewer);
  copiesRow->addWidget(s->copies);
  copiesRow->addWidget(s->more);
  rows->addLayout(copiesRow);

  s->upi = printerSwitchRow(rows, qtext(texts.printUpiQr()), "printer-upi-qr", &s->upiRow);

  column->addSpacing(8);
  auto answer = ui::addAnswerButtons(dialog, column, qtext(texts.bpCancel()), "printer-settings-cancel",
                                          qtext(texts.save()), "printer-settings-save");
  s->save = answer.yes;

  const auto shown = [s, &context] { s->show(context.texts()); };
  // An unknown code becomes A4. The redraw is needed because the paper decides whether the UPI row
  // shows: going from A4 to an 80 roll brings it up.
  QObject::connect(s->format, &ui::SegmentedSwitch::valueChanged, dialog, [s, shown](const QString& code) {
    s->copy->format = billFormatCodes.findOr(code.toStdString(), BillFormat::a4);
    shown();
  });
  // No redraw here, since the box already shows the new state and no other control depends on it.
  QObject::connect(s->direct, &QCheckBox::toggled, dialog, [s](bool on) { s->copy->direct = on; });
  QObject::connect(s->upi, &QCheckBox::toggled, dialog, [s](bool on) { s->copy->upiQr = on; });
  QObject::connect(s->fewer, &QPushButton::clicked, dialog, [s, shown] {
    // The same limits as on the buttons, so a click can never take the count from 1 to 0 here, nor
    // from 3 to 4 in the handler below.
    if (s->copy->copies >= 2) --s->copy->copies;
    shown();
  });
  QObject::connect(s->more, &QPushButton::clicked, dialog, [s, shown] {
    if (s->copy->copies <= 2) ++s->copy->copies;
    shown();
  });
  const QPointer<QDialog> open(dialog);
  QObject::connect(choose, &QPushButton::clicked, dialog, [s, shown, open, &context] {
    // The inner lambda is a coroutine and gets what it needs as parameters, not captures.
    // Parameters live in the coroutine's frame, while captures would vanish with the temporary
    // lambda at the first suspension.
    app::detached(
        [](PrinterState* s, std::function<void()> shown, QPointer<QDialog> open,
           app::PageContext& context) -> QCoro::Task<void> {
          std::optional<ChosenPrinter> chosen;
          try {
            chosen = co_await pickPrinter(open, context);
          } catch (...) {
            // The settings dialog may have closed during the wait; the error is then not shown.
            if (open) ui::showError(open, context.texts(), std::current_exception());
            co_return;
          }
          // A cancelled picker leaves the earlier printer as it was.
          if (!open || !chosen || !s->copy) co_return;
          s->copy->printerUrl = chosen->url;
          s->copy->printerName = chosen->name;
          shown();
        }(s, shown, open, context),
        ui::reportUnhandled);
  });
  QObject::connect(answer.no, &QPushButton::clicked, dialog, &QDialog::reject);
  // Save passes the settings by value, so edits made while the saving runs do not alter what is
  // stored.
  QObject::connect(answer.yes, &QPushButton::clicked, dialog, [s, open, &context] {
    if (!s->copy) return;
    app::detached(
        [](PrintSettings copy, QPointer<QDialog> open, app::PageContext& context) -> QCoro::Task<void> {
          try {
            co_await context.graph.printSettings().save(copy);
          } catch (...) {
            // A failed save leaves the dialog open with the edits still in it, so the person can
            // try again.
            if (open) ui::showError(open, context.texts(), std::current_exception());
            co_return;
          }
          if (open) open->accept();
        }(*s->copy, open, context),
        ui::reportUnhandled);
  });

  // The copy is taken at the first value there is; later changes leave it alone.
  auto& notifier = context.graph.printSettings();
  // Runs at each change of the notifier, but acts only once: as soon as a copy exists it returns,
  // and edits in progress are not overwritten. A notifier without a value, whether still loading
  // or failed, leaves the waiting sign up.
  const auto take = [s, shown, &notifier] {
    if (s->copy || !notifier.value().hasValue()) return;
    s->copy = *notifier.value().value();
    shown();
  };
  state->listening = notifier.changed.listen(take);
  // Settings that are already loaded may cause no further change, so they are taken here at once.
  take();
  // Needed when nothing has loaded yet: take then returns without drawing, and this call hides the
  // form and turns Save off.
  shown();
  QObject::connect(dialog, &QObject::destroyed, [s] { s->listening = {}; });
  co_await ui::openUntilClosed(dialog);
}

}  // namespace tamvio::features::setup

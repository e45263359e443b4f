/*
 * Builds the additional charges editor as a modal dialog around one ChargesState. The stored
 * settings are parsed into a working copy and shown in the controls; ticks, kinds and tax groups
 * are written back as they change, while names and SACs stay in their boxes until Save. Save joins
 * both through ChargesForm::toStore, has the result checked by ChargesForm::problem and only then
 * hands it to the repository. refresh() brings the rows in line when the offered groups, the
 * master switch or a GST tick change.
 */
#include "features/settings/setup/charges_dialog.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <array>
#include <memory>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/providers/watched.h"
#include "app/root/page_context.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/queries.h"
#include "data/repositories/settings_commands.h"
#include "features/settings/setup/charges_form.h"
#include "l10n/areas/settings_setup.h"
#include "data/repositories/settings_reads.h"
#include "ui/dialog_frame.h"
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::setup {

using domain::billing::AdditionalCharges;
using ui::qtext;

namespace {

constexpr int kChargesWidth = 760;

struct ChargeRow {
  QCheckBox* on = nullptr;
  QLineEdit* name = nullptr;
  ui::SegmentedSwitch* kind = nullptr;
  QLineEdit* sac = nullptr;
  QCheckBox* taxed = nullptr;
  QComboBox* rate = nullptr;
};

// The dialog's state: the working copy and the controls that show it.
struct ChargesState {
  // Holds the ticks, kinds, GST flags and chosen groups as they change. The names and SACs in it
  // stay as first read; the typed texts are taken from the boxes on Save.
  AdditionalCharges working;
  // Row n shows entry n of working.list. The loops read the list with at(), so it needs at least
  // three entries or they throw std::out_of_range.
  std::array<ChargeRow, 3> rows;
  QCheckBox* master = nullptr;
  bool mayEdit = false;
  std::vector<data::local::TaxRate> offered;
  std::shared_ptr<app::LiveView<std::vector<data::local::TaxRate>>> rates;
  app::Listening ratesListening;

  // Enables what may change and fills each drop-down from the offered groups.
  void refresh() {
    // Rows need both the right to edit and the master switch. Switching the master off only greys
    // them out; their values stay in the working copy and are saved with it.
    const bool rowsOn = mayEdit && working.on;
    for (std::size_t at = 0; at < rows.size(); ++at) {
      const auto& charge = working.list.at(at);
      ChargeRow& row = rows.at(at);
      for (QWidget* control : std::initializer_list<QWidget*>{row.on, row.name, row.kind, row.sac, row.taxed, row.rate})
        control->setEnabled(rowsOn);
      row.rate->setVisible(charge.taxed);
      // Refilling the list moves the current index, and the blocker keeps the box from announcing
      // that as a change. The selection is then found again by group id, so a group that has moved
      // in the list stays chosen.
      const QSignalBlocker quiet(row.rate);
      row.rate->clear();
      for (const auto& group : offered) row.rate->addItem(qtext(group.label), qtext(group.id));
      // A stored group that is no longer offered shows as nothing chosen, and stays stored.
      row.rate->setCurrentIndex(charge.taxRateId ? row.rate->findData(qtext(*charge.taxRateId)) : -1);
    }
  }
};

}  // namespace

// Builds everything first and then waits at the end until the dialog closes. `page` and `context`
// must stay alive for that whole time, and `page` must not be null, as its window gives the width.
QCoro::Task<void> showChargesDialog(QWidget* page, app::PageContext& context, bool mayEdit) {
  const l10n::SettingsSetupTexts& texts = context.texts();
  auto state = std::make_shared<ChargesState>();
  state->mayEdit = mayEdit;
  try {
    const auto business = app::runOnce(context.graph.queries().settings().business());
    state->working = AdditionalCharges::parse(business ? business->transactionSettings : std::nullopt);
  } catch (const app::NoBusinessOpen&) {
    // Caught ahead of the general handler, so that without an open business no dialog appears,
    // instead of one filled with the standard charges.
    co_return;
  } catch (const std::exception&) {
    state->working = AdditionalCharges::standard();  // unreadable settings: the built-in charges
  }

  QVBoxLayout* outer = nullptr;
  QDialog* dialog = ui::modalDialog(page, "charges-dialog", qtext(texts.chargesTitle()), &outer);
  new ui::MessageBarHost(dialog);
  outer->addWidget(ui::plainLabel(texts.chargesTitle(), {.style = "titleLarge", .wraps = true}));
  auto* content = new QWidget;
  content->setObjectName("charges-content");
  // As wide as the window allows, up to the usual width.
  const int width = std::min(kChargesWidth, std::max(360, page->window()->width() - 96));
  content->setFixedWidth(width);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(content);
  scroll->setMinimumWidth(width + 16);
  outer->addWidget(scroll, 1);

  auto* masterRow = new QHBoxLayout;
  auto* words = new QVBoxLayout;
  words->setSpacing(0);
  words->addWidget(ui::plainLabel(texts.chargesEnable(), {.style = "bodyLarge", .wraps = true}));
  words->addWidget(ui::plainLabel(texts.chargesHint(), {.style = "bodySmall", .tone = "muted", .wraps = true}));
  masterRow->addLayout(words, 1);
  state->master = new QCheckBox;
  state->master->setObjectName("charges-on");
  state->master->setAccessibleName(qtext(texts.chargesEnable()));
  state->master->setChecked(state->working.on);
  state->master->setEnabled(mayEdit);
  masterRow->addWidget(state->master, 0, Qt::AlignVCenter);
  column->addLayout(masterRow);
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  column->addWidget(line);

  // The handlers capture this plain pointer, which does not keep the state alive. The coroutine's
  // own shared_ptr does that while it is suspended at the co_await below.
  ChargesState* s = state.get();
  for (std::size_t at = 0; at < 3; ++at) {
    const auto& charge = state->working.list.at(at);
    const int number = static_cast<int>(at) + 1;
    const QString key = "charge-" + QString::number(number);
    ChargeRow& row = state->rows.at(at);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    row.on = new QCheckBox;
    row.on->setObjectName(key + "-on");
    row.on->setAccessibleName(qtext(texts.chargeName(number)));
    row.on->setChecked(charge.on);
    grid->addWidget(row.on, 1, 0, Qt::AlignVCenter);
    grid->addWidget(ui::plainLabel(texts.chargeName(number), {.style = "labelMedium", .tone = "muted", .wraps = true}),
                    0, 1);
    row.name = new QLineEdit(qtext(charge.name));
    row.name->setObjectName(key + "-name");
    row.name->setAccessibleName(qtext(texts.chargeName(number)));
    row.name->setMaxLength(30);
    grid->addWidget(row.name, 1, 1);
    row.kind = new ui::SegmentedSwitch({{"amount", qtext(texts.chargeAmount())}, {"percent", qtext(texts.chargeOfGoods())}});
    row.kind->setObjectName(key + "-kind");
    row.kind->setValue(charge.percent ? "percent" : "amount");
    grid->addWidget(row.kind, 2, 1, Qt::AlignLeft);
    grid->addWidget(ui::plainLabel(texts.chargeSac(), {.style = "labelMedium", .tone = "muted", .wraps = true}), 0, 2);
    row.sac = new QLineEdit(qtext(charge.sac.value_or("")));
    row.sac->setObjectName(key + "-sac");
    row.sac->setAccessibleName(qtext(texts.chargeSac()));
    // The hint only guides on-screen keyboards, so letters can still be typed;
    // ChargesForm::problem refuses them on Save. The limit of 8 matches the longest SAC it
    // accepts.
    row.sac->setInputMethodHints(Qt::ImhDigitsOnly);
    row.sac->setMaxLength(8);
    grid->addWidget(row.sac, 1, 2);
    auto* sacHint = ui::plainLabel(texts.chargeSacHint(), {.style = "bodySmall", .tone = "muted", .wraps = true});
    sacHint->setMaximumHeight(sacHint->fontMetrics().lineSpacing() * 2 + 2);
    grid->addWidget(sacHint, 2, 2, Qt::AlignTop);
    row.taxed = new QCheckBox(qtext(texts.chargeTaxed()));
    row.taxed->setObjectName(key + "-taxed");
    row.taxed->setChecked(charge.taxed);
    grid->addWidget(row.taxed, 1, 3);
    row.rate = new QComboBox;
    row.rate->setObjectName(key + "-rate");
    row.rate->setAccessibleName(qtext(texts.lineGstRate()));
    row.rate->setPlaceholderText(qtext(texts.lineGstRate()));
    grid->addWidget(row.rate, 2, 3, Qt::AlignTop);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 2);
    grid->setColumnStretch(3, 2);
    column->addSpacing(8);
    column->addLayout(grid);

    // Connected after the initial values are set, so filling the controls does not write back into
    // the working copy.
    QObject::connect(row.on, &QCheckBox::toggled, dialog, [s, at](bool on) { s->working.list.at(at).on = on; });
    QObject::connect(row.kind, &ui::SegmentedSwitch::valueChanged, dialog,
                     [s, at](const QString& value) { s->working.list.at(at).percent = value == "percent"; });
    QObject::connect(row.taxed, &QCheckBox::toggled, dialog, [s, at](bool on) {
      s->working.list.at(at).taxed = on;  // the chosen group is remembered while GST is off
      s->refresh();
    });
    // activated comes only from the user's own choice, not from refresh() refilling the box, so a
    // refill cannot overwrite a stored group that is no longer offered.
    QObject::connect(row.rate, &QComboBox::activated, dialog, [s, at](int index) {
      if (index >= 0) s->working.list.at(at).taxRateId = s->rows.at(at).rate->itemData(index).toString().toStdString();
    });
  }
  column->addStretch(1);
  QObject::connect(state->master, &QCheckBox::toggled, dialog, [s](bool on) {
    s->working.on = on;
    s->refresh();
  });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = ui::pickerButton(qtext(texts.bpCancel()), "text", "charges-cancel", dialog);
  auto* save = ui::pickerButton(qtext(texts.save()), nullptr, "charges-save", dialog);
  save->setEnabled(mayEdit);
  buttons->addWidget(cancel);
  buttons->addWidget(save);
  outer->addLayout(buttons);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  // Gathers the boxes and the working copy into a separate value and leaves the working copy
  // untouched, so after a failed check or write the next click starts again from what the dialog
  // shows.
  QObject::connect(save, &QPushButton::clicked, dialog, [s, dialog, &context] {
    const l10n::SettingsSetupTexts& texts = context.texts();
    std::array<std::string, 3> names, sacs;
    for (std::size_t at = 0; at < 3; ++at) {
      names.at(at) = s->rows.at(at).name->text().toStdString();
      sacs.at(at) = s->rows.at(at).sac->text().toStdString();
    }
    // The checks see exactly what would be written: a name typed as " Freight " is already
    // "Freight", and one of blanks only is already empty.
    AdditionalCharges stored{s->working.on, ChargesForm::toStore(s->working, names, sacs)};
    if (const auto problem = ChargesForm::problem(stored.list)) {
      // The last branch stands for rateNeeded without testing for it, so a new ChargesProblem
      // value would show the rate text until it gets a case here.
      const std::string message = *problem == ChargesProblem::nameNeeded ? texts.chargesNameNeeded()
                                  : *problem == ChargesProblem::badSac   ? texts.chargesBadSac()
                                                                         : texts.chargesRateNeeded();
      ui::showMessage(dialog, texts, qtext(message));
      return;
    }
    try {
      context.graph.repository()->settings().saveCharges(stored);
    } catch (...) {
      ui::showError(dialog, texts, std::current_exception());  // the entries stay for another try
      return;
    }
    dialog->accept();
  });

  // The callback tests s->rates because it is null until watched returns. While the view has no
  // value, the groups offered last are kept.
  state->rates = app::watched<app::LiveView<std::vector<data::local::TaxRate>>>(
      [&] { return context.graph.views().taxRates(); }, state->ratesListening, [s] {
        if (s->rates && s->rates->value().hasValue()) s->offered = ChargesForm::offered(*s->rates->value().value());
        s->refresh();
      });
  if (state->rates && state->rates->value().hasValue()) state->offered = ChargesForm::offered(*state->rates->value().value());
  // Needed even when no groups have arrived: nothing before this disables the rows for a
  // switched-off master or hides the drop-down of an untaxed charge.
  state->refresh();
  // The controls go with the dialog: the groups stop being followed then.
  QObject::connect(dialog, &QObject::destroyed, [s] { s->ratesListening = {}; });
  co_await ui::openUntilClosed(dialog);
}

}  // namespace tamvio::features::setup

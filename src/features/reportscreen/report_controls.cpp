// The period controls and the filters of a report screen. They are made
// afresh after every change (a few dozen small widgets); the control that had
// the focus gets it back, so the keyboard stays where the person left it.
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtCore/QStringListModel>
#include <QtCore/QTimer>

#include <algorithm>

#include "app/errors/error_hooks.h"
#include "app/providers/provider_graph.h"
#include "app/providers/staff_places.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "platform/preferences.h"
#include "core/business_date.h"
#include "core/date_text.h"
#include "core/deterministic_id.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/queries.h"
// The bill fields name a member "slots", which Qt's keyword macro would eat.
#pragma push_macro("slots")
#undef slots
#include "domain/billing/bill_fields.h"
#pragma pop_macro("slots")
#include "domain/rights/held_rights.h"
#include "domain/tax/tax_switches.h"
#include "l10n/areas/reportscreen.h"
#include "ui/busy_run.h"
#include "ui/day_picker.h"
#include "features/pickers/account_picker.h"
#include "features/reportscreen/report_screen_internal.h"
#include "l10n/date_texts.h"
#include "ui/date_range_picker.h"
#include "ui/dialog_frame.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/modal_dialog.h"
#include "ui/qt_text.h"

namespace tamvio::features::reportscreen {

using domain::rights::holdsRight;
using ui::qtext;

namespace repo = data::repositories;

namespace {

// Takes the holder's widgets away at once: renamed, so a search by name finds only the new ones.
void clearHolder(QWidget* holder) {
  for (QWidget* child : holder->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    child->hide();
    child->setObjectName({});
    for (QObject* inner : child->findChildren<QObject*>()) inner->setObjectName({});
    if (holder->layout() != nullptr) holder->layout()->removeWidget(child);
    child->deleteLater();
  }
}

ui::FlowLayout* flowOf(QWidget* holder) {
  if (auto* flow = dynamic_cast<ui::FlowLayout*>(holder->layout())) return flow;
  auto* flow = new ui::FlowLayout(holder, 8, ui::FlowRows::fromLeft);
  flow->setContentsMargins(0, 0, 0, 0);
  return flow;
}

QPushButton* chip(const QString& label, const QString& name, bool on, QWidget* parent) {
  auto* button = ui::pickerButton(label, "chip", name, parent);
  button->setCheckable(true);
  button->setChecked(on);
  return button;
}

// A chooser of entries: the first is the unfiltered one (no value) when given.
QComboBox* chooser(const QString& name, const std::optional<std::string>& unfiltered,
                   const std::vector<ChoiceEntry>& entries, const std::optional<std::string>& value, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  box->setMinimumHeight(40);
  if (unfiltered) box->addItem(qtext(*unfiltered));
  int chosen = unfiltered && !value ? 0 : -1;
  for (const ChoiceEntry& entry : entries) {
    box->addItem(qtext(entry.label), qtext(entry.value));
    if (value && *value == entry.value) chosen = box->count() - 1;
  }
  box->setCurrentIndex(chosen);
  if (value && chosen >= 0 && unfiltered) box->setProperty("active", true);
  return box;
}

// The value of the picked entry: none for the unfiltered one.
std::optional<std::string> pickedValue(QComboBox* box, int index, bool unfiltered) {
  if (unfiltered && index == 0) return std::nullopt;
  return box->itemData(index).toString().toStdString();
}

std::string firstFirmOf(app::ProviderGraph& graph) {
  const auto active = graph.activeBusiness();
  return active ? core::DeterministicId::firstFirm(active->id) : std::string();
}

}  // namespace

// What the firms say about this user: their firms as place entries and
// whether their grid names firms.
static FirmSight firmSight(app::ProviderGraph& graph) {
  FirmSight sight;
  try {
    const auto business = graph.views().business()->value();
    const bool multiFirm = business.hasValue() && *business.value() && (*business.value())->multiFirm;
    if (!multiFirm) return sight;
    const auto firms = graph.views().allFirms()->value();
    const std::vector<std::string> mine = graph.myFirmIds();
    std::vector<FirmRow> rows;
    if (firms.hasValue()) {
      for (const data::local::Firm& firm : *firms.value()) {
        if (std::find(mine.begin(), mine.end(), firm.id) != mine.end()) rows.push_back({firm.id, firm.name});
      }
    }
    const std::string first = firstFirmOf(graph);
    sight.places = firmPlaces(rows, first);
    const auto& named = graph.baseGrid().firmIds;
    sight.limited = named && !named->empty();
    if (sight.limited) {
      for (const FirmRow& row : rows) sight.scope.push_back((row.id == first ? "firm1:" : "firm:") + row.id);
      // No firm of theirs is active: nothing rather than everything.
      if (sight.scope.empty()) sight.scope.push_back("firm:" + named->front());
    }
  } catch (const app::NoBusinessOpen&) {
  }
  return sight;
}

void ReportScreen::rebuildPeriod() { buildControls(); }
void ReportScreen::rebuildFilters() { buildControls(); }

void ReportScreen::buildControls() {
  Parts& p = *p_;
  if (!p.def || p.periodHolder == nullptr) return;
  const l10n::ReportscreenTexts& texts = p.context.texts();
  const QWidget* focused = QApplication::focusWidget();
  const QString focusName = focused != nullptr && isAncestorOf(focused) ? focused->objectName() : QString();
  const std::string today = core::BusinessDate::today(p.context.clock);
  const std::string last = lastPickable(today);
  const ReportShape& def = *p.def;
  const FirmSight sight = firmSight(p.context.graph);

  for (QWidget* holder : {p.periodHolder, p.saleHolder, p.stockHolder, p.choicesHolder, p.partyHolder, p.fieldHolder}) {
    if (holder != nullptr) clearHolder(holder);
  }

  // ---- The period
  QWidget* periodRow = p.periodHolder;
  ui::FlowLayout* period = flowOf(periodRow);
  const auto presetChip = [&](Preset preset, const std::string& label) {
    auto* button = chip(qtext(label), qtext("period-" + std::string(presetName(preset))), p.preset == preset, periodRow);
    connect(button, &QPushButton::clicked, this, [this, preset] {
      const std::string today = core::BusinessDate::today(p_->context.clock);
      setRange(rangeFor(preset, today, p_->range), preset);
    });
    period->addWidget(button);
    return button;
  };
  const auto dateButton = [&](const char* name, const std::string& label, const std::string& day, bool isFrom) {
    auto* button = ui::pickerButton(qtext(label + " " + core::DateText::shown(day)), "outlined", name, periodRow);
    button->setIcon(ui::glyphIcon("calendar_today", palette().color(QPalette::ButtonText)));
    connect(button, &QPushButton::clicked, this, [this, isFrom] { pickEnd(isFrom); });
    period->addWidget(button);
  };
  if (def.period == PeriodShape::asOn) {
    auto* button = chip(qtext(texts.asOn(core::DateText::shown(p.range.to))), "period-as-on", true, periodRow);
    button->setIcon(ui::glyphIcon("calendar_month", palette().color(QPalette::ButtonText)));
    connect(button, &QPushButton::clicked, this, [this] { pickDay(); });
    period->addWidget(button);
  } else if (def.period == PeriodShape::month) {
    auto* back = new QToolButton(periodRow);
    back->setObjectName("period-month-back");
    back->setIcon(ui::glyphIcon("chevron_left", palette().color(QPalette::ButtonText)));
    back->setToolTip(qtext(texts.lastMonth()));
    connect(back, &QToolButton::clicked, this, [this] {
      setRange(shiftedMonth(p_->range, -1, core::BusinessDate::today(p_->context.clock)), Preset::custom);
    });
    period->addWidget(back);
    const l10n::DateTexts dates(texts.localeName());
    auto* name = new QLabel(qtext(periodName(texts, dates, PeriodShape::month, p.range)), periodRow);
    name->setObjectName("period-month");
    name->setAlignment(Qt::AlignCenter);
    name->setMinimumWidth(160);
    ui::setTextStyle(name, "titleMedium");
    period->addWidget(name);
    auto* forward = new QToolButton(periodRow);
    forward->setObjectName("period-month-forward");
    forward->setIcon(ui::glyphIcon("chevron_right", palette().color(QPalette::ButtonText)));
    forward->setEnabled(mayStepForward(p.range, today));
    connect(forward, &QToolButton::clicked, this, [this] {
      setRange(shiftedMonth(p_->range, 1, core::BusinessDate::today(p_->context.clock)), Preset::custom);
    });
    period->addWidget(forward);
  } else if (!p.in.embedded) {
    presetChip(Preset::today, texts.periodToday());
    presetChip(Preset::yesterday, texts.yesterday());
    presetChip(Preset::week, texts.thisWeek());
    presetChip(Preset::month, texts.thisMonth());
    presetChip(Preset::lastMonth, texts.lastMonth());
    if (p.in.reportKey.starts_with("gst")) {
      presetChip(Preset::quarter, texts.thisQuarter());
      presetChip(Preset::lastQuarter, texts.lastQuarter());
    }
    presetChip(Preset::year, texts.trFinancialYear());
    const bool custom = p.preset == Preset::custom;
    std::string customLabel = texts.customRange();
    if (custom) {
      const l10n::DateTexts dates(texts.localeName());
      customLabel = periodLabel(periodName(texts, dates, def.period, p.range), filterLabelNow(texts));
    }
    auto* pick = chip(qtext(customLabel), "period-custom", custom, periodRow);
    pick->setIcon(ui::glyphIcon("date_range", palette().color(QPalette::ButtonText)));
    connect(pick, &QPushButton::clicked, this, [this] { app::detached(pickRange(), ui::reportUnhandled); });
    period->addWidget(pick);
  } else {
    dateButton("period-from", texts.dateFrom(), p.range.from, true);
    dateButton("period-to", texts.dateTo(), p.range.to, false);
    presetChip(Preset::all, texts.allTime());
    presetChip(Preset::today, texts.periodToday());
    presetChip(Preset::week, texts.thisWeek());
    presetChip(Preset::month, texts.thisMonth());
    presetChip(Preset::lastMonth, texts.lastMonth());
    const std::vector<std::pair<Preset, std::string>> more = {{Preset::yesterday, texts.yesterday()},
                                                              {Preset::quarter, texts.thisQuarter()},
                                                              {Preset::lastQuarter, texts.lastQuarter()},
                                                              {Preset::year, texts.trFinancialYear()}};
    std::string moreLabel = texts.morePeriods();
    bool moreOn = false;
    for (const auto& [preset, label] : more) {
      if (p.preset == preset) {
        moreLabel = label;
        moreOn = true;
      }
    }
    auto* moreButton = chip(qtext(moreLabel), "period-more", moreOn, periodRow);
    moreButton->setCheckable(false);
    moreButton->setProperty("active", moreOn);
    moreButton->setToolTip(qtext(texts.morePeriods()));
    moreButton->setIcon(ui::glyphIcon("expand_more", palette().color(QPalette::ButtonText)));
    auto* menu = new QMenu(moreButton);
    menu->setObjectName("period-more-menu");
    for (const auto& [preset, label] : more) {
      QAction* action = menu->addAction(qtext(label));
      action->setObjectName(qtext("period-" + std::string(presetName(preset))));
      action->setCheckable(true);
      action->setChecked(p.preset == preset);
      connect(action, &QAction::triggered, this, [this, preset = preset] {
        setRange(rangeFor(preset, core::BusinessDate::today(p_->context.clock), p_->range), preset);
      });
    }
    moreButton->setMenu(menu);
    period->addWidget(moreButton);
  }
  if (p.in.embedded) {
    auto* refresh = ui::pickerButton(qtext(texts.refresh()), "outlined", "report-refresh", periodRow);
    refresh->setIcon(ui::glyphIcon("refresh", palette().color(QPalette::ButtonText)));
    connect(refresh, &QPushButton::clicked, this, [this] { reload(); });
    period->addWidget(refresh);
    auto* download = ui::pickerButton(qtext(texts.download()), nullptr, "report-download", periodRow);
    download->setIcon(ui::glyphIcon("download", palette().color(QPalette::HighlightedText)));  // a filled button
    download->setToolTip(qtext(texts.download()));
    auto* menu = new QMenu(download);
    menu->setObjectName("report-download-menu");
    const auto entry = [&](const char* glyph, const char* name, const std::string& label, auto action) {
      QAction* item = menu->addAction(ui::glyphIcon(glyph, palette().color(QPalette::Text)), qtext(label));
      item->setObjectName(name);
      connect(item, &QAction::triggered, this, action);
    };
    if (def.workbook && hasWorkbookWriter()) {
      entry("grid_on", "share-xlsx", texts.excelFile(),
            [this] { app::detached(exportSheets("xlsx"), ui::reportUnhandled); });
    }
    entry("table_chart", "share-csv", texts.shareCsv(), [this] { app::detached(p_->def->workbook ? exportSheets("csv") : exportCsv(), ui::reportUnhandled); });
    entry("picture_as_pdf", "share-pdf", texts.sharePdf(),
          [this] { app::detached(p_->def->workbook ? exportSheets("pdf") : exportPdf(), ui::reportUnhandled); });
    entry("print", "report-print", texts.print(), [this] { app::detached(print(), ui::reportUnhandled); });
    download->setMenu(menu);
    period->addWidget(download);
  }

  // ---- The sale filters (with the period on the standalone page)
  QWidget* saleRow = p.in.embedded ? p.saleHolder : periodRow;
  if (def.saleFilters || def.accountFilter || (p.in.embedded && p.in.reportKey == "gst-purchases")) {
    ui::FlowLayout* sale = flowOf(saleRow);
    if (def.saleFilters || def.accountFilter) {
      const repo::SaleFilterChoices none;
      const repo::SaleFilterChoices& choices = p.saleChoices ? *p.saleChoices : none;
      const auto controls = saleControls(p.saleChoices, countsOf(choices, sight.places.size(), p.accounts.size()),
                                         p.saleFilter, def.accountFilter);
      const auto activeSeries = p.context.graph.activeBusiness();
      const std::optional<std::string> seriesCode = activeSeries ? activeSeries->seriesCode : std::nullopt;
      const auto pick = [&](const char* name, const std::string& unfiltered, const std::vector<ChoiceEntry>& entries,
                            const std::optional<std::string>& value,
                            std::function<void(repo::SaleFilter&, const std::optional<std::string>&)> set) {
        auto* box = chooser(qtext(std::string("sales-filter-") + name), unfiltered, entries, value, saleRow);
        connect(box, &QComboBox::activated, this, [this, box, set = std::move(set)](int index) {
          repo::SaleFilter next = p_->saleFilter;
          set(next, pickedValue(box, index, true));
          p_->saleFilter = std::move(next);
          p_->running = false;
          QTimer::singleShot(0, this, [this] { buildControls(); });
          scheduleRun();
        });
        sale->addWidget(box);
      };
      for (const SaleControl control : controls) {
        switch (control) {
          case SaleControl::counter: {
            std::vector<ChoiceEntry> entries;
            for (const auto& counter : choices.counters) {
              entries.push_back({counter.letter, counterLabel(texts, counter.letter, seriesCode)});
            }
            pick("counter", texts.allCounters(), entries, p.saleFilter.counter,
                 [counters = choices.counters](repo::SaleFilter& f, const std::optional<std::string>& v) {
                   f.counter = v;
                   f.counterSeries.clear();
                   for (const auto& counter : counters) {
                     if (v && counter.letter == *v) {
                       f.counterSeries.insert(f.counterSeries.end(), counter.seriesIds.begin(), counter.seriesIds.end());
                     }
                   }
                 });
            break;
          }
          case SaleControl::firm:
            pick("firm", texts.allFirms(), sight.places, p.saleFilter.firm,
                 [](repo::SaleFilter& f, const std::optional<std::string>& v) { f.firm = v; });
            break;
          case SaleControl::place: {
            std::vector<ChoiceEntry> entries;
            for (const auto& place : choices.godowns) {
              entries.push_back({place.id, place.id.empty() ? texts.godownShop() : place.name.value_or("")});
            }
            pick("place", texts.allPlaces(), entries, p.saleFilter.place,
                 [](repo::SaleFilter& f, const std::optional<std::string>& v) { f.place = v; });
            break;
          }
          case SaleControl::salesman: {
            std::vector<ChoiceEntry> entries;
            for (const auto& man : choices.salesmen) entries.push_back({man.id, man.name});
            pick("salesman", texts.allSalesmen(), entries, p.saleFilter.salesman,
                 [](repo::SaleFilter& f, const std::optional<std::string>& v) { f.salesman = v; });
            break;
          }
          case SaleControl::person: {
            std::vector<ChoiceEntry> entries;
            for (const auto& user : choices.users) {
              entries.push_back({user.id, user.name.empty() ? texts.notRecorded() : user.name});
            }
            pick("person", texts.allPeople(), entries, p.saleFilter.person,
                 [](repo::SaleFilter& f, const std::optional<std::string>& v) { f.person = v; });
            break;
          }
          case SaleControl::mode: {
            std::vector<ChoiceEntry> entries;
            for (const auto& mode : choices.modes) entries.push_back({mode, texts.paidByMode(modeName(texts, mode))});
            pick("mode", texts.anyPayment(), entries, p.saleFilter.mode,
                 [](repo::SaleFilter& f, const std::optional<std::string>& v) { f.mode = v; });
            break;
          }
          case SaleControl::account: {
            std::vector<ChoiceEntry> entries;
            for (const auto& account : p.accounts) {
              entries.push_back({accountValue(account), pickers::accountLabel(texts, account)});
            }
            pick("account", texts.allAccounts(), entries, p.saleFilter.account,
                 [](repo::SaleFilter& f, const std::optional<std::string>& v) { f.account = v; });
            break;
          }
          case SaleControl::kind:
            pick("kind", texts.rSaleTransactions(),
                 {{"bills", texts.billsOnly()}, {"returns", texts.returnsOnly()}}, p.saleFilter.kind,
                 [](repo::SaleFilter& f, const std::optional<std::string>& v) { f.kind = v; });
            break;
          case SaleControl::clear: {
            auto* clear = ui::pickerButton(qtext(texts.clearFilters()), "text", "sales-filter-clear", saleRow);
            clear->setIcon(ui::glyphIcon("filter_alt_off", palette().color(QPalette::ButtonText)));
            connect(clear, &QPushButton::clicked, this, [this] {
              p_->saleFilter = {};
              p_->running = false;
              QTimer::singleShot(0, this, [this] { buildControls(); });
              scheduleRun();
            });
            sale->addWidget(clear);
            break;
          }
        }
      }
    }
    if (p.in.embedded && p.in.reportKey == "gst-purchases") {
      auto* check = chip(qtext(texts.gstr2bCheck()), "open-gstr2b", false, saleRow);
      check->setCheckable(false);
      check->setIcon(ui::glyphIcon("check", palette().color(QPalette::ButtonText)));
      connect(check, &QPushButton::clicked, this, [this] {
        p_->context.router().push("/gstr2b?from=" + p_->range.from + "&to=" + p_->range.to);
      });
      sale->addWidget(check);
    }
  }

  // ---- The stock filters
  if (def.stockFilters) {
    QWidget* row = p.stockHolder;
    ui::FlowLayout* stock = flowOf(row);
    auto* low = chip(qtext(texts.runningLowOnly()), "running-low-only", p.lowOnly, row);
    connect(low, &QPushButton::toggled, this, [this](bool on) {
      p_->lowOnly = on;
      p_->running = false;
      QTimer::singleShot(0, this, [this] { buildControls(); });
      scheduleRun();
    });
    stock->addWidget(low);
    if (!sight.places.empty() && !def.saleFilters) {
      const bool all = offersAllFirms(p.in.reportKey);
      auto* box = chooser("report-firm", all ? std::optional<std::string>(texts.allFirms()) : std::nullopt,
                          sight.places, reportFirm(p.firm, sight, p.in.reportKey), row);
      connect(box, &QComboBox::activated, this, [this, box, all](int index) {
        p_->firm = pickedValue(box, index, all);
        p_->running = false;
        QTimer::singleShot(0, this, [this] { buildControls(); });
        scheduleRun();
      });
      stock->addWidget(box);
    }
    if ((!p.godowns.empty() || !sight.places.empty()) && p.godownsLoaded) {
      std::vector<ChoiceEntry> entries = sight.places;
      entries.push_back({"", texts.godownShop()});
      for (const auto& godown : p.godowns) entries.push_back({godown.id, godown.name});
      auto* box = chooser("report-place", texts.allPlaces(), entries, p.place, row);
      box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      box->setFixedWidth(220);
      connect(box, &QComboBox::activated, this, [this, box](int index) {
        p_->place = pickedValue(box, index, true);
        p_->running = false;
        QTimer::singleShot(0, this, [this] { buildControls(); });
        scheduleRun();
      });
      stock->addWidget(box);
    }
    if (!p.brands.empty()) {
      std::vector<ChoiceEntry> entries;
      for (const auto& brand : p.brands) entries.push_back({brand, brand});
      auto* box = chooser("report-brand", texts.allBrands(), entries, p.brand, row);
      connect(box, &QComboBox::activated, this, [this, box](int index) {
        p_->brand = pickedValue(box, index, true);
        p_->running = false;
        scheduleRun();
      });
      stock->addWidget(box);
    }
    if (!p.categories.empty()) {
      const auto categoryChip = [&](const QString& label, const QString& name, std::optional<std::string> value) {
        auto* button = chip(label, name, p.category == value, row);
        connect(button, &QPushButton::clicked, this, [this, value] {
          p_->category = value;
          p_->running = false;
          QTimer::singleShot(0, this, [this] { buildControls(); });
          scheduleRun();
        });
        stock->addWidget(button);
      };
      categoryChip(qtext(texts.filterAll()), "report-category-all", std::nullopt);
      for (const auto& category : p.categories) categoryChip(qtext(category), qtext("report-category-" + category), category);
    }
  }

  // ---- The report choices
  if (def.categoryBrandChoices || !def.ticks.empty() || !def.sortChoices.empty()) {
    QWidget* row = p.choicesHolder;
    ui::FlowLayout* choices = flowOf(row);
    const bool seesAll = holdsRight(p.context.graph.rights(), "reports");
    for (const ScreenTick& tick : def.ticks) {
      if (tick.needsReportsRight && !seesAll) continue;
      const bool on = std::find(p.ticks.begin(), p.ticks.end(), tick.key) != p.ticks.end();
      auto* button = chip(qtext(tick.label), qtext("report-tick-" + tick.key), on, row);
      connect(button, &QPushButton::toggled, this, [this, key = tick.key](bool now) {
        std::vector<std::string> next;
        for (const std::string& old : p_->ticks) {
          if (old != key) next.push_back(old);
        }
        if (now) next.push_back(key);
        p_->ticks = std::move(next);
        p_->running = false;
        remember();
        scheduleRun();
      });
      choices->addWidget(button);
    }
    if (!def.sortChoices.empty()) {
      auto* label = new QLabel(qtext(texts.sortBy() + ": "), row);
      choices->addWidget(label);
      std::vector<ChoiceEntry> entries;
      for (const ScreenChoice& choice : def.sortChoices) entries.push_back({choice.key, choice.label});
      const bool known = std::any_of(entries.begin(), entries.end(),
                                     [&](const ChoiceEntry& entry) { return entry.value == p.sort; });
      auto* box = chooser("report-sort", std::nullopt, entries, known ? p.sort : entries.front().value, row);
      label->setBuddy(box);
      connect(box, &QComboBox::activated, this, [this, box](int index) {
        p_->sort = pickedValue(box, index, false).value_or("");
        p_->running = false;
        remember();
        scheduleRun();
      });
      choices->addWidget(box);
    }
    if (def.categoryBrandChoices && !p.categories.empty()) {
      std::vector<ChoiceEntry> entries;
      for (const auto& category : p.categories) entries.push_back({category, category});
      auto* box = chooser("report-category", texts.allProductCategories(), entries, p.category, row);
      connect(box, &QComboBox::activated, this, [this, box](int index) {
        p_->category = pickedValue(box, index, true);
        p_->running = false;
        scheduleRun();
      });
      choices->addWidget(box);
    }
    if (def.categoryBrandChoices && !p.brands.empty()) {
      std::vector<ChoiceEntry> entries;
      for (const auto& brand : p.brands) entries.push_back({brand, brand});
      auto* box = chooser("report-brand", texts.allBrands(), entries, p.brand, row);
      connect(box, &QComboBox::activated, this, [this, box](int index) {
        p_->brand = pickedValue(box, index, true);
        p_->running = false;
        scheduleRun();
      });
      choices->addWidget(box);
    }
  }

  // ---- The party picker
  if (def.needsParty) {
    QWidget* row = p.partyHolder;
    auto* column = dynamic_cast<QVBoxLayout*>(row->layout());
    if (column == nullptr) {
      column = new QVBoxLayout(row);
      column->setContentsMargins(0, 12, 0, 0);
    }
    auto* holder = new QWidget(row);
    std::string chosenName;
    for (const auto& party : p.parties) {
      if (p.partyId && party.party.id == *p.partyId) chosenName = party.party.name;
    }
    holder->setObjectName(qtext("party-" + p.partyId.value_or("")));
    auto* inner = new QVBoxLayout(holder);
    inner->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(qtext(texts.chooseParty()), holder);
    inner->addWidget(label);
    auto* field = new QLineEdit(holder);
    field->setObjectName("history-party");
    field->setPlaceholderText(qtext(texts.chooseParty()));
    field->addAction(ui::glyphIcon("search", palette().color(QPalette::PlaceholderText)), QLineEdit::LeadingPosition);
    field->setText(qtext(chosenName));
    field->setMaximumWidth(480);
    label->setBuddy(field);
    auto* model = new QStringListModel(field);
    auto* completer = new QCompleter(model, field);
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer->popup()->setObjectName("history-party-suggestions");
    field->setCompleter(completer);
    auto ids = std::make_shared<std::vector<std::string>>();
    const auto suggest = [this, model, ids](const QString& typed) {
      QStringList names;
      ids->clear();
      for (const repo::PartyBalance* party : partySuggestions(p_->parties, typed.toStdString())) {
        names << qtext(party->party.name);
        ids->push_back(party->party.id);
      }
      model->setStringList(names);
    };
    suggest({});
    connect(field, &QLineEdit::textEdited, this, suggest);
    connect(completer, qOverload<const QModelIndex&>(&QCompleter::activated), this, [this, ids](const QModelIndex& index) {
      const auto row = static_cast<std::size_t>(index.row());
      if (row >= ids->size()) return;
      p_->partyId = (*ids)[row];
      p_->running = false;
      QTimer::singleShot(0, this, [this] { buildControls(); });
      scheduleRun();
    });
    inner->addWidget(field);
    column->addWidget(holder);
  }

  // ---- The bill-field picker
  if (def.needsBillField) {
    QWidget* row = p.fieldHolder;
    ui::FlowLayout* flow = flowOf(row);
    domain::billing::BillFieldMap fields;
    try {
      fields = domain::billing::BillFields::parse(p.billFieldsText);
    } catch (...) {
      // Text that is not JSON holds no fields.
    }
    std::vector<ChoiceEntry> entries;
    for (const auto& [slot, field] : fields) entries.push_back({slot, field.name});
    const std::optional<std::string> shown =
        p.billFieldKey ? p.billFieldKey : (entries.empty() ? std::nullopt : std::optional(entries.front().value));
    auto* box = chooser("report-field", std::nullopt, entries, shown, row);
    connect(box, &QComboBox::activated, this, [this, box](int index) {
      p_->billFieldKey = pickedValue(box, index, false);
      p_->running = false;
      scheduleRun();
    });
    flow->addWidget(box);
  }

  for (QWidget* holder : {p.saleHolder, p.stockHolder, p.choicesHolder, p.partyHolder, p.fieldHolder}) {
    if (holder != nullptr) holder->setVisible(!holder->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
  }
  if (!focusName.isEmpty()) {
    if (auto* again = findChild<QWidget*>(focusName)) {
      // A new control of a shown row is shown only once the event loop runs,
      // and a control not shown cannot take the focus: show it now, or the
      // focus stays where hiding the old one sent it.
      const QWidget* row = again->parentWidget();
      if (!again->isVisible() && !again->testAttribute(Qt::WA_WState_ExplicitShowHide) && row != nullptr &&
          row->isVisible()) {
        again->show();
      }
      again->setFocus();
    }
  }
}

// The sale filter in words over the choices and money accounts as last read.
std::string ReportScreen::filterLabelNow(const l10n::ReportscreenTexts& texts) const {
  const Parts& p = *p_;
  const repo::SaleFilterChoices none;
  return filterLabel(texts, p.saleFilter, p.saleChoices ? *p.saleChoices : none, p.accounts);
}

void ReportScreen::remember() {
  Parts& p = *p_;
  try {
    p.context.preferences.setValue("report_ticks." + p.in.reportKey, listText(p.ticks));
    p.context.preferences.setValue("report_sort." + p.in.reportKey, p.sort);
  } catch (...) {
    // Not remembered; the choices hold for this screen.
  }
}

RunChoices ReportScreen::runChoices(const l10n::ReportscreenTexts& texts, bool forExport) const {
  const Parts& p = *p_;
  app::ProviderGraph& graph = p.context.graph;
  RunChoices choices;
  choices.ticks = {p.ticks.begin(), p.ticks.end()};
  choices.sort = p.sort;
  choices.range = p.range;
  choices.today = core::BusinessDate::today(p.context.clock);
  const FirmSight sight = firmSight(graph);
  choices.firm = reportFirm(p.firm, sight, p.in.reportKey);
  choices.firmScope = firmScope(choices.firm, sight);
  for (const ChoiceEntry& place : sight.places) {
    if (choices.firm && place.value == *choices.firm) choices.shopName = place.label;
  }
  if (choices.shopName.empty()) {
    try {
      const auto business = graph.views().business()->value();
      if (business.hasValue() && *business.value()) choices.shopName = (*business.value())->name;
    } catch (const app::NoBusinessOpen&) {
    }
  }
  const core::Moment now = p.context.clock();
  choices.madeAt = core::BusinessDate::of(now) + " " + core::BusinessDate::timeOf(now);
  choices.seesAll = holdsRight(graph.rights(), "reports");
  choices.category = p.category;
  choices.lowOnly = p.lowOnly;
  choices.place = p.place;
  choices.brand = p.brand;
  choices.billFieldKey = p.billFieldKey;
  choices.billFieldsText = p.billFieldsText;
  choices.saleFilter = p.saleFilter;
  choices.filterLabel = filterLabelNow(texts);
  choices.partyId = p.partyId;
  choices.forExport = forExport;
  if (!choices.seesAll) {
    const auto& state = graph.session().state();
    if (state.hasValue() && *state.value() && (*state.value())->activeUser) {
      choices.ownUserId = (*state.value())->activeUser->id;
    }
  }
  // The month's name stays in the screen's language, also in an export.
  const l10n::DateTexts dates(p.context.texts().localeName());
  std::optional<std::string> placeName;
  if (p.def && p.def->stockFilters && p.place) {
    if (p.place->empty()) {
      placeName = texts.godownShop();
    } else {
      std::string name;
      for (const auto& godown : p.allGodowns) {
        if (godown.id == *p.place) name = godown.name;
      }
      placeName = name;
    }
  }
  choices.periodLabel =
      periodLabel(periodName(texts, dates, p.def ? p.def->period : PeriodShape::range, p.range, placeName),
                  choices.filterLabel);
  return choices;
}

QCoro::Task<void> ReportScreen::pickRange() {
  Parts& p = *p_;
  QPointer<ReportScreen> self(this);
  const l10n::ReportscreenTexts& texts = p.context.texts();
  const std::string today = core::BusinessDate::today(p.context.clock);
  const auto day = [](const std::string& text) { return QDate::fromString(qtext(text), Qt::ISODate); };
  auto* picker = new ui::DateRangePicker(
      {qtext(texts.customRange()), qtext(texts.dateFrom()), qtext(texts.dateTo()), qtext(texts.qtOk()),
       qtext(texts.bpCancel())},
      QLocale(qtext(texts.localeName())), day(std::string(kFirstPickable)), day(lastPickable(today)), day(p.range.from),
      day(p.range.to), this);
  auto picked = std::make_shared<std::optional<DateRange>>();
  connect(picker, &QDialog::accepted, picker, [picker, picked] {
    *picked = DateRange{picker->from().toString(Qt::ISODate).toStdString(), picker->to().toString(Qt::ISODate).toStdString()};
  });
  picker->setAttribute(Qt::WA_DeleteOnClose);
  co_await ui::openUntilClosed(picker);
  if (!self || !*picked) co_return;
  setRange(**picked, Preset::custom);
}

void ReportScreen::pickDay() {
  Parts& p = *p_;
  auto* anchor = findChild<QWidget*>("period-as-on");
  if (anchor == nullptr) return;
  const std::string today = core::BusinessDate::today(p.context.clock);
  QPointer<ReportScreen> self(this);
  ui::pickDay(anchor, p.context.texts().localeName(), p.range.to, std::string(kFirstPickable), lastPickable(today),
                    [self](const std::string& day) {
                      if (self) self->setRange({day, day}, Preset::custom);
                    });
}

void ReportScreen::pickEnd(bool isFrom) {
  Parts& p = *p_;
  auto* anchor = findChild<QWidget*>(isFrom ? "period-from" : "period-to");
  if (anchor == nullptr) return;
  const std::string today = core::BusinessDate::today(p.context.clock);
  QPointer<ReportScreen> self(this);
  ui::pickDay(anchor, p.context.texts().localeName(), isFrom ? p.range.from : p.range.to,
                    std::string(kFirstPickable), lastPickable(today), [self, isFrom](const std::string& day) {
                      if (self) self->setRange(pickedEnd(isFrom, day, self->p_->range), Preset::custom);
                    });
}

// The lists the choosers offer, followed while the screen lives; a new list
// redraws the controls and never runs the report.
void ReportScreen::watchLists() {
  Parts& p = *p_;
  if (!p.def) return;
  app::ProviderGraph& graph = p.context.graph;
  const auto redraw = [this] {
    QTimer::singleShot(0, this, [self = QPointer<ReportScreen>(this)] {
      if (self) self->readLists();
    });
  };
  try {
    app::LiveViews& views = graph.views();
    p.listenings.push_back(views.business()->changed.listen(redraw));
    if (p.def->saleFilters || p.def->accountFilter) p.listenings.push_back(views.moneyAccounts()->changed.listen(redraw));
    if (p.def->stockFilters || p.def->categoryBrandChoices) {
      p.listenings.push_back(views.brands()->changed.listen(redraw));
      p.categoriesWatch = graph.queries().items().categories(repo::CategoryOf::items).subscribe(
          [this](const std::vector<std::string>& categories) {
            if (p_->categories == categories) return;
            p_->categories = categories;
            QTimer::singleShot(0, this, [self = QPointer<ReportScreen>(this)] {
              if (self) self->buildControls();
            });
          });
    }
    if (p.def->stockFilters) p.listenings.push_back(views.allGodowns()->changed.listen(redraw));
    if (p.def->needsParty) p.listenings.push_back(views.parties("")->changed.listen(redraw));
    p.listenings.push_back(graph.firmsChanged.listen(redraw));
  } catch (const app::NoBusinessOpen&) {
  }
  readLists();
}

void ReportScreen::readLists() {
  Parts& p = *p_;
  app::ProviderGraph& graph = p.context.graph;
  try {
    app::LiveViews& views = graph.views();
    const auto business = views.business()->value();
    p.billFieldsText.reset();
    if (business.hasValue() && *business.value()) p.billFieldsText = (*business.value())->billFields;
    if (p.def->saleFilters || p.def->accountFilter) {
      const auto accounts = views.moneyAccounts()->value();
      if (accounts.hasValue()) p.accounts = *accounts.value();
    }
    if (p.def->stockFilters || p.def->categoryBrandChoices) {
      const auto brands = views.brands()->value();
      if (brands.hasValue()) p.brands = *brands.value();
    }
    if (p.def->stockFilters) {
      const auto all = views.allGodowns()->value();
      if (all.hasValue()) {
        p.allGodowns = *all.value();
        p.godownsLoaded = true;
      }
      p.godowns = app::offeredGodowns(graph);
    }
    if (p.def->needsParty) {
      const auto parties = views.parties("")->value();
      if (parties.hasValue()) p.parties = *parties.value();
    }
  } catch (const app::NoBusinessOpen&) {
  } catch (...) {
    // A list that cannot be read offers nothing.
  }
  buildControls();
}

}  // namespace tamvio::features::reportscreen

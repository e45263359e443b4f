#include "features/settings/setup/taxes_screen.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/providers/watched.h"
#include "app/root/page_context.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/settings_commands.h"
#include "domain/places/places.h"
#include "domain/tax/tax_groups.h"
#include "domain/tax/tax_switches.h"
#include "domain/tax/tds_tcs.h"
#include "features/common/pickers/tds_tcs_rate_dialog.h"
#include "features/settings/setup/tax_dialogs.h"
#include "features/settings/setup/tax_setup_rules.h"
#include "features/settings/setup/tds_tcs_switches.h"
#include "l10n/areas/settings_setup.h"
#include "ui/busy_indicator.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/card.h"
#include "ui/dialog_frame.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::setup {

using data::local::TaxComponent;
using data::local::TaxRate;
using data::local::TdsTcsRate;
using domain::tax::TaxGroups;
using ui::qtext;

namespace {

QFrame* taxesDivider(QFrame::Shape shape) {
  auto* line = new QFrame;
  line->setFrameShape(shape);
  line->setProperty("role", "divider");
  return line;
}

// A row: the title over an optional subtitle on the left, the given widgets on the right.
QWidget* taxesRow(const QString& name, const QString& title, const QString& subtitle, std::vector<QWidget*> trailing,
             bool dimmed = false, const char* titleStyle = "bodyLarge") {
  auto* line = new QWidget;
  line->setObjectName(name);
  auto* across = new QHBoxLayout(line);
  across->setContentsMargins(0, 4, 0, 4);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  QLabel* head = ui::plainLabel(title, {.style = titleStyle, .tone = dimmed ? "muted" : nullptr, .wraps = true});
  head->setObjectName(name + "-title");
  texts->addWidget(head);
  if (!subtitle.isEmpty()) {
    QLabel* under = ui::plainLabel(subtitle, {.style = "bodySmall", .tone = "muted", .wraps = true});
    under->setObjectName(name + "-subtitle");
    texts->addWidget(under);
  }
  across->addLayout(texts, 1);
  for (QWidget* widget : trailing) across->addWidget(widget, 0, Qt::AlignVCenter);
  return line;
}

QPushButton* iconAction(const QString& glyph, const QString& name, const QString& tip) {
  QPushButton* button = ui::iconButton(glyph, name.toUtf8().constData());
  button->setToolTip(tip);
  button->setAccessibleName(tip);
  return button;
}

QPushButton* addButtonOf(const QString& text, const QString& name) {
  auto* button = ui::pickerButton(text, "text", name, nullptr);
  ui::setGlyphIcon(button, "add");
  return button;
}

// A section of the rate lists: heading with its add button, hint, divider.
void sectionHead(QVBoxLayout* column, const QString& name, const QString& title, QPushButton* add,
                 const QString& hint = {}) {
  auto* head = new QWidget;
  head->setObjectName(name);
  auto* across = new QHBoxLayout(head);
  across->setContentsMargins(0, 8, 0, 0);
  auto* text = ui::plainLabel(title, {.style = "titleMedium", .wraps = true});
  text->setObjectName(name + "-title");
  across->addWidget(text, 1);
  if (add != nullptr) across->addWidget(add);
  column->addWidget(head);
  if (!hint.isEmpty()) column->addWidget(ui::plainLabel(hint, {.style = "bodySmall", .tone = "muted", .wraps = true}));
  column->addWidget(taxesDivider(QFrame::HLine));
}

std::string taxesRateText(std::int64_t milliPct) { return TaxGroups::percent(milliPct) + "%"; }

}  // namespace

TaxesScreen::TaxesScreen(app::PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName("taxes-screen");
  new ui::MessageBarHost(this);
  auto* column = new QVBoxLayout(this);
  title_ = ui::plainLabel(QString(), {.style = "titleLarge", .wraps = true});
  title_->setObjectName("taxes-title");
  column->addWidget(title_);
  body_ = new QWidget(this);
  body_->setObjectName("taxes-body");
  new QVBoxLayout(body_);
  body_->layout()->setContentsMargins(0, 0, 0, 0);
  column->addWidget(body_, 1);
  // The rights and the device's write permission come with the repository, and so do the views.
  repositoryListening_ = context_.graph.repositoryChanged.listen([this] {
    watch();
    redraw();
  });
  watch();
  redraw();
}

TaxesScreen::~TaxesScreen() = default;

void TaxesScreen::watch() {
  auto& views = context_.graph.views();
  business_ = app::watched<app::LiveView<std::optional<data::local::BusinessData>>>(
      [&] { return views.business(); }, businessListening_, [this] { redraw(); });
  components_ = app::watched<app::LiveView<std::vector<TaxComponent>>>(
      [&] { return views.taxComponents(); }, componentsListening_, [this] { redraw(); });
  groups_ = app::watched<app::LiveView<std::vector<TaxRate>>>([&] { return views.taxRates(); }, groupsListening_,
                                                                  [this] { redraw(); });
  tdsTcsRates_ = app::watched<app::LiveView<std::vector<TdsTcsRate>>>(
      [&] { return views.tdsTcsRates(); }, tdsTcsListening_, [this] { redraw(); });
}

bool TaxesScreen::canEdit() const {
  const auto rights = context_.graph.rights();
  return std::find(rights.begin(), rights.end(), "settings") != rights.end();
}

void TaxesScreen::guarded(const std::function<void()>& action, std::int64_t groupRateBp) {
  try {
    action();
  } catch (...) {
    const auto failure = std::current_exception();
    if (!isVisible()) return;
    if (const auto message = taxRefusalText(context_.texts(), failure, groupRateBp)) {
      ui::showMessage(this, context_.texts(), qtext(*message));
    } else {
      ui::showError(this, context_.texts(), failure);
    }
    redraw();  // a switch that was turned shows what is stored again
  }
}

void TaxesScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (firstShown_) return;
  firstShown_ = true;
  // Once, after the first frame: the built-in rates of a business that has none.
  QTimer::singleShot(0, this, [this] {
    try {
      if (auto repository = context_.graph.repository()) repository->settings().ensureTaxParts();
    } catch (...) {
      ui::showError(this, context_.texts(), std::current_exception());
    }
  });
}

void TaxesScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if ((event->size().width() >= kWideFrom) != wide_) redraw();
}

void TaxesScreen::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) redraw();
}

void TaxesScreen::redraw() {
  const l10n::SettingsSetupTexts& texts = context_.texts();
  title_->setText(qtext(texts.tgTitle()));
  // What the person was on stays: the focused control by name, and how far each column was scrolled.
  QWidget* focused = QApplication::focusWidget();
  const QString focusName = focused != nullptr && isAncestorOf(focused) ? focused->objectName() : QString();
  std::vector<int> scrolled;
  for (QScrollArea* scroll : scrolls_) scrolled.push_back(scroll->verticalScrollBar()->value());
  scrolls_.clear();
  auto* outer = static_cast<QVBoxLayout*>(body_->layout());
  ui::clearChildren(body_);
  while (outer->count() > 0) delete outer->takeAt(0);

  const bool loaded = business_ && business_->value().hasValue() && business_->value().value()->has_value();
  wide_ = width() >= kWideFrom;
  if (!loaded) {
    auto* waiting = new ui::BusyIndicator;
    waiting->setObjectName("taxes-loading");
    outer->addWidget(waiting, 1, Qt::AlignCenter);
    return;
  }
  const auto scrollOf = [this](QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    scrolls_.push_back(scroll);
    return scroll;
  };
  const auto columnOf = [](QWidget*& holder) {
    holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(16, 8, 16, 48);
    column->setSpacing(0);
    return column;
  };
  if (wide_) {
    auto* across = new QWidget;
    auto* three = new QHBoxLayout(across);
    three->setContentsMargins(0, 0, 0, 0);
    three->setSpacing(0);
    QWidget* first = nullptr;
    QWidget* second = nullptr;
    QWidget* third = nullptr;
    QVBoxLayout* a = columnOf(first);
    fillGst(a);
    fillTdsTcs(a);
    a->addSpacing(16);
    a->addWidget(otherTaxes());
    a->addStretch(1);
    QVBoxLayout* b = columnOf(second);
    fillRates(b);
    b->addStretch(1);
    QVBoxLayout* c = columnOf(third);
    fillGroups(c);
    c->addStretch(1);
    three->addWidget(scrollOf(first), 1);
    three->addWidget(taxesDivider(QFrame::VLine));
    three->addWidget(scrollOf(second), 1);
    three->addWidget(taxesDivider(QFrame::VLine));
    three->addWidget(scrollOf(third), 1);
    outer->addWidget(across, 1);
  } else {
    QWidget* only = nullptr;
    QVBoxLayout* a = columnOf(only);
    fillGst(a);
    fillTdsTcs(a);
    a->addWidget(taxesDivider(QFrame::HLine));
    fillRates(a);
    a->addWidget(taxesDivider(QFrame::HLine));
    fillGroups(a);
    a->addSpacing(16);
    a->addWidget(otherTaxes());
    a->addStretch(1);
    outer->addWidget(scrollOf(only), 1);
  }
  for (std::size_t at = 0; at < scrolls_.size() && at < scrolled.size(); ++at) {
    scrolls_[at]->widget()->adjustSize();
    scrolls_[at]->verticalScrollBar()->setValue(scrolled[at]);
  }
  if (!focusName.isEmpty()) {
    if (auto* again = body_->findChild<QWidget*>(focusName); again != nullptr && again->isEnabled()) again->setFocus();
  }
}

// ---- GST

void TaxesScreen::fillGst(QVBoxLayout* column) {
  const l10n::SettingsSetupTexts& texts = context_.texts();
  const data::local::BusinessData& business = **business_->value().value();
  const bool edit = canEdit();
  column->addWidget(ui::plainLabel(texts.tgGstSettings(), {.style = "titleMedium", .wraps = true}));
  column->addWidget(taxesDivider(QFrame::HLine));
  column->addWidget(ui::plainLabel(texts.tgRegistration(), {.style = "titleSmall", .wraps = true}));
  auto* mode = new ui::SegmentedSwitch({{"none", qtext(texts.tgNotRegistered())},
                                        {"regular", qtext(texts.tgRegular())},
                                        {"composition", qtext(texts.tgComposition())}});
  mode->setObjectName("gst-mode");
  mode->setValue(qtext(business.gstMode));
  mode->setEnabled(edit);
  column->addWidget(mode);
  connect(mode, &ui::SegmentedSwitch::valueChanged, this, [this](const QString& value) {
    app::detached(chooseMode(value.toStdString()), ui::reportUnhandled);
  });
  if (business.gstMode == "composition") {
    auto* hint = ui::plainLabel(texts.tgCompositionHint(), {.style = "bodySmall", .tone = "muted", .wraps = true});
    hint->setObjectName("gst-composition-hint");
    column->addWidget(hint);
  }
  if (business.gstMode != "none" && business.gstin && !business.gstin->empty()) {
    std::vector<QWidget*> trailing;
    if (edit) {
      auto* change = ui::pickerButton(qtext(texts.change()), "text", "gstin-change", nullptr);
      connect(change, &QPushButton::clicked, this,
              [this] { app::detached(changeGstin(), ui::reportUnhandled); });
      trailing.push_back(change);
    }
    column->addWidget(taxesRow("gstin-row", qtext(texts.gstin() + ": " + *business.gstin),
                          qtext(texts.state() + ": " + domain::places::stateName(business.stateCode)), trailing));
  }
  const bool regular = business.gstMode == "regular";
  const auto switches = readSwitches(business);
  // HSN: always on and locked for a regular business.
  auto* hsn = new QCheckBox;
  hsn->setObjectName("tax-hsn");
  hsn->setAccessibleName(qtext(texts.tgHsn()));
  hsn->setChecked(regular || switches.hsn);
  hsn->setEnabled(edit && !regular);
  std::vector<QWidget*> hsnTrailing;
  if (regular) hsnTrailing.push_back(ui::iconLabel("lock", 18, "muted", nullptr));
  hsnTrailing.push_back(hsn);
  column->addWidget(taxesRow("tax-hsn-row", qtext(texts.tgHsn()), regular ? qtext(texts.tgHsnLocked()) : QString(),
                        hsnTrailing));
  connect(hsn, &QCheckBox::toggled, this, [this](bool on) { setSwitch("hsn", on); });
  auto* place = new QCheckBox;
  place->setObjectName("tax-place-of-supply");
  place->setAccessibleName(qtext(texts.tgPlaceOfSupply()));
  place->setChecked(switches.placeOfSupply);
  place->setEnabled(edit && regular);
  column->addWidget(
      taxesRow("tax-place-of-supply-row", qtext(texts.tgPlaceOfSupply()), qtext(texts.tgPlaceOfSupplyHint()), {place}));
  connect(place, &QCheckBox::toggled, this, [this](bool on) { setSwitch("place_of_supply", on); });
}

void TaxesScreen::setSwitch(const char* key, bool on) {
  guarded([&] { context_.graph.repository()->settings().saveTaxSettings({{key, on}}); });
}

QCoro::Task<void> TaxesScreen::chooseMode(std::string mode) {
  QPointer<TaxesScreen> guard(this);
  const auto business = business_->value().value().value_or(std::nullopt);
  if (!business || mode == business->gstMode) co_return;
  if (mode == "none") {
    guarded([&] { context_.graph.repository()->settings().updateBusiness({{"gst_mode", "none"}}); });
    co_return;
  }
  std::optional<std::pair<std::string, std::string>> registration;
  if (business->gstin && !business->gstin->empty() && business->stateCode && !business->stateCode->empty()) {
    registration = std::pair{*business->gstin, *business->stateCode};
  } else {
    registration = co_await askGstin(this, context_.texts(), business->gstin, business->stateCode);
  }
  if (!guard) co_return;
  if (!registration) {
    redraw();  // the segment chosen before stays
    co_return;
  }
  guarded([&] {
    context_.graph.repository()->settings().updateBusiness(
        {{"gst_mode", mode}, {"gstin", registration->first}, {"state_code", registration->second}});
  });
}

QCoro::Task<void> TaxesScreen::changeGstin() {
  QPointer<TaxesScreen> guard(this);
  const auto business = business_->value().value().value_or(std::nullopt);
  if (!business) co_return;
  const auto registration = co_await askGstin(this, context_.texts(), business->gstin, business->stateCode);
  if (!guard || !registration) co_return;
  guarded([&] {
    context_.graph.repository()->settings().updateBusiness(
        {{"gstin", registration->first}, {"state_code", registration->second}});
  });
}

QWidget* TaxesScreen::otherTaxes() {
  const l10n::SettingsSetupTexts& texts = context_.texts();
  auto* card = new ui::Card;
  card->setObjectName("other-taxes");
  auto* head = new QHBoxLayout;
  head->addWidget(ui::plainLabel(texts.tgOtherTaxes(), {.style = "titleMedium", .wraps = true}), 1);
  auto* chip = ui::plainLabel(texts.tgComingLater(), {.style = "labelSmall", .tone = "muted"});
  head->addWidget(chip);
  card->content()->addLayout(head);
  for (const std::string& text : {texts.tgCess(), texts.tgReverseCharge()}) {
    auto* line = new QHBoxLayout;
    line->addWidget(ui::iconLabel("schedule", 18, "muted", nullptr), 0, Qt::AlignTop);
    line->addWidget(ui::plainLabel(text, {.style = "bodyMedium", .tone = "muted", .wraps = true}), 1);
    card->content()->addLayout(line);
  }
  return card;
}

// ---- TDS and TCS

void TaxesScreen::fillTdsTcs(QVBoxLayout* column) {
  const l10n::SettingsSetupTexts& texts = context_.texts();
  const data::local::BusinessData& business = **business_->value().value();
  const bool edit = canEdit();
  const auto switches = readSwitches(business);
  column->addSpacing(16);
  column->addWidget(ui::plainLabel(texts.ttTitle(), {.style = "titleMedium", .wraps = true}));
  column->addWidget(taxesDivider(QFrame::HLine));
  const std::vector<TdsTcsRate> rates =
      tdsTcsRates_ && tdsTcsRates_->value().hasValue() ? *tdsTcsRates_->value().value() : std::vector<TdsTcsRate>{};
  struct Part {
    std::string kind;
    std::string title, hint, empty, add;
    bool on;
  };
  const std::vector<Part> parts{
      {"tds", texts.ttTds(), texts.ttTdsHint(), texts.ttNoTdsRates(), texts.ttAddTdsRate(), switches.tds},
      {"tcs", texts.ttTcs(), texts.ttTcsHint(), texts.ttNoTcsRates(), texts.ttAddTcsRate(), switches.tcs},
  };
  for (const Part& part : parts) {
    const QString key = qtext(part.kind);
    auto* toggle = new QCheckBox;
    toggle->setObjectName(key + "-switch");
    toggle->setAccessibleName(qtext(part.title));
    toggle->setChecked(part.on);
    toggle->setEnabled(edit);
    column->addWidget(taxesRow(key + "-switch-row", qtext(part.title), qtext(part.hint), {toggle}));
    connect(toggle, &QCheckBox::toggled, this, [this, kind = part.kind](bool on) {
      setSwitch(kind == "tds" ? "tds" : "tcs", on);
    });
    if (!part.on) continue;
    auto* rows = new QWidget;
    auto* indented = new QVBoxLayout(rows);
    indented->setContentsMargins(24, 0, 0, 8);
    indented->setSpacing(0);
    const auto ofKind = tdsTcsRatesOf(rates, part.kind, false);
    if (ofKind.empty()) {
      auto* empty = ui::plainLabel(part.empty, {.style = "bodySmall", .tone = "muted", .wraps = true});
      empty->setObjectName(key + "-empty");
      indented->addWidget(empty);
    }
    for (const TdsTcsRate& rate : ofKind) {
      const QString name = key + "-rate-" + qtext(rate.id);
      auto* percent = ui::plainLabel(taxesRateText(rate.rateMilliPct),
                                     {.style = "titleSmall", .tone = rate.isActive ? nullptr : "muted"});
      percent->setObjectName(name + "-percent");
      std::vector<QWidget*> trailing{percent};
      if (edit) {
        auto* change = iconAction("edit", name + "-edit", qtext(texts.ttEditRate()));
        connect(change, &QPushButton::clicked, this, [this, rate] {
          app::detached(editTdsTcsRate(rate.kind, rate), ui::reportUnhandled);
        });
        auto* onOff = iconAction(rate.isActive ? "toggle_on" : "toggle_off", name + "-toggle",
                                 qtext(rate.isActive ? texts.tgSwitchOff() : texts.tgSwitchOn()));
        connect(onOff, &QPushButton::clicked, this, [this, rate] {
          guarded([&] {
            context_.graph.repository()->settings().saveTdsTcsRate(rate.id, !rate.isActive, rate.kind,
                                                                   rate.rateMilliPct, rate.name);
          });
        });
        trailing.push_back(change);
        trailing.push_back(onOff);
      }
      indented->addWidget(
          taxesRow(name, qtext(rate.name), rate.isActive ? QString() : qtext(texts.tgOff()), trailing, !rate.isActive));
    }
    if (edit) {
      auto* add = addButtonOf(qtext(part.add), key + "-add");
      connect(add, &QPushButton::clicked, this, [this, kind = part.kind] {
        app::detached(editTdsTcsRate(kind, std::nullopt), ui::reportUnhandled);
      });
      indented->addWidget(add, 0, Qt::AlignLeft);
    }
    column->addWidget(rows);
  }
}

QCoro::Task<void> TaxesScreen::editTdsTcsRate(std::string kind, std::optional<TdsTcsRate> rate) {
  // The shared dialog saves by itself and tells its own failures.
  co_await pickers::showTdsTcsRateDialog(this, context_, std::move(kind), std::move(rate));
}

// ---- Tax rates and tax groups

void TaxesScreen::fillRates(QVBoxLayout* column) {
  const l10n::SettingsSetupTexts& texts = context_.texts();
  const bool edit = canEdit();
  QPushButton* add = edit ? addButtonOf(qtext(texts.tgAddRate()), "tax-rates-add") : nullptr;
  if (add != nullptr) {
    connect(add, &QPushButton::clicked, this, [this] { app::detached(addComponent(), ui::reportUnhandled); });
  }
  sectionHead(column, "tax-rates", qtext(texts.tgTaxRates()), add);
  if (!components_ || !components_->value().hasValue()) return;
  for (const TaxComponent& component : *components_->value().value()) {
    const QString name = "tax-component-" + qtext(component.id);
    auto* percent = ui::plainLabel(taxesRateText(component.rateMilliPct),
                                   {.style = "titleSmall", .tone = component.isActive ? nullptr : "muted"});
    percent->setObjectName(name + "-percent");
    std::vector<QWidget*> trailing{percent};
    if (edit) {
      auto* change = iconAction("edit", name + "-edit", qtext(texts.tgEditRate()));
      connect(change, &QPushButton::clicked, this, [this, component] {
        app::detached(renameComponent(component), ui::reportUnhandled);
      });
      auto* onOff = iconAction(component.isActive ? "toggle_on" : "toggle_off", name + "-toggle",
                               qtext(component.isActive ? texts.tgSwitchOff() : texts.tgSwitchOn()));
      connect(onOff, &QPushButton::clicked, this, [this, component] {
        guarded([&] {
          context_.graph.repository()->settings().updateTaxComponent(component.id, !component.isActive, std::nullopt);
        });
      });
      trailing.push_back(change);
      trailing.push_back(onOff);
    }
    std::string subtitle = componentKindName(texts, component.kind);
    if (!component.isActive) subtitle += " · " + texts.tgOff();
    column->addWidget(taxesRow(name, qtext(component.label), qtext(subtitle), trailing, !component.isActive));
  }
}

QCoro::Task<void> TaxesScreen::addComponent() {
  QPointer<TaxesScreen> guard(this);
  const auto typed = co_await askTaxComponent(this, context_.texts());
  if (!guard || !typed) co_return;
  guarded(
      [&] { context_.graph.repository()->settings().addTaxComponent(typed->kind, typed->label, typed->rateMilliPct); });
}

QCoro::Task<void> TaxesScreen::renameComponent(TaxComponent component) {
  QPointer<TaxesScreen> guard(this);
  const auto label = co_await askComponentLabel(this, context_.texts(), component.label);
  if (!guard || !label || label->empty() || *label == component.label) co_return;
  guarded([&] { context_.graph.repository()->settings().updateTaxComponent(component.id, std::nullopt, *label); });
}

void TaxesScreen::fillGroups(QVBoxLayout* column) {
  const l10n::SettingsSetupTexts& texts = context_.texts();
  const bool edit = canEdit();
  QPushButton* add = edit ? addButtonOf(qtext(texts.tgAddGroup()), "tax-groups-add") : nullptr;
  if (add != nullptr) {
    connect(add, &QPushButton::clicked, this,
            [this] { app::detached(editGroup(std::nullopt), ui::reportUnhandled); });
  }
  sectionHead(column, "tax-groups", qtext(texts.tgTaxGroups()), add, qtext(texts.tgTaxGroupsHint()));
  if (!groups_ || !groups_->value().hasValue()) return;
  const std::vector<TaxComponent> components =
      components_ && components_->value().hasValue() ? *components_->value().value() : std::vector<TaxComponent>{};
  for (const TaxRate& group : *groups_->value().value()) {
    const QString name = "tax-group-" + qtext(group.id);
    std::vector<QWidget*> trailing;
    if (edit) {
      auto* change = iconAction("edit", name + "-edit", qtext(texts.tgEditGroup()));
      connect(change, &QPushButton::clicked, this,
              [this, group] { app::detached(editGroup(group), ui::reportUnhandled); });
      auto* onOff = iconAction(group.isActive ? "toggle_on" : "toggle_off", name + "-toggle",
                               qtext(group.isActive ? texts.tgSwitchOff() : texts.tgSwitchOn()));
      connect(onOff, &QPushButton::clicked, this, [this, group] {
        data::repositories::TaxGroupChange change;
        change.active = !group.isActive;
        guarded([&] { context_.graph.repository()->settings().updateTaxGroup(group.id, change); });
      });
      trailing.push_back(change);
      trailing.push_back(onOff);
    }
    column->addWidget(taxesRow(name, qtext(group.label), qtext(groupSubtitle(texts, group, components)), trailing,
                          !group.isActive, "titleSmall"));
  }
}

QCoro::Task<void> TaxesScreen::editGroup(std::optional<TaxRate> group) {
  QPointer<TaxesScreen> guard(this);
  const std::vector<TaxComponent> components =
      components_ && components_->value().hasValue() ? *components_->value().value() : std::vector<TaxComponent>{};
  const auto typed = co_await askTaxGroup(this, context_.texts(), components, group);
  if (!guard || !typed) co_return;
  guarded(
      [&] {
        auto repository = context_.graph.repository();
        if (!group) {
          repository->settings().addTaxGroup(typed->label, typed->partIds, typed->supplyKind);
          return;
        }
        data::repositories::TaxGroupChange change;
        change.label = typed->label;
        change.partIds = typed->partIds;
        change.supplyKind = typed->supplyKind;
        change.clearSupplyKind = !typed->supplyKind.has_value();
        repository->settings().updateTaxGroup(group->id, change);
      },
      typed->rateBp);
}

}  // namespace tamvio::features::setup

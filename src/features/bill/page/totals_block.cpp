// The column of money lines under the grid: the bill discount, shipping and
// the additional charges the user types, the GST parts, round-off and total
// worked out by the page, the TDS or TCS withheld, the party's loyalty
// points, what the bill earns over its cost, and what is received, pending
// or to be given back.
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <QtCore/QPointer>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "core/int_math.h"
#include "core/money.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/queries.h"
#include "data/repositories/settings_reads.h"
#include "domain/billing/margins.h"
#include "domain/billing/transaction_prefixes.h"
#include "domain/tax/gst_states.h"
#include "domain/tax/tax_calculator.h"
#include "domain/tax/tds_tcs.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/rules/bill_money.h"
#include "features/bill/rules/bill_totals.h"
#include "features/bill/rules/details_rules.h"
#include "features/bill/rules/row_rules.h"
#include "features/bill/page/bill_amount_dialogs.h"
#include "features/bill/page/bill_blocks.h"
#include "features/bill/page/bill_page_host.h"
#include "features/bill/page/bill_preview.h"
#include "features/common/margin_rules.h"
#include "features/bill/margins/margin_widgets.h"
#include "features/common/pickers/tds_tcs_rate_dialog.h"
#include "l10n/areas/bill_page.h"
#include "ui/buttons.h"
#include "ui/focus_chain.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::billpage {

namespace {

using ui::qtext;

// The value of the "+ Add rate" entry: no rate id is ever empty with this mark.
const QString addRateValue = QStringLiteral("\x01+");

std::string money(std::int64_t paise) { return core::Money(paise).format(); }

// One line of the column: the label takes the free width, the value sits
// right-aligned in an area of fixed width, 8 pixels of space below.
struct MoneyLine {
  // These point at widgets that Qt owns through `row`, so copying a MoneyLine copies pointers and
  // makes no second line.
  QWidget* row = nullptr;
  QLabel* label = nullptr;
  QHBoxLayout* value = nullptr;
  QLabel* amount = nullptr;  // the value's text, on lines that show one
};

// The row comes back without a parent; the caller must add it to a layout of the block, which
// gives it an owner.
MoneyLine makeMoneyLine(const QString& label, const char* name) {
  MoneyLine line;
  line.row = new QWidget;
  line.row->setObjectName(name);
  auto* across = new QHBoxLayout(line.row);
  across->setContentsMargins(0, 0, 0, 8);
  line.label = ui::plainLabel(label, {.wraps = true});
  across->addWidget(line.label, 1);
  auto* area = new QWidget;
  area->setFixedWidth(270);
  line.value = new QHBoxLayout(area);
  line.value->setContentsMargins(0, 0, 0, 0);
  line.value->setSpacing(4);
  // The stretch comes first in the value area, so widgets added afterwards are pushed to the right
  // edge.
  line.value->addStretch(1);
  across->addWidget(area);
  return line;
}

// One charge's line, kept while its entry stays in the draft.
struct ChargeLine {
  MoneyLine line;
  QLineEdit* field = nullptr;
  QLabel* prefix = nullptr;
  QLabel* suffix = nullptr;
  QLabel* amount = nullptr;
  bool percent = false;  // as last shown: a change of kind empties the box, focused or not
};

// What of the charges reaches the bill's lines.
std::vector<std::tuple<int, bool, std::int64_t, std::int64_t>> pricedCharges(const BillDraft& draft) {
  // keepCharges() compares this list before and after it applies the settings. The charge's name
  // is left out on purpose: a renamed charge gives the same list, so it needs a new label but no
  // new pricing.
  std::vector<std::tuple<int, bool, std::int64_t, std::int64_t>> priced;
  for (const auto& entry : draft.charges) priced.emplace_back(entry->slot, entry->percent, entry->taxRateBp, entry->value);
  return priced;
}

// Data runs in a circle: a box or button writes into the host's current draft and calls
// host_.touch(), the bill is priced again, and rebuild() puts the draft and the preview back into
// the widgets. The widgets hold no state of the bill themselves, so a handler that changes the
// draft without the touch leaves the column showing old figures. Live views are fetched when first
// needed and then kept in members.
class TotalsBlock : public BillBlock {
public:
  TotalsBlock(BillPageHost& host, QWidget* parent) : BillBlock(host, parent) {
    setObjectName("bp-totals");
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    const l10n::BillPageTexts& texts = host_.context().texts();

    discount_ = addLine(texts.lineDiscount(), "bp-discount-line");
    discountPct_ = moneyField(80, "bp-discount-pct", texts.lineDiscount());
    discountAmount_ = moneyField(110, "bp-discount-amount", texts.lineDiscount());
    discount_.value->addWidget(discountPct_);
    discount_.value->addWidget(ui::plainLabel(QStringLiteral("%"), {.wraps = true}));
    discount_.value->addWidget(ui::plainLabel(texts.discountInRupees(), {.wraps = true}));
    discount_.value->addWidget(discountAmount_);
    // textEdited comes from the user's typing and not from setText(), so the texts written by
    // rebuild() do not come back here as input.
    connect(discountPct_, &QLineEdit::textEdited, this, [this](const QString& text) { typeDiscount(text, true); });
    connect(discountAmount_, &QLineEdit::textEdited, this, [this](const QString& text) { typeDiscount(text, false); });

    shipping_ = addLine(texts.shippingPacking(), "bp-shipping-line");
    shippingField_ = moneyField(110, "bp-shipping", texts.shippingPacking());
    shippingGst_ = new QComboBox;
    shippingGst_->setObjectName("bp-shipping-gst");
    shippingGst_->setFixedWidth(110);
    shippingGst_->setAccessibleName(qtext(texts.noGst()));
    shipping_.value->addWidget(ui::plainLabel(texts.discountInRupees(), {.wraps = true}));
    shipping_.value->addWidget(shippingField_);
    shipping_.value->addWidget(shippingGst_);
    connect(shippingField_, &QLineEdit::textEdited, this, [this](const QString& text) {
      if (auto* draft = host_.draft()) {
        draft->shippingText = text.toStdString();
        // The text is stored as typed next to its worked-out value, so rebuilding does not
        // reformat what is being typed. Text that yields no amount counts as 0.
        draft->shippingPaise = RowRules::paise(draft->shippingText).value_or(0);
        host_.touch();
      }
    });
    // activated is sent when the user picks an entry, not when fillShippingRates() sets the index.
    connect(shippingGst_, &QComboBox::activated, this, [this](int index) {
      if (auto* draft = host_.draft()) {
        draft->shippingTaxRateBp = index < 0 ? 0 : shippingGst_->itemData(index).toLongLong();
        host_.touch();
      }
    });

    // Charges get a layout of their own, so lines made long after the constructor still land
    // between shipping and the tax lines.
    charges_ = new QVBoxLayout;
    charges_->setContentsMargins(0, 0, 0, 0);
    charges_->setSpacing(0);
    column_->addLayout(charges_);

    cgst_ = addValueLine("CGST", "bp-cgst");
    sgst_ = addValueLine("SGST", "bp-sgst");
    igst_ = addValueLine("IGST", "bp-igst");

    round_ = addValueLine(texts.bpRoundOff(), "bp-round-off");
    roundOn_ = new QCheckBox;
    roundOn_->setObjectName("bp-round-off-on");
    roundOn_->setAccessibleName(qtext(texts.bpRoundOff()));
    round_.value->addWidget(roundOn_);
    connect(roundOn_, &QCheckBox::toggled, this, [this](bool on) {
      // toggled is also sent when code changes the box, so comparing with the draft keeps a mere
      // display of its value from causing another touch.
      if (auto* draft = host_.draft(); draft != nullptr && draft->roundOff != on) {
        draft->roundOff = on;
        host_.touch();
      }
    });

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    column_->addWidget(divider);
    column_->addSpacing(8);

    total_ = addValueLine(texts.totalMoney(), "bp-total", "headlineSmall");

    withhold_ = addLine({}, "bp-withhold-line");
    withholdRate_ = new QComboBox;
    withholdRate_->setObjectName("bp-withhold-rate");
    // The box is sized by a minimum of four characters instead of its longest entry; otherwise a
    // long rate name would press against the fixed width of the value area.
    withholdRate_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    withholdRate_->setMinimumContentsLength(4);
    withholdAmount_ = ui::makeButton({}, "text", "bp-withhold-amount");
    withholdAmount_->setIcon(ui::glyphIcon(QStringLiteral("edit"), palette().color(QPalette::ButtonText)));
    withhold_.value->addWidget(withholdRate_, 1);
    withhold_.value->addWidget(withholdAmount_);
    connect(withholdRate_, &QComboBox::activated, this, [this](int index) { chooseRate(index); });
    connect(withholdAmount_, &QPushButton::clicked, this, [this] { typeWithheld(); });
    pays_ = addValueLine({}, "bp-withhold-pays", "titleSmall");

    points_ = addLine({}, "bp-points-line");
    usePoints_ = ui::makeButton(qtext(texts.usePoints()), "text", "bp-use-points");
    undoPoints_ = ui::makeButton({}, "text", "bp-points-undo");
    points_.value->addWidget(usePoints_);
    points_.value->addWidget(undoPoints_);
    connect(usePoints_, &QPushButton::clicked, this, [this] { usePoints(); });
    connect(undoPoints_, &QPushButton::clicked, this, [this] {
      if (auto* draft = host_.draft()) {
        // Points and their money value are set back together: the count decides which button
        // shows, the value is what that button displays.
        draft->pointsRedeemed = 0;
        draft->pointsValuePaise = 0;
        host_.touch();
      }
    });

    commission_ = addLine({}, "bp-commission-line");
    commissionAmount_ = ui::makeButton({}, "text", "bp-commission");
    commissionAmount_->setIcon(ui::glyphIcon(QStringLiteral("edit"), palette().color(QPalette::ButtonText)));
    commission_.value->addWidget(commissionAmount_);
    connect(commissionAmount_, &QPushButton::clicked, this, [this] { typeCommission(); });
    // Only an empty holder is made here; showMargin() puts a new bar into it when the words
    // change.
    margin_ = new QWidget;
    margin_->setObjectName("bp-margin-bar");
    auto* marginArea = new QVBoxLayout(margin_);
    marginArea->setContentsMargins(0, 0, 0, 8);
    column_->addWidget(margin_);

    received_ = addLine({}, "bp-received-line");
    paid_ = moneyField(140, "bp-paid", texts.bpReceived());
    paidText_ = new QLabel;
    paidText_->setObjectName("bp-paid-text");
    paidPrefix_ = ui::plainLabel(texts.discountInRupees(), {.wraps = true});
    received_.value->addWidget(paidPrefix_);
    received_.value->addWidget(paid_);
    received_.value->addWidget(paidText_);
    balance_ = addValueLine(texts.bpBalance(), "bp-balance");

    cashReceived_ = addLine(texts.bpCashReceived(), "bp-cash-line");
    cashField_ = moneyField(140, "bp-cash-received", texts.bpCashReceived());
    cashReceived_.value->addWidget(ui::plainLabel(texts.discountInRupees(), {.wraps = true}));
    cashReceived_.value->addWidget(cashField_);
    pending_ = addValueLine(texts.bpPending(), "bp-pending", "titleSmall");
    ui::setTone(pending_.amount, "negative");
    change_ = addValueLine(texts.bpChangeToGive(), "bp-change", "titleSmall");
    ui::setTone(change_.amount, "positive");
    // Both boxes write the same paidText. That works because rebuild() shows the received line for
    // bills that are not cash and the cash line for cash bills, never both.
    for (QLineEdit* field : {paid_, cashField_}) {
      connect(field, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (auto* draft = host_.draft()) {
          draft->paidText = text.toStdString();
          host_.touch();
        }
      });
    }
    column_->addStretch(1);
  }

  // Reads the draft and the preview and writes widgets, with one exception: keepCharges() may
  // change the draft, so it has to run before anything is shown. After that the order follows the
  // money: tax and total, then the amount withheld, then what is owed, then what was paid against
  // it. Without a draft the whole block is hidden.
  void rebuild() override {
    BillDraft* draft = host_.draft();
    setVisible(draft != nullptr);
    if (draft == nullptr) return;
    // Another tab: its own texts replace what the boxes show, focused or not.
    const bool newDraft = draft != shownDraft_;
    shownDraft_ = draft;
    if (keepCharges(*draft)) return;  // the touch rebuilt everything already

    auto& graph = host_.context().graph;
    auto& views = graph.views();
    const l10n::BillPageTexts& texts = host_.context().texts();
    const auto* result = host_.preview();
    const auto business = businessRow();
    // A draft that names a firm uses that firm's GST mode; otherwise the firm currently chosen
    // counts.
    const auto firm = draft->firmId ? draft->firmId : graph.currentFirmId();
    const bool gst = gstApplies(*draft, views.firmGstMode(firm));

    setText(discountPct_, draft->billDiscountPctText, newDraft);
    setText(discountAmount_, draft->billDiscountText, newDraft);

    // The line also stays hidden while the business row has not loaded, because its settings
    // decide whether shipping is offered.
    shipping_.row->setVisible(
        business && domain::billing::TransactionPrefixes::shippingCharge(business->transactionSettings));
    setText(shippingField_, draft->shippingText, newDraft);
    shippingGst_->setVisible(gst);
    if (gst) fillShippingRates(*draft);

    showCharges(*draft, gst, newDraft);

    // CGST and SGST appear or vanish as a pair, judged by their sum. With 900 paise each both
    // lines show, and an IGST of 0 keeps its own line hidden.
    const bool cgst = gst && result != nullptr && result->cgstPaise + result->sgstPaise > 0;
    cgst_.row->setVisible(cgst);
    sgst_.row->setVisible(cgst);
    igst_.row->setVisible(gst && result != nullptr && result->igstPaise > 0);
    if (result != nullptr) {
      setLabel(cgst_.amount, money(result->cgstPaise));
      setLabel(sgst_.amount, money(result->sgstPaise));
      setLabel(igst_.amount, money(result->igstPaise));
      const auto place = placeOf(graph, *draft);
      // The label of the state part depends on the place of the bill, so it is set again on each
      // pass that has a preview.
      setLabel(sgst_.label, domain::tax::GstStates::stateTaxName(place) == "UTGST" ? texts.bpUtgst() : "SGST");
    }
    setLabel(round_.amount, result != nullptr ? money(result->roundOffPaise) : std::string());
    if (roundOn_->isChecked() != draft->roundOff) {
      const QSignalBlocker quiet(roundOn_);
      roundOn_->setChecked(draft->roundOff);
    }
    // Without a preview the total reads as zero money, while the round-off above is left blank.
    const std::int64_t total = result != nullptr ? result->totalPaise : 0;
    setLabel(total_.amount, money(total));

    const std::string kind = withholdKind(*draft);
    const bool switchOn = withholdSwitch(graph, *draft);
    const bool shown = result != nullptr && withholdShown(*draft, switchOn);
    // The withheld amount must be known before owed(), which takes it into account. The result
    // feeds the withholding lines as well as the balance, pending and change further down, so they
    // agree with each other.
    const std::int64_t withheld = withholding(*draft, result, switchOn);
    const std::int64_t owedPaise = owed(*draft, result, withheld);
    withhold_.row->setVisible(shown);
    pays_.row->setVisible(shown && withheld > 0);
    if (shown) showWithholding(*draft, kind, switchOn, withheld, owedPaise);

    showPoints(*draft, business);
    showMargin(*draft, result, business);
    showCommission(*draft, result);

    const bool moneyKind = draft->carriesMoney();
    // The cash box stands for exactly one payment in cash. A cash bill with two payment rows, or
    // with one row of another mode, does not show it.
    const bool oneCashRow = draft->payments.size() == 1 && draft->payments.front()->mode == "cash";
    received_.row->setVisible(moneyKind && !draft->cash);
    balance_.row->setVisible(moneyKind && !draft->cash);
    cashReceived_.row->setVisible(moneyKind && draft->cash && oneCashRow);
    const std::int64_t paidNowPaise = paidNow(*draft, owedPaise);
    if (moneyKind && !draft->cash) {
      setLabel(received_.label, draft->kind == DocumentKind::purchase ? texts.bpPaidNow() : texts.bpReceived());
      // With split payments a single box could not say which payment it changes, so the sum is
      // shown as plain text and the box is hidden.
      const bool split = draft->split();
      paid_->setVisible(!split);
      paidPrefix_->setVisible(!split);
      paidText_->setVisible(split);
      if (split) {
        setLabel(paidText_, money(paidNowPaise));
      } else {
        setText(paid_, draft->paidText, newDraft);
      }
      // If 118000 paise are owed and 100000 are paid, 18000 remain. Paying more than is owed gives
      // a negative balance, which is shown as it is.
      setLabel(balance_.amount, money(owedPaise - paidNowPaise));
    }
    const bool cashLines = moneyKind && draft->cash && oneCashRow;
    if (cashLines) setText(cashField_, draft->paidText, newDraft);
    // An empty result means the line does not apply, and its row is hidden; on bills without the
    // cash line both are empty.
    const auto pending = cashLines ? pendingCash(*draft, owedPaise) : std::nullopt;
    const auto change = cashLines ? changeToGive(*draft, owedPaise) : std::nullopt;
    pending_.row->setVisible(pending.has_value());
    change_.row->setVisible(change.has_value());
    if (pending) setLabel(pending_.amount, money(*pending));
    if (change) setLabel(change_.amount, money(*change));
    // This comes last because showCharges() may have made or removed boxes that belong in the tab
    // order.
    orderTabs(*draft);
  }

private:
  MoneyLine addLine(const std::string& label, const char* name) {
    MoneyLine line = makeMoneyLine(qtext(label), name);
    column_->addWidget(line.row);
    return line;
  }
  MoneyLine addValueLine(const std::string& label, const char* name, const char* style = nullptr) {
    // The row and its amount need different object names: "bp-cgst" gives the row "bp-cgst-line"
    // and leaves the short name to the amount. The row stores its own copy, so the temporary
    // string may end with this statement.
    MoneyLine line = addLine(label, (std::string(name) + "-line").c_str());
    line.amount = new QLabel;
    line.amount->setObjectName(name);
    if (style != nullptr) line.amount->setProperty("textStyle", style);
    line.amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line.value->addWidget(line.amount);
    return line;
  }

  // After 5 in the percent box and then 200 in the rupee box, the percent text still reads 5, but
  // the discount is worked out from 200 as an amount. Both texts live in the draft, so they come
  // back when its tab is shown again.
  void typeDiscount(const QString& text, bool percent) {
    BillDraft* draft = host_.draft();
    if (draft == nullptr) return;
    (percent ? draft->billDiscountPctText : draft->billDiscountText) = text.toStdString();
    // The box typed in last decides; the other keeps its text.
    draft->billDiscount = billDiscountOf(text.toStdString(), percent);
    host_.touch();
  }

  // The bill's profit or loss while margins show, over the lines the preview priced.
  void showMargin(const BillDraft& draft, const domain::tax::InvoiceResult* result,
                  const std::optional<data::local::BusinessData>& business) {
    const bool on = result != nullptr && draft.showsMargin() && host_.marginsShown();
    if (!on) {
      // The costs view is let go while no margin is shown and fetched again on the next pass that
      // shows one.
      costs_.reset();
      margin_->setVisible(false);
      return;
    }
    if (!costs_) costs_ = host_.context().graph.views().averageCosts();
    // An empty map takes the place of the costs while they load, so the margin is worked out as if
    // no cost were known. It is static so that a reference to it stays valid.
    static const std::map<std::string, std::int64_t> loading;
    const auto& costs = costs_->value().value();
    const l10n::BillPageTexts& texts = host_.context().texts();
    // A missing business row or a mode text that is not recognised both end as GstMode::none
    // below.
    const auto mode = business ? domain::tax::findGstMode(business->gstMode) : std::nullopt;
    const auto margin = domain::billing::BillMargin::of(
        margins::marginsFor(draft.lines(texts.shippingPacking()), *result, costs ? *costs : loading,
                            mode.value_or(domain::tax::GstMode::none)));
    auto words = margins::billMarginWords(texts, margin);
    // rebuild() runs on each touch, so the bar is replaced only when its words differ.
    // marginWords_ starts empty, so the first comparison always differs.
    if (marginWords_ != words) {
      marginWords_ = std::move(words);
      // The old bar is found as a child of margin_, and deleting it also takes it out of the
      // layout. On the first pass the search gives null, which delete accepts.
      delete margin_->findChild<margins::BillMarginBar*>();
      margin_->layout()->addWidget(new margins::BillMarginBar(texts, margin, margin_));
    }
    margin_->setVisible(marginWords_->shown);
  }

  std::optional<data::local::BusinessData> businessRow() {
    if (!business_) business_ = host_.context().graph.views().business();
    const auto& value = business_->value();
    // Two things can be absent here: the view may have no value yet, or its value may say that
    // there is no business row. Callers get the same empty result for both.
    if (!value.hasValue() || !*value.value()) return std::nullopt;
    return **value.value();
  }

  template <typename T>
  static std::vector<T> listed(const std::shared_ptr<app::LiveView<std::vector<T>>>& view) {
    // A view that is still loading looks like an empty list to the callers, so they must not take
    // an empty list as proof that nothing is set up.
    const auto& value = view->value();
    return value.hasValue() ? *value.value() : std::vector<T>{};
  }

  // Brings the charges in step with the settings; true when that changed the
  // draft's lines, which the touch then prices and shows.
  bool keepCharges(BillDraft& draft) {
    // The touch at the end of this method leads back into rebuild() and so to here; the flag ends
    // that inner call at once instead of letting it go round again.
    if (inStep_) return false;
    auto& views = host_.context().graph.views();
    if (!taxRates_) taxRates_ = views.taxRates();
    const auto business = businessRow();
    std::optional<domain::billing::AdditionalCharges> setup;
    if (business) {
      // The settings text is parsed again only when it has changed, since this runs on each pass.
      if (!setup_ || settingsText_ != business->transactionSettings) {
        settingsText_ = business->transactionSettings;
        setup_ = domain::billing::AdditionalCharges::parse(settingsText_);
      }
      // Without a business row `setup` stays empty, even if an earlier one was parsed, so
      // keepChargesInStep() is not given settings that may no longer hold.
      setup = setup_;
    }
    // The snapshot has to be taken before keepChargesInStep(), which changes the draft in place.
    const auto before = pricedCharges(draft);
    auto gone = keepChargesInStep(draft, setup, listed(taxRates_));
    // Entries taken out are released before the comparison below, because their lines have to go
    // even when this method then returns false.
    for (auto& entry : gone) dropCharge(std::move(entry));
    // When nothing priced has changed, the caller goes on with its own pass, and showCharges()
    // picks up changes such as a new name.
    if (pricedCharges(draft) == before) return false;
    inStep_ = true;
    host_.touch();
    inStep_ = false;
    return true;
  }

  // Takes ownership of an entry already removed from the draft. If it has no line, it is freed on
  // return; otherwise it must outlive its box, whose handler holds a plain pointer to it.
  void dropCharge(std::unique_ptr<DraftCharge> entry) {
    if (auto found = chargeLines_.find(entry.get()); found != chargeLines_.end()) {
      QWidget* row = found->second.line.row;
      row->hide();
      row->disconnect();
      // Cuts the typing handler off, so later input cannot write into an entry that is no longer
      // part of the bill. The row's own disconnect must come before the connect below, or it would
      // remove that connection too.
      found->second.field->disconnect();
      // The entry goes with its widgets, once the event under way is done with them.
      connect(row, &QObject::destroyed, [held = std::shared_ptr<DraftCharge>(std::move(entry))] {});
      row->deleteLater();
      chargeLines_.erase(found);
    }
  }

  void showCharges(BillDraft& draft, bool gst, bool newDraft) {
    const l10n::BillPageTexts& texts = host_.context().texts();
    std::int64_t goods = -1;  // worked out once, when a percent charge needs it
    for (std::size_t at = 0; at < draft.charges.size(); ++at) {
      DraftCharge* entry = draft.charges[at].get();
      auto found = chargeLines_.find(entry);
      // Lines are keyed by the entry's address, so a charge keeps its box, with cursor and focus,
      // from one pass to the next as long as its entry stays in the draft.
      if (found == chargeLines_.end()) found = chargeLines_.emplace(entry, makeChargeLine(entry)).first;
      ChargeLine& line = found->second;
      // makeChargeLine() appends at the end, so a new charge in second place has to be moved to
      // index 1. Going upwards from 0 means the rows before it are already right, and a row in its
      // place is not touched.
      if (charges_->indexOf(line.line.row) != static_cast<int>(at)) {
        charges_->removeWidget(line.line.row);
        charges_->insertWidget(static_cast<int>(at), line.line.row);
      }
      std::string label = entry->name;
      if (entry->percent) label += " (" + texts.chargeOfGoods() + ")";
      if (gst && entry->taxRateBp > 0) label += " + GST " + percentText(entry->taxRateBp);
      setLabel(line.line.label, label);
      // Names follow the charge's slot, not its position, so they stay the same when another
      // charge before it is removed.
      const std::string name = "bp-charge-" + std::to_string(entry->slot);
      line.field->setObjectName(QString::fromStdString(name));
      line.amount->setObjectName(QString::fromStdString(name + "-amount"));
      // This has to be read before line.percent is overwritten. A number typed as a percentage
      // means something else in rupees, hence the forced text below.
      const bool kindChanged = line.percent != entry->percent;
      line.percent = entry->percent;
      setText(line.field, entry->valueText, newDraft || kindChanged);
      line.amount->setVisible(entry->percent);
      line.prefix->setVisible(!entry->percent);
      line.suffix->setVisible(entry->percent);
      if (entry->percent) {
        // Values below zero mean "not worked out yet"; the goods value is then reused by the other
        // percent charges of this pass.
        if (goods < 0) goods = goodsOrZero(draft);
        setLabel(line.amount, money(domain::billing::AdditionalCharges::amount(goods, true, entry->value)));
      }
    }
    // Lines of another draft's charges are not shown here.
    std::vector<const DraftCharge*> others;
    // The keys are collected first and erased afterwards, since erasing inside this loop would
    // invalidate its iterator. They are compared as addresses and not read, and a line removed
    // here is simply made anew when its draft returns.
    for (auto& [entry, line] : chargeLines_) {
      const bool here = std::any_of(draft.charges.begin(), draft.charges.end(),
                                    [entry](const auto& held) { return held.get() == entry; });
      if (!here) others.push_back(entry);
    }
    for (const DraftCharge* entry : others) {
      auto found = chargeLines_.find(entry);
      found->second.line.row->hide();
      found->second.line.row->deleteLater();
      chargeLines_.erase(found);
    }
  }

  // The keyboard goes down the column as it is shown, charges made later included.
  void orderTabs(const BillDraft& draft) {
    // Hidden widgets may stand in the chain, because Qt passes over them when the focus moves.
    std::vector<QWidget*> chain{discountPct_, discountAmount_, shippingField_, shippingGst_};
    for (const auto& entry : draft.charges) {
      if (auto found = chargeLines_.find(entry.get()); found != chargeLines_.end()) chain.push_back(found->second.field);
    }
    chain.insert(chain.end(), {roundOn_, withholdRate_, withholdAmount_, usePoints_, undoPoints_, paid_, cashField_});
    // The chain is set again only if a box was added, removed or moved, not on each keystroke.
    if (chain == tabChain_) return;
    tabChain_ = chain;
    ui::chainFocus(chain);
  }

  static std::int64_t goodsOrZero(const BillDraft& draft) {
    // Catching here lets rebuild() finish: a percent charge shows zero money, and the other lines
    // still get their values.
    try {
      return draft.goodsNow();
    } catch (const std::exception&) {
      return 0;  // a row too large to work out has no goods value to charge on
    }
  }

  ChargeLine makeChargeLine(DraftCharge* entry) {
    ChargeLine line;
    // Taken from the entry at once, so that the first showing does not count as a change of kind.
    line.percent = entry->percent;
    line.line = makeMoneyLine({}, "bp-charge-line");
    line.field = moneyField(110, "bp-charge", QString::fromStdString(entry->name));
    line.amount = new QLabel;
    line.amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line.prefix =
        ui::plainLabel(l10n::BillPageTexts::of(host_.context().texts()).discountInRupees(), {.wraps = true});
    line.suffix = ui::plainLabel(QStringLiteral("%"), {.wraps = true});
    line.line.value->addWidget(line.prefix);
    line.line.value->addWidget(line.field);
    line.line.value->addWidget(line.suffix);
    line.line.value->addWidget(line.amount, 1);
    // The handler keeps a plain pointer to an entry owned by the draft. It must therefore be cut
    // off before the entry is freed, which is the task of dropCharge().
    connect(line.field, &QLineEdit::textEdited, this, [this, entry](const QString& text) {
      entry->valueText = text.toStdString();
      // Percentages and rupee amounts are parsed by the same rule; entry->percent decides later
      // how the number is used.
      entry->value = RowRules::paise(entry->valueText).value_or(0);
      host_.touch();
    });
    charges_->addWidget(line.line.row);
    line.line.row->show();  // made after the block was shown
    return line;
  }

  void fillShippingRates(const BillDraft& draft) {
    if (!taxRates_) taxRates_ = host_.context().graph.views().taxRates();
    const auto rates = shippingRates(listed(taxRates_));
    // Rate 0 leads the list as the "no GST" entry, ahead of the rates taken from the settings.
    std::vector<std::int64_t> offered{0};
    offered.insert(offered.end(), rates.begin(), rates.end());
    const QSignalBlocker quiet(shippingGst_);
    // Refilling happens only when the offered rates differ, so an unchanged list is not cleared on
    // each pass.
    if (offered != shippingOffered_) {
      shippingOffered_ = offered;
      shippingGst_->clear();
      for (const std::int64_t rate : offered) {
        shippingGst_->addItem(
            rate == 0 ? qtext(l10n::BillPageTexts::of(host_.context().texts()).noGst()) : qtext(percentText(rate)),
            QVariant::fromValue<qlonglong>(rate));
      }
    }
    // A rate that is no longer offered gives -1, which leaves the box blank instead of naming a
    // wrong rate. The lookup wraps the number in the same type as the items do.
    shippingGst_->setCurrentIndex(shippingGst_->findData(QVariant::fromValue<qlonglong>(draft.shippingTaxRateBp)));
  }

  void showWithholding(const BillDraft& draft, const std::string& kind, bool on, std::int64_t withheld,
                       std::int64_t owedPaise) {
    const l10n::BillPageTexts& texts = host_.context().texts();
    auto& graph = host_.context().graph;
    if (!tdsRates_) tdsRates_ = graph.views().tdsTcsRates();
    setLabel(withhold_.label, kind == "tcs" ? texts.ttTcsOnBill() : texts.ttTdsOnBill());
    setLabel(pays_.label, kind == "tcs" ? texts.ttYouWillPay() : texts.ttCustomerWillPay());
    setLabel(pays_.amount, money(owedPaise));

    std::vector<std::pair<QString, QString>> entries;  // text, value
    // A rate without an id but above zero was not picked from the list. The first entry then shows
    // that percentage, where it would otherwise say that nothing is withheld.
    const bool typedRate = !draft.withholdRateId && draft.withholdMilliPct > 0;
    entries.emplace_back(
        typedRate ? qtext(domain::tax::TdsTcs::percentLabel(draft.withholdMilliPct) + "%") : qtext(texts.ttNoTds()),
        QString());
    // rates_ is filled again on each pass, even if the entries stay the same, because chooseRate()
    // looks up the picked id in it. Inactive rates and those of the other kind are left out.
    rates_.clear();
    for (const auto& rate : listed(tdsRates_)) {
      if (rate.kind != kind || !rate.isActive) continue;
      rates_.push_back(rate);
      entries.emplace_back(qtext(rate.name + " " + domain::tax::TdsTcs::percentLabel(rate.rateMilliPct) + "%"),
                           qtext(rate.id));
    }
    const auto rights = graph.rights();
    const auto business = graph.activeBusiness();
    // Adding a rate needs the switch on, a business that can be written to and the "settings"
    // right; without any one of them the entry is not offered.
    const bool mayAdd = on && business && business->canWrite &&
                        std::find(rights.begin(), rights.end(), "settings") != rights.end();
    if (mayAdd) entries.emplace_back(qtext(texts.ttAddRateShort()), addRateValue);

    const QSignalBlocker quiet(withholdRate_);
    if (entries != rateEntries_) {
      rateEntries_ = entries;
      withholdRate_->clear();
      for (const auto& [text, value] : entries) withholdRate_->addItem(text, value);
    }
    // Entry 0 is the fallback: if the draft's rate has been made inactive, findData() gives -1 and
    // the box shows the first entry, while the draft keeps its id.
    int shown = 0;
    if (draft.withholdRateId) {
      const int at = withholdRate_->findData(qtext(*draft.withholdRateId));
      if (at > 0) shown = at;
    }
    withholdRate_->setCurrentIndex(shown);
    // With the switch off the line may still be shown, but neither the rate nor the amount can be
    // changed.
    withholdRate_->setEnabled(on);
    withholdAmount_->setEnabled(on);
    setButton(withholdAmount_, money(withheld));
  }

  void chooseRate(int index) {
    BillDraft* draft = host_.draft();
    if (draft == nullptr || index < 0) return;
    const QString value = withholdRate_->itemData(index).toString();
    // The add entry is checked before the lookup, because its value is not a rate id and would
    // otherwise clear the draft's rate.
    if (value == addRateValue) {
      addRate(withholdKind(*draft));
      return;
    }
    const auto found = std::find_if(rates_.begin(), rates_.end(),
                                    [&](const data::local::TdsTcsRate& rate) { return qtext(rate.id) == value; });
    // The first entry matches no rate, so picking it means withholding nothing.
    if (found == rates_.end()) {
      setRate(*draft, std::nullopt);
    } else {
      setRate(*draft, *found);
    }
  }

  void setRate(BillDraft& draft, const std::optional<data::local::TdsTcsRate>& rate) {
    draft.withholdRateId = rate ? std::optional(rate->id) : std::nullopt;
    draft.withholdMilliPct = rate ? rate->rateMilliPct : 0;
    // An amount typed by hand belongs to the earlier choice; dropping it lets the amount follow
    // the new rate.
    draft.withholdPaise.reset();
    // Set even when the rate is cleared, so that "none" is recorded as the user's choice too.
    draft.withholdChosen = true;
    host_.touch();
  }

  void run(QCoro::Task<void> task) {
    // The task can outlive the block, for example when a dialog is open as the page closes. The
    // QPointer is tested before `this` is used to show the error.
    app::detached(std::move(task), [guard = QPointer<QWidget>(this), this](std::exception_ptr error) {
      if (guard) ui::showError(this, host_.context().texts(), error);
    });
  }

  void addRate(std::string kind) {
    // Until a rate is added the dropdown keeps showing the draft's choice.
    host_.touch();
    // The lambda captures nothing and gets the block as a parameter: a coroutine copies its
    // parameters into its frame, while captures would die with the temporary lambda at the first
    // suspension.
    run([](TotalsBlock* block, std::string kind) -> QCoro::Task<void> {
      const QPointer<QWidget> guard(block);
      auto& context = block->host_.context();
      const auto id = co_await pickers::showTdsTcsRateDialog(block, context, kind);
      // The guard stands before the calls through `block`, since the block may have been destroyed
      // during the wait; the order of these tests matters.
      if (!id || !guard || !block->host_.shown() || block->host_.draft() == nullptr) co_return;
      std::optional<data::local::TdsTcsRate> saved;
      // The stored rates are read directly here, because the list behind the dropdown may not
      // contain the new rate yet. `saved` is used right after subscribing, so this counts on the
      // current rows being delivered at once. `reading` is declared after `saved` and so ends
      // before the variable its callback writes to.
      const auto reading = context.graph.queries().settings().tdsTcsRates().subscribe([&](const auto& rows) {
        for (const auto& rate : rows) {
          if (rate.id == *id) saved = rate;
        }
      });
      // If the new id is not among the rows, the draft stays as it was.
      if (saved) block->setRate(*block->host_.draft(), saved);
    }(this, std::move(kind)));
  }

  void typeWithheld() {
    run([](TotalsBlock* block) -> QCoro::Task<void> {
      const QPointer<QWidget> guard(block);
      BillDraft* draft = block->host_.draft();
      if (draft == nullptr) co_return;
      const std::string title = block->withhold_.label->text().toStdString();
      const std::int64_t now = block->withheldNow(*draft);
      const auto typed = co_await askAmount(block, block->host_.context().texts(), title, now);
      // If the user has gone to another tab while the dialog was open, the draft differs and the
      // typed amount is dropped instead of landing on the wrong bill.
      if (!typed || !guard || !block->host_.shown() || block->host_.draft() != draft) co_return;
      // From now on the typed amount is held by the draft, until setRate() clears it.
      draft->withholdPaise = *typed;
      draft->withholdChosen = true;
      block->host_.touch();
    }(this));
  }

  // The referrer's commission, to those who see costs.
  void showCommission(const BillDraft& draft, const domain::tax::InvoiceResult* result) {
    const bool shown = result != nullptr && draft.kind == DocumentKind::sale && draft.referrerId && seesCost();
    commission_.row->setVisible(shown);
    if (!shown) return;
    // The parties are fetched only once a bill needs them. They may arrive after this pass, so
    // their change runs rebuild() again, which fills in the name and the amount.
    if (!parties_) {
      parties_ = host_.context().graph.views().parties("");
      partiesChanged_ = parties_->changed.listen([this] { rebuild(); });
    }
    const auto& listed = parties_->value().value();
    const std::vector<Referrer> referrers = listed ? referrersOf(*listed) : std::vector<Referrer>{};
    // Stays empty while the parties load or when the referrer is not among them.
    std::string name;
    for (const auto& referrer : referrers) {
      if (referrer.id == *draft.referrerId) name = referrer.name;
    }
    setLabel(commission_.label, l10n::BillPageTexts::of(host_.context().texts()).commissionTo(name));
    // Kept in a member so that the dialog opened by typeCommission() starts from the very amount
    // on the button.
    shownCommission_ = commission(draft, result->subtotalPaise, referrers);
    setButton(commissionAmount_, money(shownCommission_));
  }

  bool seesCost() const {
    auto& graph = host_.context().graph;
    try {
      return margins::seesCost(graph.grid(), graph.rights());
    } catch (const std::exception&) {
      return false;  // no business open: nothing to cost
    }
  }

  void typeCommission() {
    run([](TotalsBlock* block) -> QCoro::Task<void> {
      const QPointer<QWidget> guard(block);
      BillDraft* draft = block->host_.draft();
      if (draft == nullptr) co_return;
      const l10n::BillPageTexts& texts = block->host_.context().texts();
      const auto typed = co_await askAmount(block, texts, texts.commissionTo(""), block->shownCommission_);
      // The same tests as for the withheld amount: cancelled, block gone, page not shown, or
      // another draft, and nothing is written.
      if (!typed || !guard || !block->host_.shown() || block->host_.draft() != draft) co_return;
      draft->typedCommission = *typed;
      block->host_.touch();
    }(this));
  }

  std::int64_t withheldNow(const BillDraft& draft) {
    // Uses the same inputs as rebuild(), so the dialog opens with the amount that the line shows.
    return withholding(draft, host_.preview(), withholdSwitch(host_.context().graph, draft));
  }

  void showPoints(const BillDraft& draft, const std::optional<data::local::BusinessData>& business) {
    // Without a business row the default settings apply, and their `on` decides whether the line
    // shows.
    const auto settings = business ? domain::loyalty::LoyaltySettings::parse(business->loyaltySettings)
                                   : domain::loyalty::LoyaltySettings{};
    const bool shown = draft.kind == DocumentKind::sale && draft.partyId && settings.on;
    points_.row->setVisible(shown);
    if (!shown) return;
    const l10n::BillPageTexts& texts = host_.context().texts();
    // This call also stores the settings and the balance that usePoints() reads later, so it must
    // run before the button can be pressed.
    const std::int64_t available = pointsOf(*draft.partyId, settings);
    const bool used = draft.pointsRedeemed != 0;
    usePoints_->setVisible(!used);
    undoPoints_->setVisible(used);
    if (used) {
      setLabel(points_.label, texts.pointsUsed(draft.pointsRedeemed));
      setButton(undoPoints_, "− " + money(draft.pointsValuePaise));
    } else {
      // For example, 120 points at 50 paise each are worth 6000 paise.
      const auto worth = core::IntMath::product(available, settings.pointValuePaise);
      setLabel(points_.label, texts.pointsBalance(available, money(worth)));
      usePoints_->setEnabled(canUsePoints(available, settings));
    }
  }

  // The party's points left; read again when the party or the scheme changes.
  std::int64_t pointsOf(const std::string& partyId, const domain::loyalty::LoyaltySettings& settings) {
    // The balance is queried only when the party or the settings differ from those of the last
    // query; other passes reuse pointsLeft_.
    if (pointsParty_ != partyId || pointsSettings_ != settings) {
      pointsParty_ = partyId;
      pointsSettings_ = settings;
      pointsLeft_ = pointsLeft(host_.context().graph.queries().parties().loyaltyBalance(partyId, settings));
    }
    return pointsLeft_;
  }

  void usePoints() {
    run([](TotalsBlock* block) -> QCoro::Task<void> {
      const QPointer<QWidget> guard(block);
      BillDraft* draft = block->host_.draft();
      // A copy is taken because another pass can replace the member while the dialog is open. The
      // value below is then worked out with the same settings that the dialog was given.
      const auto settings = block->pointsSettings_;
      if (draft == nullptr || !settings) co_return;
      const auto points = co_await askPoints(block, block->host_.context().texts(), block->pointsLeft_, *settings);
      if (!points || !guard || !block->host_.shown() || block->host_.draft() != draft) co_return;
      draft->pointsRedeemed = *points;
      draft->pointsValuePaise = core::IntMath::product(*points, settings->pointValuePaise);
      block->host_.touch();
    }(this));
  }

  QLineEdit* moneyField(int width, const char* name, const std::string& accessible) {
    return moneyField(width, name, qtext(accessible));
  }
  static QLineEdit* moneyField(int width, const char* name, const QString& accessible) {
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setFixedWidth(width);
    field->setAlignment(Qt::AlignRight);
    field->setAccessibleName(accessible);
    // The hint selects the layout of an on-screen keyboard and checks nothing, so the handlers
    // must still cope with text that is not a number.
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return field;
  }

  // A box shows its draft text unless the user is typing in it (another tab's text always wins).
  static void setText(QLineEdit* field, const std::string& text, bool force) {
    const QString shown = qtext(text);
    // Setting a text moves the cursor to the end and clears the undo history, so an equal text is
    // skipped, and a box in use is spared unless `force` is set.
    if (field->text() == shown || (field->hasFocus() && !force)) return;
    field->setText(shown);
  }
  static void setLabel(QLabel* label, const std::string& text) {
    const QString shown = qtext(text);
    // An unchanged text is skipped, which saves layout work on passes that alter few lines;
    // setButton() does the same.
    if (label->text() != shown) label->setText(shown);
  }
  static void setButton(QPushButton* button, const std::string& text) {
    const QString shown = qtext(text);
    if (button->text() != shown) button->setText(shown);
  }

  QVBoxLayout* column_ = nullptr;
  // Used for comparing addresses only and never read through.
  const BillDraft* shownDraft_ = nullptr;
  MoneyLine discount_, shipping_, cgst_, sgst_, igst_, round_, total_, withhold_, pays_, points_, commission_, received_,
      balance_, cashReceived_, pending_, change_;
  QLineEdit* discountPct_ = nullptr;
  QLineEdit* discountAmount_ = nullptr;
  QLineEdit* shippingField_ = nullptr;
  QComboBox* shippingGst_ = nullptr;
  std::vector<std::int64_t> shippingOffered_;
  QVBoxLayout* charges_ = nullptr;
  // The keys belong to the drafts and the widgets to Qt; the map owns neither, so erasing an entry
  // must go together with deleting its row.
  std::map<const DraftCharge*, ChargeLine> chargeLines_;
  QCheckBox* roundOn_ = nullptr;
  QComboBox* withholdRate_ = nullptr;
  QPushButton* withholdAmount_ = nullptr;
  // What the dropdown holds at present, compared with the new entries to avoid a needless refill.
  std::vector<std::pair<QString, QString>> rateEntries_;
  std::vector<data::local::TdsTcsRate> rates_;
  QPushButton* usePoints_ = nullptr;
  QPushButton* undoPoints_ = nullptr;
  QPushButton* commissionAmount_ = nullptr;
  std::int64_t shownCommission_ = 0;
  app::ViewPtr<std::vector<data::repositories::PartyBalance>> parties_;
  app::Listening partiesChanged_;
  QLineEdit* paid_ = nullptr;
  QLabel* paidPrefix_ = nullptr;
  QLabel* paidText_ = nullptr;
  QLineEdit* cashField_ = nullptr;
  // True during the touch made by keepCharges().
  bool inStep_ = false;
  std::vector<QWidget*> tabChain_;

  QWidget* margin_ = nullptr;  // holds the bill's margin bar
  std::optional<margins::BillMarginWords> marginWords_;  // what it shows now
  std::shared_ptr<app::LiveView<std::map<std::string, std::int64_t>>> costs_;  // held while margins show
  // The views from here on are null until the first method that needs them fetches them, so they
  // must be checked before use.
  std::shared_ptr<app::LiveView<std::optional<data::local::BusinessData>>> business_;
  std::shared_ptr<app::LiveView<std::vector<data::local::TaxRate>>> taxRates_;
  std::shared_ptr<app::LiveView<std::vector<data::local::TdsTcsRate>>> tdsRates_;
  // The text from which setup_ was parsed; the two must change together.
  std::optional<std::string> settingsText_;
  std::optional<domain::billing::AdditionalCharges> setup_;
  // The party and the settings for which pointsLeft_ holds; a balance is meaningless without both.
  std::optional<std::string> pointsParty_;
  std::optional<domain::loyalty::LoyaltySettings> pointsSettings_;
  std::int64_t pointsLeft_ = 0;
};

}  // namespace

// The block is handed out as its base class and belongs to `parent`, as Qt widgets do.
BillBlock* makeTotalsBlock(BillPageHost& host, QWidget* parent) { return new TotalsBlock(host, parent); }

}  // namespace tamvio::features::billpage

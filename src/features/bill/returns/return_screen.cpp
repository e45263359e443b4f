/*
 * Shows one bill with a card per line and lets the person choose what comes back, then saves that
 * as a return. What is chosen lives in choices_, and nearly every change writes there and calls
 * redraw(), which builds the whole page anew from choices_, the live bill and the returnable
 * quantities read at opening. The total comes from a trial run in the repository on the same
 * quantities that save() hands over. save() checks the serial counts first, then creates the
 * return and moves on to the new note's page.
 */
#include "features/bill/returns/return_screen.h"

#include <QtGui/QResizeEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/business_date.h"
#include "core/money.h"
#include "core/quantity.h"
#include "data/print/bill_facts.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "domain/tax/tax_calculator.h"
#include "features/common/pickers/account_picker.h"
#include "features/common/pickers/serial_picker.h"
#include "features/common/pickers/serial_picker_model.h"
#include "l10n/areas/bill_returns.h"
#include "l10n/date_texts.h"
#include "ui/async_view.h"
#include "ui/buttons.h"
#include "ui/card.h"
#include "ui/empty_state.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::returns {
namespace {

using data::local::InvoiceLine;
using data::repositories::BillDetail;
using ui::qtext;

constexpr int kReturnQtyWidth = 56;
constexpr int kReturnNameWidth = 260;
constexpr int kReturnStepWidth = 44;

// A line takes serials when the bill line itself recorded some, whatever the product is set to
// now.
bool carriesSerials(const InvoiceLine& line) {
  return !data::repositories::DocumentCommands::serialsOfLine(line).empty();
}

// Names go by line position, so they come out the same after a rebuild; redraw() relies on this to
// find the focused widget again.
QString keyOf(const char* prefix, std::size_t index) { return QString("%1%2").arg(prefix).arg(index); }

// A switch whose segments stand one under another when side by side they
// would be wider than the page (long labels on a phone).
class StackingSegments : public QWidget {
public:
  explicit StackingSegments(ui::SegmentedSwitch* inner) : inner_(inner) {
    inner_->setParent(this);
    // The inner layout must not hold the switch to the width of a full row, since this widget may
    // be given less.
    inner_->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  QSize sizeHint() const override { return inner_->sizeHint(); }
  // The narrowest useful shape is the stacked one: as wide as the widest button, and as high as
  // that width calls for.
  QSize minimumSizeHint() const override {
    int widest = 0;
    for (const QPushButton* button : buttons()) widest = std::max(widest, button->sizeHint().width());
    return {widest, heightForWidth(widest)};
  }
  bool hasHeightForWidth() const override { return true; }
  // Stacked, the height is the sum of the buttons' heights; side by side, the switch's own height.
  // It must decide by the same stacks() test as resizeEvent(), or the room reserved would not fit
  // the direction drawn.
  int heightForWidth(int width) const override {
    if (!stacks(width)) return inner_->sizeHint().height();
    int height = 0;
    for (const QPushButton* button : buttons()) height += button->sizeHint().height();
    return height;
  }

protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // The cast relies on the switch laying its buttons out in a QBoxLayout. The direction is set
    // before the geometry, so that the buttons are placed in the new direction at once.
    static_cast<QBoxLayout*>(inner_->layout())
        ->setDirection(stacks(width()) ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    inner_->setGeometry(rect());
  }

private:
  QList<QPushButton*> buttons() const { return inner_->findChildren<QPushButton*>(); }
  // Buttons of 120 and 150 need 270: at a width of 270 they stay side by side, at 269 they stack.
  bool stacks(int width) const {
    int row = 0;
    for (const QPushButton* button : buttons()) row += button->sizeHint().width();
    return row > width;
  }

  ui::SegmentedSwitch* inner_;
};

}  // namespace

ReturnScreen::ReturnScreen(app::PageContext& context, std::string billId, QWidget* parent)
    : QWidget(parent), context_(context), billId_(std::move(billId)) {
  setObjectName("return-screen");
  new ui::MessageBarHost(this);
  auto* column = new QVBoxLayout(this);
  title_ = ui::plainLabel(QString(), {.style = "titleLarge", .wraps = true});
  title_->setObjectName("return-title");
  column->addWidget(title_);
  body_ = new ui::AsyncView(context_.texts());
  body_->setObjectName("return-body");
  column->addWidget(body_, 1);
  body_->showLoading();
  try {
    bill_ = context_.graph.views().bill(billId_);
    // Later changes of the bill redraw the page, while the quantities that can come back stay as
    // read at opening.
    billListening_ = bill_->changed.listen([this] { redraw(); });
    // Asked once while the screen is open; the bill itself is followed live.
    returnable_ = context_.graph.repository()->documents().returnable(billId_);
  } catch (...) {
    // A failure of either read is shown in place of the page, and the first redraw is skipped.
    body_->showError(std::current_exception());
    return;
  }
  // Draws at once if the bill is already there; if not, the loading state stays until the listener
  // fires.
  redraw();
}

ReturnScreen::~ReturnScreen() = default;

// Gives 0 until the returnable quantities are read, so nothing can be chosen before then.
std::int64_t ReturnScreen::canReturn(const std::string& lineId) const {
  return returnable_ ? canReturnOf(*returnable_, lineId) : 0;
}

// Runs on each page build, so the total follows every quantity change. When the repository refuses
// the quantities there is no result, and page() then shows a total of 0 and disables the save
// button.
std::optional<domain::tax::InvoiceResult> ReturnScreen::preview() const {
  // The repository's own rule, so that the total shown is the total saved.
  try {
    return context_.graph.repository()->documents().previewReturn(billId_, choices_.quantities);
  } catch (const std::exception&) {
    return std::nullopt;  // nothing to save either: the button stays off
  }
}

// Rebuilds the page from the current state instead of updating single widgets, so a handler only
// has to change the state and call this. The scroll area is kept between rebuilds, and the scroll
// position and keyboard focus are carried over by hand.
void ReturnScreen::redraw() {
  const l10n::BillReturnsTexts& texts = context_.texts();
  const auto& value = bill_->value();
  const BillDetail* detail = value.hasValue() && value.value()->has_value() ? &**value.value() : nullptr;
  // Both the bill and its returnable quantities are needed; without either one the page stays in
  // the loading state.
  if (detail == nullptr || !returnable_) {
    if (body_->state() != ui::AsyncView::State::loading) body_->showLoading();
    return;
  }
  // A purchase bill sends goods back to the supplier; other kinds are worded as a customer's
  // return.
  const bool supplier = detail->summary.kind() == domain::documents::DocumentKind::purchase;
  title_->setText(qtext((supplier ? texts.returnToSupplier() : texts.customerReturn()) + " \u00b7 " +
                        detail->summary.billNumber));
  // Only the name is kept, because the focused widget goes away with the old page. Focus outside
  // this screen leaves the name empty and is not touched.
  const QWidget* focused = QApplication::focusWidget();
  const QString focusName = focused != nullptr && isAncestorOf(focused) ? focused->objectName() : QString();
  // A new scroll area is needed the first time and whenever the body shows something else, such as
  // the loading state.
  if (!scroll_ || body_->shown() != scroll_) {
    scroll_ = new QScrollArea;
    scroll_->setObjectName("return-scroll");
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body_->showData(scroll_);
  }
  // Read before the old page is taken out, since the bar's range depends on the page inside it.
  const int at = scroll_->verticalScrollBar()->value();
  // The old page goes later: the button that asked for this may still be running.
  if (QWidget* old = scroll_->takeWidget()) {
    old->hide();
    old->deleteLater();
  }
  scroll_->setWidget(new ui::Narrow(page(*detail), 640));
  scroll_->verticalScrollBar()->setValue(at);
  if (!focusName.isEmpty()) {
    // The button just pressed may come back disabled, for example "less" once the quantity reaches
    // 0. Focus then goes to the screen itself.
    if (auto* again = scroll_->widget()->findChild<QWidget*>(focusName); again != nullptr && again->isEnabled()) {
      again->setFocus();
    } else {
      setFocus();
    }
  }
}

// Builds all widgets anew from the bill and choices_, top to bottom: party, late warning, line
// cards, reason, refund, total and save button. Nothing typed or chosen may live only in a widget
// here, because the next redraw would lose it.
QWidget* ReturnScreen::page(const BillDetail& detail) {
  const l10n::BillReturnsTexts& texts = context_.texts();
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  const data::local::Invoice& bill = detail.summary.invoice;
  // A bill without a party is a walk-in sale; refundPart() and save() use the same test.
  const bool walkIn = !bill.partyId;

  auto* party = new QWidget;
  party->setObjectName("return-party");
  auto* partyRow = new QHBoxLayout(party);
  partyRow->setContentsMargins(0, 0, 0, 0);
  partyRow->addWidget(ui::iconLabel(walkIn ? "directions_walk" : "person", 28, "", nullptr), 0, Qt::AlignTop);
  auto* partyTexts = new QVBoxLayout;
  const std::string name = !walkIn && detail.party ? detail.party->name : texts.walkIn();
  auto* partyName = ui::plainLabel(name, {.style = "titleMedium", .wraps = true});
  partyName->setObjectName("return-party-name");
  partyTexts->addWidget(partyName);
  auto* partyBill =
      ui::plainLabel(detail.summary.billNumber + " \u00b7 " +
                         l10n::DateTexts(context_.texts().localeName()).shown(bill.invoiceDate),
                     {.style = "bodyMedium", .wraps = true});
  partyBill->setObjectName("return-party-bill");
  ui::setTone(partyBill, "muted");
  partyTexts->addWidget(partyBill);
  partyRow->addLayout(partyTexts, 1);
  column->addWidget(party);

  // This only warns: neither the save button nor save() looks at the deadline.
  if (lateForCreditNote(core::BusinessDate::today(context_.clock), bill.invoiceDate)) {
    auto* late = new ui::Card;
    late->setObjectName("return-late");
    late->setProperty("surface", "errorContainer");
    auto* row = new QHBoxLayout;
    row->addWidget(ui::iconLabel("warning", 24, "", nullptr), 0, Qt::AlignTop);
    auto* text = ui::plainLabel(texts.returnLate(), {.style = "bodyMedium", .wraps = true});
    text->setObjectName("return-late-text");
    row->addWidget(text, 1);
    late->content()->addLayout(row);
    column->addWidget(late);
  }

  bool anyLeft = false;
  // One line with something left is enough to leave out the message; the cards of used-up lines
  // say so themselves.
  for (const InvoiceLine& line : detail.lines) anyLeft = anyLeft || canReturn(line.id) > 0;
  if (!anyLeft) {
    auto* empty = new ui::EmptyState(qtext(texts.nothingToReturn()), "assignment_return");
    empty->setObjectName("return-nothing");
    column->addWidget(empty);
  }
  for (std::size_t i = 0; i < detail.lines.size(); ++i) column->addWidget(lineCard(detail, i));

  auto* reasonLabel =
      ui::plainLabel(texts.returnReason() + " " + texts.optional(), {.style = "labelLarge", .wraps = true});
  column->addWidget(reasonLabel);
  // Filled from choices_, so the text survives the redraws that other controls cause.
  auto* reason = new QLineEdit(qtext(choices_.reason));
  reason->setObjectName("return-reason");
  reasonLabel->setBuddy(reason);
  // Nothing shown hangs on the reason: typing redraws nothing.
  connect(reason, &QLineEdit::textEdited, this, [this](const QString& text) { choices_.reason = text.toStdString(); });
  column->addWidget(reason);

  column->addWidget(refundPart(detail));

  // Priced once per build and used twice, for the total shown and for whether saving is possible.
  const auto shown = preview();
  auto* totalRow = new QHBoxLayout;
  totalRow->addWidget(ui::plainLabel(texts.returnTotal(), {.style = "titleMedium", .wraps = true}), 1);
  auto* total = ui::plainLabel(core::Money(shown ? shown->totalPaise : 0).format(), {.style = "titleMedium"});
  total->setObjectName("return-total");
  QFont bold = total->font();
  bold.setBold(true);
  total->setFont(bold);
  totalRow->addWidget(total);
  column->addLayout(totalRow);

  auto* saveButton = ui::makeButton(qtext(texts.saveReturn()), nullptr, "save-return");
  ui::setGlyphIcon(saveButton, "assignment_return", QPalette::HighlightedText);
  // Off while a save runs as well as when the trial run fails; save() checks saving_ again for
  // itself.
  saveButton->setEnabled(shown.has_value() && !saving_);
  connect(saveButton, &QPushButton::clicked, this, &ReturnScreen::save);
  column->addWidget(saveButton);
  column->addStretch(1);
  return content;
}

QWidget* ReturnScreen::lineCard(const BillDetail& detail, std::size_t index) {
  const l10n::BillReturnsTexts& texts = context_.texts();
  const InvoiceLine& line = detail.lines[index];
  // Sold minus already returned, as read at opening. The quantity chosen now is not taken off, so
  // the text "can return" does not shrink while stepping.
  const std::int64_t left = canReturn(line.id);
  auto* card = new ui::Card;
  card->setObjectName(keyOf("return-line-", index));
  // The buttons go under the texts where the card is too narrow for both.
  auto* body = new QWidget;
  auto* row = new ui::FlowLayout(body, 8, ui::FlowRows::fromLeft);
  auto* textPart = new QWidget;
  textPart->setFixedWidth(kReturnNameWidth);
  auto* texts0 = new QVBoxLayout(textPart);
  texts0->setContentsMargins(0, 0, 0, 0);
  auto* name = ui::plainLabel(line.name, {.style = "titleSmall", .wraps = true});
  name->setObjectName(keyOf("return-name-", index));
  texts0->addWidget(name);
  row->addWidget(textPart);
  card->content()->addWidget(body);
  // A line with nothing left gets no serial button and no quantity controls, so its card ends
  // here.
  if (left <= 0) {
    auto* done = ui::plainLabel(texts.nothingToReturn(), {.style = "bodyMedium", .wraps = true});
    done->setObjectName(keyOf("return-left-", index));
    ui::setTone(done, "negative");
    texts0->addWidget(done);
    return card;
  }
  auto* can = ui::plainLabel(texts.canReturn(core::Quantity::format(left) + " " + line.unit),
                             {.style = "bodyMedium", .wraps = true});
  can->setObjectName(keyOf("return-left-", index));
  ui::setTone(can, "muted");
  texts0->addWidget(can);
  // Handlers call this at the time of the click instead of keeping the number drawn. The id is
  // captured by value because the handlers run long after this method has returned.
  const auto quantity = [this, id = line.id] {
    const auto found = choices_.quantities.find(id);
    return found == choices_.quantities.end() ? std::int64_t{0} : found->second;
  };
  if (carriesSerials(line)) {
    const auto chosen = choices_.serials.find(line.id);
    // An entry with no numbers counts the same as no entry; chooseSerials() can leave such an
    // entry behind when the picker is cancelled.
    const bool none = chosen == choices_.serials.end() || chosen->second.empty();
    auto* serials = ui::makeButton(
        qtext(none ? texts.serialsButton() : pickers::serialsText(texts, chosen->second)), "text",
        keyOf("return-serials-", index).toUtf8().constData());
    ui::setGlyphIcon(serials, "qr_code");
    // The line is copied into the handler, as the bill may have changed by the time of the click.
    // The picker runs on after the click, so an error is shown only if the screen still exists.
    connect(serials, &QPushButton::clicked, this, [this, line] {
      app::detached(chooseSerials(line), [guard = QPointer<QWidget>(this), this](std::exception_ptr error) {
        if (guard) ui::showError(this, context_.texts(), error);
      });
    });
    texts0->addWidget(serials, 0, Qt::AlignLeft);
  }
  const std::int64_t now = quantity();
  auto* less = ui::makeButton("", "text", keyOf("return-less-", index).toUtf8().constData());
  ui::setGlyphIcon(less, "remove");
  less->setFixedWidth(kReturnStepWidth);
  // Both step buttons are off at their end of the range: "less" at 0 and "more" once all that is
  // left has been chosen.
  less->setEnabled(now > 0);
  // With 2.5 chosen the first press gives 2 and the next 1, as oneLess() takes the part unit off
  // first.
  connect(less, &QPushButton::clicked, this, [this, id = line.id, quantity] {
    setQuantity(id, oneLess(quantity(), canReturn(id)));
  });
  auto* shownQty = ui::plainLabel(core::Quantity::format(now));
  shownQty->setObjectName(keyOf("return-qty-", index));
  shownQty->setAlignment(Qt::AlignCenter);
  shownQty->setFixedWidth(kReturnQtyWidth);
  auto* more = ui::makeButton("", "text", keyOf("return-more-", index).toUtf8().constData());
  ui::setGlyphIcon(more, "add");
  more->setFixedWidth(kReturnStepWidth);
  more->setEnabled(now < left);
  connect(more, &QPushButton::clicked, this, [this, id = line.id, quantity] {
    setQuantity(id, oneMore(quantity(), canReturn(id)));
  });
  auto* all = ui::makeButton(qtext(texts.filterAll()), "text", keyOf("return-all-", index).toUtf8().constData());
  // Takes everything left, part units included, which stepping by whole units reaches only at its
  // last press.
  connect(all, &QPushButton::clicked, this, [this, id = line.id] { setQuantity(id, canReturn(id)); });
  auto* controls = new QWidget;
  auto* controlRow = new QHBoxLayout(controls);
  controlRow->setContentsMargins(0, 0, 0, 0);
  for (QWidget* part : {static_cast<QWidget*>(less), static_cast<QWidget*>(shownQty), static_cast<QWidget*>(more),
                        static_cast<QWidget*>(all)}) {
    controlRow->addWidget(part, 0, Qt::AlignVCenter);
  }
  row->addWidget(controls);
  return card;
}

QWidget* ReturnScreen::refundPart(const BillDetail& detail) {
  const l10n::BillReturnsTexts& texts = context_.texts();
  const bool walkIn = !detail.summary.invoice.partyId;
  const bool supplier = detail.summary.kind() == domain::documents::DocumentKind::purchase;
  auto* part = new QWidget;
  part->setObjectName("return-refund");
  auto* column = new QVBoxLayout(part);
  column->setContentsMargins(0, 8, 0, 8);
  column->setSpacing(8);
  // A walk-in has no balance to set the return against, so the choice is left out and the money
  // always moves now.
  if (!walkIn) {
    auto* refund = new ui::SegmentedSwitch(
        {{"balance", qtext(supplier ? texts.takeOffWhatWeOwe() : texts.takeOffBalance())},
         {"now", qtext(supplier ? texts.supplierPaysBack() : texts.giveMoneyBack())}});
    refund->setObjectName("return-refund-now");
    refund->setValue(choices_.refundNow ? "now" : "balance");
    // The mode and account controls below depend on this choice, so the page is rebuilt to add or
    // remove them.
    connect(refund, &ui::SegmentedSwitch::valueChanged, this, [this](const QString& value) {
      choices_.refundNow = value == "now";
      redraw();
    });
    column->addWidget(new StackingSegments(refund));
  }
  // Hiding these controls does not clear the mode and account in choices_. They come back if the
  // refund is chosen again, and returnArguments() leaves them out while the return goes to the
  // balance.
  if (walkIn || choices_.refundNow) {
    auto* mode = new ui::SegmentedSwitch({{"cash", qtext(texts.accountKindCash())},
                                          {"upi", qtext(texts.upi())},
                                          {"bank", qtext(texts.accountKindBank())}});
    mode->setObjectName("return-refund-mode");
    mode->setValue(qtext(choices_.refundMode));
    connect(mode, &ui::SegmentedSwitch::valueChanged, this, [this](const QString& value) {
      choices_.refundMode = value.toStdString();
      choices_.refundAccount.reset();  // an account of the old mode's kind
      redraw();
    });
    column->addWidget(new StackingSegments(mode));
    // Shown only when the mode's kind has named accounts besides the plain one.
    column->addWidget(new pickers::AccountPicker(context_.graph, texts, pickers::accountKindFor(choices_.refundMode),
                                                 choices_.refundAccount, [this](const std::optional<std::string>& id) {
                                                   // Nothing else on the page is built from the
                                                   // account, so no redraw is needed.
                                                   choices_.refundAccount = id;
                                                 }));
  }
  return part;
}

// The quantity buttons all end here. The clamp repeats theirs so that whatever is stored lies
// between 0 and what can still come back; chooseSerials() writes the quantity itself, with the
// same limits.
void ReturnScreen::setQuantity(const std::string& lineId, std::int64_t quantity) {
  choices_.quantities[lineId] = std::clamp<std::int64_t>(quantity, 0, std::max<std::int64_t>(canReturn(lineId), 0));
  redraw();
}

// Takes the line by value: the coroutine keeps its own copy while the picker is open, even if a
// redraw or a bill change replaces the one on the page.
QCoro::Task<void> ReturnScreen::chooseSerials(InvoiceLine line) {
  QPointer<ReturnScreen> guard(this);
  pickers::SerialPickerSetup setup;
  setup.itemId = line.itemId.value_or("");
  setup.itemName = line.name;
  // Looking the line up this way adds an empty entry when there is none, which the rest of the
  // code reads as no serials.
  setup.current = choices_.serials[line.id];
  setup.flow = pickers::SerialFlow::into;
  // Only numbers recorded on this bill line are offered, the same list that decides whether the
  // line has a serial button.
  setup.choices = data::repositories::DocumentCommands::serialsOfLine(line);
  QCoro::Task<std::optional<std::vector<std::string>>> picking = pickers::pickSerials(this, context_, std::move(setup));
  const std::optional<std::vector<std::string>> picked = co_await picking;
  // The screen may be gone by the time the picker closes, so the guard comes before any use of a
  // member. A cancelled picker gives nothing, and numbers and quantity stay as they were.
  if (!guard || !picked) co_return;
  choices_.serials[line.id] = *picked;
  const auto found = choices_.quantities.find(line.id);
  // Kept for numbers that do not fit the unit. On a box of 12, 5 serials leave the quantity as it
  // was; the pieces then differ from the serials, and save() stops there.
  const std::int64_t before = found == choices_.quantities.end() ? 0 : found->second;
  choices_.quantities[line.id] =
      quantityForSerials(picked->size(), std::max<std::int64_t>(line.unitSizeMilli, 1), before, canReturn(line.id));
  redraw();
}

void ReturnScreen::save() {
  const auto& value = bill_->value();
  // Ignores a second call during a save, and any call before the bill has loaded.
  if (saving_ || !value.hasValue() || !value.value()->has_value()) return;
  const BillDetail& detail = **value.value();
  const l10n::BillReturnsTexts& texts = context_.texts();
  std::vector<ReturnLine> lines;
  for (const InvoiceLine& line : detail.lines) {
    // The size is raised to at least 1, as in chooseSerials(), so that both work out pieces from
    // the same unit size.
    lines.push_back({line.id, line.name, std::max<std::int64_t>(line.unitSizeMilli, 1), carriesSerials(line)});
  }
  // Checked before saving_ is set, so that stopping here leaves the button usable and the choices
  // as they are. Returning 2 boxes of 12 with 23 serials chosen names the line and asks for 24.
  if (const auto shortfall = serialShortfall(lines, choices_)) {
    ui::showMessage(this, texts, qtext(texts.serialsCountMismatch(shortfall->name, shortfall->pieces)));
    return;
  }
  // Set before the redraw, which is what draws the save button disabled.
  saving_ = true;
  redraw();
  // Without a party the refund mode and account are passed on even if no refund was asked for.
  const ReturnArguments arguments = returnArguments(choices_, !detail.summary.invoice.partyId);
  std::string noteId;
  try {
    noteId = context_.graph.repository()->documents().createReturn(billId_, arguments.quantities, arguments.reason,
                                                       arguments.refundAccount, arguments.refundMode,
                                                       arguments.serials);
  } catch (...) {
    // Cleared before the redraw below, or the button would stay off and the save could not be
    // tried again. The choices are kept for that next try.
    saving_ = false;
    ui::showError(this, texts, std::current_exception());
    redraw();
    return;
  }
  saving_ = false;
  // The return has a page of its own under the bill route; going there in place of this screen
  // keeps the finished form from being saved twice.
  context_.router().replace("/bill/" + noteId);
}

}  // namespace tamvio::features::returns

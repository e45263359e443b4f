#include "features/bill/view/bill_screen.h"

#include <QtCore/QTimer>
#include <QtGui/QKeySequence>
#include <QtGui/QResizeEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtGui/QShortcut>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/error_log.h"
#include "core/money.h"
#include "data/print/bill_facts.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "features/bill/view/bill_dialogs.h"
#include "features/common/margin_rules.h"
#include "features/common/sharing/save_or_share.h"
#include "l10n/areas/bill_view.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/queries.h"
#include "data/repositories/settings_reads.h"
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

namespace tamvio::features::billview {
namespace {

using ui::qtext;

constexpr int kPairWidth = 80;
constexpr int kNameWidth = 260;

QFrame* divider() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  return line;
}

// A failure of a detached action reaches the screen's message bar while it is shown.
std::function<void(std::exception_ptr)> reportTo(QWidget* screen, app::PageContext& context) {
  return [guard = QPointer<QWidget>(screen), &context](std::exception_ptr error) {
    if (guard) ui::showError(guard, context.texts(), error);
  };
}

QWidget* statusCardView(const StatusCard& card, QPushButton* restore) {
  auto* view = new ui::Card;
  view->setObjectName(card.binned ? "bill-binned" : "bill-cancelled");
  view->setProperty("surface", "errorContainer");
  auto* row = new QHBoxLayout;
  row->addWidget(ui::iconLabel(card.binned ? "delete" : "block", 24, "", nullptr), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->addWidget(ui::plainLabel(card.title, {.style = "titleMedium"}));
  if (card.subtitle) {
    auto* subtitle = ui::plainLabel(*card.subtitle, {.style = "bodyMedium", .wraps = true});
    subtitle->setObjectName("bill-status-subtitle");
    texts->addWidget(subtitle);
  }
  row->addLayout(texts, 1);
  if (restore != nullptr) row->addWidget(restore, 0, Qt::AlignVCenter);
  view->content()->addLayout(row);
  return view;
}

// As tall as what it holds: the page scrolls up and down, this only sideways.
class SidewaysScroll : public QScrollArea {
public:
  QSize sizeHint() const override { return {QScrollArea::sizeHint().width(), height()}; }
  QSize minimumSizeHint() const override { return {QScrollArea::minimumSizeHint().width(), height()}; }

protected:
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    if (event->size().width() != event->oldSize().width()) updateGeometry();  // names wrap anew
  }

private:
  int height() const {
    // Room for the bar whether it shows or not, so that the height never hangs on it.
    const int bar = horizontalScrollBar()->sizeHint().height();
    const QWidget* content = widget();
    if (content == nullptr) return bar;
    const int width = std::max(content->minimumSizeHint().width(), viewport()->width());
    const int rows = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    return rows + bar + 2 * frameWidth();
  }
};

// The lines in the printed bill's columns; wider than the page, it scrolls sideways.
QWidget* productTableView(const ProductTable& table) {
  auto* grid = new QWidget;
  auto* layout = new QGridLayout(grid);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setHorizontalSpacing(12);
  layout->setVerticalSpacing(6);
  auto* headRow = new QWidget;
  headRow->setProperty("surface", "containerHighest");
  headRow->setAttribute(Qt::WA_StyledBackground);
  const int columns = static_cast<int>(table.groups.size());
  layout->addWidget(headRow, 0, 0, 1, columns);
  for (int c = 0; c < columns; ++c) {
    const TableGroup& group = table.groups[static_cast<std::size_t>(c)];
    auto* head = new QWidget;
    auto* stack = new QVBoxLayout(head);
    stack->setContentsMargins(4, 6, 4, 6);
    auto* title = ui::plainLabel(group.heading, {.style = "labelLarge"});
    title->setObjectName(QString("bill-products-head-%1").arg(c));
    const bool single = group.subs.empty();
    stack->addWidget(title, 0, !single ? Qt::AlignHCenter : group.rightAligned[0] ? Qt::AlignRight : Qt::Alignment());
    if (!group.subs.empty()) {
      auto* subs = new QHBoxLayout;
      for (const std::string& sub : group.subs) {
        auto* label = ui::plainLabel(sub, {.style = "labelLarge"});
        label->setFixedWidth(kPairWidth);
        label->setAlignment(Qt::AlignRight);
        subs->addWidget(label);
      }
      stack->addLayout(subs);
    }
    layout->addWidget(head, 0, c);
    if (group.name) layout->setColumnStretch(c, 1);
  }
  int at = 1;
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const TableRow& row = table.rows[r];
    for (int c = 0; c < columns; ++c) {
      const TableGroup& group = table.groups[static_cast<std::size_t>(c)];
      const auto& cells = row.cells[static_cast<std::size_t>(c)];
      QWidget* cell = nullptr;
      if (group.name) {
        cell = new QWidget;
        auto* stack = new QVBoxLayout(cell);
        stack->setContentsMargins(4, 0, 4, 0);
        auto* name = ui::plainLabel(cells.at(0), {.wraps = true});
        stack->addWidget(name);
        for (const std::string& extra : row.extras) {
          auto* small = ui::plainLabel(extra, {.style = "bodySmall", .wraps = true});
          stack->addWidget(small);
        }
        cell->setMaximumWidth(kNameWidth);
      } else if (cells.size() == 2) {
        cell = new QWidget;
        auto* pair = new QHBoxLayout(cell);
        pair->setContentsMargins(4, 0, 4, 0);
        for (const std::string& text : cells) {
          auto* label = ui::plainLabel(text);
          label->setFixedWidth(kPairWidth);
          label->setAlignment(Qt::AlignRight | Qt::AlignTop);
          pair->addWidget(label);
        }
      } else {
        auto* label = ui::plainLabel(cells.at(0));
        label->setContentsMargins(4, 0, 4, 0);
        label->setAlignment((group.rightAligned[0] ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        cell = label;
      }
      cell->setObjectName(QString("bill-products-%1-%2").arg(r).arg(c));
      layout->addWidget(cell, at, c);
    }
    ++at;
    if (r + 1 < table.rows.size()) layout->addWidget(divider(), at++, 0, 1, columns);
  }
  auto* scroll = new SidewaysScroll;
  scroll->setObjectName("bill-products");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  scroll->setWidget(grid);
  return scroll;
}

QWidget* totalsView(const std::vector<TotalRow>& rows) {
  auto* totals = new QWidget;
  totals->setObjectName("bill-totals");
  auto* grid = new QGridLayout(totals);
  grid->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const TotalRow& row = rows[static_cast<std::size_t>(i)];
    const char* style = row.big ? "titleLarge" : "bodyLarge";
    auto* label = ui::plainLabel(row.label, {.style = style});
    auto* amount = ui::plainLabel(core::Money(row.paise).format(), {.style = style});
    amount->setObjectName(QString("bill-total-%1").arg(i));
    amount->setAlignment(Qt::AlignRight);
    if (row.big) {
      for (QLabel* bold : {label, amount}) {
        QFont font = bold->font();
        font.setBold(true);
        bold->setFont(font);
      }
    }
    grid->addWidget(label, i, 0);
    grid->addWidget(amount, i, 1);
  }
  grid->setColumnStretch(0, 1);
  return totals;
}

const char* actionKey(BillAction action) {
  switch (action) {
    case BillAction::share: return "share-bill";
    case BillAction::print: return "print-bill";
    case BillAction::preview: return "bill-preview";
    case BillAction::edit: return "edit-bill";
    case BillAction::versions: return "bill-versions";
    case BillAction::orderBill:
    case BillAction::makeBill: return "make-bill";
    case BillAction::makeSaleOrder: return "make-sale-order";
    case BillAction::customerReturn: return "customer-return";
    case BillAction::sourceBill: return "source-bill";
    case BillAction::cancel: return "cancel-bill";
    case BillAction::remove: return "delete-bill";
  }
  return "";
}

// The kind and icon of each button.
std::pair<const char*, const char*> actionLook(BillAction action) {
  switch (action) {
    case BillAction::share: return {"filled", "share"};
    case BillAction::print: return {"outlined", "print"};
    case BillAction::preview: return {"outlined", "visibility"};
    case BillAction::edit: return {"outlined", "edit"};
    case BillAction::versions: return {"text", "history"};
    case BillAction::orderBill:
    case BillAction::makeBill: return {"tonal", "receipt"};
    case BillAction::makeSaleOrder: return {"outlined", ""};
    case BillAction::customerReturn: return {"outlined", "assignment_return"};
    case BillAction::sourceBill: return {"text", "receipt"};
    case BillAction::cancel: return {"text", "block"};
    case BillAction::remove: return {"text", "delete"};
  }
  return {"text", ""};
}

}  // namespace

BillScreen::BillScreen(app::PageContext& context, sharing::BillPdfMakers makers, std::string id, bool share,
                       QWidget* parent)
    : QWidget(parent), context_(context), makers_(std::move(makers)), id_(std::move(id)), shareAsked_(share) {
  setObjectName("bill-screen");
  setFocusPolicy(Qt::StrongFocus);
  new ui::MessageBarHost(this);
  auto* column = new QVBoxLayout(this);
  title_ = ui::plainLabel(l10n::BillViewTexts::of(context_.texts()).bill(), {.style = "titleLarge"});
  title_->setObjectName("bill-title");
  column->addWidget(title_);
  body_ = new ui::AsyncView(context_.texts());
  body_->setObjectName("bill-body");
  column->addWidget(body_, 1);
  const auto key = [this](QKeySequence sequence, void (BillScreen::*action)()) {
    auto* shortcut = new QShortcut(sequence, this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    shortcut->setEnabled(false);
    connect(shortcut, &QShortcut::activated, this, action);
    return shortcut;
  };
  // Qt reads Ctrl as Cmd on macOS.
  printKey_ = key(QKeySequence(Qt::CTRL | Qt::Key_P), &BillScreen::print);
  shareKey_ = key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &BillScreen::share);
  watch();
}

BillScreen::~BillScreen() = default;

void BillScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!isAncestorOf(QApplication::focusWidget())) setFocus();
}

void BillScreen::watch() {
  try {
    app::LiveViews& views = context_.graph.views();
    bill_ = views.bill(id_);
    profit_ = views.billProfit(id_);
    listenings_.push_back(bill_->changed.listen([this] { redraw(); }));
    listenings_.push_back(profit_->changed.listen([this] { redraw(); }));
    listenings_.push_back(views.business()->changed.listen([this] { redraw(); }));
    const auto readRenumbered = [this] {
      try {
        renumberedFrom_ = context_.graph.repository()->documents().renumberedFrom(id_);
      } catch (const std::exception&) {
        renumberedFrom_.reset();  // no repository now: nothing to tell
      }
    };
    readRenumbered();
    listenings_.push_back(context_.graph.repositoryChanged.listen([this, readRenumbered] {
      readRenumbered();
      redraw();
    }));
  } catch (...) {
    body_->showError(std::current_exception());
    return;
  }
  redraw();
}

std::optional<BillDetail> BillScreen::detail() const {
  if (!bill_ || !bill_->value().value()) return std::nullopt;
  return *bill_->value().value();
}

Viewer BillScreen::viewer() const {
  const app::ProviderGraph& graph = context_.graph;
  const auto business = graph.activeBusiness();
  Viewer viewer{.rights = graph.rights(), .canWrite = business && business->canWrite, .grid = graph.baseGrid()};
  viewer.seesCost = margins::seesCost(graph.grid(), viewer.rights);
  return viewer;
}

BillFlags BillScreen::flags() const {
  const auto shown = detail();
  return billFlags(shown ? &shown->summary : nullptr, viewer());
}

std::string BillScreen::when(core::Moment moment) const {
  const auto local = std::chrono::floor<std::chrono::minutes>(core::systemZone()(moment));
  const auto day = std::chrono::floor<std::chrono::days>(local);
  const std::chrono::hh_mm_ss time(local - day);
  char clock[8];
  std::snprintf(clock, sizeof clock, "%02d:%02d", static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()));
  const l10n::DateTexts dates(context_.texts().localeName());
  return dates.format(l10n::DatePattern::yearMonthDay, std::chrono::year_month_day(day)) + ", " + clock;
}

void BillScreen::redraw() {
  const l10n::BillViewTexts& texts = context_.texts();
  const bool hadFocus = body_->isAncestorOf(QApplication::focusWidget());
  const auto& value = bill_->value();
  const auto bindKeys = [this](bool on) {
    printKey_->setEnabled(on);
    shareKey_->setEnabled(on);
  };
  if (value.error()) {
    bindKeys(false);
    body_->showError(value.error());
    return;
  }
  if (!value.hasValue()) {
    bindKeys(false);
    body_->showLoading();
    return;
  }
  if (!value.value()->has_value()) {
    bindKeys(false);
    title_->setText(qtext(texts.bill()));
    body_->showData(new ui::EmptyState(qtext(texts.somethingWrong()), "inbox"));
    return;
  }
  const BillDetail& shown = **value.value();
  // The route lets in every right that some kind needs; this kind needs its own.
  if (!maySee(shown.summary.invoice.type, context_.graph.rights())) {
    bindKeys(false);
    title_->setText(qtext(texts.bill()));
    body_->showData(new ui::EmptyState(qtext(texts.notAllowed()), "block"));
    return;
  }
  const auto business = context_.graph.views().business()->value().value();
  const std::optional<std::string> settings = business && *business ? (*business)->transactionSettings : std::nullopt;
  const std::string number = shown.summary.shownNumber(settings);
  title_->setText(qtext(number));
  try {
    body_->showData(page(shown));
  } catch (...) {
    body_->showError(std::current_exception());
  }
  bindKeys(true);
  if (hadFocus) setFocus();
  if (shareAsked_ && !shareServed_) {
    shareServed_ = true;
    // Once the page is drawn.
    QTimer::singleShot(0, this, [this, number = shown.summary.billNumber] {
      ui::showMessage(this, context_.texts(), qtext(l10n::BillViewTexts::of(context_.texts()).billSaved(number)));
      share();
    });
  }
}

QWidget* BillScreen::page(const BillDetail& detail) {
  const l10n::BillViewTexts& texts = context_.texts();
  const Viewer who = viewer();
  const BillFlags flags = billFlags(&detail.summary, who);
  const data::print::BillFacts facts(detail, false);
  const auto business = context_.graph.views().business()->value().value();

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  const MomentText moment = [this](core::Moment at) { return when(at); };

  if (const auto card = statusCard(detail.summary, texts, moment)) {
    QPushButton* restore = nullptr;
    if (card->binned && offersRestore(flags)) {
      restore = ui::makeButton(qtext(texts.binRestore()), "text", "bill-restore");
      connect(restore, &QPushButton::clicked, this, &BillScreen::restore);
    }
    column->addWidget(statusCardView(*card, restore));
  }

  HeaderFacts facts0{.transactionSettings = business && *business ? (*business)->transactionSettings : std::nullopt,
                     .referrerName = std::nullopt,
                     .renumberedFrom = renumberedFrom_,
                     .seesCost = who.seesCost};
  if (const auto& referrerId = detail.summary.invoice.referrerId) {
    if (!referrer_ || referrerId_ != *referrerId) {  // an edit may name another referrer
      referrerId_ = *referrerId;
      referrer_ = context_.graph.views().partyById(*referrerId);
      referrerListening_ = referrer_->changed.listen([this] { redraw(); });
    }
    if (const auto& party = referrer_->value().value(); party && *party) facts0.referrerName = (*party)->name;
  }
  auto* party = ui::plainLabel(headerTitle(detail, texts), {.style = "titleLarge", .wraps = true});
  party->setObjectName("bill-party");
  column->addWidget(party);
  QStringList lines;
  for (const std::string& line : headerLines(detail, facts0, texts, moment)) lines << qtext(line);
  auto* header = new QLabel(lines.join('\n'));
  header->setObjectName("bill-header");
  header->setTextFormat(Qt::PlainText);
  header->setWordWrap(true);
  header->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ui::setTone(header, "muted");
  column->addWidget(header);
  column->addWidget(divider());
  column->addWidget(productTableView(productTable(facts, texts)));
  column->addWidget(divider());
  column->addWidget(totalsView(totalRows(facts, flags, texts)));
  const auto& profit = profit_->value().value();
  if (const auto line = profitLine(flags, who, profit ? *profit : std::nullopt, texts)) {
    auto* label = ui::plainLabel(line->text, {.style = "bodyMedium", .wraps = true});
    label->setObjectName("bill-profit");
    ui::setTone(label, line->negative ? "negative" : "muted");
    column->addWidget(label);
  }
  column->addSpacing(16);
  column->addWidget(actionRow(detail));
  column->addStretch(1);

  auto* scroll = new QScrollArea;
  scroll->setObjectName("bill-scroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(new ui::Narrow(content, 640));
  return scroll;
}

QWidget* BillScreen::actionRow(const BillDetail& detail) {
  auto* row = new QWidget;
  row->setObjectName("bill-actions");
  auto* flow = new ui::FlowLayout(row, 8, ui::FlowRows::fromLeft);
  // The versions kept, not the version counter: binning and restoring count too but keep no copy.
  // A document still at version 1 has none, and most are: no read for them.
  const auto kept = detail.summary.invoice.version > 1
                        ? static_cast<std::int64_t>(context_.graph.queries().documents().invoiceVersions(id_).size())
                        : std::int64_t{0};
  for (const BillAction action : billActions(detail.summary, flags(), kept)) {
    if (QWidget* button = actionButton(action, detail, kept)) flow->addWidget(button);
  }
  return row;
}

QWidget* BillScreen::actionButton(BillAction action, const BillDetail& detail, std::int64_t earlierVersions) {
  const l10n::BillViewTexts& texts = context_.texts();
  std::string label = actionLabel(action, detail.summary, texts, earlierVersions);
  if (action == BillAction::orderBill) {
    if (!pending_) {
      pending_ = context_.graph.views().orderPending(id_);
      pendingListening_ = pending_->changed.listen([this] { redraw(); });
    }
    std::int64_t open = 0;
    if (const auto& lines = pending_->value().value()) {
      for (const auto& line : *lines) open += line.stillPending() ? 1 : 0;
    }
    const auto pendingLabel = orderBillLabel(open, texts);
    if (!pendingLabel) {
      auto* chip = new QLabel(qtext("\u2714 " + texts.orderDelivered()));
      chip->setObjectName("order-delivered");
      ui::setTone(chip, "positive");
      return chip;
    }
    label = *pendingLabel;
  }
  const auto [kind, icon] = actionLook(action);
  auto* button = ui::makeButton(qtext(label), kind, actionKey(action));
  if (*icon != '\0') {
    // On the primary fill of a filled button, else in the button's text colour.
    const QPalette::ColorRole role = std::string_view(kind) == "filled" ? QPalette::HighlightedText : QPalette::ButtonText;
    button->setIcon(ui::glyphIcon(icon, palette().color(role)));
  }
  if (action == BillAction::cancel || action == BillAction::remove) button->setProperty("tone", "error");
  connect(button, &QPushButton::clicked, this, [this, action] { runAction(action); });
  return button;
}

void BillScreen::runAction(BillAction action) {
  const auto shown = detail();
  if (!shown) return;
  switch (action) {
    case BillAction::share: return share();
    case BillAction::print: return print();
    case BillAction::preview: return preview();
    case BillAction::versions: {
      std::vector<VersionEntry> entries;
      try {
        entries = versionEntries(context_.graph.queries().documents().invoiceVersions(id_), context_.texts(),
                                 [this](core::Moment at) { return when(at); });
      } catch (...) {
        ui::showError(this, context_.texts(), std::current_exception());
        return;
      }
      app::detached(showBillVersions(this, context_.texts(), std::move(entries)), reportTo(this, context_));
      return;
    }
    case BillAction::cancel: return app::detached(cancelNow(), reportTo(this, context_));
    case BillAction::remove: return app::detached(removeNow(), reportTo(this, context_));
    default: break;
  }
  const std::string route = actionRoute(action, shown->summary);
  if (!route.empty()) context_.router().push(route);
}

void BillScreen::share() {
  if (!detail() || !flags().mayShare) return;
  app::detached(shareNow(), reportTo(this, context_));
}

void BillScreen::print() {
  const auto shown = detail();
  if (!shown) return;
  app::detached(sharing::printBill(this, context_, makers_, *shown), reportTo(this, context_));
}

void BillScreen::preview() {
  if (!detail()) return;
  app::detached(previewNow(), reportTo(this, context_));
}

QCoro::Task<void> BillScreen::shareNow() {
  QPointer<BillScreen> guard(this);
  const BillDetail shown = *detail();
  QByteArray bytes;
  try {
    bytes = makers_.invoice(shown, app::BillFormat::a4, false);
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
    co_return;
  }
  QCoro::Task<void> sharing =
      sharing::saveOrShare(this, context_, std::move(bytes), "application/pdf", sharing::billFileName(shown));
  co_await sharing;
}

QCoro::Task<void> BillScreen::previewNow() {
  QPointer<BillScreen> guard(this);
  const BillDetail shown = *detail();
  const l10n::BillViewTexts& texts = context_.texts();
  sharing::PreviewActions<std::string> actions = [&texts](QDialog*, std::function<void(std::optional<std::string>)> close) {
    auto* closing = ui::makeButton(qtext(texts.close()), "text", "bill-preview-close");
    QObject::connect(closing, &QPushButton::clicked, closing, [close] { close(std::nullopt); });
    auto* sharing = ui::makeButton(qtext(texts.shareAction()), "outlined", "bill-preview-share");
    ui::setGlyphIcon(sharing, "share");
    QObject::connect(sharing, &QPushButton::clicked, sharing, [close] { close(std::string("share")); });
    auto* printing = ui::makeButton(qtext(texts.print()), nullptr, "bill-preview-print");
    ui::setGlyphIcon(printing, "print", QPalette::HighlightedText);
    QObject::connect(printing, &QPushButton::clicked, printing, [close] { close(std::string("print")); });
    return std::vector<QPushButton*>{closing, sharing, printing};
  };
  QCoro::Task<std::optional<std::string>> showing = sharing::showBillPreview<std::string>(
      this, context_, makers_, shown, std::move(actions), qtext(shown.summary.billNumber));
  const std::optional<std::string> chosen = co_await showing;
  if (!guard || !chosen) co_return;
  // The preview's Share passes the same gate as the button.
  if (*chosen == "print") print();
  if (*chosen == "share") share();
}

QCoro::Task<void> BillScreen::cancelNow() {
  QPointer<BillScreen> guard(this);
  QCoro::Task<std::optional<std::string>> asking = askCancelReason(this, context_.texts());
  const std::optional<std::string> reason = co_await asking;
  if (!guard || !reason) co_return;
  try {
    context_.graph.repository()->documents().cancelBill(id_, *reason);
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
  }
}

QCoro::Task<void> BillScreen::removeNow() {
  QPointer<BillScreen> guard(this);
  const auto shown = detail();
  if (!shown) co_return;
  bool filed = false;
  try {
    filed = context_.graph.queries().settings().monthFiled(shown->summary.invoice.invoiceDate);
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
    co_return;
  }
  const std::string number = shown->summary.billNumber;
  QCoro::Task<bool> asking = confirmDelete(this, context_.texts(), number, filed);
  const bool confirmed = co_await asking;
  if (!guard || !confirmed) co_return;
  try {
    context_.graph.repository()->documents().deleteBill(id_);
    ui::showMessage(this, context_.texts(), qtext(l10n::BillViewTexts::of(context_.texts()).billDeleted(number)));
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
  }
}

void BillScreen::restore() {
  const auto shown = detail();
  if (!shown) return;
  const std::string number = shown->summary.billNumber;
  try {
    context_.graph.repository()->documents().restoreBill(id_);
    ui::showMessage(this, context_.texts(), qtext(l10n::BillViewTexts::of(context_.texts()).binRestored(number)));
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
  }
}

}  // namespace tamvio::features::billview

/*
 * Shows one party live, with its balance, credit limit, actions and ledger. The constructor opens
 * the party and statement views and listens to both and to the repository; each signal leads to
 * redraw, which picks between error, loading, missing and data. makeContent builds the widgets
 * without their live values and redraw fills them, so those members are valid only once content_
 * is set. Button presses go through run, which starts a coroutine and shows its failure.
 * shareStatement checks alive_ after each wait it goes on from, because the screen can close
 * meanwhile.
 */
#include "features/partypage/party_screen.h"

#include <map>

#include <QtCore/QDate>
#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include <QCoro/QCoroFuture>

#include "app/providers/pool_work.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/route_table.h"
#include "app/router/router.h"
#include "core/business_date.h"
#include "core/date_text.h"
#include "data/documents/document_pdfs.h"
#include "data/session/active_business.h"
#include "features/common/credit_limit_rules.h"
#include "features/common/credit_limit_text.h"
#include "features/common/documents_dialogs.h"
#include "features/common/payments/record_payment.h"
#include "features/common/sharing/pdf_preview.h"
#include "features/common/sharing/bill_printing.h"
#include "features/common/sharing/save_or_share.h"
#include "features/partypage/party_dialogs.h"
#include "l10n/areas/partypage.h"
#include "platform/platform_services.h"
#include "ui/app_bar.h"
#include "ui/async_view.h"
#include "ui/balance_text.h"
#include "ui/buttons.h"
#include "ui/card.h"
#include "ui/empty_state.h"
#include "ui/flow_layout.h"
#include "ui/focus_chain.h"
#include "ui/icon_glyph.h"
#include "ui/look_rows_model.h"
#include "ui/message_bar.h"
#include "ui/narrow.h"
#include "ui/page_list.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/shown_text.h"

namespace tamvio::features::partypage {

// A ledger line as a row of the drawn list.
struct LedgerRow {
  // Number of the look that draws the row; it must match one given to addLook, and here that is 0.
  int kind = 0;
  std::string key;
  LedgerLine line;
  friend bool operator==(const LedgerRow&, const LedgerRow&) = default;
};

namespace {

namespace repo = data::repositories;
using ui::qtext;
using ui::setShownText;

// Stands over a row that opens a page, so that the drawn list can press it.
class RowPress : public QAbstractButton {
public:
  using QAbstractButton::QAbstractButton;

protected:
  // Draws nothing, so the card beneath stays visible while this button still takes the presses
  // over the whole row.
  void paintEvent(QPaintEvent*) override {}
};

void strike(QLabel* label, bool struck) {
  if (label->font().strikeOut() == struck) return;
  QFont font = label->font();
  font.setStrikeOut(struck);
  label->setFont(font);
}

// The entry's title over its date, the amount over the balance after it.
class LedgerLook : public ui::RowLook {
public:
  LedgerLook() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    card_ = new ui::Card;
    auto* line = new QHBoxLayout;
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    title_ = ui::plainLabel(QString(), {.style = "bodyLarge", .wraps = true});
    words->addWidget(title_);
    date_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted"});
    words->addWidget(date_);
    line->addLayout(words, 1);
    auto* figures = new QVBoxLayout;
    figures->setSpacing(2);
    amount_ = ui::plainLabel(QString(), {.style = "bodyLarge"});
    amount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    figures->addWidget(amount_);
    balance_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted"});
    balance_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    figures->addWidget(balance_);
    line->addLayout(figures);
    card_->content()->addLayout(line);
    column->addWidget(card_);
    // Created after the card has joined the layout, which puts it above the card among the look's
    // children. It is in no layout itself, so resizeEvent has to size it.
    press_ = new RowPress(this);
    // Each part's name ends with the row's key, which the list adds.
    press_->setProperty("part", "ledger-");
    title_->setProperty("part", "ledger-title-");
    date_->setProperty("part", "ledger-date-");
    amount_->setProperty("part", "ledger-amount-");
    balance_->setProperty("part", "ledger-balance-");
  }

  // The cast is unchecked: this look may only be given indexes of a LookRowsModel of LedgerRow.
  // Every part is set on each call, strike and press included, because the widgets still hold the
  // previous row's state.
  void showRow(const QModelIndex& index) override {
    const LedgerRow& row = static_cast<const ui::LookRowsModel<LedgerRow>*>(index.model())->rowAt(index);
    setShownText(title_, qtext(row.line.title));
    strike(title_, row.line.cancelled);
    setShownText(date_, qtext(row.line.date));
    setShownText(amount_, qtext(row.line.amount));
    setShownText(balance_, qtext(row.line.balance));
    ui::setShown(press_, row.line.opens.has_value());
    // The card keeps its size from row to row: laid out now, at this row's texts.
    card_->layout()->activate();
  }

protected:
  void resizeEvent(QResizeEvent* event) override {
    ui::RowLook::resizeEvent(event);
    press_->setGeometry(rect());
  }

private:
  ui::Card* card_;
  QLabel* title_;
  QLabel* date_;
  QLabel* amount_;
  QLabel* balance_;
  RowPress* press_;
};

}  // namespace

// Builds the bar and an empty body, then opens the live views. If either throws, the page stays up
// with the failure in its body and no edit button, and the final redraw is skipped.
PartyScreen::PartyScreen(app::PageContext& context, std::string id, QWidget* parent)
    : QWidget(parent), context_(context), id_(std::move(id)) {
  setObjectName("party-screen");
  new ui::MessageBarHost(this);
  const l10n::PartypageTexts& texts = context_.texts();
  edit_ = ui::iconButton("edit", "party-edit");
  edit_->setToolTip(qtext(texts.edit()));
  connect(edit_, &QPushButton::clicked, this, [this] { context_.router().push("/party/" + id_ + "/edit"); });
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  QWidget* bar = ui::appBar(QString(), [this] {
    if (!context_.router().back()) context_.router().go("/");
  }, edit_);
  title_ = bar->findChild<QLabel*>("app-bar-title");
  column->addWidget(bar);
  body_ = new ui::AsyncView(texts);
  body_->setObjectName("party-body");
  column->addWidget(body_, 1);
  // Set before the views are opened, so it can fire even when one of them failed; the check at the
  // top of redraw covers that case.
  repositoryListening_ = context_.graph.repositoryChanged.listen([this] { redraw(); });
  try {
    party_ = context_.graph.views().partyById(id_);
    statementView_ = context_.graph.views().statement(id_);
    partyListening_ = party_->changed.listen([this] { redraw(); });
    statementListening_ = statementView_->changed.listen([this] { redraw(); });
  } catch (...) {
    edit_->hide();
    body_->showError(std::current_exception());
    return;
  }
  redraw();
}

// Tells coroutines still waiting that the screen is gone. They hold their own share of the flag,
// so it outlives this object.
PartyScreen::~PartyScreen() { *alive_ = false; }

bool PartyScreen::mayWrite() const {
  const auto business = context_.graph.activeBusiness();
  return business != nullptr && business->canWrite;
}

// Offered by the route table and allowed by the user's visible rights, as
// the router itself would decide on opening it.
bool PartyScreen::mayOpen(const std::string& path) const { return app::isOffered(path) && allowed(path); }

// Asks the router how it would resolve the path and accepts only a page; any other kind of
// resolution counts as not allowed.
bool PartyScreen::allowed(const std::string& path) const {
  return context_.router().resolve(app::Location::parse(path)).kind == app::Resolution::Kind::page;
}

// Starts an action that nobody waits for. The action is passed to the coroutine as a parameter,
// not captured, because a parameter is kept in the coroutine's frame while captures would die with
// the temporary lambda. A failure that arrives after the screen is gone is dropped.
void PartyScreen::run(std::function<QCoro::Task<void>()> action) {
  QPointer<PartyScreen> self(this);
  app::detached(
      [](std::function<QCoro::Task<void>()> act) -> QCoro::Task<void> { co_await act(); }(std::move(action)),
      [self](std::exception_ptr failure) {
        if (self) ui::showError(self, self->context_.texts(), failure);
      });
}

// Makes a fresh widget tree and points the members at it. Texts that depend on the party or
// statement stay empty until redraw, the caller, fills them in the same pass.
QWidget* PartyScreen::makeContent() {
  const l10n::PartypageTexts& texts = context_.texts();
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 8, 16, 24);
  column->setSpacing(12);

  auto* head = new ui::Card;
  head->setObjectName("party-head");
  auto* headLine = new QHBoxLayout;
  auto* words = new QVBoxLayout;
  words->setSpacing(2);
  name_ = ui::plainLabel(QString(), {.style = "titleLarge", .wraps = true, .name = "party-name"});
  words->addWidget(name_);
  contact_ = ui::plainLabel(QString(), {.style = "bodyMedium", .tone = "muted", .wraps = true, .name = "party-contact"});
  words->addWidget(contact_);
  headLine->addLayout(words, 1);
  auto* money = new QVBoxLayout;
  money->setSpacing(2);
  balanceRow_ = new QHBoxLayout;
  balanceRow_->setContentsMargins(0, 0, 0, 0);
  money->addLayout(balanceRow_);
  money->addStretch(1);
  headLine->addLayout(money);
  head->content()->addLayout(headLine);
  // Under the balance, across the card: the line keeps to one row wherever it can.
  creditLimit_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted", .wraps = true,
                                            .name = "party-credit-limit"});
  creditLimit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  head->content()->addWidget(creditLimit_);
  column->addWidget(head);

  auto* actions = new QWidget;
  // One row when there is room, else the buttons wrap.
  auto* buttons = new ui::FlowLayout(actions, 8, ui::FlowRows::fromLeft);
  buttons->setContentsMargins(0, 0, 0, 0);
  moneyIn_ = ui::makeButton(qtext(texts.receivePayment()), nullptr, "party-money-in");
  moneyOut_ = ui::makeButton(qtext(texts.payOut()), nullptr, "party-money-out");
  statement_ = ui::makeButton(qtext(texts.shareStatement()), "outlined", "party-share-statement");
  ui::setGlyphIcon(statement_, "share");
  prices_ = ui::makeButton(qtext(texts.pricesTab()), "outlined", "party-prices");
  for (QPushButton* button : {moneyIn_, moneyOut_, statement_, prices_}) buttons->addWidget(button);
  column->addWidget(actions);
  connect(moneyIn_, &QPushButton::clicked, this, [this] { run([this] { return takeMoney(true); }); });
  connect(moneyOut_, &QPushButton::clicked, this, [this] { run([this] { return takeMoney(false); }); });
  connect(statement_, &QPushButton::clicked, this, [this] { run([this] { return shareStatement(); }); });
  connect(prices_, &QPushButton::clicked, this, [this] { run([this] { return showPrices(); }); });

  auto* heading = ui::plainLabel(texts.statement(), {.style = "titleMedium", .wraps = true, .name = "party-ledger-heading"});
  column->addWidget(heading);
  empty_ = ui::plainLabel(texts.nothingYet(), {.style = "bodyMedium", .tone = "muted", .wraps = true,
                                               .name = "party-ledger-empty"});
  empty_->hide();
  column->addWidget(empty_);
  ledger_ = new ui::PageList([this](const QModelIndex& index, const QString&) { open(index); });
  ledger_->setObjectName("party-ledger");
  ledger_->setFocusPolicy(Qt::StrongFocus);  // its rows open their pages
  ledger_->addLook(0, new LedgerLook);
  ledger_->installEventFilter(this);
  rows_ = new ui::LookRowsModel<LedgerRow>(ledger_);
  ledger_->setModel(rows_);
  column->addWidget(ledger_);
  column->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setObjectName("party-scroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(new ui::Narrow(content, 760));
  return scroll;
}

void PartyScreen::redraw() {
  if (!party_ || !statementView_) return;
  const l10n::PartypageTexts& texts = context_.texts();
  const auto& partyValue = party_->value();
  const auto& statementValue = statementView_->value();
  const auto failure = partyValue.error() ? partyValue.error() : statementValue.error();
  if (failure) {
    // Forgetting the content makes the next good value build it anew.
    content_ = nullptr;
    edit_->hide();
    return body_->showError(failure);
  }
  // Both views must have a value. Content that is already up stays in place, with edit hidden,
  // rather than giving way to the loading state.
  if (!partyValue.hasValue() || !statementValue.hasValue()) {
    edit_->hide();
    if (content_ == nullptr) body_->showLoading();
    return;
  }
  const auto& party = *partyValue.value();
  // The view has answered, but with no party for this id. The check on the shown widget keeps
  // repeated signals from building the same empty state again.
  if (!party) {
    content_ = nullptr;
    edit_->hide();
    if (missing_ == nullptr || body_->shown() != missing_) {
      missing_ = new ui::EmptyState(qtext(texts.somethingWrong()), "person_off");
      body_->showData(missing_);
    }
    return;
  }
  // Built on the first data and again after another state has taken the body's place. balance_
  // points into the previous content, so it is cleared before anything below could delete it or
  // set its grid.
  if (content_ == nullptr || body_->shown() != content_) {
    content_ = makeContent();
    balance_ = nullptr;
    balanceShown_.reset();
    body_->showData(content_);
    ui::chainFocus({edit_, moneyIn_, moneyOut_, statement_, prices_, ledger_});
  }
  const std::vector<repo::StatementRow>& rows = *statementValue.value();
  // A deleted party is still shown, but offers neither edit nor the money buttons.
  const bool live = !party->deletedAt.has_value();
  const bool write = mayWrite() && live;
  setShownText(title_, qtext(party->name));
  setShownText(name_, qtext(party->name));
  std::string contact;
  // Puts a line break between lines and none before the first: "A" and "B" become A, break, B.
  // With no lines the label is hidden.
  for (const std::string& line : contactLines(texts, *party)) contact += (contact.empty() ? "" : "\n") + line;
  setShownText(contact_, qtext(contact));
  ui::setShown(contact_, !contact.empty());

  // Each row carries the balance after it, so the last row holds the current one: rows at 50000
  // and then 30000 give 30000. An empty statement counts as zero.
  const std::int64_t balance = rows.empty() ? 0 : rows.back().balancePaise;
  const auto grid = context_.graph.grid();
  // The kit's balance is a value: a new balance is a new one in the old one's place.
  if (balance_ == nullptr || balanceShown_ != balance) {
    // Deleting null does nothing, which is the case just after makeContent; deleting a live widget
    // also takes it out of the row's layout.
    delete balance_;
    balance_ = new ui::BalanceText(texts, balance, true, grid);
    balanceRow_->addWidget(balance_, 0, Qt::AlignRight);
    balanceShown_ = balance;
  } else {
    // Same figure, but the rights may have changed since it was drawn.
    balance_->setGrid(grid);
  }
  // Without the right to view balances no line is passed at all, since the limit line is worked
  // out from the balance.
  showCreditLimit(creditLimit_,
                  grid.can("party_balance", "view") ? creditLimitLine(texts, balance, party->creditLimitPaise)
                                                    : std::nullopt);

  ui::setShown(edit_, write && mayOpen("/party/" + id_ + "/edit"));
  const MoneyButtons offered = moneyButtons(party->type);
  // The payment dialog is no page, yet it takes the rights of the money pages.
  ui::setShown(moneyIn_, write && offered.moneyIn && allowed("/money/in"));
  ui::setShown(moneyOut_, write && offered.moneyOut && allowed("/money/out"));

  // Asked once per kind of page ("/bill", "/payment"): the route and its rights are the same for every id.
  std::map<std::string, bool, std::less<>> offeredBy;
  const auto opens = [&](std::string_view path) {
    // Cuts the path at its second slash: "/bill/42" gives "/bill", and a path with one slash is
    // kept whole. try_emplace then tells whether that prefix is new; only then is mayOpen asked,
    // so "/bill/43" reuses the answer found for "/bill/42".
    const auto [at, fresh] = offeredBy.try_emplace(std::string(path.substr(0, path.find('/', 1))), false);
    if (fresh) at->second = mayOpen(std::string(path));
    return at->second;
  };
  std::vector<LedgerRow> shown;
  for (LedgerLine& line : ledgerLines(texts, rows, opens)) {
    // Braced values are evaluated left to right, so the key is copied before the line is moved
    // from.
    shown.push_back({0, line.key, std::move(line)});
  }
  ui::setShown(empty_, shown.empty());
  ui::setShown(ledger_, !shown.empty());
  rows_->show(std::move(shown));
}

// Enter opens the row the keys are on, as Space does in every drawn list.
bool PartyScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ledger_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // With no row under the keys the part is empty and nothing opens, yet the key is still
      // consumed, so the list does not handle Enter itself.
      const QString part = ledger_->keyPart();
      if (!part.isEmpty()) ledger_->press(part);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void PartyScreen::open(const QModelIndex& index) {
  const LedgerRow& row = rows_->rowAt(index);
  if (row.line.opens) context_.router().push(*row.line.opens);
}

// The result is dropped, as a new payment shows up through the live statement. Nothing of the
// screen is touched after the wait.
QCoro::Task<void> PartyScreen::takeMoney(bool incoming) {
  QCoro::Task<std::optional<std::string>> recording =
      payments::recordPayment(this, context_, incoming, {.partyId = id_, .forBill = std::nullopt});
  co_await recording;
}

// Asks for a period, lays out the PDF, previews it, then prints or shares it. Backing out of a
// question or the preview ends it quietly.
QCoro::Task<void> PartyScreen::shareStatement() {
  const auto* partyNow = app::valueNow(party_);
  const auto* rowsNow = app::valueNow(statementView_);
  if (partyNow == nullptr || !partyNow->has_value() || rowsNow == nullptr) co_return;
  // Copies, not references: the live views may change while the dialogs are open, and the period
  // and the PDF must be worked out from one and the same state.
  const data::local::Party party = **partyNow;
  const std::vector<repo::StatementRow> rows = *rowsNow;
  // A local share of the flag, readable after the screen itself is destroyed; it must be checked
  // after a wait before any member is used again.
  const auto alive = alive_;
  const l10n::PartypageTexts& texts = context_.texts();
  // Taken once, so the preset period and the date given to the picker agree even if midnight
  // passes during the questions.
  const std::string today = core::BusinessDate::today(context_.clock);
  QCoro::Task<std::optional<StatementPeriod>> asking = askPeriod(this, texts);
  const std::optional<StatementPeriod> period = co_await asking;
  if (!*alive || !period) co_return;
  documents::DayRange days = periodDays(*period, today, rows);
  if (*period == StatementPeriod::chosen) {
    QCoro::Task<std::optional<documents::DayRange>> picking =
        documents::pickRange(this, texts, std::nullopt, QDate::fromString(qtext(today), Qt::ISODate));
    const auto range = co_await picking;
    if (!*alive || !range) co_return;
    days = *range;
  }
  const auto& business = context_.graph.views().business()->value().require();
  if (!business) throw std::runtime_error("The business record is not there.");
  // A long statement takes a while to lay out: on the pool, with what it reads copied.
  QFuture<QByteArray> laying = app::onPool([fonts = &context_.graph.printFonts(), business = *business, days, party,
                                            rows] {
    // Runs on a pool thread and touches no widget. Only the fonts are reached by pointer, so they
    // must outlive the work; the rest are the lambda's own copies.
    const std::string pdf = data::documents::DocumentPdfs::statement(*fonts, business, days.start, party, rows, days.end);
    return QByteArray(pdf.data(), static_cast<qsizetype>(pdf.size()));
  });
  const QByteArray bytes = co_await laying;
  if (!*alive) co_return;
  // The party's name comes from any device: it is cleaned before it names a file.
  const QString name = platform::cleanFileName(qtext(statementFileName(party)));
  // Seen before it goes, as a bill is: the preview's Share and Print.
  sharing::PreviewActions<std::string> actions = sharing::closeShareAndPrint(context_, "statement-preview");
  QCoro::Task<std::optional<std::string>> previewing = sharing::showPdfPreview<std::string>(
      this, context_, std::move(actions), "statement-preview-pdf", [bytes] { return bytes; },
      qtext(texts.shareStatement()), qtext(party.name + " · " +
                                           texts.periodRange(core::DateText::shown(days.start),
                                                             core::DateText::shown(days.end))));
  const std::optional<std::string> chosen = co_await previewing;
  if (!*alive || !chosen) co_return;
  // Printing ends the action here; any other choice goes on to saving or sharing the very bytes
  // that were previewed.
  if (*chosen == "print") {
    QCoro::Task<void> printing = sharing::printOrSave(this, context_, [bytes] { return bytes; }, name);
    co_await printing;
    co_return;
  }
  QCoro::Task<void> sharing = sharing::saveOrShare(this, context_, bytes, "application/pdf", name);
  co_await sharing;
}

QCoro::Task<void> PartyScreen::showPrices() {
  const auto* partyNow = app::valueNow(party_);
  if (partyNow == nullptr || !partyNow->has_value()) co_return;
  // The namespace is spelled out because the member of the same name would otherwise hide the free
  // function.
  QCoro::Task<void> showing = partypage::showPrices(this, context_, **partyNow);
  co_await showing;
}

}  // namespace tamvio::features::partypage

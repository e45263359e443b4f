/*
 * Lists the changes the server refused and lets the user send one again or give its document a new
 * number. The live rejections feed showRows(), which turns them into AttentionRow values and hands
 * those to KeptRows for display. Both actions share busy_, so one runs at a time; each goes
 * through the sync engine and then reads the books to learn what became of the change. A retry
 * reports in the message bar, a renumbering in a dialog of its own. The list may be deleted during
 * a wait, so the coroutines test a QPointer before using members.
 */
#include "features/shell/attention/needs_attention.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/providers/sync_status.h"
#include "app/root/page_context.h"
#include "app/router/route_table.h"
#include "app/router/router.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/queries.h"
#include "data/repositories/repository_errors.h"
#include "data/repositories/sync_reads.h"
#include "data/sync/sync_engine.h"
#include "features/common/support/rejection_texts.h"
#include "features/shell/shell_widgets.h"
#include "l10n/areas/shell_attention.h"
#include "ui/empty_state.h"
#include "ui/flow_layout.h"
#include "ui/focus_chain.h"
#include "ui/icon_glyph.h"
#include "ui/kept_rows.h"
#include "ui/message_bar.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::attention {

namespace {

// Sets the text only when it differs, since syncRow() also runs on busy changes that leave the
// words as they were.
void setText(QLabel* label, const std::string& text) {
  if (label->text() != ui::qtext(text)) label->setText(ui::qtext(text));
}

}  // namespace

// Gives one row per rejection, in the given order. A rejection without a payload cannot be sent
// again and so cannot be renumbered either: canRenumber is asked only for retryable ones, and an
// empty function counts as no.
std::vector<AttentionRow> attentionRows(const l10n::ShellAttentionTexts& texts,
                                        const std::vector<data::local::SyncRejection>& rejections,
                                        const std::function<bool(const data::local::SyncRejection&)>& canRenumber) {
  std::vector<AttentionRow> rows;
  rows.reserve(rejections.size());
  for (const auto& rejection : rejections) {
    const bool retryable = rejection.payload.has_value();
    rows.push_back({rejection.opId, support::rejectionTitle(texts, rejection),
                    support::rejectionReason(texts, rejection.reason), retryable,
                    retryable && canRenumber && canRenumber(rejection)});
  }
  return rows;
}

// The order of the tests matters: a new refusal outranks everything, then a change that is no
// longer waiting counts as sent, and only for one still waiting does the engine's status choose
// the words.
std::string retryMessage(const l10n::ShellAttentionTexts& texts, bool refusedAgain, bool stillWaiting,
                         const std::optional<data::sync::SyncStatus>& status) {
  if (refusedAgain) return texts.stillRefused();
  if (!stillWaiting) return texts.sentAgain();
  // No status counts as offline. The error phase can therefore come only from a real status, which
  // is why status is used below without another test.
  const auto phase = status ? status->phase : data::sync::SyncPhase::offline;
  if (phase == data::sync::SyncPhase::error) {
    // An error without a message, or with an empty one, falls back to the general text.
    return status->message && !status->message->empty() ? *status->message : texts.somethingWrong();
  }
  if (phase == data::sync::SyncPhase::offline) return texts.offline();
  // Any other phase means the change is still queued; the count is 1 because a retry concerns a
  // single change.
  return texts.pendingChanges(1);
}

NeedsAttentionDialog::NeedsAttentionDialog(app::PageContext& context, Open open, QWidget* parent)
    : QDialog(parent), context_(context), open_(std::move(open)) {
  setObjectName("needs-attention");
  setModal(true);
  const l10n::ShellAttentionTexts& texts = context_.texts();
  setWindowTitle(ui::qtext(texts.notSavedOnline()));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 20, 24, 16);
  column->setSpacing(12);
  column->addWidget(ui::plainLabel(texts.notSavedOnline(), {.style = "headlineSmall", .wraps = true}));
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* list = new QWidget;
  list->setFixedWidth(520);
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(12);
  rows->addWidget(ui::plainLabel(texts.notSavedOnlineHint(), {.style = "bodySmall", .tone = "muted", .wraps = true}));
  empty_ = new ui::EmptyState(ui::qtext(texts.synced()), "cloud_done");
  empty_->setObjectName("needs-attention-empty");
  rows->addWidget(empty_);
  rows->addStretch(1);
  list_ = rows;
  // Rows are keyed by operation id, the same id that the object names in makeRow() carry.
  // makeRow() builds a row's widget and syncRow() brings it up to date.
  rows_ = std::make_unique<ui::KeptRows<AttentionRow, std::string>>(
      rows, [](const AttentionRow& row) { return row.opId; }, [this](const AttentionRow& row) { return makeRow(row); },
      [this](QWidget* widget, const AttentionRow& row) { syncRow(widget, row); }, 2);
  scroll->setWidget(list);
  // The list is fixed at 520, so a minimum of 536 keeps its full width in view.
  scroll->setMinimumWidth(520 + 16);
  column->addWidget(scroll, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  close_ = new QPushButton(ui::qtext(texts.closeButton()), this);
  close_->setObjectName("needs-attention-close");
  close_->setProperty("kind", "text");
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(close_);
  column->addLayout(buttons);
  messages_ = new ui::MessageBarHost(this);
  // Without an open business there is nothing to listen to; rejections_ stays empty and the dialog
  // shows its empty state instead of failing.
  try {
    rejections_ = context_.graph.views().rejections();
    listening_ = rejections_->changed.listen([this] { showRows(); });
  } catch (const app::NoBusinessOpen&) {
    rejections_.reset();
  }
  // The listener answers to changes, so the rows that are already there are drawn here.
  showRows();
  resize(600, 520);
}

NeedsAttentionDialog::~NeedsAttentionDialog() = default;

// Runs at the start and after each change of the rejections. A missing view and a view without a
// value yet are both treated as an empty list.
void NeedsAttentionDialog::showRows() {
  // Static, so that the reference below has a lasting empty list to bind to.
  static const std::vector<data::local::SyncRejection> none;
  const auto& rows = rejections_ && rejections_->value().value() ? *rejections_->value().value() : none;
  // Asked for at each run. Without a repository the rows are still listed, but none of them is
  // offered a new number.
  std::shared_ptr<data::repositories::BillingRepository> repository;
  try {
    repository = context_.graph.repository();
  } catch (const app::NoBusinessOpen&) {
    repository.reset();
  }
  // Kept in a member because setBusy() walks the same rows later.
  shown_ = attentionRows(context_.texts(), rows, [&](const data::local::SyncRejection& rejection) {
    return repository && repository->documents().canRenumber(rejection);
  });
  empty_->setVisible(shown_.empty());
  rows_->show(shown_);
  // A row that came is last in the Tab chain: the rows' buttons go in the order they stand, then Close.
  if (QWidget* last = ui::chainFocusInLayout(list_)) QWidget::setTabOrder(last, close_);
}

// Builds the parts of one row but leaves title and reason empty, as syncRow() fills them.
// syncRow() finds the parts by object name, so a name changed here must be changed there too. The
// text for a change that cannot be retried is fixed; only its visibility varies.
QWidget* NeedsAttentionDialog::makeRow(const AttentionRow& shown) {
  const l10n::ShellAttentionTexts& texts = context_.texts();
  auto* row = new QWidget;
  row->setObjectName(ui::qtext("rejection-" + shown.opId));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(12);
  line->addWidget(ui::iconLabel("error_outline", 24, "error", row), 0, Qt::AlignTop);
  auto* words = new QVBoxLayout;
  words->setSpacing(2);
  words->addWidget(ui::plainLabel(QString(), {.style = "bodyLarge", .wraps = true, .name = "rejection-title"}, row));
  words->addWidget(ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted", .wraps = true, .name = "rejection-reason"}, row));
  words->addWidget(ui::plainLabel(texts.cannotRetry(), {.style = "bodySmall", .tone = "muted", .wraps = true, .name = "rejection-no-retry"}, row));
  auto* holder = new QWidget(row);
  holder->setObjectName("rejection-actions");
  auto* flow = new ui::FlowLayout(holder, 8);
  flow->setContentsMargins(0, 4, 0, 0);
  // The buttons act on the change as it is listed when pressed.
  const std::string opId = shown.opId;
  // Returns a copy, so the caller holds nothing inside a list that the next change may replace. If
  // the rejection has left the list by the time of the press, there is no value and the press does
  // nothing.
  const auto listed = [this, opId]() -> std::optional<data::local::SyncRejection> {
    if (!rejections_ || !rejections_->value().value()) return std::nullopt;
    for (const auto& rejection : *rejections_->value().value()) {
      if (rejection.opId == opId) return rejection;
    }
    return std::nullopt;
  };
  auto* renumber = new QPushButton(ui::qtext(texts.giveNewNumber()), holder);
  renumber->setObjectName(ui::qtext("renumber-" + opId));
  // The button's local name hides the method of the same name, hence the explicit this.
  connect(renumber, &QPushButton::clicked, this, [this, listed] {
    if (const auto rejection = listed()) this->renumber(*rejection);
  });
  flow->addWidget(renumber);
  auto* again = new QPushButton(ui::qtext(texts.retry()), holder);
  again->setObjectName(ui::qtext("retry-" + opId));
  again->setProperty("kind", "outlined");
  // The id is enough here, so no lookup is needed; retry() reads the state of the change
  // afterwards.
  connect(again, &QPushButton::clicked, this, [this, opId] { retry(opId); });
  flow->addWidget(again);
  words->addWidget(holder, 0, Qt::AlignRight);
  line->addLayout(words, 1);
  return row;
}

// Expects a row made by makeRow() for the same operation id, as the parts found are used without a
// null test. A row that is not retryable shows the explanation and hides the holder with both
// buttons; a retryable one that cannot be renumbered shows only the retry button.
void NeedsAttentionDialog::syncRow(QWidget* row, const AttentionRow& shown) {
  setText(row->findChild<QLabel*>("rejection-title"), shown.title);
  setText(row->findChild<QLabel*>("rejection-reason"), shown.reason);
  row->findChild<QLabel*>("rejection-no-retry")->setVisible(!shown.retryable);
  row->findChild<QWidget*>("rejection-actions")->setVisible(shown.retryable);
  auto* renumber = row->findChild<QPushButton*>(ui::qtext("renumber-" + shown.opId));
  renumber->setVisible(shown.renumberable);
  renumber->setEnabled(!busy_);
  row->findChild<QPushButton*>(ui::qtext("retry-" + shown.opId))->setEnabled(!busy_);
}

void NeedsAttentionDialog::setBusy(bool busy) {
  // Set before the loop, because syncRow() reads it to enable or disable the buttons.
  busy_ = busy;
  for (const AttentionRow& row : shown_) {
    if (QWidget* widget = rows_->find(row.opId)) syncRow(widget, row);
  }
}

void NeedsAttentionDialog::say(const std::string& text) {
  messages_->show(ui::qtext(text), ui::qtext(l10n::ShellAttentionTexts::of(context_.texts()).closeButton()));
}

// Queries the books directly, so the answer does not depend on when the live view is next
// refreshed.
bool NeedsAttentionDialog::refusedNow(const std::string& opId) {
  const auto rows = app::runOnce(context_.graph.queries().sync().rejections());
  return std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.opId == opId; });
}

// The engine moves the change back and syncs; whether it went is read from
// the books afterwards, not assumed: a pass that could not reach the server
// leaves the change in the outbox.
QCoro::Task<void> NeedsAttentionDialog::retry(std::string opId) {
  // A second press during a running action is dropped.
  if (busy_) co_return;
  const QPointer<NeedsAttentionDialog> self(this);
  // The engine of the sync status is preferred over the graph's. There may be none, in which case
  // nothing is sent.
  auto engine = context_.syncStatus != nullptr ? context_.syncStatus->engine() : context_.graph.syncEngine();
  setBusy(true);
  try {
    if (engine) co_await engine->retry(opId);
    if (!self) co_return;
    setBusy(false);
    // A dialog can be closed and not yet deleted; then there is nobody to tell.
    if (!isVisible()) co_return;
    const bool refused = refusedNow(opId);
    // Asked only when the change was not refused. Without an engine it counts as waiting, and as
    // no status is passed on either, the user reads the offline text.
    const bool waiting = !refused && (!engine || context_.graph.queries().sync().waitingToSend(opId));
    say(retryMessage(context_.texts(), refused, waiting,
                     engine ? std::optional<data::sync::SyncStatus>(engine->status()) : std::nullopt));
  } catch (...) {
    if (!self) co_return;
    setBusy(false);
    ui::showError(this, context_.texts(), std::current_exception());
  }
}

// The new number is given at once, within this call; only the sending afterwards waits. When
// numbering needs the internet, the user is told and nothing is sent again.
void NeedsAttentionDialog::renumber(const data::local::SyncRejection& rejection) {
  if (busy_) return;
  data::repositories::Renumbered renumbered;
  try {
    renumbered = context_.graph.repository()->documents().renumberRefused(rejection.opId);
  } catch (const data::repositories::NeedsInternetToNumber&) {
    say(l10n::ShellAttentionTexts::of(context_.texts()).sharedNeedsInternet());
    return;
  }  // any other failure goes on to the application's error handling
  // A QCoro task starts right away and runs on when its returned object is dropped, so this plain
  // method need not await it.
  resendRenumbered(rejection, renumbered.from, renumbered.to, renumbered.resend);
}

// The arguments are taken by value because the caller's rejection and renumbered result are gone
// after the first wait.
QCoro::Task<void> NeedsAttentionDialog::resendRenumbered(data::local::SyncRejection rejection, std::string from,
                                                         std::string to, std::vector<std::string> resend) {
  const QPointer<NeedsAttentionDialog> self(this);
  auto engine = context_.syncStatus != nullptr ? context_.syncStatus->engine() : context_.graph.syncEngine();
  setBusy(true);
  try {
    if (engine) co_await engine->retryAll(resend);
  } catch (...) {
    // Unlike in retry(), a failed send does not end the method: the number has already been given,
    // so the result dialog still has to tell of it.
    if (!self) co_return;
    ui::showError(this, context_.texts(), std::current_exception());
  }
  if (!self) co_return;
  setBusy(false);
  if (!isVisible()) co_return;
  const l10n::ShellAttentionTexts& texts = context_.texts();
  std::string body = texts.newNumberBody(from, to);
  // The new number and a fresh refusal can both be true, so the refusal is added below the first
  // text and does not replace it.
  if (refusedNow(rejection.opId)) body += "\n\n" + texts.stillRefused();
  showRenumbered(rejection, body);
}

// Close rejects this dialog and Open accepts it, so the accepted handler below runs only for Open.
// The dialog deletes itself once closed.
void NeedsAttentionDialog::showRenumbered(const data::local::SyncRejection& rejection, const std::string& body) {
  const l10n::ShellAttentionTexts& texts = context_.texts();
  auto* result = new QDialog(this);
  result->setObjectName("renumber-result");
  result->setAttribute(Qt::WA_DeleteOnClose);
  result->setWindowTitle(ui::qtext(texts.newNumberGiven()));
  auto* column = new QVBoxLayout(result);
  column->setContentsMargins(24, 20, 24, 16);
  column->addWidget(ui::plainLabel(texts.newNumberGiven(), {.style = "titleLarge", .wraps = true}));
  auto* text = ui::plainLabel(body, {.style = "bodyMedium", .wraps = true});
  text->setObjectName("renumber-body");
  column->addWidget(text);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* close = new QPushButton(ui::qtext(texts.closeButton()), result);
  close->setProperty("kind", "text");
  buttons->addWidget(close);
  connect(close, &QPushButton::clicked, result, &QDialog::reject);
  // An invoice with id "42" gives "/bill/42"; any other entity is taken as a payment, giving
  // "/payment/42".
  const std::string route = (rejection.entity == "invoice" ? "/bill/" : "/payment/") + rejection.entityId;
  // A document whose page this application leaves out (a payment) is not offered to open.
  if (app::isOffered(route)) {
    auto* open = new QPushButton(ui::qtext(texts.openDocument()), result);
    open->setObjectName("renumber-open");
    buttons->addWidget(open);
    connect(open, &QPushButton::clicked, result, &QDialog::accept);
  }
  column->addLayout(buttons);
  const QPointer<NeedsAttentionDialog> self(this);
  connect(result, &QDialog::accepted, this, [self, route] {
    if (!self || !self->isVisible()) return;
    // Copied out before accept(), which closes the list: the call afterwards then needs no member
    // of a dialog that may be on its way out. The list closes first, so the page does not open
    // behind it.
    const Open open = self->open_;
    self->accept();
    if (open) open(route);
  });
  result_ = result;
  result->open();
}

// Opens without blocking and returns at once. The dialog deletes itself on closing, so the
// returned pointer is good only until then. The callback holds the context by reference, so the
// context must outlive the dialog. The parent's top-level window is used as the owner, and a null
// parent gives a dialog without one.
NeedsAttentionDialog* showNeedsAttention(app::PageContext& context, QWidget* parent) {
  auto* dialog = new NeedsAttentionDialog(context, [&context](const std::string& route) { context.router().push(route); },
                                  parent != nullptr ? parent->window() : nullptr);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
  return dialog;
}

}  // namespace tamvio::features::attention

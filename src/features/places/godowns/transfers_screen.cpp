/*
 * Lists stock transfers and opens one at a time in a dialog. Changes of the transfers, the godowns
 * or the repository, and a language change, all lead to redraw, which rebuilds the page and keeps
 * its rows in shown_. A chosen row goes by its number to open, which looks it up in shown_ and
 * starts showTransfer as a detached coroutine. That coroutine works on its own copy of the
 * transfer, waits for the dialog to close, and then shares the slip or, after a question, cancels.
 * The screen may be gone after a wait, so it is held through a QPointer.
 */
#include "features/places/godowns/transfers_screen.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/date_text.h"
#include "core/quantity.h"
#include "core/text.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/place_commands.h"
#include "data/repositories/place_reads.h"
#include "data/repositories/queries.h"
#include "features/places/godowns/may_change.h"
#include "features/places/godowns/place_rules.h"
#include "features/places/godowns/places_page.h"
#include "features/places/godowns/transfer_lines.h"
#include "features/places/godowns/transfer_slip.h"
#include "l10n/areas/places_godowns.h"
#include "ui/busy_indicator.h"
#include "ui/busy_run.h"
#include "ui/dialog_frame.h"
#include "ui/empty_state.h"
#include "ui/error_view.h"
#include "ui/floating_action_button.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/question.h"

namespace tamvio::features::godowns {

namespace {

namespace local = data::local;
namespace repo = data::repositories;
using ui::qtext;

constexpr int kTransferViewWidth = 600;  // three buttons in every language

std::vector<local::Godown> everyGodown(app::PageContext& context) {
  return app::currentOf(context.graph.views().allGodowns());
}

// "TRF-A-0001 · Main Godown → Back room".
std::string transferTitle(const l10n::PlacesGodownsTexts& texts, const std::vector<local::Godown>& godowns,
                          const local::StockTransfer& transfer) {
  // The names are looked up in the list passed in, so redraw fetches the godowns once for all its
  // rows.
  return transfer.number + " \u00b7 " + godownName(texts, godowns, transfer.fromGodownId) + " \u2192 " +
         godownName(texts, godowns, transfer.toGodownId);
}

// Asked before a cancel; true when confirmed.
QCoro::Task<bool> confirmCancel(QWidget* screen, const l10n::PlacesGodownsTexts& texts) {
  // The answer that keeps the transfer is the default one, so cancelling takes a deliberate
  // choice.
  auto asking = ui::ask(screen, {.key = "transfer-cancel-dialog",
                                 .title = qtext(texts.transferCancel()),
                                 .no = qtext(texts.filesCancel()),
                                 .yes = qtext(texts.transferCancel()),
                                 .lines = {{.text = qtext(texts.transferCancelAsk()),
                                            .name = "transfer-cancel-ask",
                                            .style = "bodyMedium"}},
                                 .noName = "transfer-cancel-keep",
                                 .yesName = "transfer-cancel-confirm",
                                 .noByDefault = true,
                                 .frameWidth = 420});
  co_return co_await std::move(asking);
}

}  // namespace

TransfersScreen::TransfersScreen(app::PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName("transfers-screen");
  const PlacesPage page = makePlacesPage(this, "transfers");
  title_ = page.title;
  // The caption stays empty here: redraw sets it, as it does the title and the add button's label,
  // so a language change needs no second place.
  manage_ = ui::pickerButton({}, "text", "transfers-manage-godowns", this);
  page.actions->addWidget(manage_);
  connect(manage_, &QPushButton::clicked, this, [this] { context_.router().push("/settings/godowns"); });

  auto* holder = new QWidget(page.content);
  // The list is the lasting page of this stack. Loading, failure and empty views are added beside
  // it by redraw and removed again at the next one.
  body_ = new QStackedLayout(holder);
  list_ = new QListWidget(holder);
  list_->setObjectName("transfers-list");
  // Qt may measure one row and use its size for the rest. This holds because each row has exactly
  // two lines and wrapping is off; a row with a third line would be cut.
  list_->setUniformItemSizes(true);
  list_->setWordWrap(false);
  list_->setTextElideMode(Qt::ElideRight);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setMinimumHeight(360);
  body_->addWidget(list_);
  page.column->addWidget(holder, 1);
  connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { open(list_->row(item)); });
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { open(list_->row(item)); });

  add_ = new ui::FloatingActionButton("+", {}, this);
  add_->setObjectName("transfers-new");
  connect(add_, &QPushButton::clicked, this, [this] { context_.router().push("/transfers/new"); });

  auto& views = context_.graph.views();
  transfers_ = views.transfers();
  const auto again = [this] { redraw(); };
  // The listenings are members so that they last as long as the screen they redraw. The repository
  // is listened to as well because the right to add a transfer is worked out from the graph in
  // redraw.
  listenings_.push_back(transfers_->changed.listen(again));
  listenings_.push_back(views.allGodowns()->changed.listen(again));
  listenings_.push_back(context_.graph.repositoryChanged.listen(again));
  // Comes last, since redraw uses the title, both buttons, the stack, the list and transfers_.
  redraw();
}

void TransfersScreen::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) redraw();
}

void TransfersScreen::redraw() {
  const l10n::PlacesGodownsTexts& texts = context_.texts();
  title_->setText(qtext(texts.transfersTitle()));
  manage_->setText(qtext(texts.manageGodowns()));
  add_->setLabel(qtext(texts.transferNew()));
  add_->setVisible(mayChange(context_.graph, "stock"));

  // Taking a widget out of the layout does not delete it. deleteLater lets a handler of the old
  // view that is still running finish first, and the null keeps the next redraw from touching it.
  if (state_ != nullptr) {
    body_->removeWidget(state_);
    state_->deleteLater();
    state_ = nullptr;
  }
  const auto& value = transfers_->value();
  const std::vector<local::Godown> godowns = everyGodown(context_);
  // The view has to be in the stack before it can be made current; adding it also gives it a
  // parent, and state_ remembers it for removal.
  const auto showState = [&](QWidget* view) {
    state_ = view;
    body_->addWidget(view);
    body_->setCurrentWidget(view);
  };
  // An error is looked at before the value, so a failure is shown even if a value is present too.
  // This return and the loading one leave shown_ and the list as they were, still matching each
  // other.
  if (value.error()) {
    showState(new ui::ErrorView(texts, value.error()));
    return;
  }
  if (!value.hasValue()) {
    auto* busy = new ui::BusyIndicator;
    busy->setObjectName("transfers-loading");
    showState(busy);
    return;
  }
  // Row n of the list is shown_[n], and open relies on that. Sorting or filtering one without the
  // other would open the wrong transfer.
  shown_ = *value.value();
  if (shown_.empty()) {
    auto* empty = new ui::EmptyState(qtext(godowns.empty() ? texts.transferNoGodowns() : texts.transferNone()),
                                     "swap_horiz");
    empty->setObjectName("transfers-empty");
    showState(empty);
    return;
  }
  const QColor tone = list_->palette().color(QPalette::Text);
  const QIcon moved = ui::glyphIcon("swap_horiz", tone);
  const QIcon blocked = ui::glyphIcon("block", tone);
  // Holds back the list's own signals while it is emptied and filled, until the end of this
  // method. The view still follows, because its model is another object.
  const QSignalBlocker quiet(list_);
  list_->clear();
  for (const repo::TransferSummary& row : shown_) {
    const local::StockTransfer& transfer = row.transfer;
    const bool cancelled = transfer.status == "cancelled";
    // The parts are collected first and joined afterwards, so an absent or empty note leaves no
    // stray dot: date and line count alone give "date · lines", a cancelled one with a note gives
    // four parts.
    std::vector<std::string> under{core::DateText::shown(transfer.transferDate), texts.transferLines(row.lineCount)};
    if (cancelled) under.push_back(texts.cancelled());
    if (transfer.note && !transfer.note->empty()) under.push_back(*transfer.note);
    const QString title = qtext(transferTitle(texts, godowns, transfer));
    const QString subtitle = qtext(core::join(under, " \u00b7 "));
    // Passing the list as parent appends the item, so no separate add is needed.
    auto* item = new QListWidgetItem(cancelled ? blocked : moved, title + QStringLiteral("\n") + subtitle, list_);
    item->setData(Qt::UserRole, qtext(transfer.id));
    // The row cuts long text at the right; the tooltip has it in full.
    item->setToolTip(title + QStringLiteral("\n") + subtitle);
  }
  body_->setCurrentWidget(list_);
}

void TransfersScreen::open(int row) {
  // Also covers -1, which the list gives for an item it does not hold.
  if (row < 0 || row >= static_cast<int>(shown_.size())) return;
  // The transfer is taken by value, so a redraw that replaces shown_ while the dialog is open does
  // not affect it.
  app::detached(showTransfer(this, context_, shown_[static_cast<std::size_t>(row)].transfer), ui::reportUnhandled);
}

QCoro::Task<void> showTransfer(QWidget* screen, app::PageContext& context, local::StockTransfer transfer) {
  const QPointer<QWidget> shown(screen);
  const std::vector<repo::TransferLineRow> lines = context.graph.queries().places().transferLines(transfer.id);
  if (!shown) co_return;
  const l10n::PlacesGodownsTexts& texts = context.texts();
  const std::vector<local::Godown> godowns = everyGodown(context);
  // Both are needed: the right to change stock, and the status "final". A cancelled transfer
  // therefore gets no cancel button.
  const bool mayCancel = mayChange(context.graph, "stock") && transfer.status == "final";
  // Made once and used for the dialog and the slip, so both carry the same wording.
  const std::vector<TransferLineText> texted = lineTexts(lines);

  auto* dialog = new QDialog(screen);
  QBoxLayout* buttons = nullptr;
  QVBoxLayout* column = ui::pickerFrame(dialog, "transfer-view", qtext(transferTitle(texts, godowns, transfer)),
                                             kTransferViewWidth, &buttons);
  // Object names count from 0: the first line is "transfer-line-0", with "-item", "-detail" and
  // "-qty" for its labels.
  int position = 0;
  for (const TransferLineText& line : texted) {
    const QString name = QStringLiteral("transfer-line-%1").arg(position++);
    auto* row = new QWidget(dialog);
    row->setObjectName(name);
    auto* across = new QHBoxLayout(row);
    across->setContentsMargins(0, 2, 0, 2);
    auto* words = new QVBoxLayout;
    auto* item = ui::plainLabel(line.item, {.style = "bodyLarge", .wraps = true}, row);
    item->setObjectName(name + "-item");
    words->addWidget(item);
    if (!line.detail.empty()) {
      auto* detail = ui::plainLabel(line.detail, {.style = "bodySmall", .tone = "muted", .wraps = true}, row);
      detail->setObjectName(name + "-detail");
      words->addWidget(detail);
    }
    across->addLayout(words, 1);
    auto* quantity = ui::plainLabel(line.quantity, {.style = "bodyMedium", .wraps = true}, row);
    quantity->setObjectName(name + "-qty");
    across->addWidget(quantity);
    column->addWidget(row);
  }
  if (transfer.note && !transfer.note->empty()) {
    auto* note = ui::plainLabel(*transfer.note, {.style = "bodyMedium", .tone = "muted", .wraps = true}, dialog);
    note->setObjectName("transfer-view-note");
    column->addWidget(note);
  }
  enum class Choice { none, cancel, slip };
  // Shared because the dialog deletes itself on closing, while the choice is read after that. It
  // starts as none, which is what remains unless the cancel or slip button sets it.
  auto choice = std::make_shared<Choice>(Choice::none);
  const auto closeWith = [dialog, choice](Choice picked) {
    *choice = picked;
    dialog->accept();
  };
  if (mayCancel) {
    auto* cancel = ui::pickerButton(qtext(texts.transferCancel()), "text", "transfer-view-cancel", dialog);
    QObject::connect(cancel, &QPushButton::clicked, dialog, [closeWith] { closeWith(Choice::cancel); });
    buttons->addWidget(cancel);
  }
  // Offered for any status and without the right to change stock, unlike the cancel button.
  auto* slip = ui::pickerButton(qtext(texts.transferSlip()), "text", "transfer-view-slip", dialog);
  QObject::connect(slip, &QPushButton::clicked, dialog, [closeWith] { closeWith(Choice::slip); });
  buttons->addWidget(slip);
  auto* done = ui::pickerButton(qtext(texts.done()), nullptr, "transfer-view-done", dialog);
  done->setDefault(true);
  // Rejecting leaves the choice at none, just as Escape does, so nothing follows.
  QObject::connect(done, &QPushButton::clicked, dialog, &QDialog::reject);
  buttons->addWidget(done);
  // The dialog and its widgets must not be used after the wait below; only the shared choice is.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  co_await ui::openUntilClosed(dialog);
  if (!shown) co_return;

  if (*choice == Choice::slip) {
    co_await shareTransferSlip(shown, context, transfer, godowns, texted);
  } else if (*choice == Choice::cancel) {
    // The order matters: the screen is checked after the question is answered, since it may have
    // closed meanwhile.
    if (!co_await confirmCancel(shown, texts) || !shown) co_return;
    try {
      // The list is not touched here; it is redrawn when the transfers view reports a change.
      context.graph.repository()->places().cancelTransfer(transfer.id);
    } catch (...) {
      if (shown) ui::showError(shown, context.texts(), std::current_exception());
    }
  }
}

}  // namespace tamvio::features::godowns

/*
 * Lists the payments of one direction and lets the user record another. The constructor opens the
 * money view and listens to it and to the repository; both lead to redraw, which refreshes the
 * record button and then shows an error, loading, the list or the empty note. MoneyLook draws the
 * rows of a model that MoneyList owns, and a press reaches the router as a payment id. recordNew
 * runs detached, so it holds the screen weakly.
 */
#include "features/payments/money_screen.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "data/session/active_business.h"
#include "features/common/payments/record_payment.h"
#include "features/payments/payments_rules.h"
#include "l10n/app_localizations.h"
#include "l10n/areas/payments.h"
#include "ui/app_bar.h"
#include "ui/async_view.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/empty_state.h"
#include "ui/icon_glyph.h"
#include "ui/look_list.h"
#include "ui/look_rows_model.h"
#include "ui/message_bar.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/shown_text.h"

namespace tamvio::features::money {

using ui::qtext;

namespace {

// Unchecked cast: the index must come from a LookRowsModel of MoneyRow, which is the model
// MoneyList sets.
const MoneyRow& moneyRowOf(const QModelIndex& index) {
  return static_cast<const ui::LookRowsModel<MoneyRow>*>(index.model())->rowAt(index);
}

// A payment's card: its party, date and mode, and the amount at the end
// (struck through when cancelled).
class MoneyLook : public ui::RowLook {
public:
  MoneyLook() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    amount_ = ui::plainLabel(QString(), {.style = "titleMedium"});
    amount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    card_ = ui::cardButton("", ui::iconLabel("payments", 24, "muted", nullptr), " ", " ", amount_);
    card_->setProperty("part", "payment-");
    title_ = card_->findChild<QLabel*>("card-title");
    subtitle_ = card_->findChild<QLabel*>("card-subtitle");
    column->addWidget(card_);
  }
  void showRow(const QModelIndex& index) override {
    const MoneyRow& row = moneyRowOf(index);
    ui::setShownText(title_, qtext(row.title));
    ui::setShownText(subtitle_, qtext(row.subtitle));
    ui::setShownText(amount_, qtext(row.amount));
    // Compared both ways, so a card that last drew a cancelled payment loses the line again for
    // the next one.
    if (amount_->font().strikeOut() != row.cancelled) {
      QFont font = amount_->font();
      font.setStrikeOut(row.cancelled);
      amount_->setFont(font);
    }
  }

private:
  QPushButton* card_;
  QLabel* title_;
  QLabel* subtitle_;
  QLabel* amount_;
};

}  // namespace

// The payments as rows of one look; a press opens the payment.
class MoneyList : public ui::LookList {
public:
  // The handler is built before model_ exists, as the base comes first; that works because it only
  // keeps this and reads model_ at a press.
  explicit MoneyList(std::function<void(const std::string& paymentId)> open)
      : ui::LookList([this, open = std::move(open)](const QModelIndex& index, const QString&) {
          open(model_.rowAt(index).key);
        }),
        model_(this) {
    addLook(0, new MoneyLook);
    setModel(&model_);
    // The gap the rows had as widgets in a column.
    setRowGap(std::max(style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, this), 0));
  }
  void show(std::vector<MoneyRow> rows) { model_.show(std::move(rows)); }
  const ui::LookRowsModel<MoneyRow>& rows() const { return model_; }

private:
  ui::LookRowsModel<MoneyRow> model_;
};

// Reduces whatever the route gave to "in" or "out", so the view's key and the later comparison
// with "in" see just these two.
MoneyScreen::MoneyScreen(app::PageContext& context, std::string direction, QWidget* parent)
    : QWidget(parent), context_(context), direction_(isIncoming(direction) ? "in" : "out") {
  setObjectName("money-screen");
  new ui::MessageBarHost(this);
  const l10n::PaymentsTexts& texts = context_.texts();
  const QString title = qtext(moneyTitle(texts, direction_));
  record_ = ui::makeButton(title, nullptr, "money-new");
  ui::setGlyphIcon(record_, "add", QPalette::HighlightedText);
  connect(record_, &QPushButton::clicked, this, [this] { recordNew(); });
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(ui::appBar(title, nullptr, record_));
  body_ = new ui::AsyncView(texts);
  body_->setObjectName("money-body");
  column->addWidget(body_, 1);

  try {
    view_ = context_.graph.views().money(direction_);
  } catch (...) {
    body_->showError(std::current_exception());
    return;
  }
  // Reached only with a view in hand, so redraw uses view_ without a null check; a failed view
  // leaves the page at its error with no listeners.
  listening_ = view_->changed.listen([this] { redraw(); });
  repositoryListening_ = context_.graph.repositoryChanged.listen([this] { redraw(); });
  redraw();
}

MoneyScreen::~MoneyScreen() = default;

QWidget* MoneyScreen::makeContent() {
  auto* content = new QWidget;
  auto* inner = new QVBoxLayout(content);
  inner->setContentsMargins(16, 8, 16, 16);
  list_ = new MoneyList([this](const std::string& id) { context_.router().push("/payment/" + id); });
  list_->setObjectName("money-list");
  inner->addWidget(list_, 1);
  empty_ = new ui::EmptyState(qtext(noMoneyText(context_.texts(), direction_)), "payments");
  empty_->setObjectName("money-empty");
  inner->addWidget(empty_, 1);
  return new ui::Narrow(content, 900);
}

bool MoneyScreen::mayRecord() const {
  const auto business = context_.graph.activeBusiness();
  return mayChangeMoney(direction_, business != nullptr && business->canWrite, context_.graph.editRights());
}

void MoneyScreen::recordNew() {
  // Asked again here because the method is public and rights may change after the button was last
  // drawn.
  if (!mayRecord()) return;
  QPointer<MoneyScreen> self(this);
  app::detached(
      [](QPointer<MoneyScreen> screen) -> QCoro::Task<void> {
        // The weak pointer is a parameter, so it lives in the coroutine's frame. It is checked
        // before the start and after the wait, as the screen may close while the dialog is open.
        // Without an id no page opens.
        if (!screen) co_return;
        QCoro::Task<std::optional<std::string>> recording =
            payments::recordPayment(screen, screen->context_, screen->direction_ == "in");
        const auto id = co_await recording;
        if (screen && id) screen->context_.router().push("/payment/" + *id);
      }(self),
      ui::reportUnhandled);
}

void MoneyScreen::redraw() {
  ui::setShown(record_, mayRecord());
  const auto& value = view_->value();
  if (value.error()) {
    content_ = nullptr;
    return body_->showError(value.error());
  }
  // A value still marked loading is not enough for the first content. Once the list is up, such a
  // value is drawn as it comes, and with no value at all the list is left as it was.
  if (!value.hasValue() || (value.loading() && content_ == nullptr)) {
    if (content_ == nullptr) body_->showLoading();
    return;
  }
  if (content_ == nullptr || body_->shown() != content_) {
    content_ = makeContent();
    body_->showData(content_);
  }
  const std::vector<MoneyRow> rows = moneyRows(context_.texts(), *value.value());
  ui::setShown(list_, !rows.empty());
  ui::setShown(empty_, rows.empty());
  list_->show(rows);
}

}  // namespace tamvio::features::money

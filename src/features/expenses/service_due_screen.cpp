/*
 * Lists the services overdue or due within a week and lets the user open the bill, mark a service
 * done or put it off. The constructor builds a live view over a query fixed to today and the last
 * day of the week, and redraw turns its state into an error, a loading sign, the list or the empty
 * words. A press on a row goes through pressed, which opens the bill or hands a day to decide.
 * decide writes to the repository and leaves the list alone, since the view's change brings the
 * redraw.
 */
#include "features/expenses/service_due_screen.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/business_date.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/money_commands.h"
#include "data/repositories/money_reads.h"
#include "data/repositories/queries.h"
#include "domain/rights/held_rights.h"
#include "l10n/areas/expenses.h"
#include "ui/async_view.h"
#include "ui/buttons.h"
#include "ui/day_picker.h"
#include "ui/empty_state.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/shown_text.h"

namespace tamvio::features::expenses {

namespace repo = data::repositories;
using ui::qtext;

namespace {

// How far ahead the list looks, and how far "In 7 days" puts a service off.
constexpr int kWeek = 7;

// The cast is unchecked: the index must belong to a model of ServiceRow, as ServiceList's does.
const ServiceRow& rowOf(const QModelIndex& index) {
  return static_cast<const ui::LookRowsModel<ServiceRow>*>(index.model())->rowAt(index);
}

// One service: who and what, when it is due (in red once overdue) and the
// bill it was sold on; under it what can be done about it.
class ServiceLook : public ui::RowLook {
public:
  // Without the right to decide about services only the bill can be opened.
  ServiceLook(const l10n::ExpensesTexts& texts, bool mayDecide) {
    setProperty("part", "service-");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(2);
    auto* top = new QHBoxLayout;
    customer_ = ui::plainLabel(std::string(), {.style = "titleSmall", .wraps = true}, this);
    customer_->setProperty("part", "service-customer-");
    due_ = ui::plainLabel(std::string(), {.style = "labelLarge"}, this);
    due_->setProperty("part", "service-due-");
    top->addWidget(customer_, 1);
    top->addWidget(due_, 0, Qt::AlignRight | Qt::AlignTop);
    column->addLayout(top);
    product_ = ui::plainLabel(std::string(), {.style = "bodyMedium", .wraps = true}, this);
    product_->setProperty("part", "service-product-");
    column->addWidget(product_);
    bill_ = ui::plainLabel(std::string(), {.style = "bodySmall", .tone = "muted", .wraps = true}, this);
    bill_->setProperty("part", "service-bill-");
    column->addWidget(bill_);
    // The actions go on to a second line where the row is narrow.
    auto* actions = new ui::FlowLayout(nullptr, 4, ui::FlowRows::toRight);
    // Makes one action and files it under its part name, which pressed compares with later. A
    // button left out for want of the right is never created, so there is nothing to hide in
    // showRow.
    const auto button = [this, actions, mayDecide](const std::string& text, const char* glyph, const char* part) {
      // Compared as a string_view so that the text counts; two const char* would compare
      // addresses.
      if (!mayDecide && std::string_view(part) != "service-open-") return;
      auto* made = ui::makeButton(qtext(text), "text", nullptr);
      made->setParent(this);
      ui::setGlyphIcon(made, glyph);
      made->setProperty("part", part);
      actions->addWidget(made);
    };
    button(texts.openDocument(), "receipt_long", "service-open-");
    button(texts.serviceLater(), "snooze", "service-later-");
    button(texts.servicePickDay(), "event", "service-day-");
    button(texts.done(), "done", "service-done-");
    column->addLayout(actions);
  }
  void showRow(const QModelIndex& index) override {
    const ServiceRow& row = rowOf(index);
    ui::setShownText(customer_, qtext(row.customer));
    ui::setShownText(product_, qtext(row.product));
    ui::setShownText(due_, qtext(row.due));
    ui::setShownText(bill_, qtext(row.bill));
    // An empty tone takes the red away again when the look moves from an overdue row to one that
    // is not. The tone is set just on a difference, so rows alike do not restyle the label.
    const char* tone = row.overdue ? "error" : "";
    if (due_->property("tone").toString() != QLatin1String(tone)) ui::setTone(due_, tone);
  }

private:
  QLabel* customer_;
  QLabel* product_;
  QLabel* due_;
  QLabel* bill_;
};

}  // namespace

ServiceList::ServiceList(const l10n::ExpensesTexts& texts, bool mayDecide, Press press, QWidget* parent)
    : ui::LookList(std::move(press), parent), model_(this) {
  setObjectName("service-list");
  setFrameShape(QFrame::NoFrame);
  setRowGap(8);
  // Registered under 0, the kind a ServiceRow has by default, so the one look draws all rows.
  addLook(0, new ServiceLook(texts, mayDecide));
  setModel(&model_);
}

// The list's model needs rows with a kind, so each plain line is copied into the ServiceLine part
// of a new row and its kind stays 0.
void ServiceList::show(const std::vector<ServiceLine>& lines) {
  std::vector<ServiceRow> rows;
  rows.reserve(lines.size());
  for (const ServiceLine& line : lines) {
    ServiceRow row;
    static_cast<ServiceLine&>(row) = line;
    rows.push_back(std::move(row));
  }
  model_.show(std::move(rows));
}

// today_ is worked out once and serves the query, the overdue marks and the days put off alike, so
// they agree for as long as the page is open.
ServiceDueScreen::ServiceDueScreen(app::PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context), today_(core::BusinessDate::today(context.clock)) {
  setObjectName("service-due-screen");
  new ui::MessageBarHost(this);
  const l10n::ExpensesTexts& texts = context_.texts();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 0);
  column->addWidget(
      ui::plainLabel(texts.serviceDueTitle(), {.style = "titleLarge", .wraps = true, .name = "service-due-title"}));
  column->addWidget(ui::plainLabel(texts.serviceDueHint(),
                                   {.style = "bodyMedium", .tone = "muted", .wraps = true, .name = "service-due-hint"}));
  body_ = new ui::AsyncView(texts);
  body_->setObjectName("service-due-body");
  column->addWidget(body_, 1);
  body_->showLoading();
  // The view keeps the query function, so it gets copies of the two days and does not reach back
  // into the page. With today "2026-04-12" the last day is "2026-04-19".
  const std::string today = today_;
  const std::string lastDue = daysAfter(today_, kWeek);
  try {
    repo::Queries& queries = context_.graph.queries();
    due_ = std::make_shared<app::LiveView<std::vector<repo::ServiceDue>>>(
        [&queries, today, lastDue] { return queries.money().serviceDue(today, lastDue); });
    listening_ = due_->changed.listen([this] { redraw(); });
  } catch (...) {
    body_->showError(std::current_exception());
    // Leaves with the error shown: without a view there is nothing for redraw to read.
    return;
  }
  redraw();
}

ServiceDueScreen::~ServiceDueScreen() = default;

QWidget* ServiceDueScreen::makeContent() {
  const l10n::ExpensesTexts& texts = context_.texts();
  content_ = new QWidget;
  auto* inside = new QVBoxLayout(content_);
  inside->setContentsMargins(0, 0, 0, 0);
  // Either right is enough to decide about a service; with neither, the rows offer just the bill.
  const bool mayDecide = domain::rights::holdsAnyRight(context_.graph.editRights(), {"billing", "collection"});
  // The row is looked up from the index at the time of the press, so it is the one the model holds
  // then.
  list_ = new ServiceList(texts, mayDecide, [this](const QModelIndex& index, const QString& part) {
    pressed(rowOf(index), part);
  });
  inside->addWidget(list_, 1);
  empty_ = new ui::EmptyState(qtext(texts.serviceNone()), "build");
  empty_->setObjectName("service-empty");
  inside->addWidget(empty_, 1);
  return new ui::Narrow(content_, 760);
}

// Reads due_ without a check, as it runs after the constructor has set it: once directly, then
// from its changes.
void ServiceDueScreen::redraw() {
  const auto& value = due_->value();
  if (value.error()) {
    // Forgetting the content makes the next data build it afresh, after the error view has taken
    // its place.
    content_ = nullptr;
    return body_->showError(value.error());
  }
  if (!value.hasValue()) {
    // Content already shown stays while the view has no value; the loading sign is for the time
    // before the first rows.
    if (!content_) body_->showLoading();
    return;
  }
  if (!content_) body_->showData(makeContent());
  const auto& due = *value.value();
  // serviceLines receives a copy of the vector, so its sorting leaves the view's own value as it
  // was.
  list_->show(serviceLines(context_.texts(), due, today_));
  list_->setVisible(!due.empty());
  empty_->setVisible(due.empty());
}

// Acts on the part that was pressed. A press on the row itself arrives as "service-" and opens the
// bill, like its button; an unknown part does nothing.
void ServiceDueScreen::pressed(const ServiceRow& row, const QString& part) {
  // A copy, because row refers into the model, whose rows may be replaced before the picker
  // answers.
  const std::string lineId = row.key;
  if (part == "service-open-" || part == "service-") {
    context_.router().push("/bill/" + row.billId);
  } else if (part == "service-done-") {
    decide(lineId, today_, std::nullopt);
  } else if (part == "service-later-") {
    // Counted from today, not from the due day: due "2026-04-01" and put off on "2026-04-12", it
    // comes back on "2026-04-19".
    decide(lineId, std::nullopt, daysAfter(today_, kWeek));
  } else if (part == "service-day-") {
    // The picker answers later, when the page may be closed; the QPointer is null by then and the
    // chosen day is dropped.
    QPointer<ServiceDueScreen> self(this);
    // The days handed over run from tomorrow to 3650 days after today_, since putting a service
    // off to today would change nothing.
    ui::pickDay(
        list_, context_.texts().localeName(), daysAfter(today_, 1), daysAfter(today_, 1), daysAfter(today_, 3650),
        [self, lineId](const std::string& day) {
          if (self) self->decide(lineId, std::nullopt, day);
        },
        "service-day-picker");
  }
}

// The callers here give exactly one of the two days: doneOn to finish the service, until to put it
// off. A failure is shown as a message and the row stays, as no row is taken out here.
void ServiceDueScreen::decide(const std::string& lineId, std::optional<std::string> doneOn,
                              std::optional<std::string> until) {
  try {
    context_.graph.repository()->money().serviceReminder(lineId, doneOn, until);
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
  }
}

}  // namespace tamvio::features::expenses

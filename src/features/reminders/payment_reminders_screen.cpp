/*
 * Draws the customers who owe and lets the user copy or send each one a reminder. Changes of the
 * ageing and of the parties lead to redraw(), which keeps the chosen rows in owing_ and gives the
 * model their finished texts. A press comes back with a party id, and copyText() or send() looks
 * that id up in owing_, so a message carries the figures last drawn. A change of repository runs
 * watch() again, which replaces the views.
 */
#include "features/reminders/payment_reminders_screen.h"

#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "core/business_date.h"
#include "core/money.h"
#include "features/reminders/owing_feed.h"
#include "features/reminders/reminders_rules.h"
#include "l10n/areas/reminders.h"
#include "platform/platform_services.h"
#include "platform/preferences.h"
#include "ui/async_view.h"
#include "ui/buttons.h"
#include "ui/card.h"
#include "ui/empty_state.h"
#include "ui/icon_glyph.h"
#include "ui/look_list.h"
#include "ui/look_rows_model.h"
#include "ui/message_bar.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/shown_text.h"

namespace tamvio::features::reminders {

namespace repo = data::repositories;
using ui::qtext;

// One customer's row as drawn: every text worked out before it is shown.
struct ReminderLine {
  // Stays 0, the number makeList() adds the one look under.
  int kind = 0;
  std::string key;  // the party id
  std::string name;
  std::string owed;
  std::string overdue;  // empty: nothing overdue
  std::string detail;
  std::string copyTip;
  std::string sendLabel;

  bool operator==(const ReminderLine&) const = default;
};

// Adds the texts other code reads from a row: the bare name, and one spoken line for screen
// readers. Other roles go to the base.
class RemindersModel : public ui::LookRowsModel<ReminderLine> {
public:
  using LookRowsModel::LookRowsModel;
  QVariant data(const QModelIndex& index, int role) const override {
    // A view may still ask with an index from before the rows shrank.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ReminderLine& line = rowAt(index);
    if (role == Qt::DisplayRole) return qtext(line.name);
    if (role == Qt::AccessibleTextRole) {
      // The overdue part brings its own comma, so a row with nothing overdue reads as name, owed,
      // detail without a gap.
      return qtext(line.name + ", " + line.owed + (line.overdue.empty() ? "" : ", " + line.overdue) + ", " +
                   line.detail);
    }
    return LookRowsModel::data(index, role);
  }
};

namespace {

// A customer's card: the name and what they owe, the detail line, then what
// of it is overdue and the copy and send buttons.
class ReminderLook : public ui::RowLook {
public:
  // Builds the card with empty texts; showRow() fills them in. makeList() adds one such look for
  // the whole list, so nothing about a single customer may be fixed here.
  ReminderLook() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new ui::Card;
    outer->addWidget(card);
    QVBoxLayout* column = card->content();
    column->setSpacing(4);
    auto* top = new QHBoxLayout;
    name_ = ui::plainLabel(QString(), {.style = "titleSmall", .wraps = true}, this);
    owed_ = ui::plainLabel(QString(), {.style = "titleMedium"}, this);
    owed_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The stretch gives the name the spare width, and a long name wraps instead of pushing the
    // amount out.
    top->addWidget(name_, 1);
    top->addWidget(owed_, 0, Qt::AlignTop);
    column->addLayout(top);
    detail_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted", .wraps = true}, this);
    column->addWidget(detail_);
    // What is overdue on the left, the actions on the right: the name and
    // the detail keep the card's whole width, however narrow.
    auto* bottom = new QHBoxLayout;
    overdue_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "negative"}, this);
    // The label keeps its stretch when its text is empty, so the buttons stay at the right on rows
    // with nothing overdue.
    bottom->addWidget(overdue_, 1);
    copy_ = ui::iconButton("content_copy", "");
    send_ = ui::makeButton(QString(), "outlined", "");
    ui::setGlyphIcon(send_, "send");
    bottom->addWidget(copy_);
    bottom->addWidget(send_);
    column->addLayout(bottom);
    // The list ends each part's name with the row's key, the party id.
    setProperty("part", "reminder-");
    name_->setProperty("part", "reminder-name-");
    detail_->setProperty("part", "reminder-detail-");
    owed_->setProperty("part", "reminder-owed-");
    overdue_->setProperty("part", "reminder-overdue-");
    copy_->setProperty("part", "reminder-copy-");
    send_->setProperty("part", "reminder-send-");
  }

  // Sets every text each time, empty ones too, as the same widgets serve one row after another and
  // would otherwise show the previous customer's. The cast relies on makeList() giving the list a
  // RemindersModel and no other.
  void showRow(const QModelIndex& index) override {
    const ReminderLine& row = static_cast<const RemindersModel*>(index.model())->rowAt(index);
    ui::setShownText(name_, qtext(row.name));
    ui::setShownText(detail_, qtext(row.detail));
    ui::setShownText(owed_, qtext(row.owed));
    ui::setShownText(overdue_, qtext(row.overdue));
    ui::setShownTip(copy_, qtext(row.copyTip));
    // Comes after the tip, which it copies: the button has only an icon, so this is the name a
    // screen reader speaks. It is set only when it differs.
    if (copy_->accessibleName() != copy_->toolTip()) copy_->setAccessibleName(copy_->toolTip());
    ui::setShownText(send_, qtext(row.sendLabel));
  }

private:
  QLabel* name_;
  QLabel* detail_;
  QLabel* owed_;
  QLabel* overdue_;
  QPushButton* copy_;
  QPushButton* send_;
};

}  // namespace

// The day is read once, so the ageing, the detail lines and the noted reminders of this page all
// count from the same date.
PaymentRemindersScreen::PaymentRemindersScreen(app::PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context), today_(core::BusinessDate::today(context.clock)),
      model_(std::make_unique<RemindersModel>()) {
  setObjectName("reminders-screen");
  new ui::MessageBarHost(this);
  const l10n::RemindersTexts& texts = context_.texts();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 0);
  auto* head = new QWidget;
  auto* headColumn = new QVBoxLayout(head);
  headColumn->setContentsMargins(0, 0, 0, 0);
  headColumn->addWidget(
      ui::plainLabel(texts.paymentReminders(), {.style = "titleLarge", .wraps = true, .name = "reminders-title"}));
  headColumn->addWidget(ui::plainLabel(texts.remindersHint(),
                                       {.style = "bodySmall", .tone = "muted", .wraps = true, .name = "reminders-hint"}));
  column->addWidget(new ui::Narrow(head));
  body_ = new ui::AsyncView(texts);
  body_->setObjectName("reminders-body");
  column->addWidget(body_, 1);
  // A change of repository makes the views anew; the first ones come from the direct call below.
  repositoryListening_ = context_.graph.repositoryChanged.listen([this] { watch(); });
  watch();
}

// The list lets go of the model before the model goes with the screen.
PaymentRemindersScreen::~PaymentRemindersScreen() {
  if (list_) list_->setModel(nullptr);
}

// Makes the live views and listens to them. It also runs after a change of repository, when
// assigning the members lets go of the former views and listenings. The query asks the graph for
// its database when it runs, so it holds none from before, and it copies the day rather than
// reaching into the screen.
void PaymentRemindersScreen::watch() {
  auto& graph = context_.graph;
  const std::string today = today_;
  // Worked out again after the commit's caller has shown its reply, not inside the commit: the
  // ageing reads the whole ledger.
  ageing_ = std::make_shared<app::LiveView<std::vector<repo::AgeingRow>>>(
      [&graph, today] { return owingOn(graph.database(), today); }, std::vector<app::Notice*>{},
      repo::Pacing{.later = graph.later()});
  ageingListening_ = ageing_->changed.listen([this] { redraw(); });
  try {
    // The business is read only when a message is built, so it needs no listening and no redraw.
    business_ = graph.views().business();
    parties_ = graph.views().parties("");
    partiesListening_ = parties_->changed.listen([this] { redraw(); });
  } catch (...) {
    // When either view cannot be had, both are dropped with the listening, so that none from a
    // former repository stays beside the new ageing.
    business_.reset();
    parties_.reset();
    partiesListening_ = {};
  }
  // Draws what is already there, or the loading state, without waiting for the first change.
  redraw();
}

// Builds the list and the note for an empty list in one column; redraw() shows one of the two. It
// sets list_ itself, while content_ is left to the caller.
QWidget* PaymentRemindersScreen::makeList() {
  const l10n::RemindersTexts& texts = context_.texts();
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  // The part arrives as the property set in ReminderLook, without the id, so the names compared
  // here must match those exactly. Presses on other parts do nothing.
  list_ = new ui::LookList([this](const QModelIndex& index, const QString& part) {
    const std::string id = model_->rowAt(index).key;  // a copy: the press may change the rows
    if (part == "reminder-copy-") copyText(id);
    if (part == "reminder-send-") send(id);
  });
  list_->setObjectName("reminders-list");
  list_->setAccessibleName(qtext(texts.paymentReminders()));
  list_->addLook(0, new ReminderLook);
  list_->setModel(model_.get());
  column->addWidget(list_, 1);
  auto* empty = new ui::EmptyState(qtext(texts.nobodyOwes()), "check_circle");
  empty->setObjectName("reminders-empty");
  column->addWidget(empty, 1);
  return new ui::Narrow(content);
}

// Shows an error first, then loading, then the rows. It may run at any time and any number of
// times; the list is built once and afterwards only its rows change.
void PaymentRemindersScreen::redraw() {
  const auto& value = ageing_->value();
  // An error of the ageing goes before one of the parties, and either is enough to replace the
  // list.
  const std::exception_ptr failed = value.error() ? value.error() : parties_ ? parties_->value().error() : nullptr;
  if (failed) {
    // Cleared so that the next good value builds a new list instead of filling one that is no
    // longer shown.
    content_ = nullptr;
    list_ = nullptr;
    body_->showError(failed);
    return;
  }
  if (!value.hasValue() || app::valueNow(parties_) == nullptr) {
    // A list already made stays in place while a value is missing, so a reload does not flash the
    // loading state.
    if (content_ == nullptr) body_->showLoading();
    return;
  }
  // Also true when the body shows something other than our list. The old list then gives up the
  // model before the new one takes it.
  if (content_ == nullptr || body_->shown() != content_) {
    if (list_) list_->setModel(nullptr);
    content_ = makeList();
    body_->showData(content_);
  }
  // Kept as a member because messages are built from it later. Replacing it ends every pointer
  // that owing() gave out.
  owing_ = whoOwes(*value.value(), remindable(*app::valueNow(parties_)));
  const l10n::RemindersTexts& texts = context_.texts();
  std::vector<ReminderLine> lines;
  lines.reserve(owing_.size());
  for (const repo::AgeingRow& row : owing_) {
    ReminderLine line;
    line.key = row.id;
    line.name = row.name;
    line.owed = core::Money(row.balancePaise).format();
    if (row.overduePaise > 0) line.overdue = texts.overdueAmount(core::Money(row.overduePaise).format());
    // The preferences hold the day of the last reminder under the party's key; without one the
    // line says never reminded.
    line.detail = detailLine(texts, row, today_, context_.preferences.value(remindedKey(row.id)));
    line.copyTip = texts.copyText();
    line.sendLabel = texts.send();
    lines.push_back(std::move(line));
  }
  model_->show(std::move(lines));
  const bool none = owing_.empty();
  ui::setShown(list_, !none);
  // Found by its object name, which must stay the one makeList() sets.
  ui::setShown(content_->findChild<ui::EmptyState*>("reminders-empty"), none);
}

std::vector<std::string> PaymentRemindersScreen::shownIds() const {
  std::vector<std::string> ids;
  for (const ReminderLine& line : model_->rows()) ids.push_back(line.key);
  return ids;
}

// Null when the customer is no longer listed, for example after paying in full. The pointer leads
// into owing_ and holds only until the next redraw().
const repo::AgeingRow* PaymentRemindersScreen::owing(const std::string& partyId) const {
  const auto found =
      std::find_if(owing_.begin(), owing_.end(), [&](const repo::AgeingRow& row) { return row.id == partyId; });
  return found == owing_.end() ? nullptr : &*found;
}

std::string PaymentRemindersScreen::messageFor(const repo::AgeingRow& row) {
  Shop shop;
  // Three things are checked: that there is a view, that it has loaded, and that its value, itself
  // optional, holds a business. Failing any, the shop has an empty name and no UPI id.
  if (business_ && business_->value().hasValue() && *business_->value().value()) {
    const data::local::BusinessData& business = **business_->value().value();
    shop.name = business.name;
    shop.upiId = business.upiId;
  }
  return reminderMessage(context_.texts(), row, shop);
}

// Copying does not note the day; only send() does.
void PaymentRemindersScreen::copyText(const std::string& partyId) {
  const repo::AgeingRow* row = owing(partyId);
  if (row == nullptr) return;
  QApplication::clipboard()->setText(qtext(messageFor(*row)));
  const l10n::RemindersTexts& texts = context_.texts();
  ui::showMessage(this, texts, qtext(texts.copied()));
}

// Notes the day only when the link was opened, so a failed attempt leaves the last reminder as it
// was. The row is not used after redraw(), which replaces it.
void PaymentRemindersScreen::send(const std::string& partyId) {
  const repo::AgeingRow* row = owing(partyId);
  if (row == nullptr) return;
  const std::string link = whatsAppLink(messageFor(*row));
  // whatsAppLink() has already percent-encoded the text, so the link is parsed as encoded, and
  // strictly, without repairs.
  if (!context_.services.openUrl(QUrl::fromEncoded(QByteArray::fromStdString(link), QUrl::StrictMode))) return;
  // Noted on this computer only: it says who was asked from here, not a record of the books.
  context_.preferences.setValue(remindedKey(partyId), today_);
  // The page does not listen to the preferences, so the new date is drawn by hand.
  redraw();
}

}  // namespace tamvio::features::reminders

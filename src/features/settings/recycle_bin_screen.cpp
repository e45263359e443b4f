/*
 * Shows deleted records in one list and restores or opens them. Five live views feed the list:
 * each change runs fill(), which builds all rows anew from the views and the user's rights and
 * hands them to the model, while a change of repository makes the views themselves again through
 * watch(). The delegate paints the rows and reports clicks on the restore button by row number. A
 * restore does not touch the list itself; the row goes when the views report the change. Row
 * numbers therefore hold only until the next fill().
 */
#include "features/settings/recycle_bin_screen.h"

#include <algorithm>

#include <QtCore/QDateTime>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QVBoxLayout>

#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/route_table.h"
#include "app/router/router.h"
#include "core/date_text.h"
#include "core/money.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/money_commands.h"
#include "data/repositories/money_reads.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/queries.h"
#include "data/repositories/staff_reads.h"
#include "features/settings/bin_rules.h"
#include "features/settings/settings_parts.h"
#include "l10n/areas/settings.h"
#include "l10n/date_texts.h"
#include "ui/business_time.h"
#include "ui/empty_state.h"
#include "ui/message_bar.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::settings {

using ui::qtext;

namespace {

// Returns a reference, so the fallback is a static empty vector that outlives the call. A view
// that is not set or has no value reads as an empty list.
template <typename T>
const std::vector<T>& listOf(const std::shared_ptr<app::LiveView<std::vector<T>>>& view) {
  static const std::vector<T> nothing;
  return view && view->value().hasValue() ? *view->value().value() : nothing;
}

// The restore button's place inside a row.
QRect restoreRect(const QRect& row, const QFontMetrics& metrics, const QString& text) {
  // Both painting and hit testing use this, so the drawn button and the clickable area stay the
  // same. A text 60 wide gives a button 92 wide that starts 100 left of the row's right edge.
  const int width = metrics.horizontalAdvance(text) + 32;
  return QRect(row.right() - width - 8, row.center().y() - 18, width, 36);
}

// Draws the rows as cards: headings in the title style, entries with their
// lines and, where the device may write, the restore button at the end.
class BinDelegate : public QStyledItemDelegate {
public:
  BinDelegate(QString restore, std::function<void(int)> restored, QObject* parent)
      : QStyledItemDelegate(parent), restore_(std::move(restore)), restored_(std::move(restored)) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QFontMetrics metrics(option.font);
    const auto kind = static_cast<BinRow::Kind>(index.data(BinModel::kindRole).toInt());
    // As narrow as can be: the list stretches every row to its width.
    if (kind == BinRow::Kind::heading) return {1, metrics.height() * 2 + 8};
    // Must match the line step in paint(). With a font height of 16, three lines need 3 * 18 + 20
    // = 74, while one line gives 38 and is raised to 56, which leaves room for the 36 high button.
    const int lines = index.data(BinModel::linesRole).toInt();
    return {1, std::max(56, lines * (metrics.height() + 2) + 20)};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    const QPalette& palette = option.palette;
    const auto kind = static_cast<BinRow::Kind>(index.data(BinModel::kindRole).toInt());
    const QString title = index.data(Qt::DisplayRole).toString();
    QFont font = option.font;
    if (kind == BinRow::Kind::heading) {
      font.setBold(true);
      painter->setFont(font);
      painter->setPen(palette.color(QPalette::WindowText));
      painter->drawText(option.rect.adjusted(4, 0, -4, -4), Qt::AlignLeft | Qt::AlignBottom, title);
      painter->restore();
      return;
    }
    // The 3 pixels taken off above and below make the gap between cards. editorEvent() takes off
    // the same amount before it looks for the button.
    const QRect card = option.rect.adjusted(0, 3, 0, -3);
    painter->setRenderHint(QPainter::Antialiasing);
    const bool focused = (option.state & QStyle::State_HasFocus) || (option.state & QStyle::State_Selected);
    painter->setPen(QPen(focused ? palette.color(QPalette::Highlight) : palette.color(QPalette::Mid),
                         focused ? 2 : 1));
    painter->setBrush(palette.color(QPalette::Base));
    painter->drawRoundedRect(card, 10, 10);
    const bool restorable = index.data(BinModel::restorableRole).toBool();
    const QFontMetrics metrics(font);
    const QRect button = restoreRect(card, metrics, restore_);
    // The texts end before the button when there is one, so a long title is cut short and does not
    // run under it.
    const int right = restorable ? button.left() - 8 : card.right() - 12;
    int y = card.top() + 10;
    // Draws one line and moves y down for the next. The step uses the regular font's height, as
    // sizeHint() does, but the text is shortened with the metrics of the font it is drawn in,
    // because bold text is wider.
    const auto line = [&](const QString& text, bool bold, QPalette::ColorRole role) {
      QFont lineFont = font;
      lineFont.setBold(bold);
      painter->setFont(lineFont);
      painter->setPen(palette.color(role));
      const QRect area(card.left() + 12, y, right - card.left() - 12, metrics.height());
      painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(lineFont).elidedText(text, Qt::ElideRight, area.width()));
      y += metrics.height() + 2;
    };
    line(title, true, QPalette::Text);
    // An empty line takes no space, in agreement with the count that linesRole gives to
    // sizeHint().
    if (const QString second = index.data(BinModel::lineRole).toString(); !second.isEmpty()) {
      line(second, false, QPalette::PlaceholderText);
    }
    if (const QString third = index.data(BinModel::lastLineRole).toString(); !third.isEmpty()) {
      line(third, false, QPalette::PlaceholderText);
    }
    if (restorable) {
      painter->setFont(font);
      painter->setPen(QPen(palette.color(QPalette::Highlight), 1));
      painter->setBrush(Qt::NoBrush);
      painter->drawRoundedRect(button, 18, 18);
      painter->setPen(palette.color(QPalette::Highlight));
      painter->drawText(button, Qt::AlignCenter, restore_);
    }
    painter->restore();
  }

  bool editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    // Returning false leaves the event to the view, so a release outside the button can still
    // activate the row and open it.
    if (event->type() != QEvent::MouseButtonRelease || !index.data(BinModel::restorableRole).toBool()) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QRect button = restoreRect(option.rect.adjusted(0, 3, 0, -3), QFontMetrics(option.font), restore_);
    if (!button.contains(mouse->position().toPoint())) return false;
    // The button is only painted, not a widget, so the click is passed on here by row number.
    // Returning true marks the release as handled, so that it does not open the row too.
    restored_(index.row());
    return true;
  }

private:
  QString restore_;
  std::function<void(int)> restored_;
};

// The local day of a moment as the interface's medium date ("Tue, Mar 5"),
// each day formatted once: the bin's thousands of bills, last binned first,
// fall on a few hundred days, and ICU takes microseconds for each text.
class MediumDates {
public:
  // Keeps a reference only, so the date texts must outlive this object.
  explicit MediumDates(const l10n::DateTexts& dates) : dates_(dates) {}

  // The returned reference is to the single cached text and changes with the next call for another
  // day, so use or copy it at once.
  const std::string& of(core::Moment moment) {
    const qint64 millis = core::toMillis(moment);
    // The range includes its start and excludes its end. It begins as 0 to 0, which holds no
    // moment, so the first call always formats.
    if (millis >= from_ && millis < to_) return text_;
    const QDateTime at = ui::businessDateTime(millis);
    const QDate day = at.date();
    // The business day's bounds.
    from_ = QDateTime(day, QTime(0, 0), at.timeZone()).toMSecsSinceEpoch();
    // The end is the next day's midnight in the same time zone, not 24 hours after the start,
    // because a day on which the clock changes is shorter or longer.
    to_ = QDateTime(day.addDays(1), QTime(0, 0), at.timeZone()).toMSecsSinceEpoch();
    if (millis < from_ || millis >= to_) from_ = to_ = millis;  // a day the clock skips into: no reuse
    const std::chrono::year_month_day date{std::chrono::year{day.year()},
                                           std::chrono::month{static_cast<unsigned>(day.month())},
                                           std::chrono::day{static_cast<unsigned>(day.day())}};
    text_ = dates_.format(l10n::DatePattern::weekday, date) + ", " + dates_.format(l10n::DatePattern::monthDay, date);
    return text_;
  }

private:
  const l10n::DateTexts& dates_;
  qint64 from_ = 0;
  qint64 to_ = 0;
  std::string text_;
};

// The kind is left at its default, which is heading.
BinRow headingRow(std::string title) {
  BinRow row;
  row.title = std::move(title);
  return row;
}

}  // namespace

void BinModel::setRows(std::vector<BinRow> rows, bool restorable) {
  // Equal rows send no signal, so the view keeps its layout, scroll place and current row when a
  // refresh brings nothing new.
  if (restorable == restorable_ && rows == rows_) return;
  if (restorable == restorable_ && rows.size() + 1 == rows_.size()) {
    // Finds the one row that is gone. With H, A, B, C shown and H, A, C given, the first
    // difference is at B, and what follows B equals the rest of the new rows. If the last row
    // went, the search reaches the end of the new rows and points at that last row. Restoring the
    // only entry of a section takes its heading along, which is two rows, and so resets the model.
    const auto differs = std::mismatch(rows.begin(), rows.end(), rows_.begin());
    const auto removed = differs.second;
    if (std::equal(differs.first, rows.end(), std::next(removed))) {
      // The position is taken before the erase, which makes the iterator invalid.
      const int at = static_cast<int>(removed - rows_.begin());
      beginRemoveRows({}, at, at);
      rows_.erase(removed);
      endRemoveRows();
      return;
    }
  }
  beginResetModel();
  rows_ = std::move(rows);
  restorable_ = restorable;
  endResetModel();
}

int BinModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: a valid parent is a row, and rows have no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant BinModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const BinRow& entry = row(index.row());
  switch (role) {
    case Qt::DisplayRole: return qtext(entry.title);
    case Qt::AccessibleTextRole: return qtext(entry.title + ". " + entry.line);
    case kindRole: return static_cast<int>(entry.kind);
    case lineRole: return qtext(entry.line);
    case lastLineRole: return qtext(entry.lastLine);
    // Joins the device's permission with the row's kind. The delegate and restoreRow() both ask
    // this role, so the rule stands in one place.
    case restorableRole: return restorable_ && entry.kind != BinRow::Kind::heading;
    case linesRole: return 1 + (entry.line.empty() ? 0 : 1) + (entry.lastLine.empty() ? 0 : 1);
    default: return {};
  }
}

Qt::ItemFlags BinModel::flags(const QModelIndex& index) const {
  // Without flags a heading can be neither selected nor activated, and moving with the keyboard
  // passes over it.
  if (!index.isValid() || row(index.row()).kind == BinRow::Kind::heading) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

RecycleBinScreen::RecycleBinScreen(app::PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName("recycle-bin-screen");
  const l10n::SettingsTexts& texts = context_.texts();
  new ui::MessageBarHost(this);
  auto* column = new QVBoxLayout(this);
  auto* title = ui::plainLabel(texts.binTitle(), {.style = "titleLarge", .wraps = true});
  title->setObjectName("page-title");
  column->addWidget(title);
  full_ = new QWidget;
  auto* rows = new QVBoxLayout(full_);
  rows->setContentsMargins(0, 0, 0, 0);
  auto* hint = ui::plainLabel(texts.binHint(), {.style = "bodySmall", .tone = "muted", .wraps = true});
  hint->setObjectName("bin-hint");
  rows->addWidget(hint);
  model_ = new BinModel(this);
  list_ = new QListView;
  list_->setObjectName("bin-list");
  list_->setModel(model_);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Lays the rows out again when the list changes size, so they follow the new width.
  list_->setResizeMode(QListView::Adjust);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // A view does not own its delegate, so the list is also given as the parent that deletes it.
  list_->setItemDelegate(new BinDelegate(qtext(texts.binRestore()), [this](int row) { restoreRow(row); }, list_));
  list_->setAccessibleName(qtext(texts.binTitle()));
  // Lets eventFilter() see Ctrl+R before the list handles the key.
  list_->installEventFilter(this);
  connect(list_, &QListView::activated, this, [this](const QModelIndex& index) { openRow(index.row()); });
  rows->addWidget(list_, 1);
  column->addWidget(new ui::Narrow(full_), 1);
  empty_ = new ui::EmptyState(qtext(texts.binEmpty()), "delete_outline");
  empty_->setObjectName("bin-empty");
  column->addWidget(empty_, 1);
  repositoryListening_ = context_.graph.repositoryChanged.listen([this] { watch(); });
  // The rights and the grid are the session's: they change without a new repository.
  rightsListening_ = context_.graph.session().changed.listen([this] { fill(); });
  businessListening_ = context_.graph.businessChanged.listen([this] { fill(); });
  // Comes last because it ends in fill(), which uses the model, the list and both panels made
  // above.
  watch();
}

RecycleBinScreen::~RecycleBinScreen() = default;

void RecycleBinScreen::watch() {
  // The listenings on the former views go first, before those views are replaced below.
  listenings_.clear();
  auto& graph = context_.graph;
  // Subscribes to a view and passes it through, so each view below is stored and listened to in
  // one step.
  const auto follow = [this](auto view) {
    listenings_.push_back(view->changed.listen([this] { fill(); }));
    return view;
  };
  using Bills = app::LiveView<std::vector<data::repositories::BinnedBill>>;
  using Payments = app::LiveView<std::vector<data::repositories::PaymentSummary>>;
  payments_ = follow(std::make_shared<Payments>([&graph] { return graph.queries().money().deletedPayments(); }));
  bills_ = follow(std::make_shared<Bills>([&graph] { return graph.queries().documents().deletedBills(); }));
  items_ = follow(std::make_shared<app::LiveView<std::vector<data::local::Item>>>(
      [&graph] { return graph.queries().items().deletedItems(); }));
  parties_ = follow(std::make_shared<app::LiveView<std::vector<data::local::Party>>>(
      [&graph] { return graph.queries().parties().deletedParties(); }));
  staff_ = follow(std::make_shared<app::LiveView<std::vector<data::local::StaffMember>>>(
      [&graph] { return graph.queries().staff().deletedStaff(); }));
  // The listeners only report later changes, so what the views hold now is shown here.
  fill();
}

std::vector<BinRow> RecycleBinScreen::rows() {
  const l10n::SettingsTexts& texts = context_.texts();
  if (!dates_ || datesLocale_ != texts.localeName()) {
    dates_.emplace(texts.localeName());
    datesLocale_ = texts.localeName();
  }
  // Refers to the date texts, so it is made after they may have been replaced, and it lives for
  // this call only.
  MediumDates days(*dates_);
  const std::vector<std::string> rights = context_.graph.rights();
  const auto& grid = context_.graph.baseGrid();
  std::vector<BinRow> made;
  // One right decides for all payments, so the heading can be added at once. For bills the right
  // is asked bill by bill below.
  if (binShowsPayments(rights, grid) && !listOf(payments_).empty()) {
    made.reserve(listOf(payments_).size() + 1);
    made.push_back(headingRow(texts.binMoney()));
    for (const auto& summary : listOf(payments_)) {
      const data::local::Payment& payment = summary.payment;
      BinRow row;
      row.kind = BinRow::Kind::payment;
      row.title = payment.direction == "in" ? texts.moneyIn() : texts.moneyOut();
      if (payment.receiptNumber && !payment.receiptNumber->empty()) row.title += " · " + *payment.receiptNumber;
      row.title += " · " + summary.partyName.value_or(texts.walkIn());
      row.line = core::DateText::shown(payment.paidOn) + " · " + core::Money(payment.amountPaise).format();
      row.id = payment.id;
      made.push_back(std::move(row));
    }
  }
  // The heading waits for the first bill the user may see; if every bill is skipped, no lone
  // heading is left.
  bool headed = false;
  for (const auto& bill : listOf(bills_)) {
    if (!binShowsBill(rights, grid, bill.type, bill.firmId)) continue;
    if (!headed) {
      // Room for all bills and the heading, an upper limit since some bills may be skipped.
      made.reserve(made.size() + listOf(bills_).size() + 1);
      made.push_back(headingRow(texts.bills()));
      headed = true;
    }
    BinRow row;
    row.kind = BinRow::Kind::bill;
    // The party's name comes first, then a cash customer's name that is not empty, then the
    // walk-in text.
    const std::string& who = bill.partyName                                             ? *bill.partyName
                             : bill.cashCustomerName && !bill.cashCustomerName->empty() ? *bill.cashCustomerName
                                                                                        : texts.walkIn();
    row.title = bill.billNumber + " · " + who;
    row.line = core::DateText::shown(bill.invoiceDate) + " · " + core::Money(bill.totalPaise).format();
    if (bill.binnedAt) row.lastLine = texts.binDeletedBy(days.of(*bill.binnedAt), bill.binnedByName.value_or("-"));
    row.id = bill.id;
    row.name = bill.billNumber;
    made.push_back(std::move(row));
  }
  // Generic because products, parties and staff are different types that share id, name and
  // deletedAt. The kind is kept in the row, since restoreRow() needs it to tell the repository
  // what to bring back.
  const auto section = [&](const auto& entries, const std::string& heading, const char* kind) {
    if (entries.empty()) return;
    made.push_back(headingRow(heading));
    for (const auto& entry : entries) {
      BinRow row;
      row.kind = BinRow::Kind::entry;
      row.title = entry.name;
      if (entry.deletedAt) row.line = texts.binDeletedOn(days.of(*entry.deletedAt));
      row.id = entry.id;
      row.restoreKind = kind;
      row.name = entry.name;
      made.push_back(std::move(row));
    }
  };
  if (holds(rights, "items")) section(listOf(items_), texts.items(), "item");
  if (holds(rights, "parties")) section(listOf(parties_), texts.parties(), "party");
  if (holds(rights, "attendance")) section(listOf(staff_), texts.binStaff(), "staff");
  return made;
}

void RecycleBinScreen::fill() {
  std::vector<BinRow> made = rows();
  const auto business = context_.graph.activeBusiness();
  // Read before the rows are moved into the model below, after which `made` can no longer be
  // asked.
  const bool empty = made.empty();
  // Keep the place the user had in the list across a restore.
  const int current = list_->currentIndex().row();
  // Without an active business no row can be restored.
  model_->setRows(std::move(made), business && business->canWrite);
  if (current >= 0 && model_->rowCount() > 0) {
    // The same row number now holds the entry that followed the restored one, or the new last row
    // if the end was passed: 5 becomes 4 when five rows are left. If a heading moved into that
    // place, the step goes to the entry below it. With H, A, B, H2, C, restoring B at 2 leaves H2
    // there, so C at 3 becomes current.
    int row = std::min(current, model_->rowCount() - 1);
    if (model_->row(row).kind == BinRow::Kind::heading && row + 1 < model_->rowCount()) ++row;
    list_->setCurrentIndex(model_->index(row));
  }
  // Hides the wrapper and not just its content, since the wrapper is what takes up the stretch in
  // the column.
  full_->parentWidget()->setVisible(!empty);
  empty_->setVisible(empty);
}

void RecycleBinScreen::restoreRow(int row) {
  // Ctrl+R with no current row arrives here as -1.
  if (row < 0 || row >= model_->rowCount()) return;
  // A copy, because the restore can lead to fill(), which replaces the model's rows while the kind
  // and name are still needed for the message.
  const BinRow entry = model_->row(row);
  // The keyboard gets here without passing the button's own test, so the permission is asked
  // again.
  if (entry.kind == BinRow::Kind::heading || !model_->data(model_->index(row), BinModel::restorableRole).toBool()) {
    return;
  }
  try {
    if (entry.kind == BinRow::Kind::bill) {
      context_.graph.repository()->documents().restoreBill(entry.id);
    } else if (entry.kind == BinRow::Kind::payment) {
      context_.graph.repository()->money().restorePayment(entry.id);
    } else {
      context_.graph.repository()->documents().restore(entry.restoreKind, entry.id);
    }
  } catch (...) {
    // A failed restore shows its error and skips the success message.
    ui::showError(this, context_.texts(), std::current_exception());
    return;
  }
  const l10n::SettingsTexts& texts = context_.texts();
  ui::showMessage(this, texts,
                  qtext(entry.kind == BinRow::Kind::payment ? texts.paymentRestored() : texts.binRestored(entry.name)));
}

void RecycleBinScreen::openRow(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  // Products, parties and staff have no page to open from here, so activating them does nothing.
  const BinRow& entry = model_->row(row);
  if (entry.kind == BinRow::Kind::bill) context_.router().push("/bill/" + entry.id);
  // The payment page is opened only if the route table offers it.
  if (entry.kind == BinRow::Kind::payment && app::isOffered("/payment/" + entry.id)) {
    context_.router().push("/payment/" + entry.id);
  }
}

bool RecycleBinScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // The modifiers must be Ctrl alone, so Ctrl+Shift+R goes on to the list. Returning true keeps
    // the handled key from it.
    if (key->key() == Qt::Key_R && key->modifiers() == Qt::ControlModifier) {
      restoreRow(list_->currentIndex().row());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tamvio::features::settings

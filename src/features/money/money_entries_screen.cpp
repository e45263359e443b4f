/*
 * Shows one cash or bank account's entries for a chosen period and shares them as a CSV. follow()
 * turns the period into a date range and opens live views of the entry keys and, where the range
 * has a start, of the balance before it. A change in a view leads to redraw(), which hands both to
 * the PassbookModel and copies its totals into the figures. EntryList draws the model through
 * EntryDelegate, whose requests for labels and dates make the model read full rows. Clicks and
 * Enter meet in open(), and shareCsv() exports what the model holds.
 */
#include "features/money/money_entries_screen.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/route_table.h"
#include "app/router/router.h"
#include "core/business_date.h"
#include "core/money.h"
#include "data/repositories/money_reads.h"
#include "data/repositories/queries.h"
#include "features/common/pickers/account_picker.h"
#include "features/common/sharing/save_or_share.h"
#include "features/common/sheet_exports.h"
#include "features/money/passbook_model.h"
#include "l10n/app_localizations.h"
#include "l10n/areas/money.h"
#include "ui/app_bar.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/empty_state.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/page_column.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/segmented_switch.h"
#include "ui/shown_text.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/contrast.h"

namespace tamvio::features::money {
namespace {

namespace repo = data::repositories;
using ui::qtext;

// One entry drawn as a line: its label over its day at the left, the money
// in (green, "+") or out (red, "−") over the balance after it at the right.
// Every row is as high, so the view lays out 10^5 rows without measuring them.
class EntryDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The height comes from the fonts alone, never from the index; setUniformItemSizes(true) on the
  // list relies on that. The last 2 pixels are the gap paint() leaves between the two lines, so
  // the two places must change together.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    const QFontMetrics title(titleFont(option.font));
    const QFontMetrics small(smallFont(option.font));
    return QSize(option.rect.width(), 2 * padding + title.height() + small.height() + 2);
  }

  // The background is settled first because the muted and the green or red text colours are worked
  // out against it.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QPalette& palette = option.widget != nullptr ? option.widget->palette() : option.palette;
    painter->save();
    const QColor base = palette.color(QPalette::Base);
    QColor fill = base;
    if (option.state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
      // A selected or focused row mixes 12% of the highlight into the base, channel by channel: a
      // base of 1.0 with a highlight of 0.0 gives 0.88.
      fill = QColor::fromRgbF(base.redF() * 0.88 + palette.color(QPalette::Highlight).redF() * 0.12,
                              base.greenF() * 0.88 + palette.color(QPalette::Highlight).greenF() * 0.12,
                              base.blueF() * 0.88 + palette.color(QPalette::Highlight).blueF() * 0.12);
    }
    painter->fillRect(option.rect, fill);
    painter->setPen(QPen(palette.color(QPalette::Mid), 1));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    const QRect inner = option.rect.adjusted(padding, padding, -padding, -padding);
    const QFont titleF = titleFont(option.font);
    const QFont smallF = smallFont(option.font);
    const QFontMetrics titleM(titleF), smallM(smallF);
    const QString in = index.data(PassbookModel::inRole).toString();
    const QString out = index.data(PassbookModel::outRole).toString();
    // The model leaves the money-in text empty exactly when the amount is negative, so that test
    // alone picks the sign. A zero amount shows as money in.
    const QString amount = in.isEmpty() ? QStringLiteral("−") + out : QStringLiteral("+") + in;
    const QString balance = index.data(PassbookModel::balanceRole).toString();
    // The right column is as wide as the wider of its two texts, and the left one gets the rest
    // less a 12 pixel gap. With inner running from x 10 to 309 and a rightWidth of 80, right
    // starts at 229 and left is 229 - 12 - 10 = 207 wide. In a very narrow row left stops at 0
    // instead of going negative.
    const int rightWidth = std::max(titleM.horizontalAdvance(amount), smallM.horizontalAdvance(balance));
    const QRect right(inner.right() - rightWidth, inner.top(), rightWidth, inner.height());
    const QRect left(inner.left(), inner.top(), std::max(0, right.left() - 12 - inner.left()), inner.height());
    const QColor text = palette.color(QPalette::Text);
    // The contrast is taken against fill, not base, so that it also counts the tint of a selected
    // row.
    const QColor muted = QColor::fromRgb(ui::theme::withContrast(palette.color(QPalette::PlaceholderText).rgb(),
                                                                 {fill.rgb()}, ui::theme::kTextContrast));
    const QColor tone = QColor::fromRgb(ui::theme::withContrast(
        in.isEmpty() ? ui::theme::kNegativeColour : ui::theme::kPositiveColour, {fill.rgb()}, ui::theme::kTextContrast));
    painter->setFont(titleF);
    painter->setPen(text);
    // Asking for the label is what makes the model read this row's page, so only rows that get
    // painted cost a read. A long label is cut with an ellipsis before it can run under the
    // amount.
    painter->drawText(QRect(left.left(), left.top(), left.width(), titleM.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titleM.elidedText(index.data(PassbookModel::labelRole).toString(), Qt::ElideRight, left.width()));
    painter->setPen(tone);
    painter->drawText(QRect(right.left(), right.top(), right.width(), titleM.height()), Qt::AlignRight | Qt::AlignVCenter,
                      amount);
    painter->setFont(smallF);
    painter->setPen(muted);
    const int second = inner.top() + titleM.height() + 2;
    painter->drawText(QRect(left.left(), second, left.width(), smallM.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(PassbookModel::dateRole).toString());
    painter->drawText(QRect(right.left(), second, right.width(), smallM.height()), Qt::AlignRight | Qt::AlignVCenter,
                      balance);
    painter->restore();
  }

private:
  static constexpr int padding = 10;
  // Shared by sizeHint() and paint(), so the measured height and the drawn text use the same font.
  static QFont titleFont(QFont font) {
    font.setWeight(QFont::DemiBold);
    return font;
  }
  static QFont smallFont(QFont font) {
    font.setPointSizeF(font.pointSizeF() * 0.9);
    return font;
  }
};

// Enter opens the entry the keys are on, as a click does.
class EntryList : public QListView {
public:
  using QListView::QListView;
  std::function<void(int)> opened;

protected:
  // With a current row, Enter stops here and QListView never sees it, even if no callback is set.
  // Without one, Enter goes on to the base class like other keys.
  void keyPressEvent(QKeyEvent* event) override {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
      if (opened) opened(currentIndex().row());
      return;
    }
    QListView::keyPressEvent(event);
  }
};

// Adds a heading with a value under it to the row and returns the value label alone, empty until
// redraw() fills it. The object names come in pairs, such as "passbook-in" and
// "passbook-in-label".
QLabel* figure(ui::FlowLayout* row, const std::string& title, const char* name) {
  // Wide enough for a balance in crores; on a phone two figures to a line.
  auto* holder = new QWidget;
  holder->setMinimumWidth(160);
  auto* box = new QVBoxLayout(holder);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  auto* heading = ui::plainLabel(title, {.style = "labelMedium", .wraps = true});
  heading->setObjectName(QString(name) + "-label");
  ui::setTone(heading, "muted");
  auto* value = ui::plainLabel(QString(), {.style = "titleMedium"});
  value->setObjectName(name);
  box->addWidget(heading);
  box->addWidget(value);
  row->addWidget(holder);
  return value;
}

}  // namespace

// Any kind but "bank" is taken as "cash". The day is read once here, so the periods keep to it for
// as long as the page lives. The widgets and the model are built before the views are opened,
// because redraw() uses them without a null check.
MoneyEntriesScreen::MoneyEntriesScreen(app::PageContext& context, std::string kind,
                                       std::optional<std::string> accountId, Period period, QWidget* parent)
    : QWidget(parent),
      context_(context),
      kind_(kind == "bank" ? "bank" : "cash"),
      accountId_(std::move(accountId)),
      today_(core::BusinessDate::today(context.clock)),
      period_(period) {
  setObjectName("money-entries-screen");
  new ui::MessageBarHost(this);
  const l10n::MoneyTexts& texts = context_.texts();
  QPushButton* csv = ui::iconButton("table_view", "passbook-csv");
  csv->setToolTip(qtext(texts.shareCsv()));
  csv->setAccessibleName(csv->toolTip());
  // A click handler cannot await a coroutine, so the task is started detached, with
  // reportUnhandled given for errors that escape it.
  connect(csv, &QPushButton::clicked, this, [this] { app::detached(shareCsv(), ui::reportUnhandled); });
  QWidget* bar = ui::appBar(qtext(kind_ == "bank" ? texts.bankUpi() : texts.cashInHand()),
                            [this] { context_.router().back(); }, csv);
  bar->setObjectName("passbook-bar");
  title_ = bar->findChild<QLabel*>("app-bar-title");
  QVBoxLayout* page = ui::pageColumn(this, 720, bar);

  std::vector<std::pair<QString, QString>> choices;
  for (const Period period : kPeriods) choices.emplace_back(qtext(periodKey(period)), qtext(periodLabel(texts, period)));
  periods_ = new ui::SegmentedSwitch(choices);
  periods_->setObjectName("passbook-period");
  // Set before the signal is connected, so the first choice does not start choosePeriod() while
  // the page is still half built.
  periods_->setValue(qtext(periodKey(period_)));
  page->addWidget(periods_);
  // The switch reports the key as text, which is matched back to its Period; a text that matches
  // none changes nothing.
  connect(periods_, &ui::SegmentedSwitch::valueChanged, this, [this](const QString& value) {
    for (const Period period : kPeriods) {
      if (qtext(periodKey(period)) == value) choosePeriod(period);
    }
  });

  auto* figuresBox = new QWidget;
  auto* figures = new ui::FlowLayout(figuresBox, 8, ui::FlowRows::fromLeft);
  opening_ = figure(figures, texts.balanceAtStart(), "passbook-opening");
  moneyIn_ = figure(figures, texts.moneyIn(), "passbook-in");
  moneyOut_ = figure(figures, texts.moneyOut(), "passbook-out");
  closing_ = figure(figures, texts.balanceAtEnd(), "passbook-closing");
  page->addWidget(figuresBox);

  // The model knows neither the database nor the router: it gets one function to read rows, one to
  // word them and one to find their page. The reader holds the queries by reference, so they must
  // outlive the model.
  model_ = new PassbookModel(
      [&queries = context_.graph.queries()](const std::vector<std::int64_t>& rowIds) {
        return queries.money().moneyEntriesAt(rowIds);
      },
      [this](const repo::MoneyEntry& entry) { return entryLabel(context_.texts(), entry); },
      [](const repo::MoneyEntry& entry) -> std::optional<std::string> {
        auto path = entryPath(entry);
        // A page that is not offered counts as no page: the path role is then empty and open()
        // does nothing.
        if (path && !app::isOffered(*path)) return std::nullopt;
        return path;
      },
      this);
  auto* list = new EntryList;
  list->opened = [this](int row) { open(row); };
  list_ = list;
  list_->setObjectName("passbook-list");
  // Lets the view use one size hint for all rows, where it would otherwise ask for each of them.
  list_->setUniformItemSizes(true);
  list_->setItemDelegate(new EntryDelegate(list_));
  list_->setModel(model_);
  list_->setMinimumHeight(320);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { open(index.row()); });
  auto* empty = new ui::EmptyState(qtext(texts.noMoneyEntries()), "menu_book");
  empty->setObjectName("passbook-empty");
  // redraw() picks the child by number, 0 for the list and 1 for the empty state, so the order of
  // these two addWidget calls matters.
  stack_ = new QStackedWidget;
  stack_->addWidget(list_);
  stack_->addWidget(empty);
  page->addWidget(stack_, 1);

  // A failure here is shown but does not end the set-up: the accounts serve the title and the
  // CSV's account details, while the entries come from follow().
  try {
    accounts_ = context_.graph.views().moneyAccounts();
    accountsListening_ = accounts_->changed.listen([this] { redraw(); });
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
  }
  follow();
}

MoneyEntriesScreen::~MoneyEntriesScreen() { *alive_ = false; }

void MoneyEntriesScreen::choosePeriod(Period period) {
  // Choosing the same period again does nothing once there is a keys view. If opening that view
  // failed, keys_ is still null and the same choice tries again.
  if (period == period_ && keys_) return;
  // Stored before the switch is set: should setValue() signal the change, the nested call finds
  // the period already current and, with keys_ there, returns at once.
  period_ = period;
  if (periods_->value() != qtext(periodKey(period))) periods_->setValue(qtext(periodKey(period)));
  follow();
}

// The period's keys and its opening balance, as live views: a change in the
// books shows at once.
void MoneyEntriesScreen::follow() {
  // Kept as a member because shareCsv() writes the same range into its sheet.
  range_ = periodRange(period_, today_);
  try {
    // The query gets its own copies, so a view goes on asking for the range it was made for after
    // range_ has moved on.
    const std::string account = kind_;
    const auto id = accountId_;
    const auto range = range_;
    keys_ = std::make_shared<app::LiveView<std::vector<repo::MoneyEntryKey>>>(
        [&queries = context_.graph.queries(), account, id, range] {
          return queries.money().moneyEntryKeys(account, id, range.from, range.to);
        });
    keysListening_ = keys_->changed.listen([this] { redraw(); });
    // The old opening view must go even when no new one follows. All time has no start, and
    // redraw() reads a null view as an opening balance of 0; a view left from another period would
    // add that period's balance to every row.
    openingView_.reset();
    openingListening_ = {};
    if (range_.from) {
      openingView_ = context_.graph.views().moneyBalanceBefore({kind_, accountId_, *range_.from});
      openingListening_ = openingView_->changed.listen([this] { redraw(); });
    }
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
    return;
  }
  // Draws values that are there already; the listeners take care of later changes.
  redraw();
}

// Runs from follow() and from the listeners of all three views, so it takes whatever is there at
// that moment and can be called any number of times.
void MoneyEntriesScreen::redraw() {
  const l10n::MoneyTexts& texts = context_.texts();
  if (const auto* accounts = app::valueNow(accounts_)) {
    for (const auto& account : *accounts) {
      // Both parts must match. The plain cash or bank account has no id, and two empty optionals
      // compare equal, so it is found by the same test.
      if (account.kind == kind_ && account.accountId == accountId_) {
        ui::setShownText(title_, qtext(pickers::accountLabel(texts, account)));
      }
    }
  }
  const auto* keys = app::valueNow(keys_);
  // Without keys the figures and the list stay as they were, rather than showing an empty
  // passbook.
  if (keys == nullptr) return;
  const std::int64_t opening = openingView_ ? app::currentOf(openingView_) : 0;
  // Must come before the figures, which are read back from the model's new totals.
  model_->show(opening, *keys);
  ui::setShownText(opening_, qtext(core::Money(model_->opening()).format()));
  ui::setShownText(moneyIn_, qtext(core::Money(model_->moneyIn()).format()));
  ui::setShownText(moneyOut_, qtext(core::Money(model_->moneyOut()).format()));
  ui::setShownText(closing_, qtext(core::Money(model_->closing()).format()));
  stack_->setCurrentIndex(keys->empty() ? 1 : 0);
}

void MoneyEntriesScreen::open(int row) {
  // A row out of range gives an invalid index, whose data is empty, so it ends like an entry with
  // no page.
  const QString path = model_->index(row).data(PassbookModel::pathRole).toString();
  if (!path.isEmpty()) context_.router().push(path.toStdString());
}

// The sheet is built in full before the first suspension, so all of it comes from one state of the
// model. An error while building is shown and ends the task with nothing shared.
QCoro::Task<void> MoneyEntriesScreen::shareCsv() {
  QPointer<MoneyEntriesScreen> self(this);
  QByteArray bytes;
  QString name;
  try {
    // The file is English whatever the page speaks: the accountant's copy.
    const auto english = l10n::lookupAppLocalizations("en");
    const l10n::MoneyTexts& words = *english;
    // Stands in when the accounts have not loaded or do not list this one: the sheet can still be
    // named by kind and id, but the file name then has no last digits.
    repo::MoneyAccountBalance account{.accountId = accountId_, .kind = kind_};
    if (const auto* accounts = app::valueNow(accounts_)) {
      for (const auto& listed : *accounts) {
        if (listed.kind == kind_ && listed.accountId == accountId_) account = listed;
      }
    }
    const auto sheet = passbookSheet(words, pickers::accountLabel(words, account), period_, range_, model_->opening(),
                                     model_->all(), model_->balances());
    const std::string file = reports::SheetExports::csv({sheet});
    // The bytes are copied because file ends with the try block, while bytes and name live in the
    // coroutine's frame across the co_await below.
    bytes = QByteArray(file.data(), static_cast<qsizetype>(file.size()));
    name = qtext(passbookFileName(account, period_));
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
    co_return;
  }
  co_await sharing::saveOrShare(this, context_, bytes, QStringLiteral("text/csv"), name);
}

}  // namespace tamvio::features::money

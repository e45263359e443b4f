/*
 * Carries a search from the typed text to the opened page. A change of the text restarts a pause,
 * after which search() fetches the bills once and takes live views of the parties, items and
 * serial moves. showRows() turns what these hold into shown_ and routes_, and runs again on a
 * view's notice or a change of language. KeptRows gets its widgets from makeRow() and their
 * contents from syncRow(). A click and Enter both end in choose(), which closes the dialog before
 * it hands over the route.
 */
#include "features/shell/search/search_dialog.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/route_table.h"
#include "app/router/router.h"
#include "core/business_date.h"
#include "core/money.h"
#include "core/text.h"
#include "data/session/session.h"
#include "features/common/search_rules.h"
#include "features/shell/search/search_rows.h"
#include "l10n/areas/shell_search.h"
#include "ui/balance_text.h"
#include "ui/elided_label.h"
#include "ui/icon_glyph.h"
#include "ui/kept_rows.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::search {

namespace {

// An unchanged text is not set again, so a refresh touches just the labels whose words differ.
void showText(QLabel* label, const std::string& text) {
  if (label->text() != ui::qtext(text)) label->setText(ui::qtext(text));
}

// One result: an icon, a title with an optional line below, and what stands
// at its end; pressing it opens the result (when it has an action).
class ResultRow : public QAbstractButton {
public:
  ResultRow(const SearchRow& shown, QWidget* parent) : QAbstractButton(parent), kind_(shown.kind) {
    // Rows take no focus, so after a click the keys still go to the search field.
    setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(16);
    icon_ = ui::iconLabel(ui::qtext(shown.icon), 24, "muted", this);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    title_ = ui::plainLabel(QString(), {.style = "bodyLarge", .wraps = true}, this);
    column->addWidget(title_);
    below_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted", .wraps = true}, this);
    column->addWidget(below_);
    row->addLayout(column, 1);
    // The amount label depends on the kind the row was made with. That is enough because the kind
    // is part of the key ("search-bill-", "search-item-"), so a row kept by its key does not
    // change kind.
    if (kind_ == SearchRow::Kind::bill || kind_ == SearchRow::Kind::item) {
      amount_ = ui::plainLabel(QString(), {.style = "bodyMedium"}, this);
      row->addWidget(amount_, 0, Qt::AlignVCenter);
    }
  }

  // `balance` makes a party's balance when it is not shown yet, or moved.
  void show(const SearchRow& shown, const std::function<QWidget*(std::int64_t)>& balance) {
    showText(icon_, shown.icon);
    showText(title_, shown.title);
    showText(below_, shown.below);
    below_->setVisible(!shown.below.empty());
    if (amount_ != nullptr) showText(amount_, shown.amount);
    // The balance widget gets its amount when it is made, so a moved balance needs a new widget.
    // The null test is needed as well: balancePaise_ starts at 0, and a new row for a party with a
    // balance of 0 would otherwise count as already shown.
    if (kind_ == SearchRow::Kind::party && (balance_ == nullptr || balancePaise_ != shown.balancePaise)) {
      // Deleting a widget also takes it out of its layout, so the new one lands alone at the row's
      // end. On the first call the pointer is null and the delete does nothing.
      delete balance_;
      balance_ = balance(shown.balancePaise);
      balance_->setParent(this);
      static_cast<QHBoxLayout*>(layout())->addWidget(balance_, 0, Qt::AlignVCenter);
      balancePaise_ = shown.balancePaise;
    }
    setCursor(shown.route.empty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
  }

  // The language changed: the balance is made again, in the new words, when the row is shown next.
  void forgetBalance() {
    delete balance_;
    // Null is what makes show() build the balance again even though the amount is the same; a
    // stale pointer would be deleted a second time there.
    balance_ = nullptr;
  }

  QSize sizeHint() const override { return layout()->sizeHint(); }
  QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
  void paintEvent(QPaintEvent*) override {
    // A row at rest paints nothing of its own; the labels are child widgets and draw themselves.
    if (!underMouse() && !isDown()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor shade = palette().color(QPalette::WindowText);
    shade.setAlphaF(isDown() ? 0.12F : 0.06F);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawRoundedRect(rect(), 8, 8);
  }
  void enterEvent(QEnterEvent* event) override {
    // The shade depends on underMouse(), so entering and leaving must each ask for a repaint.
    update();
    QAbstractButton::enterEvent(event);
  }
  void leaveEvent(QEvent* event) override {
    update();
    QAbstractButton::leaveEvent(event);
  }

private:
  SearchRow::Kind kind_;
  QLabel* icon_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* below_ = nullptr;
  QLabel* amount_ = nullptr;
  QWidget* balance_ = nullptr;
  std::int64_t balancePaise_ = 0;
};

// A view that was not taken, or has no value yet, reads as an empty list. The empty list is static
// because a reference to it is returned.
template <typename T>
const std::vector<T>& rowsOf(const std::shared_ptr<app::LiveView<std::vector<T>>>& view) {
  static const std::vector<T> none;
  if (!view || !view->value().value()) return none;
  return *view->value().value();
}

}  // namespace

SearchDialog::SearchDialog(app::PageContext& context, Open open, QWidget* parent)
    : QDialog(parent),
      context_(context),
      open_(std::move(open)),
      pause_(context.typingPauses ? context.typingPauses() : ui::qtTimers()()) {
  setObjectName("search-dialog");
  setModal(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(12);
  field_ = new QLineEdit(this);
  field_->setObjectName("search-field");
  field_->setMinimumHeight(48);
  auto* icon = ui::iconLabel("search", 22, "muted", field_);
  // Centres the icon in the field's minimum height: (48 - 22) / 2 = 13.
  icon->move(10, 13);
  field_->setTextMargins(28, 0, 0, 0);
  column->addWidget(field_);
  nothing_ = ui::plainLabel(QString(), {.style = "bodyMedium", .tone = "muted"}, this);
  nothing_->setObjectName("search-nothing");
  nothing_->setAlignment(Qt::AlignCenter);
  nothing_->hide();
  column->addWidget(nothing_);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  auto* list = new QWidget;
  list->setObjectName("search-results");
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  rows->addStretch(1);
  rows_ = std::make_unique<ui::KeptRows<SearchRow, std::string>>(
      rows, [](const SearchRow& row) { return row.key; }, [this](const SearchRow& row) { return makeRow(row); },
      [this](QWidget* widget, const SearchRow& row) { syncRow(widget, row); });
  // The scroll area takes ownership of the list here. makeRow() and changeEvent() reach the list
  // through scroll_->widget(), so no row may be shown before this.
  scroll_->setWidget(list);
  scroll_->hide();
  column->addWidget(scroll_, 1);
  connect(field_, &QLineEdit::textChanged, this, &SearchDialog::queryChanged);
  connect(field_, &QLineEdit::returnPressed, this, [this] {
    // Enter during the pause searches at once; otherwise routes_ would still hold the results of
    // the earlier text and the wrong page would open.
    if (waiting_) search();
    if (!routes_.empty()) choose(routes_.front());
  });
  // Needs field_ and nothing_, so it runs once both are made.
  retranslate();
  field_->setFocus();
}

SearchDialog::~SearchDialog() = default;

void SearchDialog::retranslate() {
  const l10n::ShellSearchTexts& texts = context_.texts();
  field_->setPlaceholderText(ui::qtext(texts.searchAnything()));
  field_->setAccessibleName(field_->placeholderText());
  ui::tipWhenHintCut(field_);
  nothing_->setText(ui::qtext(texts.noResults()));
}

void SearchDialog::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) {
    retranslate();
    // The amounts have not moved, so show() would keep the balances in the old language. They are
    // dropped first, and showRows() then makes them anew.
    for (ResultRow* row : scroll_->widget()->findChildren<ResultRow*>()) row->forgetBalance();
    showRows();
  }
}

void SearchDialog::showEvent(QShowEvent* event) {
  place();
  QDialog::showEvent(event);
  field_->setFocus();
}

// At the top centre of the window: 64 from its top, 16 from its sides and
// bottom, at most 560 by 560.
void SearchDialog::place() {
  const QWidget* window = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  if (window == nullptr) {
    resize(560, 560);
    return;
  }
  const QRect area = window->geometry();
  // In a window of 1000 by 700 the dialog is 560 by 560 and stands 220 from the left. In one of
  // 400 by 500 it is 368 by 420 and stands 16 from the left.
  const int width = std::min(560, area.width() - 32);
  const int height = std::min(560, area.height() - 64 - 16);
  // The floors of 200 and 160 keep the dialog usable in a tiny window, where the subtractions
  // could even go below zero. The move below uses this->width(), the size really set, and not the
  // local width, which may be smaller.
  setFixedSize(std::max(width, 200), std::max(height, 160));
  move(area.x() + (area.width() - this->width()) / 2, area.y() + 64);
}

// Each change starts the pause of 250 ms over: keys at 0, 100 and 200 ms lead to a single search
// at 450 ms. Until then waiting_ tells Enter that the rows are behind the text.
void SearchDialog::queryChanged(const QString&) {
  pause_->stop();
  waiting_ = true;
  pause_->start(kTypingPause, [this] { search(); });
}

// Also called directly by Enter, so it stops the pause itself; otherwise the same text would be
// searched again when the pause ends. A text of blanks alone trims to empty, which clears the
// results and shows neither the list nor the "no results" line.
void SearchDialog::search() {
  pause_->stop();
  waiting_ = false;
  query_ = core::trim(field_->text().toStdString());
  // The listenings are dropped before the views whose notices they belong to.
  listenings_.clear();
  parties_.reset();
  items_.reset();
  serials_.reset();
  bills_.clear();
  if (!query_.empty()) {
    try {
      app::LiveViews& views = context_.graph.views();
      // Without the right to see bills the query is not even made, and bills_ stays empty from the
      // clear above.
      if (billsVisible(context_.graph.rights())) {
        try {
          bills_ = views.findBills(query_);
        } catch (const std::exception&) {
          bills_.clear();  // a failing bill search shows no bills, and says nothing
        }
      }
      parties_ = views.parties(query_);
      items_ = views.items(query_);
      serials_ = views.serialHistory(app::SerialHistoryKey{std::nullopt, query_});
      for (app::Notice* notice : {&parties_->changed, &items_->changed, &serials_->changed}) {
        // A notice redraws from the views already held and does not search again, so the bills
        // stay as the last search found them.
        listenings_.push_back(notice->listen([this] { showRows(); }));
      }
    } catch (const app::NoBusinessOpen&) {
      // Nothing to search without an open business.
    }
  }
  showRows();
}

void SearchDialog::showRows() {
  const auto& parties = rowsOf(parties_);
  const auto business = context_.graph.activeBusiness();
  // Kept in a named local because SearchFound holds references to its lists; they must live until
  // searchRows() returns.
  const auto groups = groupSerials(rowsOf(serials_));
  // Only results that open a page this application makes are listed.
  const SearchFound found{bills_,
                          parties,
                          rowsOf(items_),
                          groups,
                          !parties.empty() && app::isOffered("/party/" + parties.front().party.id),
                          productsOpen(business && business->canWrite, context_.graph.rights()),
                          groups.empty() ? std::string() : core::BusinessDate::today(context_.clock)};
  shown_ = searchRows(context_.texts(), found);
  routes_.clear();
  // Rows without a route are passed over, so Enter opens the first result that can be opened,
  // which need not be the first one listed.
  for (const SearchRow& row : shown_) {
    if (row.kind != SearchRow::Kind::heading && !row.route.empty()) routes_.push_back(row.route);
  }
  rows_->show(shown_);
  const bool anything = !shown_.empty();
  nothing_->setVisible(!query_.empty() && !anything);
  scroll_->setVisible(anything);
}

QWidget* SearchDialog::makeRow(const SearchRow& row) {
  QWidget* list = scroll_->widget();
  if (row.kind == SearchRow::Kind::heading) {
    auto* label = ui::plainLabel(QString(), {.style = "labelLarge", .tone = "primary"}, list);
    label->setContentsMargins(12, 12, 12, 4);
    return label;
  }
  auto* made = new ResultRow(row, list);
  made->setObjectName(ui::qtext(row.key));
  // A kept row opens what it shows when pressed.
  connect(made, &QAbstractButton::clicked, this, [this, key = row.key] {
    // The widget outlives a single result list, so the handler keeps the key alone and looks up
    // the route at the time of the click. A key no longer shown, or a row with an empty route,
    // does nothing.
    const auto at = std::find_if(shown_.begin(), shown_.end(), [&](const SearchRow& shown) { return shown.key == key; });
    if (at != shown_.end() && !at->route.empty()) choose(at->route);
  });
  return made;
}

void SearchDialog::syncRow(QWidget* widget, const SearchRow& row) {
  // The casts rely on the keys: headings start with "heading-" and results with "search-", so a
  // label is not handed a result, nor a ResultRow a heading.
  if (row.kind == SearchRow::Kind::heading) return showText(static_cast<QLabel*>(widget), row.title);
  static_cast<ResultRow*>(widget)->show(row, [this](std::int64_t paise) -> QWidget* {
    return new ui::BalanceText(context_.texts(), paise, false, context_.graph.grid());
  });
}

void SearchDialog::choose(const std::string& route) {
  // The handler is copied out first, since accept() closes the dialog, which may be set to delete
  // itself on closing. Closing first also means the new page does not open beneath a modal dialog.
  const Open open = open_;
  accept();
  if (open) open(route);
}

SearchDialog* openSearch(app::PageContext& context, QWidget* parent) {
  // The context is captured by reference and must outlive the dialog. Since the dialog deletes
  // itself on closing, a caller must not use the returned pointer after that.
  auto* dialog = new SearchDialog(context, [&context](const std::string& route) { context.router().push(route); },
                                  parent != nullptr ? parent->window() : nullptr);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
  return dialog;
}

}  // namespace tamvio::features::search

/*
 * Shows one stored bill and runs the actions offered on it. The screen listens to live views of
 * the bill, its profit and the business; a change in one of them leads to a redraw, which works
 * out a plain page state and hands it to a page widget that is updated in place. Buttons and
 * shortcuts go the other way: they check the bill as it is then, and start a detached coroutine or
 * push a route. Cancelling, deleting and restoring write to the repository and leave the page to
 * follow the live bill. Coroutines that use the screen after a wait first check a guarded pointer,
 * as it may be gone by then.
 */
#include "features/bill/view/bill_screen.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QMouseEvent>
#include <QtGui/QResizeEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QAbstractButton>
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
#include "features/common/payments/record_payment.h"
#include "features/common/sharing/save_or_share.h"
#include "l10n/areas/bill_view.h"
#include "l10n/areas/common_sharing.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/queries.h"
#include "data/repositories/settings_reads.h"
#include "l10n/date_texts.h"
#include "ui/async_view.h"
#include "ui/buttons.h"
#include "ui/card.h"
#include "ui/elided_label.h"
#include "ui/empty_state.h"
#include "ui/flow_layout.h"
#include "ui/focus_chain.h"
#include "ui/icon_glyph.h"
#include "ui/kept_rows.h"
#include "ui/message_bar.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/shown_text.h"

namespace tamvio::features::billview {
namespace {

using ui::qtext;

// Shared by the sub-headings and the cells of a paired column, so that the figures stand under
// their own heading.
constexpr int kPairWidth = 80;
constexpr int kNameWidth = 260;

QFrame* divider() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  return line;
}

// A failure of a detached action reaches the screen's message bar while it is shown.
std::function<void(std::exception_ptr)> reportTo(QWidget* screen, app::PageContext& context) {
  // The guard turns null when the screen is destroyed, and a late failure is then dropped. The
  // context is held by reference, so it must outlive the action.
  return [guard = QPointer<QWidget>(screen), &context](std::exception_ptr error) {
    if (guard) ui::showError(guard, context.texts(), error);
  };
}

// As tall as what it holds: the page scrolls up and down, this only sideways.
class SidewaysScroll : public QScrollArea {
public:
  // Width as Qt works it out, height from the content, so that the rows are not squeezed into a
  // small area of their own.
  QSize sizeHint() const override { return {QScrollArea::sizeHint().width(), height()}; }
  QSize minimumSizeHint() const override { return {QScrollArea::minimumSizeHint().width(), height()}; }

protected:
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    // Only a new width can change how names wrap. Answering a change of height too would ask for
    // another layout because of the height this class itself requested.
    if (event->size().width() != event->oldSize().width()) updateGeometry();  // names wrap anew
  }

private:
  // Hides QWidget::height(): inside this class and those derived from it, the plain name means the
  // height wanted, not the present one.
  int height() const {
    // Room for the bar whether it shows or not, so that the height never hangs on it.
    const int bar = horizontalScrollBar()->sizeHint().height();
    const QWidget* content = widget();
    if (content == nullptr) return bar;
    // The content is laid out no narrower than its minimum and scrolls beyond that. With a minimum
    // of 700 and a viewport of 600, the height is worked out for 700; using 600 would count line
    // breaks that do not occur.
    const int width = std::max(content->minimumSizeHint().width(), viewport()->width());
    const int rows = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    return rows + bar + 2 * frameWidth();
  }
};

// A column heading that asks only for the width of its longest word: the
// name column takes what the others leave, and a heading breaks into lines
// before the table grows wider than the page.
class HeadingLabel : public QLabel {
public:
  // A lone "/" stays with the word before it: "HSN /" over "SAC", not three lines.
  explicit HeadingLabel(const QString& text) : QLabel(QString(text).replace(QStringLiteral(" / "), QStringLiteral("\u00A0/ "))) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
  }
  QSize sizeHint() const override { return minimumSizeHint(); }
};

// The lines in the printed bill's columns; wider than the page, it scrolls
// sideways. Its columns are made again only when the printed columns change;
// the rows are kept by their place and set in place.
class BillProductGrid : public SidewaysScroll {
public:
  BillProductGrid() {
    setObjectName("bill-products");
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The fixed policy takes the height from sizeHint, so updateGeometry must be called whenever
    // the content may have changed its height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }

  // Brings the grid in line with the table: columns first, since new ones empty the rows, then
  // surplus rows from the end, then missing ones. Going from 5 rows to 3 drops two and sets the
  // texts of the other three. Each table row must have a cell for every group.
  void setTable(const ProductTable& table) {
    if (layout_ == nullptr || table.groups != groups_) makeColumns(table.groups);
    while (rows_.size() > table.rows.size()) dropLast();
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
      if (r == rows_.size()) makeRow();
      syncRow(rows_[r], table.rows[r]);
    }
    updateGeometry();  // its height follows the rows
  }

private:
  struct Cell {
    QWidget* widget = nullptr;
    std::vector<QLabel*> labels;   // the name and its extras, a pair, or the one text
    QVBoxLayout* stack = nullptr;  // the name column's, where the extras go
  };
  struct Row {
    QFrame* divider = nullptr;  // above it, from the second row on
    std::vector<Cell> cells;
  };

  // Replaces the whole grid and leaves it without product rows; setTable makes them again. The row
  // records are cleared because they point to widgets of the old grid, which setWidget deletes.
  void makeColumns(const std::vector<TableGroup>& groups) {
    groups_ = groups;
    rows_.clear();
    auto* grid = new QWidget;
    layout_ = new QGridLayout(grid);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setHorizontalSpacing(12);
    layout_->setVerticalSpacing(6);
    auto* headRow = new QWidget;
    headRow->setProperty("surface", "containerHighest");
    headRow->setAttribute(Qt::WA_StyledBackground);
    const int columns = static_cast<int>(groups_.size());
    // Added before the headings and across all columns: later siblings are drawn on top, so this
    // strip stays behind them as their background.
    layout_->addWidget(headRow, 0, 0, 1, columns);
    for (int c = 0; c < columns; ++c) {
      const TableGroup& group = groups_[static_cast<std::size_t>(c)];
      auto* head = new QWidget;
      auto* stack = new QVBoxLayout(head);
      stack->setContentsMargins(4, 6, 4, 6);
      // A heading breaks between its words rather than widen its column past the page.
      auto* title = new HeadingLabel(qtext(group.heading));
      ui::setTextStyle(title, "labelLarge");
      title->setObjectName(QString("bill-products-head-%1").arg(c));
      const bool single = group.subs.empty();
      // A heading over a pair is centred, a single one stands on the side of its figures. A group
      // without sub-headings must therefore have at least one entry in rightAligned.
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
      layout_->addWidget(head, 0, c);
      // Spare width goes to the name column and not in between the figures.
      if (group.name) layout_->setColumnStretch(c, 1);
    }
    setWidget(grid);  // the columns made before go with their grid
    grid->show();     // a scroll area shown already shows a new widget only when told
  }

  // Adds one row of empty labels at the end; syncRow fills them. What kind of cell a column gets
  // is settled here from its group, which is why changed groups need new rows as well.
  void makeRow() {
    const std::size_t r = rows_.size();
    const int at = 1 + 2 * static_cast<int>(r);
    const int columns = static_cast<int>(groups_.size());
    Row row;
    if (r > 0) {
      row.divider = divider();
      layout_->addWidget(row.divider, at - 1, 0, 1, columns);
      row.divider->show();
    }
    // A name cell is a stack that can grow by extras, a group of two keys gets two labels of fixed
    // width, and in the remaining case the single label is the cell's widget itself.
    for (int c = 0; c < columns; ++c) {
      const TableGroup& group = groups_[static_cast<std::size_t>(c)];
      Cell cell;
      if (group.name) {
        cell.widget = new QWidget;
        cell.stack = new QVBoxLayout(cell.widget);
        cell.stack->setContentsMargins(4, 0, 4, 0);
        // Two lines at most, in what the other columns leave; the whole name is its tool tip.
        auto* name = new ui::ElidedLabel(2);
        name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        cell.labels.push_back(name);
        cell.stack->addWidget(cell.labels.back());
        cell.widget->setMaximumWidth(kNameWidth);
      } else if (group.keys.size() == 2) {
        cell.widget = new QWidget;
        auto* pair = new QHBoxLayout(cell.widget);
        pair->setContentsMargins(4, 0, 4, 0);
        for (int k = 0; k < 2; ++k) {
          auto* label = ui::plainLabel(QString());
          label->setFixedWidth(kPairWidth);
          label->setAlignment(Qt::AlignRight | Qt::AlignTop);
          pair->addWidget(label);
          cell.labels.push_back(label);
        }
      } else {
        auto* label = ui::plainLabel(QString());
        label->setContentsMargins(4, 0, 4, 0);
        label->setAlignment((group.rightAligned[0] ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        cell.widget = label;
        cell.labels.push_back(label);
      }
      cell.widget->setObjectName(QString("bill-products-%1-%2").arg(r).arg(c));
      layout_->addWidget(cell.widget, at, c);
      cell.widget->show();  // now, so that the height worked out next counts it
      row.cells.push_back(std::move(cell));
    }
    rows_.push_back(std::move(row));
  }

  // Sets the texts of one row in the labels it already has. Too few cells make at() throw
  // std::out_of_range; texts beyond a cell's labels are passed over.
  static void syncRow(Row& row, const TableRow& shown) {
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
      Cell& cell = row.cells[c];
      const auto& texts = shown.cells.at(c);
      for (std::size_t k = 0; k < texts.size() && k < cell.labels.size(); ++k) {
        // The name label takes its text through setFullText, so it is told apart here and compared
        // by its full text, which leaves an unchanged name alone.
        if (auto* cut = qobject_cast<ui::ElidedLabel*>(cell.labels[k])) {
          if (cut->fullText() != qtext(texts[k])) cut->setFullText(qtext(texts[k]));
        } else {
          ui::setShownText(cell.labels[k], qtext(texts[k]));
        }
      }
      // Only a name cell has a stack. Its label 0 is the name and extra e is label e + 1. With
      // three labels and one extra, one label goes; with one label and two extras, two are added,
      // and the name label is never removed.
      if (cell.stack == nullptr) continue;
      // The name's extras: kept by their place under it.
      while (cell.labels.size() > shown.extras.size() + 1) {
        QLabel* gone = cell.labels.back();
        cell.labels.pop_back();
        cell.stack->removeWidget(gone);
        // Deleted later by the event loop; it has already left both the list and the layout, so
        // nothing here reaches it again.
        gone->deleteLater();
      }
      for (std::size_t e = 0; e < shown.extras.size(); ++e) {
        if (e + 1 == cell.labels.size()) {
          cell.labels.push_back(ui::plainLabel(QString(), {.style = "bodySmall", .wraps = true}));
          cell.stack->addWidget(cell.labels.back());
          cell.labels.back()->show();
        }
        ui::setShownText(cell.labels[e + 1], qtext(shown.extras[e]));
      }
    }
  }

  // Takes away the last row together with the divider above it. The list must not be empty.
  // Working from the end keeps the grid lines of the other rows right, as these follow from their
  // index.
  void dropLast() {
    Row& row = rows_.back();
    std::vector<QWidget*> gone;
    if (row.divider != nullptr) gone.push_back(row.divider);
    for (const Cell& cell : row.cells) gone.push_back(cell.widget);
    // deleteLater leaves the widgets alive until the event loop runs. Without taking them out of
    // the layout and hiding them now, the dropped row would still be seen and counted in the
    // height asked for next.
    for (QWidget* widget : gone) {
      layout_->removeWidget(widget);
      widget->hide();
      widget->deleteLater();
    }
    rows_.pop_back();
  }

  // The groups the present columns were made from, compared with each new table to tell whether
  // the columns still fit.
  std::vector<TableGroup> groups_;
  // Null until the first table is set. It belongs to the grid widget and is replaced together with
  // it.
  QGridLayout* layout_ = nullptr;
  std::vector<Row> rows_;
};

// One line of the totals, by its place; a big line is drawn bold in a larger style.
struct BillTotalLine {
  int index = 0;
  TotalRow row;
};

// Makes the line without its texts, which syncBillTotalLine sets. The style and the bold font are
// chosen only here, so a line that turns big needs a new widget.
QWidget* makeBillTotalLine(const BillTotalLine& line) {
  auto* widget = new QWidget;
  auto* layout = new QHBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  const char* style = line.row.big ? "titleLarge" : "bodyLarge";
  auto* label = ui::plainLabel(QString(), {.style = style});
  auto* amount = ui::plainLabel(QString(), {.style = style});
  amount->setAlignment(Qt::AlignRight);
  if (line.row.big) {
    for (QLabel* bold : {label, amount}) {
      QFont font = bold->font();
      font.setBold(true);
      bold->setFont(font);
    }
  }
  layout->addWidget(label, 1);
  layout->addWidget(amount);
  return widget;
}

void syncBillTotalLine(QWidget* widget, const BillTotalLine& line) {
  auto* layout = widget->layout();
  // The casts are unchecked: item 0 must be the label and item 1 the amount, in the order
  // makeBillTotalLine adds them.
  auto* label = static_cast<QLabel*>(layout->itemAt(0)->widget());
  auto* amount = static_cast<QLabel*>(layout->itemAt(1)->widget());
  ui::setShownText(label, qtext(line.row.label));
  ui::setShownText(amount, qtext(core::Money(line.row.paise).format()));
  ui::setShownName(amount, QString("bill-total-%1").arg(line.index));
}

// Reads the present tone back from the widget's property, so that a redraw with the same tone does
// not set it again.
void setBillTone(QWidget* widget, const char* tone) {
  if (widget->property("tone").toString() != QLatin1String(tone)) ui::setTone(widget, tone);
}

// The object name of an action's button. orderBill and makeBill share one name, so the name alone
// does not tell which of the two is shown. The return after the switch serves values outside the
// enum.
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
    case BillAction::payment: return "bill-payment";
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
    case BillAction::payment: return {"outlined", "payments"};
    case BillAction::cancel: return {"text", "block"};
    case BillAction::remove: return {"text", "delete"};
  }
  return {"text", ""};
}

// A click, Enter or Space on the bill's title opens the party's page while it leads there.
class PartyTitleLink : public QObject {
public:
  // Being a child of the label, the filter goes when the label goes and needs no other owner.
  PartyTitleLink(QLabel* title, std::function<void(const std::string&)> open)
      : QObject(title), title_(title), open_(std::move(open)) {
    title->installEventFilter(this);
  }
  // Without a path the title is plain text again: no hand cursor, no stop for the Tab key, and the
  // filter lets its events pass. The same path as before changes nothing, which is the usual case
  // on a redraw.
  void leadTo(std::optional<std::string> path) {
    if (path == path_) return;
    path_ = std::move(path);
    title_->setCursor(path_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    title_->setFocusPolicy(path_ ? Qt::StrongFocus : Qt::NoFocus);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != title_ || !path_) return false;
    // The release counts, not the press, and only within the label: pressing on the title and
    // letting go elsewhere opens nothing.
    const bool clicked = event->type() == QEvent::MouseButtonRelease &&
                         static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                         title_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint());
    // Kept as a function so that the event is cast to a key event only after its type is known;
    // Key_Enter is the one on the keypad.
    const auto pressed = [event] {
      if (event->type() != QEvent::KeyPress) return false;
      const int key = static_cast<QKeyEvent*>(event)->key();
      return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    };
    // Returning false passes the event on to the label, so only those that open the page are
    // swallowed.
    if (!clicked && !pressed()) return false;
    open_(*path_);  // may replace this page: nothing of it is touched after
    return true;
  }

private:
  QLabel* title_;
  std::function<void(const std::string&)> open_;
  std::optional<std::string> path_;
};

// The page of a loaded document, made once and set in place on every change of
// the bill, so that the focused button and the scroll keep their place.
class SavedBillPage : public QScrollArea {
public:
  // The restore button's press, and the widget of one action (a button, or the delivered chip).
  using MakeAction = std::function<QWidget*(const ShownAction&)>;

  // Builds every part of the page once, from the status card at the top to the actions at the
  // bottom, with no bill's data yet. Parts that some bills lack are made too, and setPage shows or
  // hides them. The functions given reach back to the screen, which does the actual work.
  SavedBillPage(const l10n::BillViewTexts& texts, std::function<void()> restore, MakeAction makeAction,
                std::function<void(const std::string&)> openParty) {
    setObjectName("bill-scroll");
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(0, 0, 0, 0);

    status_ = new ui::Card;
    status_->setProperty("surface", "errorContainer");
    auto* statusRow = new QHBoxLayout;
    // Both icons are made, and setPage shows the one that fits, so the row needs no rebuilding
    // when a cancelled bill is also binned.
    binnedIcon_ = ui::iconLabel("delete", 24, "", nullptr);
    cancelledIcon_ = ui::iconLabel("block", 24, "", nullptr);
    statusRow->addWidget(binnedIcon_, 0, Qt::AlignTop);
    statusRow->addWidget(cancelledIcon_, 0, Qt::AlignTop);
    auto* statusTexts = new QVBoxLayout;
    statusTitle_ = ui::plainLabel(QString(), {.style = "titleMedium"});
    statusTexts->addWidget(statusTitle_);
    statusSubtitle_ = ui::plainLabel(QString(), {.style = "bodyMedium", .wraps = true});
    statusSubtitle_->setObjectName("bill-status-subtitle");
    statusTexts->addWidget(statusSubtitle_);
    statusRow->addLayout(statusTexts, 1);
    restore_ = ui::makeButton(qtext(texts.binRestore()), "text", "bill-restore");
    QObject::connect(restore_, &QPushButton::clicked, restore_, std::move(restore));
    statusRow->addWidget(restore_, 0, Qt::AlignVCenter);
    status_->content()->addLayout(statusRow);
    column_->addWidget(status_);

    party_ = ui::plainLabel(QString(), {.style = "titleLarge", .wraps = true});
    party_->setObjectName("bill-party");
    partyLink_ = new PartyTitleLink(party_, std::move(openParty));
    column_->addWidget(party_);
    header_ = new QLabel;
    header_->setObjectName("bill-header");
    header_->setTextFormat(Qt::PlainText);
    header_->setWordWrap(true);
    header_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ui::setTone(header_, "muted");
    column_->addWidget(header_);
    column_->addWidget(divider());
    products_ = new BillProductGrid;
    column_->addWidget(products_);
    column_->addWidget(divider());
    auto* totals = new QWidget;
    totals->setObjectName("bill-totals");
    auto* totalsColumn = new QVBoxLayout(totals);
    totalsColumn->setContentsMargins(0, 0, 0, 0);
    // Keyed by place and size: a new text at place 2 is set in place, but when that line turns big
    // its key goes from (2, false) to (2, true), because syncing sets texts and a name but not the
    // font.
    totals_ = std::make_unique<ui::KeptRows<BillTotalLine, std::pair<int, bool>>>(
        totalsColumn, [](const BillTotalLine& line) { return std::make_pair(line.index, line.row.big); }, makeBillTotalLine,
        syncBillTotalLine);
    column_->addWidget(totals);
    profit_ = ui::plainLabel(QString(), {.style = "bodyMedium", .wraps = true});
    profit_->setObjectName("bill-profit");
    column_->addWidget(profit_);
    column_->addSpacing(16);
    auto* actions = new QWidget;
    actions->setObjectName("bill-actions");
    auto* flow = new ui::FlowLayout(actions, 8, ui::FlowRows::fromLeft);
    // The chip flag is part of the key because a button and a chip are different widgets and one
    // cannot be turned into the other. Syncing sets just the label; look and click handler are
    // fixed by the action when the widget is made.
    actions_ = std::make_unique<ui::KeptRows<ShownAction, std::pair<int, bool>, ui::FlowLayout>>(
        flow, [](const ShownAction& shown) { return std::make_pair(static_cast<int>(shown.action), shown.chip); },
        std::move(makeAction), [](QWidget* widget, const ShownAction& shown) {
          // Which of the two kinds of widget the maker returned is found by its Qt type, so
          // another kind would be left without a text.
          if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            ui::setShownText(button, qtext(shown.label));
          } else if (auto* chip = qobject_cast<QLabel*>(widget)) {
            ui::setShownText(chip, qtext(shown.label));
          }
        });
    column_->addWidget(actions);
    column_->addStretch(1);
    setWidget(new ui::Narrow(content, 640));
  }

  // Sets the whole page from one state and can be called any number of times. Optional parts are
  // hidden explicitly when their value is missing; otherwise the page, being reused, would go on
  // showing what the state before had.
  void setPage(const BillPage& page) {
    ui::setShown(status_, page.status.has_value());
    if (page.status) {
      const StatusCard& card = *page.status;
      ui::setShownName(status_, card.binned ? "bill-binned" : "bill-cancelled");
      ui::setShown(binnedIcon_, card.binned);
      ui::setShown(cancelledIcon_, !card.binned);
      ui::setShownText(statusTitle_, qtext(card.title));
      ui::setShown(statusSubtitle_, card.subtitle.has_value());
      if (card.subtitle) ui::setShownText(statusSubtitle_, qtext(*card.subtitle));
    }
    // The button lies inside the status card, so it is seen only when the state has a status as
    // well.
    ui::setShown(restore_, page.offersRestore);
    ui::setShownText(party_, qtext(page.title));
    partyLink_->leadTo(page.partyPath);
    QStringList lines;
    // The lines go into a single label, so a selection with the mouse can run across several of
    // them.
    for (const std::string& line : page.header) lines << qtext(line);
    ui::setShownText(header_, lines.join('\n'));
    products_->setTable(page.products);
    std::vector<BillTotalLine> totals;
    // The place in the list becomes part of the key and of the amount's name: the first line's
    // amount is "bill-total-0".
    for (std::size_t i = 0; i < page.totals.size(); ++i) totals.push_back({static_cast<int>(i), page.totals[i]});
    totals_->show(totals);
    ui::setShown(profit_, page.profit.has_value());
    if (page.profit) {
      ui::setShownText(profit_, qtext(page.profit->text));
      setBillTone(profit_, page.profit->negative ? "negative" : "muted");
    }
    actions_->show(page.actions);
    // Comes last, when the rows and action buttons of this state exist.
    ui::chainFocusInLayout(column_);
  }

private:
  QVBoxLayout* column_ = nullptr;
  ui::Card* status_ = nullptr;
  QLabel* binnedIcon_ = nullptr;
  QLabel* cancelledIcon_ = nullptr;
  QLabel* statusTitle_ = nullptr;
  QLabel* statusSubtitle_ = nullptr;
  QPushButton* restore_ = nullptr;
  QLabel* party_ = nullptr;
  PartyTitleLink* partyLink_ = nullptr;
  QLabel* header_ = nullptr;
  BillProductGrid* products_ = nullptr;
  // Created in the constructor body, because it needs the layout it fills.
  std::unique_ptr<ui::KeptRows<BillTotalLine, std::pair<int, bool>>> totals_;
  QLabel* profit_ = nullptr;
  std::unique_ptr<ui::KeptRows<ShownAction, std::pair<int, bool>, ui::FlowLayout>> actions_;
};

}  // namespace

// Sets up the title, the body and the two shortcuts, then starts watching the bill. `share` asks
// for sharing to begin by itself after the first successful draw.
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
    // The keys work only while the focus is on the screen or inside it, which showEvent and redraw
    // therefore look after.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    // Off until redraw finds a bill that may be shown.
    shortcut->setEnabled(false);
    connect(shortcut, &QShortcut::activated, this, action);
    return shortcut;
  };
  // Qt reads Ctrl as Cmd on macOS.
  printKey_ = key(QKeySequence(Qt::CTRL | Qt::Key_P), &BillScreen::print);
  shareKey_ = key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &BillScreen::share);
  // Must stay last: watch draws at once and needs the title, the body and both shortcuts.
  watch();
}

BillScreen::~BillScreen() = default;

void BillScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A focused control inside the screen keeps the focus; otherwise the screen takes it, so that
  // its shortcuts work without a click.
  if (!isAncestorOf(QApplication::focusWidget())) setFocus();
}

// Opens the live views, listens to them and draws for the first time. If the setup throws, the
// error is shown and redraw is not called, since redraw reads bill_ without checking that it is
// set.
void BillScreen::watch() {
  try {
    app::LiveViews& views = context_.graph.views();
    bill_ = views.bill(id_);
    profit_ = views.billProfit(id_);
    listenings_.push_back(bill_->changed.listen([this] { redraw(); }));
    listenings_.push_back(profit_->changed.listen([this] { redraw(); }));
    listenings_.push_back(views.business()->changed.listen([this] { redraw(); }));
    // Kept in a field and read again only when the repository changes, so an ordinary redraw does
    // not ask for it. A failure clears the old value and does not stop the page from being drawn.
    const auto readRenumbered = [this] {
      try {
        renumberedFrom_ = context_.graph.repository()->documents().renumberedFrom(id_);
      } catch (const std::exception&) {
        renumberedFrom_.reset();  // no repository now: nothing to tell
      }
    };
    readRenumbered();
    // The value is read before the redraw, which would otherwise show the one from the former
    // repository.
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

// Empty in three cases: no live view, nothing loaded yet, or loaded with no such bill. It returns
// a copy, so a caller may keep it across a wait while the live bill changes.
std::optional<BillDetail> BillScreen::detail() const {
  if (!bill_ || !bill_->value().value()) return std::nullopt;
  return *bill_->value().value();
}

Viewer BillScreen::viewer() const {
  const app::ProviderGraph& graph = context_.graph;
  const auto business = graph.activeBusiness();
  // Without an active business nothing may be written, whatever the rights are.
  Viewer viewer{.rights = graph.rights(), .canWrite = business && business->canWrite, .grid = graph.baseGrid()};
  // Asked with grid(), while the viewer itself carries baseGrid(); the two are separate calls and
  // should not be swapped.
  viewer.seesCost = margins::seesCost(graph.grid(), viewer.rights);
  return viewer;
}

BillFlags BillScreen::flags() const {
  const auto shown = detail();
  // The pointer leads into the local copy, so it is good only during this call; null stands for no
  // bill loaded.
  return billFlags(shown ? &shown->summary : nullptr, viewer());
}

// Writes a moment as date and clock time in the system's time zone. Seconds are cut off and not
// rounded, so 14:05:59 becomes "14:05".
std::string BillScreen::when(core::Moment moment) const {
  const auto local = std::chrono::floor<std::chrono::minutes>(core::systemZone()(moment));
  // Flooring goes down to the start of the day even before 1970, so the time left over is never
  // negative.
  const auto day = std::chrono::floor<std::chrono::days>(local);
  const std::chrono::hh_mm_ss time(local - day);
  // "14:05" needs six bytes with its terminating zero.
  char clock[8];
  std::snprintf(clock, sizeof clock, "%02d:%02d", static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()));
  const l10n::DateTexts dates(context_.texts().localeName());
  return dates.format(l10n::DatePattern::yearMonthDay, std::chrono::year_month_day(day)) + ", " + clock;
}

// Goes through the states in order: error, still loading, no such bill, no right to see it, and at
// last the page. The first four return early with the shortcuts turned off, so a key cannot print
// or share a bill that is not on the page.
void BillScreen::redraw() {
  const l10n::BillViewTexts& texts = context_.texts();
  // Must be asked before the body changes, because replacing its content can take the focused
  // widget away.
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
  // The value has two layers: the outer one says that loading is done, the inner one whether there
  // is a bill. With no bill there is no number, so the title falls back to the general word.
  if (!value.value()->has_value()) {
    bindKeys(false);
    ui::setShownText(title_, qtext(texts.bill()));
    body_->showData(new ui::EmptyState(qtext(texts.somethingWrong()), "inbox"));
    return;
  }
  // A reference into the live view, used only during this call. The timer below runs later and
  // therefore captures a copy of the number.
  const BillDetail& shown = **value.value();
  // The route lets in every right that some kind needs; this kind needs its own.
  if (!maySee(shown.summary.invoice.type, context_.graph.rights())) {
    bindKeys(false);
    ui::setShownText(title_, qtext(texts.bill()));
    body_->showData(new ui::EmptyState(qtext(texts.notAllowed()), "block"));
    return;
  }
  // Both layers are checked, since the business may be unloaded or missing; the number is then
  // worked out without its settings.
  const auto business = context_.graph.views().business()->value().value();
  const std::optional<std::string> settings = business && *business ? (*business)->transactionSettings : std::nullopt;
  const std::string number = shown.summary.shownNumber(settings);
  ui::setShownText(title_, qtext(number));
  try {
    const BillPage state = billPage(shown, pageFacts(shown), texts, [this](core::Moment at) { return when(at); });
    // The kept page is used again only while the body still shows it. After an error or a loading
    // state the body holds something else, and a new page is made.
    if (page_ && body_->shown() == page_) {
      static_cast<SavedBillPage*>(page_.data())->setPage(state);
    } else {
      auto* made = new SavedBillPage(
          texts, [this] { restore(); }, [this](const ShownAction& action) { return actionWidget(action); },
          [this](const std::string& path) { context_.router().push(path); });
      // Filled before the body gets it, so that it does not appear empty first.
      made->setPage(state);
      page_ = made;
      body_->showData(made);
    }
  } catch (...) {
    body_->showError(std::current_exception());
  }
  bindKeys(true);
  // The focused control is kept; only one that went hands the keys back to the view.
  if (hadFocus && !body_->isAncestorOf(QApplication::focusWidget())) setFocus();
  if (shareAsked_ && !shareServed_) {
    // Set before the timer starts: live views can cause several redraws, and each would otherwise
    // begin another sharing.
    shareServed_ = true;
    // Once the page is drawn.
    QTimer::singleShot(0, this, [this, number = shown.summary.billNumber] {
      ui::showMessage(this, context_.texts(), qtext(l10n::BillViewTexts::of(context_.texts()).billSaved(number)));
      share();
    });
  }
}

// Collects what billPage needs besides the bill itself. It does more than read: it may open the
// views of the referrer and of the pending lines and listen to them, so a value that arrives later
// causes another redraw.
PageFacts BillScreen::pageFacts(const BillDetail& detail) {
  const auto business = context_.graph.views().business()->value().value();
  PageFacts facts{.viewer = viewer(),
                  .header = {.transactionSettings =
                                 business && *business ? (*business)->transactionSettings : std::nullopt,
                             .referrerName = std::nullopt,
                             .renumberedFrom = renumberedFrom_,
                             .seesCost = false},
                  .profit = std::nullopt,
                  .earlierVersions = 0,
                  .pendingLines = {}};
  // Copied from the viewer, so that the header and the rest of the page agree on whether costs are
  // shown.
  facts.header.seesCost = facts.viewer.seesCost;
  if (const auto& referrerId = detail.summary.invoice.referrerId) {
    // The view is opened once per referrer and kept. Opening it at every redraw would begin
    // listening anew each time, though the referrer is the same.
    if (!referrer_ || referrerId_ != *referrerId) {  // an edit may name another referrer
      referrerId_ = *referrerId;
      referrer_ = context_.graph.views().partyById(*referrerId);
      referrerListening_ = referrer_->changed.listen([this] { redraw(); });
    }
    // Until the party has loaded, the name stays empty; the listener then redraws the page with
    // it.
    if (const auto& party = referrer_->value().value(); party && *party) facts.header.referrerName = (*party)->name;
  }
  if (const auto& profit = profit_->value().value()) facts.profit = *profit;
  // The versions kept, not the version counter: binning and restoring count too but keep no copy.
  // A document still at version 1 has none, and most are: no read for them.
  facts.earlierVersions =
      detail.summary.invoice.version > 1
          ? static_cast<std::int64_t>(context_.graph.queries().documents().invoiceVersions(id_).size())
          : std::int64_t{0};
  // Given as a function and not as a number, so that the view of pending lines is opened only for
  // a bill whose page asks for it. The first call opens the view and later ones use it again. It
  // captures the screen, so it must not be kept longer than that.
  facts.pendingLines = [this] {
    if (!pending_) {
      pending_ = context_.graph.views().orderPending(id_);
      pendingListening_ = pending_->changed.listen([this] { redraw(); });
    }
    // Counts lines, not quantities: three lines of which one is fully settled give 2. While the
    // view is loading the count is 0, and the listener redraws once it is there.
    std::int64_t open = 0;
    if (const auto& lines = pending_->value().value()) {
      for (const auto& line : *lines) open += line.stillPending() ? 1 : 0;
    }
    return open;
  };
  return facts;
}

// Makes the widget for an action new to the page. The chip gets no text here; the page's sync
// function sets it, as it does when a button's label changes later.
QWidget* BillScreen::actionWidget(const ShownAction& shown) {
  if (shown.chip) {
    auto* chip = new QLabel;
    chip->setObjectName("order-delivered");
    ui::setTone(chip, "positive");
    return chip;
  }
  const BillAction action = shown.action;
  const auto [kind, icon] = actionLook(action);
  auto* button = ui::makeButton(qtext(shown.label), kind, actionKey(action));
  if (*icon != '\0') {
    // On the primary fill of a filled button, else in the button's text colour.
    const QPalette::ColorRole role = std::string_view(kind) == "filled" ? QPalette::HighlightedText : QPalette::ButtonText;
    button->setIcon(ui::glyphIcon(icon, palette().color(role)));
  }
  if (action == BillAction::cancel || action == BillAction::remove) button->setProperty("tone", "error");
  // Captures only the action. The click then works on the bill as it is at that moment and not as
  // it was when the button was made.
  connect(button, &QPushButton::clicked, this, [this, action] { runAction(action); });
  return button;
}

// Runs a pressed button's action, and does nothing if the bill has gone in the meantime. Actions
// with work of their own are handled in the switch; the others become a route built from the
// current summary, and an empty route opens nothing.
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
        // Read before the dialog is started, so a failure shows its message and no empty dialog
        // opens.
        entries = versionEntries(context_.graph.queries().documents().invoiceVersions(id_), context_.texts(),
                                 [this](core::Moment at) { return when(at); });
      } catch (...) {
        ui::showError(this, context_.texts(), std::current_exception());
        return;
      }
      // The entries are moved into the coroutine's own parameter, so they live on after this
      // method returns.
      app::detached(showBillVersions(this, context_.texts(), std::move(entries)), reportTo(this, context_));
      return;
    }
    case BillAction::cancel: return app::detached(cancelNow(), reportTo(this, context_));
    case BillAction::payment: return app::detached(takePayment(), reportTo(this, context_));
    case BillAction::remove: return app::detached(removeNow(), reportTo(this, context_));
    default: break;
  }
  const std::string route = actionRoute(action, shown->summary);
  if (!route.empty()) context_.router().push(route);
}

// The button, the shortcut, the preview and the sharing asked for on opening all come through
// here, so this one check of the right covers them.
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
  // previewNow reads the bill without checking, so this test must come before it.
  if (!detail()) return;
  app::detached(previewNow(), reportTo(this, context_));
}

QCoro::Task<void> BillScreen::shareNow() {
  QPointer<BillScreen> guard(this);
  // Not checked here: share has just made sure that there is a bill, and the task starts at once
  // with no wait in between. The copy stays the same for the PDF and its file name, even if the
  // live bill changes.
  const BillDetail shown = *detail();
  QByteArray bytes;
  try {
    // Nothing has been awaited yet, so the screen is still there and the failure can be shown on
    // it directly.
    bytes = makers_.invoice(shown, app::BillFormat::a4, false);
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
    co_return;
  }
  QCoro::Task<void> sharing =
      sharing::saveOrShare(this, context_, std::move(bytes), "application/pdf", sharing::billFileName(shown));
  // The screen is not touched after this wait, so nothing needs checking.
  co_await sharing;
}

// Shows the preview of a copy of the bill and, after it closes, does what was chosen in it. print
// and share read the live bill again, so a change made meanwhile is taken into account.
QCoro::Task<void> BillScreen::previewNow() {
  QPointer<BillScreen> guard(this);
  const BillDetail shown = *detail();
  sharing::PreviewActions<std::string> actions = sharing::closeShareAndPrint(context_, "bill-preview");
  QCoro::Task<std::optional<std::string>> showing = sharing::showBillPreview<std::string>(
      this, context_, makers_, shown, std::move(actions), qtext(shown.summary.billNumber));
  const std::optional<std::string> chosen = co_await showing;
  // The guard is tested first, as the screen may have been closed with the preview; no choice
  // means that it was just dismissed.
  if (!guard || !chosen) co_return;
  // The preview's Share passes the same gate as the button.
  if (*chosen == "print") print();
  if (*chosen == "share") share();
}

QCoro::Task<void> BillScreen::takePayment() {
  const auto shown = detail();
  // A payment is recorded for a party, so a bill without one ends here without a message.
  if (!shown || !shown->summary.invoice.partyId) co_return;
  // The view follows the live bill: a payment saved redraws its paid and due.
  QCoro::Task<std::optional<std::string>> recording =
      payments::recordPayment(this, context_, shown->summary.kind() == domain::documents::DocumentKind::sale,
                              {.partyId = shown->summary.invoice.partyId, .forBill = id_});
  // The answer is dropped and the screen is not used afterwards, hence no guard.
  co_await recording;
}

// Asks for a reason, then cancels the bill. The screen can go while the dialog is open, so the
// guard is checked before any member is used again.
QCoro::Task<void> BillScreen::cancelNow() {
  QPointer<BillScreen> guard(this);
  QCoro::Task<std::optional<std::string>> asking = askCancelReason(this, context_.texts());
  const std::optional<std::string> reason = co_await asking;
  // An empty reason passes this test and cancels the bill; only a missing one keeps it.
  if (!guard || !reason) co_return;
  try {
    // The repository is fetched after the wait, because it may have changed while the dialog was
    // open.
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
    // Asked before the question is shown, because a filed month adds a warning to it. If this
    // cannot be read, the bill is not deleted and the user is not asked.
    filed = context_.graph.queries().settings().monthFiled(shown->summary.invoice.invoiceDate);
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
    co_return;
  }
  // Taken before the deletion: the message afterwards needs the number, and the live view may not
  // give the bill any more.
  const std::string number = shown->summary.billNumber;
  QCoro::Task<bool> asking = confirmDelete(this, context_.texts(), number, filed);
  const bool confirmed = co_await asking;
  if (!guard || !confirmed) co_return;
  try {
    context_.graph.repository()->documents().deleteBill(id_);
    // Inside the try and after the deletion, so success is not reported when deleteBill throws.
    ui::showMessage(this, context_.texts(), qtext(l10n::BillViewTexts::of(context_.texts()).billDeleted(number)));
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
  }
}

// Takes the bill out of the bin at once, without a question or a wait, so no guard is needed. The
// number is read first for the message, which a failing restore skips.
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

/*
 * Shows the active draft's rows as a grid under painted headings, with a line of totals below.
 * rebuild() is the centre: it works out the columns from the print setup, the product settings and
 * the draft, has reset() start afresh when the columns or the draft changed, then matches one
 * GridRow to each draft row, refreshes header and totals and fits the height. Header, rows and
 * totals are given the same GridCols, which keeps their columns in line. Changes made here go into
 * the draft first and are then announced with host_.touch(). Changes to the business, tax rates or
 * settings also lead to rebuild().
 */
#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>

#include <nlohmann/json.hpp>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/look_notifier.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "core/money.h"
#include "core/quantity.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/settings_commands.h"
#include "domain/printing/table_columns.h"
#include "domain/tax/tax_calculator.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/rules/grid_columns.h"
#include "features/bill/rules/row_rules.h"
#include "features/bill/page/bill_blocks.h"
#include "features/bill/page/bill_page_host.h"
#include "ui/choice_box.h"
#include "features/bill/page/grid_row.h"
#include "features/bill/page/row_parts.h"
#include "features/common/table_columns_dialog.h"
#include "features/bill/view/bill_view_rules.h"
#include "l10n/areas/bill_page.h"
#include "ui/focus_chain.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"

namespace tamvio::features::billpage {

using ui::qtext;

namespace {

using domain::printing::TableColumn;
using domain::printing::TableColumns;

// Pixels kept free at the top and bottom of the header, and between a pair's title and its
// sub-headings.
constexpr int headerPad = 6;

// The column headings, painted in one go so that they follow the columns'
// fixed widths exactly; the tax basis of the prices is the one control here.
class GridHeader : public QWidget {
public:
  GridHeader(BillPageHost& host, GridCols cols, std::vector<TableColumn> columns,
             std::vector<std::optional<std::string>> fieldNames, QWidget* parent)
      : QWidget(parent), host_(host), cols_(std::move(cols)), columns_(std::move(columns)),
        fieldNames_(std::move(fieldNames)) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::AlternateBase);
    const l10n::BillPageTexts& texts = host_.context().texts();
    customise = new QToolButton(this);
    customise->setObjectName(QStringLiteral("bp-columns"));
    customise->setIcon(ui::glyphIcon(QStringLiteral("add_circle"), palette().color(QPalette::ButtonText)));
    customise->setToolTip(qtext(texts.ptTitle()));
    customise->setAccessibleName(qtext(texts.ptTitle()));
    customise->setAutoRaise(true);
    customise->hide();
    // The headings are painted; a screen reader reads them from here.
    setObjectName(QStringLiteral("bp-grid-header"));
    QStringList headings;
    for (const TableColumn& column : columns_) headings << qtext(billview::columnHeading(texts, column, fieldNames_));
    setAccessibleName(headings.join(QStringLiteral(", ")));
    // The tax choice exists just when there is a price column; elsewhere in this class a null
    // priceTax_ means there is none.
    if (std::find(cols_.keys.begin(), cols_.keys.end(), "price") != cols_.keys.end()) {
      priceTax_ = new ui::ChoiceBox(this);
      priceTax_->setObjectName(QStringLiteral("bp-price-tax"));
      priceTax_->setProperty("dense", true);
      // The order matters: sync() selects entry 0 for prices with tax and entry 1 for prices
      // without. The last argument is the value the handler below reads back.
      priceTax_->addChoice(qtext(texts.withTax()), qtext(texts.withTax()), true);
      priceTax_->addChoice(qtext(texts.withoutTax()), qtext(texts.withoutTax()), false);
      connect(priceTax_, &QComboBox::activated, this, [this](int index) {
        BillDraft* draft = host_.draft();
        // The draft is fetched at the time of the choice, and there may be none open then.
        if (draft == nullptr) return;
        RowRules::switchTax(*draft, priceTax_->itemData(index).toBool());
        host_.touch();
      });
    }
    QFont bold = font();
    bold.setBold(true);
    // Room for two lines of bold heading, with the tax choice and a gap of 4 beneath. With a line
    // spacing of 16 and a choice 24 high the header is 6 + 32 + 28 + 6 = 72 pixels.
    const int lines = 2 * QFontMetrics(bold).lineSpacing();
    const int control = priceTax_ != nullptr ? priceTax_->sizeHint().height() + 4 : 0;
    setFixedHeight(headerPad + lines + control + headerPad);
  }

  QToolButton* customise = nullptr;

  // In the order they stand: the price choice under its heading, the column button at the end.
  std::vector<QWidget*> tabStops() const {
    std::vector<QWidget*> stops;
    if (priceTax_ != nullptr) stops.push_back(priceTax_);
    stops.push_back(customise);
    return stops;
  }

  void sync(const BillDraft* draft, bool mayCustomise) {
    // Done before the early return, so the button follows the user's rights even without a draft
    // or a price column.
    customise->setVisible(mayCustomise);
    if (priceTax_ == nullptr || draft == nullptr) return;
    const int index = draft->includesTax() ? 0 : 1;
    if (priceTax_->currentIndex() != index) {
      // Setting the index from the draft is not a choice of the user, so the box stays silent.
      const QSignalBlocker quiet(priceTax_);
      priceTax_->setCurrentIndex(index);
    }
  }

protected:
  void resizeEvent(QResizeEvent*) override {
    // A square button in the middle of the strip at the right end: were the strip 40 wide and the
    // button 28, it would start 6 pixels into the strip.
    const int side = std::min(GridCols::trailing, customise->sizeHint().height());
    customise->setGeometry(width() - GridCols::trailing + (GridCols::trailing - side) / 2, height() - headerPad - side,
                           side, side);
    if (priceTax_ == nullptr) return;
    // Measured over the same width as in paintEvent(), without the strip at the end, so the tax
    // choice stands exactly under the painted price heading.
    const auto spans = cols_.spans(width() - GridCols::trailing);
    for (std::size_t i = 0; i < cols_.keys.size(); ++i) {
      if (cols_.keys[i] != "price") continue;
      const int h = priceTax_->sizeHint().height();
      priceTax_->setGeometry(spans[i].first, height() - headerPad - h, spans[i].second, h);
    }
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const l10n::BillPageTexts& texts = host_.context().texts();
    const auto spans = cols_.spans(width() - GridCols::trailing);
    QFont bold = font();
    bold.setBold(true);
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.85);
    const int smallLine = QFontMetrics(small).lineSpacing();
    const int bottom = height() - headerPad;
    // Grouping goes by column key but carries indices, so that a member leads both to its column
    // and to its span.
    const auto groups = TableColumns::grouped(indices(), [this](std::size_t i) { return columns_[i].key; });
    for (const auto& group : groups) {
      const std::size_t first = group.front();
      const std::size_t last = group.back();
      const int left = spans[first].first;
      const int right = spans[last].first + spans[last].second;
      // Two columns that belong together share a title above a thin rule, with a small sub-heading
      // over each; otherwise the column gets a heading of its own below.
      if (group.size() == 2) {
        const bool tax = TableColumns::isTaxPair(columns_[first].key);
        painter.setFont(bold);
        // With a header 72 high and small lines of 14, bottom is 66: the title runs from 6 to 46,
        // the rule lies at 49 and the sub-headings fill 52 to 66.
        const QRect title(left, headerPad, right - left, bottom - smallLine - headerPad * 2);
        painter.drawText(title, Qt::AlignHCenter | Qt::AlignBottom, qtext(tax ? texts.ptTax() : texts.psShow_discount()));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(left, bottom - smallLine - 3, right, bottom - smallLine - 3);
        // The pen stays as set for whatever is painted next, so the text colour has to be put back
        // after the rule.
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(small);
        for (const std::size_t member : group) {
          const TableColumn& column = columns_[member];
          // The column's own label comes first; without one, a key ending in "pct" shows "%" and
          // the other shows the word for amount.
          const std::string sub =
              column.label ? *column.label : column.key.ends_with("pct") ? std::string("%") : texts.amount();
          painter.drawText(QRect(spans[member].first, bottom - smallLine, spans[member].second, smallLine),
                           Qt::AlignCenter, qtext(sub));
        }
        continue;
      }
      const TableColumn& column = columns_[first];
      int headingBottom = bottom;
      // The price heading moves up by the height of the tax choice and the same gap of 4 that the
      // constructor reserved.
      if (column.key == "price" && priceTax_ != nullptr) headingBottom -= priceTax_->height() + 4;
      painter.setFont(bold);
      const int lines = 2 * painter.fontMetrics().lineSpacing();
      // The box is always two lines high and the text sits at its bottom, so short headings line
      // up with the last line of wrapped ones.
      const QRect box(left, headingBottom - lines, right - left, lines);
      const Qt::Alignment side = GridCols::numeric(column.key) ? Qt::AlignRight : Qt::AlignLeft;
      painter.drawText(box, side | Qt::AlignBottom | Qt::TextWordWrap,
                       qtext(billview::columnHeading(texts, column, fieldNames_)));
    }
  }

private:
  std::vector<std::size_t> indices() const {
    std::vector<std::size_t> all(columns_.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    return all;
  }

  BillPageHost& host_;
  // cols_.keys and columns_ run in parallel, one key for each column in the same order; the
  // painting uses one index for both.
  GridCols cols_;
  std::vector<TableColumn> columns_;
  std::vector<std::optional<std::string>> fieldNames_;
  ui::ChoiceBox* priceTax_ = nullptr;
};

// The totals under the rows, with the button that adds a row.
class TotalsLine : public QWidget {
public:
  // columnLine() is given cell() as the maker of the widgets, so the totals take their columns
  // from the same GridCols as the rows.
  TotalsLine(const GridCols& cols, const l10n::BillPageTexts& texts, QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::AlternateBase);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 4, 0, 4);
    outer->addLayout(columnLine(
        cols, [this, &texts](const std::string& key) { return cell(key, texts); }, nullptr, this));
  }

  // Made by cell() when it is asked for the name column.
  QToolButton* addRow = nullptr;

  // All five totals are offered each time; set() passes over those whose column the grid does not
  // show.
  void sync(const GridTotals& totals) {
    set("qty", core::Quantity::format(totals.qtyMilli));
    set("discount", core::Money(totals.discountPaise).format());
    set("gst_amt", core::Money(totals.gstPaise).format());
    set("taxable", core::Money(totals.taxablePaise).format());
    set("amount", core::Money(totals.amountPaise).format());
  }

private:
  QWidget* cell(const std::string& key, const l10n::BillPageTexts& texts) {
    auto* box = new QWidget(this);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    if (key == "name") {
      addRow = new QToolButton(box);
      addRow->setObjectName(QStringLiteral("bp-add-row"));
      addRow->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
      addRow->setIcon(ui::glyphIcon(QStringLiteral("add"), palette().color(QPalette::ButtonText)));
      addRow->setText(qtext(texts.bpAddRow()));
      layout->addWidget(addRow, 0, Qt::AlignVCenter);
      layout->addStretch(1);
      auto* total = new QLabel(qtext(texts.totalMoney()).toUpper(), box);
      QFont bold = total->font();
      bold.setBold(true);
      total->setFont(bold);
      layout->addWidget(total, 0, Qt::AlignVCenter);
      return box;
    }
    // The keys here must be the ones sync() uses: a further total needs an entry in this table and
    // a line there.
    static const std::map<std::string, QString, std::less<>> names{{"qty", QStringLiteral("bp-total-qty")},
                                                                   {"discount", QStringLiteral("bp-total-discount")},
                                                                   {"gst_amt", QStringLiteral("bp-total-gst")},
                                                                   {"taxable", QStringLiteral("bp-total-taxable")},
                                                                   {"amount", QStringLiteral("bp-total-amount")}};
    if (const auto named = names.find(key); named != names.end()) {
      auto* label = new QLabel(box);
      label->setObjectName(named->second);
      label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (key == "amount") {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
      }
      layout->addWidget(label);
      labels_[key] = label;
    }
    // A column without a total still gets its empty box, which holds the place so that the totals
    // after it stay under their columns.
    return box;
  }

  void set(const std::string& key, const std::string& text) {
    const auto label = labels_.find(key);
    // Looked up with find(), as a hidden column has no label. An unchanged text is not set again,
    // which spares a new layout.
    if (label != labels_.end() && label->second->text() != qtext(text)) label->second->setText(qtext(text));
  }

  std::map<std::string, QLabel*> labels_;
};

// Keeps one GridRow for each row of the draft and reuses it from one rebuild to the next, so that
// typing and focus survive a change elsewhere on the bill. Widgets are owned through their Qt
// parents; the maps and lists here hold plain pointers and must be cleared whenever a row's widget
// is dropped.
class BillGrid : public BillBlock {
public:
  BillGrid(BillPageHost& host, QWidget* parent) : BillBlock(host, parent) {
    setObjectName(QStringLiteral("bp-grid"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The frame takes the width of the view but never less than its own minimum, and below that
    // the sideways scroll bar appears.
    scroll_->setWidgetResizable(true);
    // No vertical bar is needed, as fitHeight() makes the area as tall as its content.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setFocusPolicy(Qt::NoFocus);  // the cells are the stops; the strip around them is none
    frame_ = new QFrame;
    frame_->setObjectName(QStringLiteral("bp-grid-frame"));
    frame_->setStyleSheet(QStringLiteral("#bp-grid-frame { border: 1px solid palette(mid); border-radius: 8px; }"));
    frame_->installEventFilter(this);
    frameLayout_ = new QVBoxLayout(frame_);
    // Border and padding: GridCols::frame in all.
    frameLayout_->setContentsMargins(GridCols::frame / 2 - 1, 1, GridCols::frame / 2 - 1, 1);
    frameLayout_->setSpacing(0);
    rowsBox_ = new QWidget(frame_);
    rowsLayout_ = new QVBoxLayout(rowsBox_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    frameLayout_->addWidget(rowsBox_);
    scroll_->setWidget(frame_);
    layout->addWidget(scroll_);

    auto& views = host_.context().graph.views();
    const auto again = [this] { rebuild(); };
    // The business row carries the print setup and the custom field names, so a change to it can
    // change the columns.
    listenings_.push_back(views.business()->changed.listen(again));
    listenings_.push_back(views.taxRates()->changed.listen(again));
    listenings_.push_back(views.settingsChanged.listen(again));
  }

  void rebuild() override {
    BillDraft* draft = host_.draft();
    std::vector<TableColumn> columns;
    std::vector<std::optional<std::string>> fieldNames;
    const GridCols cols = columnsNow(draft, columns, fieldNames);
    // Starting afresh throws away the row widgets, and the focus and cursor with them, so it is
    // done only for a first build, other columns, other field names or another draft.
    if (header_ == nullptr || cols != cols_ || columns != columns_ || fieldNames != fieldNames_ || draft != draft_) {
      reset(cols, std::move(columns), std::move(fieldNames));
      draft_ = draft;
    }
    syncRows(draft);
    header_->sync(draft, mayCustomise());
    if (draft != nullptr) totals_->sync(gridTotals(*draft, host_.preview()));
    // Comes last, since new rows and changed texts alter the height.
    fitHeight();
  }

protected:
  void resizeEvent(QResizeEvent* event) override {
    // A new width can wrap the texts differently and can bring or remove the sideways scroll bar,
    // so the height is worked out again.
    BillBlock::resizeEvent(event);
    fitHeight();
  }
  // The lines grow after they are built (the style's field heights, wrapped texts, lines under a row shown):
  // the grid follows as soon as the frame lays them out again.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool relayout = watched == frame_ && event->type() == QEvent::LayoutRequest && !fitting_;
    // The base class's answer is returned unchanged, so that fitting the height does not keep the
    // event from the frame.
    const bool handled = BillBlock::eventFilter(watched, event);
    if (relayout) fitHeight();
    return handled;
  }

private:
  const data::local::BusinessData* businessRow() const {
    // Two layers can be empty here, the loaded value and the business inside it; either way the
    // result is null.
    const auto& business = host_.context().graph.views().business()->value().value();
    return business && *business ? &**business : nullptr;
  }

  bool mayCustomise() const {
    // The column button needs both an open business, whose setup it changes, and the "settings"
    // right.
    const auto rights = host_.context().graph.rights();
    return businessRow() != nullptr && std::find(rights.begin(), rights.end(), "settings") != rights.end();
  }

  // The business's print setup and custom field names, and the facts of the open draft.
  domain::printing::PrintSetup setupNow(const BillDraft* draft, GridColumnFacts& facts) {
    auto& graph = host_.context().graph;
    auto& views = graph.views();
    const data::local::BusinessData* row = businessRow();
    domain::printing::PrintSetup setup;
    try {
      if (row != nullptr) {
        setup = domain::printing::PrintSetup::parse(row->printSettings);
        facts.fieldNames = TableColumns::fieldNamesOf(row->itemCustomFields);
      }
    } catch (const nlohmann::json::exception&) {
      // A setup no device could read prints with the standard columns; the grid does the same.
      setup = domain::printing::PrintSetup{};
    }
    if (draft != nullptr) {
      facts.kind = draft->kind;
      // A firm chosen on the draft counts before the current one, as its GST mode decides which
      // columns apply.
      const auto firm = draft->firmChosen ? draft->firmId : graph.currentFirmId();
      facts.regularGst = views.firmGstMode(firm) == domain::tax::GstMode::regular;
    }
    return setup;
  }

  // The columns dialog over the business's setup; what it gives is saved at
  // once, into the setup as it stands then.
  QCoro::Task<void> customiseColumns() {
    // The grid can be destroyed while the dialog is open, so after the wait no member may be
    // touched before the guard has been checked.
    QPointer<BillGrid> guard(this);
    GridColumnFacts facts;
    const auto setup = setupNow(host_.draft(), facts);
    const auto& items = host_.context().graph.views().productSettings();
    auto chosen = co_await showTableColumnsDialog(this, host_.context().texts(), true, setup.tableColumns(items),
                                                  facts.fieldNames, facts.regularGst, items);
    // Nothing is saved when the dialog gave no columns or when the page is no longer shown.
    if (!guard || !chosen || !host_.shown()) co_return;
    GridColumnFacts now;
    const auto current = setupNow(host_.draft(), now);
    host_.context().graph.repository()->settings().savePrintSetup(current.copyWith({.columns = std::move(*chosen)}));
  }

  // Fills `columns` and `fieldNames` and returns the matching keys, all from one reading of the
  // setup, so that the three agree. Without look settings the text scale counts as 1.0.
  GridCols columnsNow(const BillDraft* draft, std::vector<TableColumn>& columns,
                      std::vector<std::optional<std::string>>& fieldNames) {
    auto& views = host_.context().graph.views();
    GridColumnFacts facts;
    const auto setup = setupNow(draft, facts);
    fieldNames = facts.fieldNames;
    columns = gridColumns(setup, views.productSettings(), facts);
    GridCols cols;
    for (const TableColumn& column : columns) cols.keys.push_back(column.key);
    const auto* look = host_.context().look;
    cols.scale = GridCols::clampScale(look != nullptr ? look->value().textScale : 1.0);
    return cols;
  }

  void reset(const GridCols& cols, std::vector<TableColumn> columns, std::vector<std::optional<std::string>> names) {
    // The rows were built for the old columns and cannot be adapted. With views_, order_ and tabs_
    // empty, syncRows() then makes, places and chains every row anew; a stale tabs_ would hold
    // cells of dropped rows.
    for (auto& [row, view] : views_) drop(view);
    views_.clear();
    order_.clear();
    tabs_.clear();
    // Both are null on the first run, where delete does nothing. Deleting them also takes them out
    // of the frame's layout.
    delete header_;
    delete totals_;
    cols_ = cols;
    columns_ = std::move(columns);
    fieldNames_ = std::move(names);
    header_ = new GridHeader(host_, cols_, columns_, fieldNames_, frame_);
    totals_ = new TotalsLine(cols_, host_.context().texts(), frame_);
    connect(totals_->addRow, &QToolButton::clicked, this, [this] { addRow(); });
    connect(header_->customise, &QToolButton::clicked, this, [this] {
      // An error may arrive after the grid is gone, so the guard is checked before `this` is used,
      // and the message is left out when the page is no longer shown.
      app::detached(customiseColumns(), [guard = QPointer<QWidget>(this), this](std::exception_ptr error) {
        if (guard && host_.shown()) ui::showError(this, host_.context().texts(), error);
      });
    });
    // The box with the rows stays in the layout throughout; the header goes in above it and the
    // totals below.
    frameLayout_->insertWidget(0, header_);
    frameLayout_->addWidget(totals_);
    // Children made after their parent is on screen stay hidden at first, and a layout leaves
    // hidden widgets out of its height, which fitHeight() is about to measure.
    header_->show();
    totals_->show();
    frame_->setMinimumWidth(cols_.minWidth());
  }

  // Out of the window at once (its keys with it), freed once the event that removed it is done.
  void drop(GridRow* view) {
    rowsLayout_->removeWidget(view);
    view->hide();
    view->setParent(nullptr);
    // With its parent taken away above, nothing else would free the row.
    view->deleteLater();
  }

  void syncRows(BillDraft* draft) {
    std::vector<GridRow*> order;
    if (draft != nullptr) {
      order.reserve(draft->rows.size());
      for (const auto& row : draft->rows) {
        // Keyed by the row's address, which stays the same when the draft's list grows or is
        // reordered, because the list holds pointers to the rows. A row seen for the first time
        // gets a null entry, filled just below.
        GridRow*& view = views_[row.get()];
        if (view == nullptr) {
          view = new GridRow(host_, cols_, *row, rowsBox_);
          view->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
          view->productEntered = [this](GridRow* entered) { focusAfter(entered); };
        }
        order.push_back(view);
      }
    }
    // Drops the widgets whose row has left the draft. Without a draft `order` is empty and all of
    // them go.
    for (auto it = views_.begin(); it != views_.end();) {
      if (std::find(order.begin(), order.end(), it->second) == order.end()) {
        drop(it->second);
        it = views_.erase(it);
      } else {
        ++it;
      }
    }
    if (order != order_) {
      // Every row is taken out and put back at its index, which also renumbers it: with B removed
      // from A, B, C, the row C moves from position 2 to 1.
      for (GridRow* view : order) rowsLayout_->removeWidget(view);
      for (std::size_t i = 0; i < order.size(); ++i) {
        rowsLayout_->insertWidget(static_cast<int>(i), order[i]);
        order[i]->setPosition(i);
        order[i]->show();
      }
      order_ = order;
    }
    const domain::tax::InvoiceResult* preview = host_.preview();
    // The preview's lines are matched to the filled rows only. If the second of three rows is
    // empty, the third gets lines[1]. An empty row, or one the preview does not reach, is synced
    // with null.
    std::size_t filled = 0;
    for (GridRow* view : order_) {
      const domain::tax::LineResult* line = nullptr;
      if (!view->row().isEmpty()) {
        if (preview != nullptr && filled < preview->lines.size()) line = &preview->lines[filled];
        ++filled;
      }
      view->sync(line);
    }
    // Needs order_ in its new state, and the rows synced, before it asks them for their cells.
    chainTabs();
  }

  // The product cell of the first empty row, where typing or a scan starts.
  bool takeFocus() override {
    for (GridRow* view : order_) {
      if (view->row().isEmpty() && view->productCell() != nullptr) {
        view->productCell()->setFocus(Qt::OtherFocusReason);
        return true;
      }
    }
    // False tells the caller that no empty row was there to take the focus.
    return false;
  }

  // The header's choices, every row's cells, then the add-row button.
  std::vector<QWidget*> tabStops() const override {
    std::vector<QWidget*> stops;
    if (header_ != nullptr) {
      for (QWidget* stop : header_->tabStops()) stops.push_back(stop);
    }
    // tabs_ is the list from the last chainTabs(), so the rows' cells here are those of the last
    // rebuild.
    stops.insert(stops.end(), tabs_.begin(), tabs_.end());
    if (totals_ != nullptr && totals_->addRow != nullptr) stops.push_back(totals_->addRow);
    return stops;
  }

  // Tab goes through a row's cells and on to the next row's product cell.
  void chainTabs() {
    std::vector<QWidget*> tabs;
    for (GridRow* view : order_) {
      const auto cells = view->tabCells();
      tabs.insert(tabs.end(), cells.begin(), cells.end());
    }
    // The chain is set again only when the cells or their order differ, so an ordinary edit leaves
    // it as it is.
    if (tabs == tabs_) return;
    ui::chainFocus(tabs);
    tabs_ = std::move(tabs);
  }

  void focusAfter(GridRow* entered) {
    const auto at = std::find(order_.begin(), order_.end(), entered);
    // After the last row there is nowhere to go on to, and the focus stays where it is.
    if (at == order_.end() || at + 1 == order_.end()) return;
    if (ProductCell* next = (*(at + 1))->productCell()) next->setFocus(Qt::TabFocusReason);
  }

  void addRow() {
    BillDraft* draft = host_.draft();
    if (draft == nullptr) return;
    draft->rows.push_back(std::make_unique<BillRow>());
    host_.touch();
    // Runs once the event loop has turned, which gives the rebuild time to make the new row's
    // widget; the last view in order_ is then the added row. The timer is tied to the grid and
    // does not fire if the grid is destroyed first.
    QTimer::singleShot(0, this, [this] {
      if (!order_.empty() && order_.back()->productCell() != nullptr) {
        order_.back()->productCell()->setFocus(Qt::OtherFocusReason);
      }
    });
  }

  // The grid is as tall as its lines, with room for the sideways scroll bar when it shows.
  void fitHeight() {
    if (fitting_) return;
    // Delivering layout requests and setting the height both lead back here, through eventFilter()
    // and resizeEvent(); the flag ends that loop.
    fitting_ = true;
    // The rows' own layouts first (new rows, cells shown or hidden), then the frame's.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    frame_->layout()->activate();
    // Wrapped texts make the lines' height depend on the width they get.
    const int lineWidth = std::max(width(), frame_->minimumWidth());
    // A frame with wrapping texts is asked for its height at the real line width; the plain size
    // hint would assume a width of its own.
    int height = frame_->hasHeightForWidth() ? frame_->heightForWidth(lineWidth) : frame_->sizeHint().height();
    // With a minimum of 900 and a width of 700 the bar shows and its height is added: lines of 300
    // and a bar of 14 make 314. At a width of 900 the height stays 300.
    if (width() < frame_->minimumWidth()) {
      height += scroll_->horizontalScrollBar()->sizeHint().height();
    }
    // An equal height is not set again, which avoids a needless resize of the page around the
    // grid.
    if (scroll_->height() != height) scroll_->setFixedHeight(height);
    fitting_ = false;
  }

  QScrollArea* scroll_ = nullptr;
  bool fitting_ = false;  // fitHeight's own layout passes do not start it again
  QFrame* frame_ = nullptr;
  QVBoxLayout* frameLayout_ = nullptr;
  GridHeader* header_ = nullptr;
  QWidget* rowsBox_ = nullptr;
  QVBoxLayout* rowsLayout_ = nullptr;
  TotalsLine* totals_ = nullptr;
  GridCols cols_;
  std::vector<TableColumn> columns_;
  std::vector<std::optional<std::string>> fieldNames_;
  // Serves only to notice that another draft is active; nothing is read through it, so it may
  // outlive the draft it points to.
  const BillDraft* draft_ = nullptr;
  std::map<const BillRow*, GridRow*> views_;
  // The rows as they last stood in the layout, top to bottom; syncRows() compares against it to
  // see whether they must be placed again.
  std::vector<GridRow*> order_;
  std::vector<QWidget*> tabs_;
  std::vector<app::Listening> listenings_;
};

}  // namespace

BillBlock* makeBillGrid(BillPageHost& host, QWidget* parent) { return new BillGrid(host, parent); }

}  // namespace tamvio::features::billpage

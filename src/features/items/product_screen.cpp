/*
 * Shows one product's page: the widgets are made once, mostly hidden, and later changes only set
 * their texts and visibility. watch() subscribes to the live views, and a change in them leads
 * through redrawSoon() to redraw(), which has productBody() and historyLines() work out plain data
 * and hands it to those widgets. The widgets must exist before watch(), because it ends in the
 * first redraw. shownBody_ keeps the last body worked out, so a unit level's chip can look up what
 * it stands for when clicked. The bar's buttons for adjusting and deleting read the item at the
 * click through shownItem().
 */
#include "features/items/product_screen.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "app/errors/error_hooks.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/business_date.h"
#include "core/deterministic_id.h"
#include "core/json_object.h"
#include "core/money.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/product_line.h"
#include "features/items/adjust_stock_dialog.h"
#include "features/items/delete_products.h"
#include "features/items/product_rules.h"
#include "features/items/product_sections.h"
#include "features/items/variants_section.h"
#include "features/common/margin_rules.h"
#include "features/common/sharing/save_or_share.h"
#include "l10n/areas/items.h"
#include "ui/async_view.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/card.h"
#include "ui/dialog_frame.h"
#include "ui/flow_layout.h"
#include "ui/focus_chain.h"
#include "ui/icon_glyph.h"
#include "ui/kept_rows.h"
#include "ui/look_rows_model.h"
#include "ui/message_bar.h"
#include "ui/narrow.h"
#include "ui/page_list.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/shown_text.h"

namespace tamvio::features::items {
namespace {

using data::repositories::ItemStock;
using data::repositories::ProductLine;
using ui::qtext;

// One fixed width for the fact tiles, so that the wrapping flow lines them up in columns; a longer
// caption or value label wraps inside its tile.
constexpr int kFactWidth = 200;
// Only an upper limit: the search shares its row with the history's title and may become narrower
// than this.
constexpr int kSearchWidth = 260;

// The facts in the order they stand; each tile shows while the state names it.
constexpr const char* kFactNames[] = {"product-sale-price", "product-mrp",         "product-cost",
                                      "product-stock",      "product-reserved",    "product-free",
                                      "product-stock-value", "product-location",   "product-category",
                                      "product-barcode",    "product-model"};

// The title starts empty; showTexts() fills it, or showBody() for the serial numbers, so that a
// change of language reaches it as well.
QLabel* sectionTitle(QWidget* parent, const QString& name) {
  auto* title = ui::plainLabel(QString(), {.style = "titleMedium", .wraps = true}, parent);
  title->setObjectName(name);
  title->setContentsMargins(0, 12, 0, 4);
  return title;
}

// A holder of rows or chips, hidden while it holds none.
template <typename Layout>
Layout* holderIn(QVBoxLayout* column, QWidget** holder) {
  *holder = new QWidget;
  // Constructing the layout on the holder installs it there, and adding the holder to the column
  // gives it a parent, so neither has to be deleted by hand.
  auto* layout = new Layout(*holder);
  layout->setContentsMargins(0, 0, 0, 0);
  column->addWidget(*holder);
  return layout;
}
// The same for chips, which stand 8 apart from the left and wrap to a new line when the width runs
// out.
ui::FlowLayout* chipsIn(QVBoxLayout* column, QWidget** holder) {
  *holder = new QWidget;
  auto* flow = new ui::FlowLayout(*holder, 8, ui::FlowRows::fromLeft);
  flow->setContentsMargins(0, 0, 0, 0);
  column->addWidget(*holder);
  return flow;
}

// Qt matches a style sheet's property selectors when a widget is polished, so a property changed
// later shows only after the widget is unpolished and polished again.
void restyle(QWidget* widget) {
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
}

// A new chip has no such property yet and counts as different even from false, so it is styled
// once. After that an unchanged state returns early and spares the restyling, which would
// otherwise run for each chip at every redraw.
void setSelected(QWidget* widget, bool selected) {
  const QVariant now = widget->property("selected");
  if (now.isValid() && now.toBool() == selected) return;
  widget->setProperty("selected", selected);
  restyle(widget);
}

// A property never set reads as an empty text, so asking for the tone "" on a new widget changes
// nothing.
void setToneOf(QWidget* widget, const char* tone) {
  if (widget->property("tone").toString() != QString::fromLatin1(tone)) ui::setTone(widget, tone);
}

// A row or chip is kept while its name and shape stay.
std::string rowKey(const BlockRow& row) {
  // The icon and tone are given only when a row is built, so a change of either must change the
  // key. Texts count only as there or not: a row "a" with icon "i", no tone, a subtitle and no end
  // gives "a|i||s". A reworded subtitle keeps the row and is set by rowSync, while a subtitle that
  // goes away makes a new row.
  return row.name + "|" + row.icon + "|" + row.tone + (row.subtitle.empty() ? "" : "|s") + (row.end.empty() ? "" : "|e");
}
// A kept chip also keeps what its click handler captured, so a chip's name must go on standing for
// the same serial number. The text and the selection may change under the same name.
std::string chipKey(const ChipLine& chip) { return chip.name; }

// Stands over a history row that opens its bill, so the drawn list can press it.
class RowTap : public QAbstractButton {
public:
  using QAbstractButton::QAbstractButton;

protected:
  // Paints nothing, so the card underneath stays visible while the button takes the press.
  void paintEvent(QPaintEvent*) override {}
};

// The cast is unchecked: the index must come straight from a LookRowsModel of HistoryLine, as
// makeHistory() sets it on the list. A proxy model put in between would make this read the wrong
// type.
const HistoryLine& historyLineOf(const QModelIndex& index) {
  return static_cast<const ui::LookRowsModel<HistoryLine>*>(index.model())->rowAt(index);
}

// A history row as the column of cards drew it: the direction's glyph, the
// title over its lines, and the status at the end; its parts carry the names
// the row's widgets had.
class MoveLook : public ui::RowLook {
public:
  // Builds the parts without any row's content; showRow() fills them. One such look is registered
  // for the whole list, so nothing here may depend on a particular row.
  MoveLook() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    card_ = new ui::Card;
    ui::Card* card = card_;
    auto* line = new QHBoxLayout;
    icon_ = ui::iconLabel("south_west", 24, "", nullptr);
    line->addWidget(icon_, 0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    title_ = ui::plainLabel(QString(), {.style = "bodyLarge", .wraps = true});
    words->addWidget(title_);
    subtitle_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted", .wraps = true});
    words->addWidget(subtitle_);
    line->addLayout(words, 1);
    end_ = ui::plainLabel(QString(), {.style = "bodyMedium", .wraps = true});
    line->addWidget(end_, 0, Qt::AlignTop);
    card->content()->addLayout(line);
    column->addWidget(card);
    // Made after the card, so it lies above it and gets the press first. It stays out of the
    // layout because it has to cover the whole row; resizeEvent() gives it its size.
    tap_ = new RowTap(this);
  }
  // The same widgets serve one row after another, so each property is set every time, also back to
  // its plain state. Otherwise a cancelled row's strikeout and tone, or a hidden subtitle, would
  // carry over to the next row shown.
  void showRow(const QModelIndex& index) override {
    const HistoryLine& row = historyLineOf(index);
    const QString name = qtext(row.name);
    setProperty("part", name);
    tap_->setProperty("part", name);
    title_->setProperty("part", name + "-title");
    subtitle_->setProperty("part", name + "-subtitle");
    end_->setProperty("part", name + "-end");
    ui::setShownText(icon_, QString(row.text.out ? "north_east" : "south_west"));
    setToneOf(icon_, row.text.cancelled ? "outline" : "");
    ui::setShownText(title_, qtext(row.text.title));
    // Starts from the label's own font, so only the strikeout changes and the size and family of
    // its style stay. The comparison avoids setting a font, and the new layout that follows, for
    // rows that look alike.
    if (title_->font().strikeOut() != row.text.cancelled) {
      QFont font = title_->font();
      font.setStrikeOut(row.text.cancelled);
      title_->setFont(font);
    }
    ui::setShownText(subtitle_, qtext(row.text.subtitle));
    ui::setShown(subtitle_, !row.text.subtitle.empty());
    ui::setShownText(end_, qtext(row.text.status));
    ui::setShown(end_, !row.text.status.empty());
    // Without a bill there is nothing to open, so the row offers no button to press.
    ui::setShown(tap_, row.text.billId.has_value());
    // The card keeps its size from row to row, so it gets no resize that would
    // lay its texts out again: laid out now, at the row's texts.
    card_->layout()->activate();
  }

protected:
  void resizeEvent(QResizeEvent* event) override {
    ui::RowLook::resizeEvent(event);
    tap_->setGeometry(rect());
  }

private:
  ui::Card* card_;
  QLabel* icon_;
  QLabel* title_;
  QLabel* subtitle_;
  QLabel* end_;
  RowTap* tap_;
};

// Null when the view was not asked for, is still loading, or failed without a value. A pointer
// that is not null can still lead to an empty optional, as for an item that is gone, so callers
// check has_value() as well. The pointer reaches into what the view holds: use it at once, and
// copy the value before waiting for anything.
template <typename T>
const T* loaded(const app::ViewPtr<T>& view) {
  if (!view || !view->value().hasValue()) return nullptr;
  return &*view->value().value();
}

}  // namespace

// The async view and the scroll area stand in the same column and take turns there. makeBody()
// must come before the scroll area is added, since it is what creates it, and showContent(false)
// leaves the spinner's side visible until an item has loaded.
ProductScreen::ProductScreen(app::PageContext& context, std::string id, QWidget* parent)
    : QWidget(parent), context_(context), id_(std::move(id)) {
  setObjectName("product-screen");
  new ui::MessageBarHost(this);
  auto* column = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  title_ = ui::plainLabel(QString(), {.style = "titleLarge", .wraps = true}, this);
  title_->setObjectName("product-title");
  bar->addWidget(title_, 1);
  // The bar's buttons are made once and shown as the item and the rights allow.
  actionsHolder_ = new QWidget(this);
  new QHBoxLayout(actionsHolder_);
  actionsHolder_->layout()->setContentsMargins(0, 0, 0, 0);
  bar->addWidget(actionsHolder_);
  column->addLayout(bar);
  adjust_ = ui::iconButton("tune", "product-adjust");
  edit_ = ui::iconButton("edit", "product-edit");
  remove_ = ui::iconButton("delete", "product-delete");
  ui::setTone(remove_, "error");
  // Hidden explicitly, so that showing the page does not show them too; showActions() brings each
  // one out once the item and the rights are known.
  for (QPushButton* button : {adjust_, edit_, remove_}) {
    button->setParent(actionsHolder_);
    button->hide();
    actionsHolder_->layout()->addWidget(button);
  }
  // The item is looked up at the click because none has loaded when the handler is made, and it
  // may have changed since. If it is gone by then, the click does nothing.
  connect(adjust_, &QPushButton::clicked, this, [this] {
    if (const data::local::Item* item = shownItem()) {
      app::detached(showAdjustStock(this, context_, *item, item->id, item->unit), ui::reportUnhandled);
    }
  });
  connect(edit_, &QPushButton::clicked, this, [this] { context_.router().push("/item/" + id_ + "/edit"); });
  connect(remove_, &QPushButton::clicked, this, [this] {
    if (const data::local::Item* item = shownItem()) app::detached(deleteShown(*item), ui::reportUnhandled);
  });
  // The spinner and the error come and go in the async view; the content is
  // made once beside it and shown once the item has loaded.
  body_ = new ui::AsyncView(context_.texts(), this);
  body_->setObjectName("product-body");
  column->addWidget(body_, 1);
  makeBody();
  column->addWidget(scroll_, 1);
  showContent(false);
  watch();
}

ProductScreen::~ProductScreen() = default;

// The order of the calls here is the order of the blocks down the page. Each set of rows or chips
// gets a key function, one that builds a widget and one that brings a kept widget up to date.
void ProductScreen::makeBody() {
  auto* content = new QWidget;
  content_ = new QVBoxLayout(content);
  content_->setContentsMargins(0, 0, 0, 48);
  QVBoxLayout* column = content_;
  makeFacts(column);

  notCounted_ = new ui::Card;
  notCounted_->setObjectName("product-not-counted");
  auto* row = new QHBoxLayout;
  row->addWidget(ui::iconLabel("info", 24, "", nullptr), 0, Qt::AlignTop);
  notCountedNote_ = ui::plainLabel(QString(), {.style = "bodyMedium", .wraps = true});
  row->addWidget(notCountedNote_, 1);
  countStock_ = ui::pickerButton(QString(), "outlined", "product-count-stock", nullptr);
  connect(countStock_, &QPushButton::clicked, this, [this] { trackStock(); });
  row->addWidget(countStock_, 0, Qt::AlignVCenter);
  notCounted_->content()->addLayout(row);
  column->addWidget(notCounted_);

  // The cast holds because each chip set that uses this builds its widgets with pickerButton(),
  // which gives a push button. A chip made of another widget would need its own sync function.
  const auto chipSync = [](QWidget* widget, const ChipLine& chip) {
    auto* button = static_cast<QPushButton*>(widget);
    ui::setShownText(button, qtext(chip.text));
  };
  // Each helper overwrites this one variable, so the object name and the member have to be taken
  // from it before the next helper is called.
  QWidget* holder = nullptr;
  levels_ = std::make_unique<Chips>(
      chipsIn(column, &holder), chipKey,
      [this](const ChipLine& chip) {
        auto* button = ui::pickerButton(qtext(chip.text), "outlined", qtext(chip.name), nullptr);
        // Captures only the name, since a kept chip may come to stand for another level size. The
        // lookup finds the present level, or none for mixed units, and a chip that has left the
        // body is ignored. The redraw runs at once, so the stock figure and the selected chip
        // change together.
        connect(button, &QPushButton::clicked, this, [this, name = chip.name] {
          const auto& levels = shownBody_.levels;
          const auto found = std::find_if(levels.begin(), levels.end(), [&](const ChipLine& c) { return c.name == name; });
          if (found == levels.end()) return;
          level_ = found->level;
          redraw();
        });
        return button;
      },
      [chipSync](QWidget* widget, const ChipLine& chip) {
        chipSync(widget, chip);
        setSelected(widget, chip.selected);
      });
  holder->setObjectName("product-levels");
  levelsRow_ = holder;
  // Firm and place chips only inform, so they have no click handler. They can be reached with Tab,
  // but a mouse click does not take the focus away from where it was.
  const auto stockChip = [](const ChipLine& chip) -> QWidget* {
    auto* button = ui::pickerButton(qtext(chip.text), "chip", qtext(chip.name), nullptr);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
  };
  firmsTitle_ = sectionTitle(content, "product-firms-title");
  column->addWidget(firmsTitle_);
  firmChips_ = std::make_unique<Chips>(chipsIn(column, &holder), chipKey, stockChip, chipSync);
  holder->setObjectName("product-firms");
  firmsRow_ = holder;
  placesTitle_ = sectionTitle(content, "product-places-title");
  column->addWidget(placesTitle_);
  placeChips_ = std::make_unique<Chips>(chipsIn(column, &holder), chipKey, stockChip, chipSync);
  holder->setObjectName("product-places");
  placesRow_ = holder;

  description_ = ui::plainLabel(QString(), {.style = "bodyMedium", .wraps = true}, content);
  description_->setObjectName("product-description");
  column->addWidget(description_);
  variantsBlock_ = new VariantsSection(this, context_);
  column->addWidget(variantsBlock_);

  const auto rowSync = [](QWidget* widget, const BlockRow& row) { setListRow(widget, row.title, row.subtitle, row.end); };
  // The null at the end means the row has no action; batches and lots use this, while the rows for
  // serial number problems pass a function that opens the serial.
  const auto plainRow = [](const BlockRow& row) {
    return listRow(qtext(row.icon), row.tone.c_str(), row.title, row.subtitle, row.end, qtext(row.name), nullptr);
  };
  batchesTitle_ = sectionTitle(content, "product-batches-title");
  column->addWidget(batchesTitle_);
  batchRows_ = std::make_unique<Rows>(holderIn<QVBoxLayout>(column, &holder), rowKey, plainRow, rowSync);
  holder->setObjectName("product-batches");
  batchesHolder_ = holder;
  problemRows_ = std::make_unique<Rows>(
      holderIn<QVBoxLayout>(column, &holder), rowKey,
      [this](const BlockRow& row) {
        return listRow(qtext(row.icon), row.tone.c_str(), row.title, row.subtitle, row.end, qtext(row.name),
                       [this, serial = row.serial] { showSerial(serial); });
      },
      rowSync);
  holder->setObjectName("product-serial-problems");
  problemsHolder_ = holder;
  serialsTitle_ = sectionTitle(content, "product-serials-title");
  column->addWidget(serialsTitle_);
  serialsNone_ = ui::plainLabel(QString(), {.style = "bodyMedium", .tone = "muted", .wraps = true}, content);
  serialsNone_->setObjectName("product-serials-none");
  column->addWidget(serialsNone_);
  serialChips_ = std::make_unique<Chips>(
      chipsIn(column, &holder), chipKey,
      [this](const ChipLine& chip) {
        auto* button = ui::pickerButton(qtext(chip.text), "chip", qtext(chip.name), nullptr);
        connect(button, &QPushButton::clicked, this, [this, serial = chip.serial] { showSerial(serial); });
        return button;
      },
      chipSync);
  holder->setObjectName("product-serials");
  serialChipsHolder_ = holder;
  lotsTitle_ = sectionTitle(content, "product-lots-title");
  column->addWidget(lotsTitle_);
  lotsHint_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted", .wraps = true}, content);
  column->addWidget(lotsHint_);
  lotRows_ = std::make_unique<Rows>(holderIn<QVBoxLayout>(column, &holder), rowKey, plainRow, rowSync);
  holder->setObjectName("product-lots");
  lotsHolder_ = holder;

  makeHistory(column);
  column->addStretch(1);
  // Hidden until the state names them, so that nothing shows before the first one.
  for (QWidget* part : {static_cast<QWidget*>(notCounted_), static_cast<QWidget*>(firmsTitle_),
                        static_cast<QWidget*>(placesTitle_), static_cast<QWidget*>(description_),
                        static_cast<QWidget*>(batchesTitle_), static_cast<QWidget*>(serialsTitle_),
                        static_cast<QWidget*>(serialsNone_), static_cast<QWidget*>(lotsTitle_),
                        static_cast<QWidget*>(lotsHint_), static_cast<QWidget*>(variantsBlock_)}) {
    part->hide();
  }
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName("product-scroll");
  // The content follows the width of the viewport, so long texts wrap instead of asking for
  // sideways scrolling.
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidget(new ui::Narrow(content));
}

// A tile is made for each name in kFactNames, and showBody() matches them to the body's facts by
// name. A new fact therefore needs its name in that list too, or productBody() would return it and
// no tile would show it.
void ProductScreen::makeFacts(QVBoxLayout* column) {
  auto* holder = new QWidget;
  holder->setObjectName("product-facts");
  auto* flow = new ui::FlowLayout(holder, 12, ui::FlowRows::fromLeft);
  flow->setContentsMargins(0, 0, 0, 0);
  for (const char* name : kFactNames) {
    FactTile fact{.name = name};
    fact.tile = new QWidget(holder);
    fact.tile->setObjectName(QString::fromLatin1(name) + "-fact");
    fact.tile->setFixedWidth(kFactWidth);
    auto* tileColumn = new QVBoxLayout(fact.tile);
    tileColumn->setContentsMargins(0, 4, 0, 4);
    tileColumn->setSpacing(2);
    fact.caption = ui::plainLabel(QString(), {.style = "labelMedium", .tone = "muted", .wraps = true}, fact.tile);
    tileColumn->addWidget(fact.caption);
    QWidget* value = nullptr;
    // This tile gets a button in place of a label, and showBody() tells the two kinds apart by
    // whether open is set. Its handler reads the item at the click and lists the reservations.
    if (fact.name == "product-reserved") {
      fact.open = ui::pickerButton(QString(), "text", {}, fact.tile);
      ui::setTone(fact.open, "primary");
      connect(fact.open, &QPushButton::clicked, this, [this] {
        if (const data::local::Item* item = shownItem()) showReservations(*item);
      });
      value = fact.open;
    } else {
      fact.value = ui::plainLabel(QString(), {.style = "titleMedium", .wraps = true}, fact.tile);
      value = fact.value;
    }
    value->setObjectName(QString::fromLatin1(name));
    tileColumn->addWidget(value);
    fact.tile->hide();
    flow->addWidget(fact.tile);
    facts_.push_back(fact);
  }
  column->addWidget(holder);
}

// The search sits outside the list, so redrawing the rows never replaces the field being typed in.
// The list and the two notes below it start hidden until redrawHistory() chooses between them.
void ProductScreen::makeHistory(QVBoxLayout* column) {
  // The history's head: typing in its search keeps the focus while the list follows.
  auto* historyHead = new QWidget;
  historyHead->setObjectName("product-history-head");
  auto* head = new QHBoxLayout(historyHead);
  head->setContentsMargins(0, 12, 0, 4);
  historyTitle_ = ui::plainLabel(QString(), {.style = "titleMedium", .wraps = true}, historyHead);
  historyTitle_->setObjectName("product-history-title");
  head->addWidget(historyTitle_, 1);
  historySearch_ = new QLineEdit(historyHead);
  historySearch_->setObjectName("product-history-search");
  historySearch_->setMaximumWidth(kSearchWidth);
  historySearch_->setClearButtonEnabled(true);
  head->addWidget(historySearch_, 1);
  csvButton_ = ui::iconButton("table_view", "product-share-csv");
  csvButton_->setParent(historyHead);
  head->addWidget(csvButton_);
  // The search filters rows that are already loaded, so only the history is redrawn and the facts,
  // chips and lots above are left alone.
  connect(historySearch_, &QLineEdit::textChanged, this, [this](const QString& text) {
    search_ = text;
    redrawHistory();
  });
  connect(csvButton_, &QPushButton::clicked, this, [this] { app::detached(shareCsv(), ui::reportUnhandled); });
  column->addWidget(historyHead);

  historyList_ = new ui::PageList([this](const QModelIndex& index, const QString&) { openRow(index); });
  historyList_->setObjectName("product-history");
  historyList_->addLook(0, new MoveLook);
  historyModel_ = new ui::LookRowsModel<HistoryLine>(historyList_);
  historyList_->setModel(historyModel_);
  historyList_->hide();
  column->addWidget(historyList_);
  historyError_ = ui::plainLabel(QString(), {.style = "bodyMedium", .tone = "error", .wraps = true});
  historyError_->setObjectName("product-history-error");
  historyError_->hide();
  column->addWidget(historyError_);
  historyEmpty_ = ui::plainLabel(QString(), {.style = "bodyMedium", .tone = "muted", .wraps = true});
  historyEmpty_->setObjectName("product-history-empty");
  historyEmpty_->setAlignment(Qt::AlignHCenter);
  historyEmpty_->hide();
  column->addWidget(historyEmpty_);
}

// One of the two is shown and the other hidden, so the content never stands next to a spinner or
// an error.
void ProductScreen::showContent(bool content) {
  ui::setShown(scroll_, content);
  ui::setShown(body_, !content);
}

// Each redraw reads its texts anew, so a change of language needs no rebuilt widgets: labels,
// chips and history rows are worked out again from the same data.
void ProductScreen::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) redraw();
}


template <typename View>
void ProductScreen::listenTo(const std::shared_ptr<View>& view) {
  // A null view is skipped. The listening is stored with the page because the callback uses this
  // page.
  if (view) listenings_.push_back(view->changed.listen([this] { redrawSoon(); }));
}

// Asks for the views every product needs; the others wait in watchForItem() until the item's
// switches and the viewer's rights are known. If asking fails, the error takes the place of the
// spinner and no redraw follows, because the views may be only partly set.
void ProductScreen::watch() {
  try {
    app::LiveViews& views = context_.graph.views();
    item_ = views.itemById(id_);
    history_ = views.productHistory(id_);
    firms_ = views.allFirms();
    godowns_ = views.allGodowns();
    byFirm_ = views.stockByFirm(id_);
    byGodown_ = views.stockByGodown(id_);
    batches_ = views.batches(id_);
    problems_ = views.serialProblems();
    listenTo(item_);
    listenTo(history_);
    listenTo(firms_);
    listenTo(godowns_);
    listenTo(byFirm_);
    listenTo(byGodown_);
    listenTo(batches_);
    listenTo(problems_);
    // The days of warning for batches and the switch for variants are read from the settings
    // during a redraw and have no view of their own here, so their changes are listened for
    // separately.
    listenings_.push_back(views.settingsChanged.listen([this] { redrawSoon(); }));
    // The rights, the grid and the device's write permission come with the repository.
    listenings_.push_back(context_.graph.repositoryChanged.listen([this] { redrawSoon(); }));
  } catch (...) {
    body_->showError(std::current_exception());
    return;
  }
  redraw();
}

// Reservations, lots, cost and serial numbers are read only for an item
// that needs them; the variants block reads its parent or its variants.
void ProductScreen::watchForItem(const data::local::Item& item) {
  app::LiveViews& views = context_.graph.views();
  const PriceSight seen = sight();
  // This runs at every redraw, so a view already in its slot must not be listened to again.
  // Pointers are compared: ten redraws with the same view add one listening, while another parent
  // id brings another view, which replaces the old one.
  const auto keep = [this](auto& slot, auto view) {
    if (slot == view) return;
    slot = std::move(view);
    listenTo(slot);
  };
  if (item.trackStock) keep(reservations_, views.reservations(id_));
  if (seen.cost) keep(cost_, views.itemCost(id_));
  if (seen.cost && item.trackStock) keep(lots_, views.productLots(id_));
  if (item.trackSerials) keep(serials_, views.serialsInStock(id_));
  if (item.option1) keep(variants_, views.variantsOf(id_));
  if (item.parentItemId) keep(parent_, views.itemById(*item.parentItemId));
  // When the right to see costs is withdrawn while the page is open, dropping these views makes
  // loaded() return null, so the next body is worked out without lots or a next cost.
  if (!seen.cost) {
    cost_.reset();
    lots_.reset();
  }
}

void ProductScreen::redrawSoon() {
  // When one saved document changes the item, its history and the stock by firm, three signals
  // arrive; the first starts the timer and the other two return here. The timer is bound to the
  // page, so it does not fire once the page is gone.
  if (redrawPending_) return;
  redrawPending_ = true;
  // One redraw for every value a single change touched.
  QTimer::singleShot(0, this, [this] {
    // Cleared before the redraw, so that a change signalled while it runs can still ask for
    // another one.
    redrawPending_ = false;
    redraw();
  });
}

// Worked out at each call and not stored, so a change of rights applies from the next redraw. The
// page, the history and the exported file all take their flags from here.
PriceSight ProductScreen::sight() const {
  const domain::rights::UserGrid grid = context_.graph.grid();
  return PriceSight{.cost = margins::seesCost(grid, context_.graph.rights()),
                    .salePrice = margins::seesSalePrice(grid)};
}

// With no active business the answer is no, which hides the stock adjustment and the offer to
// count stock.
bool ProductScreen::canWrite() const {
  const auto business = context_.graph.activeBusiness();
  return business && business->canWrite;
}

// Looks for the exact name in the current rights; holding one right never implies another here.
bool ProductScreen::holds(const char* right) const {
  const auto rights = context_.graph.rights();
  return std::find(rights.begin(), rights.end(), right) != rights.end();
}

// Sets the texts that do not depend on the item. The serial numbers' title is missing here because
// it comes with the body.
void ProductScreen::showTexts() {
  const l10n::ItemsTexts& texts = context_.texts();
  ui::setShownText(historyTitle_, qtext(texts.history()));
  if (historySearch_->placeholderText() != qtext(texts.searchHistory()))
    historySearch_->setPlaceholderText(qtext(texts.searchHistory()));
  ui::setShownTip(csvButton_, qtext(texts.shareCsv()));
  ui::setShownText(notCountedNote_, qtext(texts.stockNotCounted()));
  ui::setShownText(countStock_, qtext(texts.countStock()));
  ui::setShownText(firmsTitle_, qtext(texts.stockInFirms()));
  ui::setShownText(placesTitle_, qtext(texts.stockInPlaces()));
  ui::setShownText(batchesTitle_, qtext(texts.batches()));
  ui::setShownText(serialsNone_, qtext(texts.serialsNoneInStock()));
  ui::setShownText(lotsTitle_, qtext(texts.stockByPurchase()));
  ui::setShownText(lotsHint_, qtext(texts.stockByPurchaseHint()));
  ui::setShownText(historyError_, qtext(texts.somethingWrong()));
  ui::setShownText(historyEmpty_, qtext(texts.nothingYet()));
}

// The order matters: the item's state is settled first, then watchForItem() fills the views that
// bodyOf() reads, and only then are the parts filled and the content shown. Filling before showing
// keeps the previous state from appearing for a moment.
void ProductScreen::redraw() {
  showTexts();
  if (!item_) return;
  const auto& value = item_->value();
  // An error counts here even if an older value is still held. The history is handled differently
  // and keeps its rows when a later load fails.
  if (value.error()) {
    showContent(false);
    body_->showError(value.error());
    return;
  }
  // Loading, gone or never there: an empty bar and the spinner.
  if (!value.hasValue() || !value.value()->has_value() || (*value.value())->item.deletedAt) {
    title_->clear();
    showActions(nullptr);
    showContent(false);
    // Several redraws can come while the item is still loading; the spinner is asked for only
    // once.
    if (body_->state() != ui::AsyncView::State::loading) body_->showLoading();
    return;
  }
  const ItemStock& shown = **value.value();
  watchForItem(shown.item);  // its switches and options may have changed
  ui::setShownText(title_, qtext(shown.item.name));
  showActions(&shown);
  showBody(shown);
  redrawHistory();
  showContent(true);
  // Rows and chips made since stand last among the Tab stops: back in the order they show.
  ui::chainFocusInLayout(content_, remove_);
}

// Only gathers what the views hold now and leaves all rules to productBody(). Lists that have not
// loaded go in as null, so the body can appear before every view has answered.
ProductBody ProductScreen::bodyOf(const ItemStock& shown) const {
  const data::local::Item& item = shown.item;
  const PriceSight seen = sight();
  // Sums the reservations in thousandths: entries of 1500 and 500 give 2000. For an item whose
  // stock is not counted the sum stays 0, even if a reservations view from before the switch is
  // still held.
  std::int64_t reserved = 0;
  if (item.trackStock && reservations_) {
    if (const auto* list = loaded(reservations_)) {
      for (const auto& reservation : *list) reserved += reservation.qtyMilli;
    }
  }
  const auto business = context_.graph.activeBusiness();
  const std::vector<std::string> noSerials;
  // The source borrows the item and the lists through a reference and pointers, so it is used up
  // in this function and must not be stored. A cost view that has loaded may itself hold no next
  // cost; that and a cost still loading both go in as none.
  const ProductBodySource source{
      .shown = shown,
      .sight = seen,
      .nextCost = seen.cost && cost_ && loaded(cost_) ? *loaded(cost_) : std::nullopt,
      .reservedMilli = reserved,
      .lots = loaded(lots_),
      .level = level_,
      .holdsReports = holds("reports"),
      .mayCount = canWrite() && (holds("items") || holds("stock")),
      .firms = loaded(firms_),
      .byFirm = loaded(byFirm_),
      .firstFirmId = business ? core::DeterministicId::firstFirm(business->id) : std::string(),
      .godowns = loaded(godowns_),
      .byGodown = loaded(byGodown_),
      .batches = loaded(batches_),
      .today = core::BusinessDate::today(context_.clock),
      .batchWarningDays = context_.graph.views().productSettings().batchWarningDays(),
      .problems = loaded(problems_),
      .serials = item.trackSerials && serials_ ? loaded(serials_) : nullptr,
  };
  return productBody(context_.texts(), source);
}

void ProductScreen::showBody(const ItemStock& shown) {
  // Stored before anything is shown, because a level chip's click searches shownBody_ and has to
  // find the chips that are on the page.
  shownBody_ = bodyOf(shown);
  const ProductBody& body = shownBody_;
  for (const FactTile& fact : facts_) {
    // A fact missing from the body hides its tile, which keeps its old text unseen until the fact
    // comes back.
    const auto found =
        std::find_if(body.facts.begin(), body.facts.end(), [&](const FactLine& line) { return line.name == fact.name; });
    ui::setShown(fact.tile, found != body.facts.end());
    if (found == body.facts.end()) continue;
    ui::setShownText(fact.caption, qtext(found->label));
    if (fact.open != nullptr) {
      ui::setShownText(fact.open, qtext(found->value));
    } else {
      ui::setShownText(fact.value, qtext(found->value));
      setToneOf(fact.value, found->negative ? "error" : "");
    }
  }
  ui::setShown(notCounted_, body.notCounted);
  ui::setShown(countStock_, body.offersCount);
  levels_->show(body.levels);
  // The empty holder is hidden as well, since a visible one would still take the column's spacing.
  ui::setShown(levelsRow_, !body.levels.empty());
  ui::setShown(firmsTitle_, body.firmsShow);
  ui::setShown(firmsRow_, body.firmsShow);
  firmChips_->show(body.firms);
  ui::setShown(placesTitle_, body.placesShow);
  ui::setShown(placesRow_, body.placesShow);
  placeChips_->show(body.places);
  ui::setShownText(description_, qtext(body.description));
  ui::setShown(description_, !body.description.empty());

  // The variants block gets copies of the item, its parent and its variants, so what it holds does
  // not depend on the views keeping their values. Variants that have not loaded go in as an empty
  // list.
  variantsBlock_->showView(VariantsView{.item = shown,
                                   .parent = parent_ && loaded(parent_) ? *loaded(parent_) : std::nullopt,
                                   .variants = variants_ && loaded(variants_) ? *loaded(variants_)
                                                                                : std::vector<ItemStock>{},
                                   .mayEdit = holds("items"),
                                   .variantsOn = context_.graph.views().productSettings().on("variants"),
                                   .seesSalePrice = sight().salePrice});
  ui::setShown(batchesTitle_, body.batchesShow);
  batchRows_->show(body.batches);
  ui::setShown(batchesHolder_, !body.batches.empty());
  problemRows_->show(body.serialProblems);
  ui::setShown(problemsHolder_, !body.serialProblems.empty());
  ui::setShownText(serialsTitle_, qtext(body.serialsTitle));
  ui::setShown(serialsTitle_, body.serialsShow);
  // The note appears only when the serial numbers' block is shown and its list is empty, so an
  // item without serial numbers shows neither the note nor the title.
  ui::setShown(serialsNone_, body.serialsShow && body.serials.empty());
  serialChips_->show(body.serials);
  ui::setShown(serialChipsHolder_, !body.serials.empty());
  ui::setShown(lotsTitle_, !body.lots.empty());
  ui::setShown(lotsHint_, !body.lots.empty());
  lotRows_->show(body.lots);
  ui::setShown(lotsHolder_, !body.lots.empty());
}

// Typing in the search also leads here, possibly before the item has loaded; then what is shown
// stays as it is. Otherwise the rows are filtered first, then grouped, then turned into texts, so
// two lines of one bill and one stock move that all match become two rows.
void ProductScreen::redrawHistory() {
  if (!history_ || !item_ || !loaded(item_) || !loaded(item_)->has_value()) return;
  const auto& value = history_->value();
  // The file needs the history to have loaded, but not to hold rows: an empty history can still be
  // shared.
  csvButton_->setEnabled(value.hasValue());
  // A failure counts only when there is no value to show, so rows loaded earlier stay on the page
  // after a failed reload.
  const bool failed = value.error() && !value.hasValue();
  std::vector<HistoryLine> lines;
  if (value.hasValue()) {
    lines = historyLines(context_.texts(), groupedMoves(shownMoves(*value.value(), search_.toStdString())),
                         (*loaded(item_))->item, sight());
  }
  const bool opens = std::any_of(lines.begin(), lines.end(), [](const HistoryLine& line) { return line.text.billId; });
  const bool none = value.hasValue() && lines.empty();
  // The rows are moved into the model and the vector is not to be read afterwards, which is why
  // opens and none are worked out before this line.
  historyModel_->show(std::move(lines));
  // Rows that open their bill are Tab stops, as their cards were.
  const Qt::FocusPolicy policy = opens ? Qt::StrongFocus : Qt::NoFocus;
  if (historyList_->focusPolicy() != policy) historyList_->setFocusPolicy(policy);
  // At most one of the list, the error and the empty note is visible. While the history is still
  // loading, none of them is.
  ui::setShown(historyList_, historyModel_->rowCount() > 0);
  ui::setShown(historyError_, failed);
  ui::setShown(historyEmpty_, none);
}

// A press on a row that belongs to no bill, such as a stock move, does nothing.
void ProductScreen::openRow(const QModelIndex& index) {
  const HistoryLine& line = historyModel_->rowAt(index);
  if (line.text.billId) context_.router().push("/bill/" + *line.text.billId);
}


// Null stands for an item that is loading or gone and offers no action, so all three buttons are
// hidden. The tips are set in any case, to follow the language.
void ProductScreen::showActions(const ItemStock* shown) {
  const l10n::ItemsTexts& texts = context_.texts();
  const ProductActions offered =
      shown == nullptr ? ProductActions{}
                       : productActions(shown->item, canWrite(), holds("stock"), holds("items"),
                                        canDeleteProducts(context_.graph));
  ui::setShownTip(adjust_, qtext(texts.adjustStock()));
  ui::setShownTip(edit_, qtext(texts.edit()));
  ui::setShownTip(remove_, qtext(texts.delete_()));
  ui::setShown(adjust_, offered.adjust);
  ui::setShown(edit_, offered.edit);
  ui::setShown(remove_, offered.remove);
}

// The item as loaded now, for the bar's buttons: none while it loads or is gone.
const data::local::Item* ProductScreen::shownItem() const {
  // The same conditions under which redraw() shows an item, so a button cannot act on one that has
  // been deleted but is still held by the view. The result points into the view and is meant for
  // use at once.
  const auto* value = loaded(item_);
  if (value == nullptr || !value->has_value() || (*value)->item.deletedAt) return nullptr;
  return &(*value)->item;
}

// Hands over just the one field to change. Nothing is redrawn here: the saved change comes back
// through the item's view, and that redraw swaps the note for the stock facts. If saving fails,
// the message appears and the page stays as it was.
void ProductScreen::trackStock() {
  try {
    context_.graph.repository()->items().updateItem(id_, core::JsonObject{{"track_stock", true}});
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
  }
}

// Everything the file needs is turned into bytes before the wait, so a change in the views while
// the user saves or shares does not affect it. The file holds the whole loaded history, whatever
// the search says, and its texts are English in every language of the page.
QCoro::Task<void> ProductScreen::shareCsv() {
  if (!history_ || !history_->value().hasValue() || !loaded(item_) || !loaded(item_)->has_value()) co_return;
  QPointer<ProductScreen> self(this);
  QByteArray bytes;
  QString name;
  try {
    const data::local::Item item = (*loaded(item_))->item;
    const auto english = l10n::lookupAppLocalizations("en");
    const auto doc = productHistoryDoc(*english, item, *history_->value().value(),
                                       core::BusinessDate::today(context_.clock), sight());
    const std::string csv = doc.toCsv();
    // Copies the bytes, because the text ends with this block while the bytes are still needed
    // after it. The size is given, so the copy does not stop at a zero byte.
    bytes = QByteArray(csv.data(), static_cast<qsizetype>(csv.size()));
    // A product called "Basmati Rice 5 kg" gives "product-basmati-rice-5-kg.csv".
    name = qtext(productCsvName(item.name));
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
    co_return;
  }
  co_await sharing::saveOrShare(this, context_, bytes, "text/csv", name);
  (void)self;
}

// Takes the item by value: the coroutine waits for the user's answer, and a reference into the
// view might not last that long.
QCoro::Task<void> ProductScreen::deleteShown(data::local::Item item) {
  QPointer<ProductScreen> self(this);
  std::vector<data::local::Item> products{std::move(item)};
  const bool deleted = co_await deleteProducts(this, context_, std::move(products));
  // The page may have been closed during the wait, which turns self null, and then neither the
  // context nor the router is touched. The route is replaced and not pushed, so going back does
  // not lead to the deleted product.
  if (deleted && self) context_.router().replace("/items");
}

// While the reservations are still loading there is nothing to list, and the click has no effect.
void ProductScreen::showReservations(const data::local::Item& item) {
  const auto* list = loaded(reservations_);
  if (list == nullptr) return;
  app::detached(reservationsDialog(this, context_, item, *list), ui::reportUnhandled);
}

// Serves both the serial number chips and the problem rows. The product's id goes along with the
// number, so the dialog knows which item the serial belongs to.
void ProductScreen::showSerial(const std::string& serial) {
  app::detached(serialMovesDialog(this, context_, id_, serial), ui::reportUnhandled);
}

}  // namespace tamvio::features::items

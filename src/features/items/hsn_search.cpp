/*
 * Builds a dialog of fixed size that searches the HSN list as the user types. The constructor
 * makes the widgets once; typing, a change of the code table and a change of the shop's items then
 * each lead to refresh(), which searches anew, lets hsnSearchState() decide between spinner, "none
 * found" and rows, and sets the kept widgets to the outcome. Tapping a row stores its code in
 * result_ and accepts the dialog, and showHsnSearch() passes that on to its caller.
 */
#include "features/items/hsn_search.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include <functional>

#include "app/providers/hsn_table.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/providers/watched.h"
#include "app/root/page_context.h"
#include "data/repositories/item_stock.h"
#include "features/items/hsn_rows.h"
#include "l10n/areas/items.h"
#include "ui/busy_indicator.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_result.h"
#include "ui/field_label.h"
#include "ui/icon_glyph.h"
#include "ui/kept_rows.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/shown_text.h"

namespace tamvio::features::items {

namespace {

constexpr int kHsnSearchWidth = 560;
constexpr int kHsnSearchHeight = 420;
constexpr std::size_t kHsnSearchLimit = 25;

// One listed code: its title and source line; a click or Enter taps it.
// Kept while its code stays listed.
class HsnCodeRow : public QFrame {
public:
  HsnCodeRow(std::function<void()> tap, QWidget* parent) : QFrame(parent), tap_(std::move(tap)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(2);
    title_ = ui::plainLabel(QString(), {.style = "bodyMedium", .wraps = true}, this);
    source_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted", .wraps = true}, this);
    column->addWidget(title_);
    column->addWidget(source_);
  }
  void showOffer(const HsnOffer& offer) {
    ui::setShownText(title_, ui::qtext(offer.text));
    ui::setShownText(source_, ui::qtext(offer.source));
  }

protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The release has to land inside the row, so a press can still be taken back by dragging off
    // it before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap_();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
      tap_();
      return;
    }
    // Other keys go on to the base class, which leaves them to the parents; that is how Escape
    // still reaches the dialog and closes it without a code.
    QFrame::keyPressEvent(event);
  }

private:
  std::function<void()> tap_;
  QLabel* title_;
  QLabel* source_;
};

}  // namespace

HsnSearch::HsnSearch(app::PageContext& context, const std::string& text, bool service, QWidget* parent)
    : QDialog(parent), context_(context), service_(service) {
  const l10n::ItemsTexts& texts = context_.texts();
  // Filled by pickerFrame() with the layout of the button row, which "Cancel" is added to further
  // down.
  QBoxLayout* buttons = nullptr;
  QVBoxLayout* column =
      ui::pickerFrame(this, "hsn-search", ui::qtext(texts.hsnFind()), kHsnSearchWidth, &buttons);
  setFixedSize(kHsnSearchWidth, kHsnSearchHeight);

  auto* fieldHolder = new QWidget(this);
  fieldHolder->setObjectName("hsn-search-text");
  text_ = new QLineEdit(ui::qtext(text), fieldHolder);
  text_->setObjectName("hsn-search-field");
  text_->addAction(ui::glyphIcon("search", palette().text().color()), QLineEdit::LeadingPosition);
  ui::labelAbove(fieldHolder, ui::qtext(texts.hsnFindHint()), text_);
  column->addWidget(fieldHolder);

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("hsn-search-results");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* results = new QWidget(scroll);
  auto* rows = new QVBoxLayout(results);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  // The spinner and "none found" each fill the list while they show; the
  // rows come after them and the stretch after the rows.
  busy_ = new ui::BusyIndicator(36, results);
  busy_->setObjectName("hsn-search-loading");
  busy_->hide();
  rows->addWidget(busy_, 1, Qt::AlignCenter);
  none_ = ui::plainLabel(QString(), {.style = "bodyMedium", .tone = "muted", .wraps = true}, results);
  none_->setObjectName("hsn-search-empty");
  none_->setAlignment(Qt::AlignCenter);
  none_->hide();
  rows->addWidget(none_, 1);
  rows->addStretch(1);
  // Taken right after addStretch(), while the stretch is surely the last item. refresh() resizes
  // it through this pointer, so it has to stay in the layout.
  end_ = rows->itemAt(rows->count() - 1)->spacerItem();
  rows_ = rows;
  // Rows are matched by code: a code that is found again keeps its widget and is only given its
  // new texts by showOffer().
  codeRows_ = std::make_unique<ui::KeptRows<HsnOffer, std::string>>(
      rows, [](const HsnOffer& offer) { return offer.code; },
      [this, results](const HsnOffer& offer) {
        auto* row = new HsnCodeRow(
            [this, code = offer.code] {
              // Stored before accept(), because closing the dialog is what lets the waiting caller
              // read result().
              result_ = code;
              accept();
            },
            results);
        row->setObjectName(ui::qtext("hsn-row-" + offer.code));
        return row;
      },
      [](QWidget* row, const HsnOffer& offer) { static_cast<HsnCodeRow*>(row)->showOffer(offer); }, 2);
  scroll->setWidget(results);
  column->addWidget(scroll, 1);

  auto* cancel = ui::pickerButton(ui::qtext(texts.filesCancel()), "text", "hsn-search-cancel", this);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(cancel);

  connect(text_, &QLineEdit::textChanged, this, [this] { refresh(); });
  tableListening_ = context_.graph.hsnTable().changed.listen([this] { refresh(); });
  items_ = app::watched<ShopItemsView>([this] { return context_.graph.views().items(""); }, itemsListening_,
                                           [this] { refresh(); });
  text_->setFocus();
  // The field got its starting text before textChanged was connected, so no signal came for it and
  // the first search has to be started here.
  refresh();
}

HsnSearch::~HsnSearch() = default;

void HsnSearch::refresh() {
  const auto& table = context_.graph.hsnTable().index();
  std::optional<std::vector<domain::hsn::HsnMatch>> matches;
  // A list that failed to load keeps the spinner: the code can still be typed by hand.
  if (table.value() && !table.error()) {
    domain::hsn::ShopCodes shop;
    // Without the shop's items, for instance while they still load, shop stays empty and the
    // search runs on the code list alone.
    if (items_ && items_->value().value()) shop = app::shopHsnCodes(*items_->value().value());
    matches = (*table.value())->search(text_->text().toStdString(), kHsnSearchLimit, shop, service_);
  }
  const HsnSearchState state = hsnSearchState(context_.texts(), matches);
  // An empty list means "none found" only once the code list is there; while loading, the rows are
  // empty too.
  const bool none = !state.loading && state.rows.empty();
  ui::setShown(busy_, state.loading);
  ui::setShownText(none_, ui::qtext(state.none));
  ui::setShown(none_, none);
  codeRows_->show(state.rows);
  // The stretch after the rows gives way while the spinner or "none found" fills the list.
  const QSizePolicy::Policy room = state.rows.empty() ? QSizePolicy::Fixed : QSizePolicy::Expanding;
  // Compared first so that typing which leaves the list filled, or leaves it empty, does not lay
  // it out again. A spacer already in a layout takes effect with its new size only after the
  // layout is invalidated.
  if (end_->sizePolicy().verticalPolicy() != room) {
    end_->changeSize(0, 0, QSizePolicy::Minimum, room);
    rows_->invalidate();
  }
}

QCoro::Task<std::optional<std::string>> showHsnSearch(QWidget* screen, app::PageContext& context, std::string text,
                                                      bool service) {
  co_return co_await ui::resultOf(new HsnSearch(context, text, service, screen));
}

}  // namespace tamvio::features::items

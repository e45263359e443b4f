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
#include "l10n/areas/items.h"
#include "ui/busy_indicator.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_result.h"
#include "ui/field_label.h"
#include "ui/icon_glyph.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::items {

namespace {

constexpr int kHsnSearchWidth = 560;
constexpr int kHsnSearchHeight = 420;
constexpr std::size_t kHsnSearchLimit = 25;

// One listed code: its title and source line; a click or Enter taps it.
class HsnCodeRow : public QFrame {
public:
  HsnCodeRow(const QString& title, const QString& source, std::function<void()> tap, QWidget* parent)
      : QFrame(parent), tap_(std::move(tap)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(2);
    column->addWidget(ui::plainLabel(title, {.style = "bodyMedium", .wraps = true}, this));
    column->addWidget(ui::plainLabel(source, {.style = "bodySmall", .tone = "muted", .wraps = true}, this));
  }

protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap_();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
      tap_();
      return;
    }
    QFrame::keyPressEvent(event);
  }

private:
  std::function<void()> tap_;
};

}  // namespace

HsnSearch::HsnSearch(app::PageContext& context, const std::string& text, bool service, QWidget* parent)
    : QDialog(parent), context_(context), service_(service) {
  const l10n::ItemsTexts& texts = context_.texts();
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
  results_ = new QWidget(scroll);
  rows_ = new QVBoxLayout(results_);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(0);
  scroll->setWidget(results_);
  column->addWidget(scroll, 1);

  auto* cancel = ui::pickerButton(ui::qtext(texts.filesCancel()), "text", "hsn-search-cancel", this);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(cancel);

  connect(text_, &QLineEdit::textChanged, this, [this] { refresh(); });
  tableListening_ = context_.graph.hsnTable().changed.listen([this] { refresh(); });
  items_ = app::watched<ShopItemsView>([this] { return context_.graph.views().items(""); }, itemsListening_,
                                           [this] { refresh(); });
  text_->setFocus();
  refresh();
}

HsnSearch::~HsnSearch() = default;

void HsnSearch::refresh() {
  // Rows and the stretch after them go; the row tapped goes once its event is over.
  while (QLayoutItem* item = rows_->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  const l10n::ItemsTexts& texts = context_.texts();
  const auto& table = context_.graph.hsnTable().index();
  // A list that failed to load keeps the spinner: the code can still be typed by hand.
  if (!table.value() || table.error()) {
    auto* busy = new ui::BusyIndicator(36, results_);
    busy->setObjectName("hsn-search-loading");
    rows_->addWidget(busy, 1, Qt::AlignCenter);
    return;
  }
  domain::hsn::ShopCodes shop;
  if (items_ && items_->value().value()) shop = app::shopHsnCodes(*items_->value().value());
  const auto matches = (*table.value())->search(text_->text().toStdString(), kHsnSearchLimit, shop, service_);
  if (matches.empty()) {
    auto* none = ui::plainLabel(texts.hsnNone(), {.style = "bodyMedium", .tone = "muted", .wraps = true}, results_);
    none->setObjectName("hsn-search-empty");
    none->setAlignment(Qt::AlignCenter);
    rows_->addWidget(none, 1);
    return;
  }
  for (const auto& match : matches) {
    auto* row = new HsnCodeRow(ui::qtext(match.code.spaced() + " · " + hsnListedText(match.code)),
                               ui::qtext(hsnSourceLine(texts, match)),
                               [this, code = match.code.code] {
                                 result_ = code;
                                 accept();
                               },
                               results_);
    row->setObjectName(ui::qtext("hsn-row-" + match.code.code));
    rows_->addWidget(row);
  }
  rows_->addStretch(1);
}

QCoro::Task<std::optional<std::string>> showHsnSearch(QWidget* screen, app::PageContext& context, std::string text,
                                                      bool service) {
  co_return co_await ui::resultOf(new HsnSearch(context, text, service, screen));
}

}  // namespace tamvio::features::items

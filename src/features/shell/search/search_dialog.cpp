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
#include "l10n/areas/shell_search.h"
#include "ui/balance_text.h"
#include "ui/elided_label.h"
#include "ui/icon_glyph.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::search {

namespace {

// One result: an icon, a title with an optional line below, and what stands
// at its end; pressing it opens the result (when it has an action).
class ResultRow : public QAbstractButton {
public:
  ResultRow(const QString& icon, const QString& title, const QString& below, QWidget* trailing, QWidget* parent)
      : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(16);
    row->addWidget(ui::iconLabel(icon, 24, "muted", this), 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* titleLabel = ui::plainLabel(title, {.style = "bodyLarge", .wraps = true}, this);
    column->addWidget(titleLabel);
    if (!below.isEmpty()) {
      auto* belowLabel = ui::plainLabel(below, {.style = "bodySmall", .tone = "muted", .wraps = true}, this);
      column->addWidget(belowLabel);
    }
    row->addLayout(column, 1);
    if (trailing != nullptr) {
      trailing->setParent(this);
      row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
  }

  QSize sizeHint() const override { return layout()->sizeHint(); }
  QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
  void paintEvent(QPaintEvent*) override {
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
    update();
    QAbstractButton::enterEvent(event);
  }
  void leaveEvent(QEvent* event) override {
    update();
    QAbstractButton::leaveEvent(event);
  }
};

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
  rows_ = new QVBoxLayout(list);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(0);
  rows_->addStretch(1);
  scroll_->setWidget(list);
  scroll_->hide();
  column->addWidget(scroll_, 1);
  connect(field_, &QLineEdit::textChanged, this, &SearchDialog::queryChanged);
  connect(field_, &QLineEdit::returnPressed, this, [this] {
    if (waiting_) search();
    if (!routes_.empty()) choose(routes_.front());
  });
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
    redraw();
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
  const int width = std::min(560, area.width() - 32);
  const int height = std::min(560, area.height() - 64 - 16);
  setFixedSize(std::max(width, 200), std::max(height, 160));
  move(area.x() + (area.width() - this->width()) / 2, area.y() + 64);
}

void SearchDialog::queryChanged(const QString&) {
  pause_->stop();
  waiting_ = true;
  pause_->start(kTypingPause, [this] { search(); });
}

void SearchDialog::search() {
  pause_->stop();
  waiting_ = false;
  query_ = core::trim(field_->text().toStdString());
  listenings_.clear();
  parties_.reset();
  items_.reset();
  serials_.reset();
  bills_.clear();
  if (!query_.empty()) {
    try {
      app::LiveViews& views = context_.graph.views();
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
        listenings_.push_back(notice->listen([this] { redraw(); }));
      }
    } catch (const app::NoBusinessOpen&) {
      // Nothing to search without an open business.
    }
  }
  redraw();
}

void SearchDialog::redraw() {
  while (rows_->count() > 1) {
    QLayoutItem* item = rows_->takeAt(0);
    delete item->widget();
    delete item;
  }
  routes_.clear();
  const l10n::ShellSearchTexts& texts = context_.texts();
  QWidget* list = scroll_->widget();
  int at = 0;
  const auto add = [&](QWidget* widget) { rows_->insertWidget(at++, widget); };
  const auto heading = [&](const std::string& text) {
    auto* label = ui::plainLabel(text, {.style = "labelLarge", .tone = "primary"}, list);
    label->setContentsMargins(12, 12, 12, 4);
    add(label);
  };
  const auto row = [&](const QString& icon, const QString& title, const QString& below, QWidget* trailing,
                       const std::string& name, const std::string& route) {
    auto* made = new ResultRow(icon, title, below, trailing, list);
    made->setObjectName(ui::qtext(name));
    if (!route.empty()) {
      routes_.push_back(route);
      connect(made, &QAbstractButton::clicked, this, [this, route] { choose(route); });
    } else {
      made->setCursor(Qt::ArrowCursor);
    }
    add(made);
  };

  const auto& parties = rowsOf(parties_);
  const auto& items = rowsOf(items_);
  const auto groups = groupSerials(rowsOf(serials_));
  const std::size_t partyCount = std::min<std::size_t>(parties.size(), 5);
  const std::size_t itemCount = std::min<std::size_t>(items.size(), 5);

  if (!bills_.empty()) {
    heading(texts.bills());
    for (const auto& bill : bills_) {
      const std::string title = bill.billNumber + "  " + bill.partyName.value_or(texts.walkIn());
      row("receipt_long", ui::qtext(title), ui::qtext(bill.invoice.invoiceDate),
          ui::plainLabel(core::Money(bill.invoice.totalPaise).format(), {.style = "bodyMedium"}),
          "search-bill-" + bill.invoice.id, "/bill/" + bill.invoice.id);
    }
  }
  // Only results that open a page this application makes are listed.
  if (partyCount > 0 && app::isOffered("/party/" + parties.front().party.id)) {
    heading(texts.parties());
    const auto grid = context_.graph.grid();
    for (std::size_t i = 0; i < partyCount; ++i) {
      const auto& party = parties[i];
      row("person", ui::qtext(party.party.name), ui::qtext(party.party.phone.value_or("")),
          new ui::BalanceText(texts, party.balancePaise, false, grid), "search-party-" + party.party.id,
          "/party/" + party.party.id);
    }
  }
  if (itemCount > 0) {
    const auto business = context_.graph.activeBusiness();
    const bool mayOpen = productsOpen(business && business->canWrite, context_.graph.rights());
    heading(texts.items());
    for (std::size_t i = 0; i < itemCount; ++i) {
      const auto& item = items[i].item;
      row("inventory_2", ui::qtext(item.name), {},
          ui::plainLabel(core::Money(item.salePricePaise).format(), {.style = "bodyMedium"}),
          "search-item-" + item.id, mayOpen ? "/item/" + item.id : std::string());
    }
  }
  if (!groups.empty()) {
    heading(texts.serialsSearchGroup());
    const std::string today = core::BusinessDate::today(context_.clock);
    for (const auto& group : groups) {
      QStringList lines;
      for (const auto& move : group.moves) lines << ui::qtext(serialMoveText(texts, move, today));
      row("qr_code_2", ui::qtext(group.serial + "  \u00b7  " + group.moves.front().itemName), lines.join('\n'), nullptr,
          "search-serial-" + group.serial, serialRoute(group));
    }
  }
  const bool anything = at > 0;
  nothing_->setVisible(!query_.empty() && !anything);
  scroll_->setVisible(anything);
}

void SearchDialog::choose(const std::string& route) {
  const Open open = open_;
  accept();
  if (open) open(route);
}

SearchDialog* openSearch(app::PageContext& context, QWidget* parent) {
  auto* dialog = new SearchDialog(context, [&context](const std::string& route) { context.router().push(route); },
                                  parent != nullptr ? parent->window() : nullptr);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
  return dialog;
}

}  // namespace tamvio::features::search

/*
 * Shows the parties of one side, customers or suppliers, narrowed by a search box, and opens a
 * party or the import through the router. Data comes from a live view: take() copies an answer
 * into Parts::rows, rebuilds the search over it and calls refresh(), which also runs when the text
 * or the side changes and picks the rows to show, the visible buttons and the page of the stack.
 * Filtering works on the rows already held and needs no new read. refresh() does nothing until a
 * first answer has come.
 */
#include "features/parties/parties_screen.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <string>
#include <vector>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/route_table.h"
#include "app/router/router.h"
#include "domain/rights/held_rights.h"
#include "features/common/party_list_rules.h"
#include "features/common/party_rows.h"
#include "l10n/areas/parties.h"
#include "ui/buttons.h"
#include "ui/empty_state.h"
#include "ui/error_view.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/qt_text.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::parties {

namespace repo = data::repositories;
using ui::qtext;

struct PartiesScreen::Parts {
  explicit Parts(app::PageContext& c) : context(c) {}

  app::PageContext& context;
  std::vector<repo::PartyBalance> rows;  // every party, as last read
  PartySearch search;
  PartySide side = PartySide::customers;
  bool loaded = false;
  app::ViewPtr<std::vector<repo::PartyBalance>> view;
  // Declared after view, so that it is destroyed before it.
  app::Listening listening;

  QLineEdit* searchBox = nullptr;
  QToolButton* menuButton = nullptr;
  QMenu* menu = nullptr;
  QPushButton* add = nullptr;
  ui::SegmentedSwitch* sides = nullptr;
  QStackedWidget* body = nullptr;
  QListView* list = nullptr;
  PartyRowsModel* model = nullptr;
  ui::EmptyState* empty = nullptr;
  QWidget* error = nullptr;
};

PartiesScreen::PartiesScreen(app::PageContext& context, QWidget* parent)
    : QWidget(parent), p_(std::make_unique<Parts>(context)) {
  setObjectName("parties-screen");
  new ui::MessageBarHost(this);
  Parts& p = *p_;
  const l10n::PartiesTexts& texts = context.texts();
  auto* column = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  p.searchBox = new QLineEdit(this);
  p.searchBox->setObjectName("parties-search");
  p.searchBox->setClearButtonEnabled(true);
  p.searchBox->setPlaceholderText(qtext(texts.searchNameOrPhone()));
  p.searchBox->setAccessibleName(qtext(texts.searchNameOrPhone()));
  p.searchBox->addAction(ui::glyphIcon("search", palette().color(QPalette::PlaceholderText)),
                         QLineEdit::LeadingPosition);
  p.searchBox->installEventFilter(this);
  top->addWidget(p.searchBox, 1);
  p.menuButton = new QToolButton(this);
  p.menuButton->setObjectName("parties-menu");
  p.menuButton->setIcon(ui::glyphIcon("more_vert", palette().color(QPalette::ButtonText)));
  p.menuButton->setPopupMode(QToolButton::InstantPopup);
  p.menuButton->setStyleSheet("QToolButton::menu-indicator { image: none; width: 0px; }");
  p.menu = new QMenu(p.menuButton);
  p.menu->setObjectName("parties-menu-entries");
  p.menuButton->setMenu(p.menu);
  // The entries are made anew at each opening, so they follow the rights held at that moment.
  connect(p.menu, &QMenu::aboutToShow, this, [this] { fillMenu(); });
  top->addWidget(p.menuButton);
  p.add = ui::iconButton("person_add", "parties-add");
  p.add->setToolTip(qtext(texts.addParty()));
  p.add->setAccessibleName(qtext(texts.addParty()));
  connect(p.add, &QPushButton::clicked, this, [this] { p_->context.router().push("/party/new"); });
  top->addWidget(p.add);
  column->addLayout(top);

  p.sides = new ui::SegmentedSwitch(
      {{"customers", qtext(texts.secCustomers())}, {"suppliers", qtext(texts.secSuppliers())}}, this);
  p.sides->setObjectName("parties-side");
  connect(p.sides, &ui::SegmentedSwitch::valueChanged, this, [this](const QString& value) {
    p_->side = value == "suppliers" ? PartySide::suppliers : PartySide::customers;
    refresh();
  });
  column->addWidget(p.sides, 0, Qt::AlignLeft);

  p.body = new QStackedWidget(this);
  p.list = new QListView(p.body);
  p.list->setObjectName("parties-list");
  // Lets the view take one row's height for all, which holds only while the delegate gives every
  // row the same height.
  p.list->setUniformItemSizes(true);
  p.list->setSelectionMode(QAbstractItemView::SingleSelection);
  p.list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  p.list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  p.list->setFrameShape(QFrame::NoFrame);
  // The model is given the address of p.rows, so the vector object has to stay in place; take()
  // assigns into it. Texts and the right to see balances are passed as functions and looked up
  // when called.
  p.model = new PartyRowsModel(
      {.parties = &p.rows,
       .texts = [this]() -> const l10n::CommonTexts& { return p_->context.texts(); },
       .seesBalances = [this] { return p_->context.graph.grid().can("party_balance", "view"); }},
      p.list);
  p.list->setModel(p.model);
  p.list->setItemDelegate(new PartyRowDelegate(p.list));
  connect(p.list, &QListView::clicked, this, [this](const QModelIndex& index) {
    // Where the style activates an item on a single click, activated follows the same click;
    // opening here too would push the page twice.
    if (!style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, p_->list)) open(index);
  });
  connect(p.list, &QListView::activated, this, [this](const QModelIndex& index) { open(index); });
  p.body->addWidget(p.list);
  p.empty = new ui::EmptyState(QString(), "group", nullptr, p.body);
  p.empty->setObjectName("parties-empty");
  p.body->addWidget(p.empty);
  column->addWidget(p.body, 1);

  connect(p.searchBox, &QLineEdit::textChanged, this, [this] { refresh(); });
  p.view = context.graph.views().parties(std::string());
  // Listening starts before the first take(), which picks up an answer the view may already hold.
  p.listening = p.view->changed.listen([this] { take(); });
  take();
}

// Defined here because unique_ptr needs the complete Parts to delete it.
PartiesScreen::~PartiesScreen() = default;

// A new answer of the live list: every party with its balance.
void PartiesScreen::take() {
  Parts& p = *p_;
  const auto& value = p.view->value();
  // An error is shown only when there is no value; with a value at hand, the value is used. A
  // repeated error replaces the earlier error view, and deleteLater keeps the old widget alive
  // until control is back in the event loop.
  if (value.error() && !value.hasValue()) {
    if (p.error != nullptr) p.error->deleteLater();
    p.error = new ui::ErrorView(p.context.texts(), value.error(), {}, p.body);
    p.error->setObjectName("parties-error");
    p.body->addWidget(p.error);
    p.body->setCurrentWidget(p.error);
    return;
  }
  if (!value.hasValue()) return;  // still loading: the list stays as it was
  p.rows = *value.value();
  // Search and selection have to be renewed together with the rows, before the event loop runs
  // again, so that no old selection is drawn over the new rows.
  p.search = PartySearch(p.rows);
  p.loaded = true;
  refresh();
}

void PartiesScreen::refresh() {
  Parts& p = *p_;
  if (!p.loaded) return;
  const l10n::PartiesTexts& texts = p.context.texts();
  // Spaces alone do not count as a search. With 12 customers, no supplier and a blank box, the
  // suppliers side says noResults, because rows is not empty; noParties needs both a blank box and
  // no party at all.
  const bool searching = !p.searchBox->text().trimmed().isEmpty();
  std::vector<int> shown = p.search.shown(p.rows, p.side, p.searchBox->text().toStdString());
  const bool none = shown.empty();
  p.model->show(std::move(shown));
  // Rights are read again at each refresh, so the buttons change then and not at the moment a
  // right changes.
  const auto& rights = p.context.graph.editRights();
  p.add->setVisible(domain::rights::holdsAnyRight(rights, {"parties", "billing", "purchases", "orders"}));
  // The menu holds only the import: without it the button would open nothing.
  p.menuButton->setVisible(app::isOffered("/import/parties") && domain::rights::holdsRight(rights, "parties"));
  if (!none) {
    p.body->setCurrentWidget(p.list);
    return;
  }
  // "No parties yet" only for a shop without any: a side or a search that finds none says so.
  p.empty->setMessage(qtext(!searching && p.rows.empty() ? texts.noParties() : texts.noResults()));
  p.body->setCurrentWidget(p.empty);
}

void PartiesScreen::fillMenu() {
  Parts& p = *p_;
  const l10n::PartiesTexts& texts = p.context.texts();
  p.menu->clear();
  if (app::isOffered("/import/parties") && domain::rights::holdsRight(p.context.graph.editRights(), "parties")) {
    QAction* action = p.menu->addAction(qtext(texts.importFromExcel()));
    action->setObjectName("parties-menu-import");
    connect(action, &QAction::triggered, this, [this] { p_->context.router().push("/import/parties"); });
  }
}

void PartiesScreen::open(const QModelIndex& index) {
  if (!index.isValid()) return;
  // The page is checked by its full path: for id "7" that is "/party/7". A row whose page is not
  // offered does nothing.
  const std::string path = "/party/" + index.data(PartyRowsModel::idRole).toString().toStdString();
  if (app::isOffered(path)) p_->context.router().push(path);
}

bool PartiesScreen::eventFilter(QObject* watched, QEvent* event) {
  // Down leaves the search field for the list's first row.
  Parts& p = *p_;
  // Down is taken only when there is a row to go to; returning true keeps the line edit from
  // handling the key as well. The list gets the focus and its first row becomes current, so the
  // arrow keys go on from there.
  if (watched == p.searchBox && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && p.model->rowCount() > 0) {
    p.list->setFocus(Qt::TabFocusReason);
    p.list->setCurrentIndex(p.model->index(0));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tamvio::features::parties

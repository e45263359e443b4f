/*
 * Lists the price lists by name and opens the chosen one by pushing its route. A live view
 * supplies the lists, and take() copies their ids and names into the list model or shows the empty
 * message. Adding a list asks for a name, saves it and pushes the route of the id that comes back.
 * The name dialog is a free function, so the page of a single list uses it for renaming too.
 */
#include "features/pricing/price_lists_screen.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <utility>
#include <vector>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/text.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/party_commands.h"
#include "features/pricing/choice_model.h"
#include "l10n/areas/pricing.h"
#include "ui/app_bar.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/empty_state.h"
#include "ui/message_bar.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/question.h"

namespace tamvio::features::pricing {

using ui::qtext;

// The title and name are taken by value, so the coroutine keeps its own copies while it waits. The
// text is mirrored in typed, which means the result does not depend on the box still existing once
// the dialog is answered. Surrounding blanks are cut: "  Retail " gives "Retail", and a name of
// blanks alone gives none.
QCoro::Task<std::optional<std::string>> askListName(QWidget* over, app::PageContext& context, std::string title,
                                                    std::string name) {
  const l10n::PricingTexts& texts = context.texts();
  auto* box = new QLineEdit;
  box->setObjectName("price-list-name");
  box->setText(qtext(name));
  box->setAccessibleName(qtext(title));
  box->setMaxLength(80);
  // Read after setMaxLength(), which shortens text that is already too long. This first copy is
  // needed because textChanged fires only on later changes; without it, accepting the name
  // untouched would return none.
  QString typed = box->text();
  QObject::connect(box, &QLineEdit::textChanged, box, [&typed](const QString& text) { typed = text; });
  auto asking = ui::ask(over, {.key = "price-list-name-dialog",
                               .title = qtext(title),
                               .no = qtext(texts.filesCancel()),
                               .yes = qtext(texts.save()),
                               .yesByDefault = true,
                               .minWidth = 360,
                               .body = box});
  // A QCoro task starts running when it is called, so the dialog is asked for before these two
  // lines and awaited after them. Awaiting it in the same statement would delay the focus until
  // the answer. With the old name selected, the first key typed replaces it.
  box->setFocus();
  box->selectAll();
  const bool yes = co_await std::move(asking);
  const std::string trimmed = core::trim(typed.toStdString());
  if (!yes || trimmed.empty()) co_return std::nullopt;
  co_return trimmed;
}

// The listening follows the view so that it is destroyed first; the widgets belong to their Qt
// parents.
struct PriceListsScreen::Parts {
  explicit Parts(app::PageContext& c) : context(c) {}

  app::PageContext& context;
  app::ViewPtr<std::vector<data::local::PriceList>> view;
  app::Listening listening;
  QStackedWidget* body = nullptr;
  QListView* list = nullptr;
  ChoiceModel* model = nullptr;
  ui::EmptyState* empty = nullptr;
};

PriceListsScreen::PriceListsScreen(app::PageContext& context, QWidget* parent)
    : QWidget(parent), p_(std::make_unique<Parts>(context)) {
  setObjectName("PriceListsScreen");
  new ui::MessageBarHost(this);
  Parts& p = *p_;
  const l10n::PricingTexts& texts = context.texts();
  auto* column = new QVBoxLayout(this);
  auto* add = ui::makeButton(qtext(texts.priceListAdd()), "filled", "price-lists-add");
  // this-> is needed because the local button has the same name as the method.
  connect(add, &QPushButton::clicked, this, [this] { app::detached(this->add(), ui::reportUnhandled); });
  column->addWidget(ui::appBar(qtext(texts.priceListsTitle()), [this] { p_->context.router().back(); }, add));
  auto* hint = ui::plainLabel(qtext(texts.priceListsHint()), {.style = "bodyMedium", .tone = "muted", .wraps = true});
  hint->setObjectName("price-lists-hint");
  column->addWidget(hint);

  p.body = new QStackedWidget(this);
  p.list = new QListView(p.body);
  p.list->setObjectName("price-lists-list");
  p.list->setUniformItemSizes(true);
  p.list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  p.list->setFrameShape(QFrame::NoFrame);
  p.model = new ChoiceModel(p.list);
  p.list->setModel(p.model);
  // Qt sends activated for Enter and, depending on the platform style, for a click. The item's
  // UserRole supplies the last part of the route.
  connect(p.list, &QListView::activated, this, [this](const QModelIndex& index) {
    p_->context.router().push("/price-lists/" + index.data(Qt::UserRole).toString().toStdString());
  });
  connect(p.list, &QListView::clicked, this, [this](const QModelIndex& index) {
    // Where the style already activates on a single click, the handler above opens the list, and
    // pushing here as well would open it twice.
    if (!style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, p_->list)) {
      p_->context.router().push("/price-lists/" + index.data(Qt::UserRole).toString().toStdString());
    }
  });
  p.body->addWidget(p.list);
  p.empty = new ui::EmptyState(qtext(texts.priceListNone()), "sell", nullptr, p.body);
  p.empty->setObjectName("price-lists-empty");
  p.body->addWidget(p.empty);
  column->addWidget(p.body, 1);

  p.view = context.graph.views().priceLists();
  p.listening = p.view->changed.listen([this] { take(); });
  // Takes a value the view may already hold, since the listener only hears of later changes.
  take();
}

PriceListsScreen::~PriceListsScreen() = default;

// Does nothing until the view has a value. Afterwards the whole list is handed to the model again
// on each change.
void PriceListsScreen::take() {
  Parts& p = *p_;
  const auto& value = p.view->value();
  if (!value.hasValue()) return;
  std::vector<std::pair<std::string, std::string>> lists;
  for (const auto& list : *value.value()) lists.emplace_back(list.id, list.name);
  // Noted before the move below, after which lists can no longer be relied on to tell whether it
  // was empty.
  const bool none = lists.empty();
  p.model->show(std::move(lists));
  p.body->setCurrentWidget(none ? static_cast<QWidget*>(p.empty) : p.list);
}

// The page may be gone when the dialog is answered, so self is tested before anything else is
// done. A closed dialog or a blank name saves nothing.
QCoro::Task<void> PriceListsScreen::add() {
  QPointer<PriceListsScreen> self(this);
  app::PageContext& context = p_->context;
  const l10n::PricingTexts& texts = context.texts();
  auto asking = askListName(this, context, texts.priceListAdd(), {});
  const auto name = co_await std::move(asking);
  if (!self || !name) co_return;
  try {
    // With no id given, the save returns the new list's id, which forms the route. If the save
    // throws, the push is skipped and the error is shown here.
    const std::string id = context.graph.repository()->parties().savePriceList(std::nullopt, *name);
    context.router().push("/price-lists/" + id);
  } catch (...) {
    ui::showError(this, texts, std::current_exception());
  }
}

}  // namespace tamvio::features::pricing

/*
 * Shows a dialog with a searchable, live list of parties and returns the chosen id through a
 * coroutine. The Chooser fills the dialog, refreshes the list when the data or the search text
 * changes, and records an answer before it accepts the dialog. `pickParty` copies that answer as
 * the dialog finishes, waits for the closing, and then returns the id, returns none, or opens the
 * new-party page and waits for its result.
 */
#include "features/common/party_choice.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <QCoro/QCoroFuture>

#include <memory>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/route_table.h"
#include "app/router/router.h"
#include "features/common/party_list_rules.h"
#include "features/common/party_rows.h"
#include "l10n/areas/common.h"
#include "ui/buttons.h"
#include "ui/icon_glyph.h"
#include "ui/modal_dialog.h"
#include "ui/qt_text.h"

namespace tamvio::features {
namespace {

namespace repo = data::repositories;

// What the chooser was closed with: a party, a new party with the typed name, or nothing.
struct Answer {
  // Neither field set means closed without a choice. An empty `newName` is different from an unset
  // one: the user asked for a new party without typing a name.
  std::optional<std::string> partyId;
  std::optional<std::string> newName;
};

// The chooser's state while it is open: the live list, what it shows, and the answer.
class Chooser : public QObject {
public:
  // Owned by the dialog and destroyed with it, so its answer has to be copied out in time. The
  // context is held by reference and must outlive the dialog.
  Chooser(QDialog* dialog, app::PageContext& context, PartySide side)
      : QObject(dialog), dialog_(dialog), context_(context), side_(side) {}

  void build(QVBoxLayout* column) {
    const l10n::CommonTexts& texts = context_.texts();
    search_ = new QLineEdit(dialog_);
    search_->setObjectName("party-search");
    search_->setPlaceholderText(ui::qtext(texts.searchNameOrPhone()));
    search_->addAction(ui::glyphIcon("search", dialog_->palette().color(QPalette::PlaceholderText)),
                       QLineEdit::LeadingPosition);
    // Lets `eventFilter` see the keys typed in the search before the field handles them.
    search_->installEventFilter(this);
    column->addWidget(search_);
    list_ = new QListView(dialog_);
    list_->setObjectName("party-list");
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The model gets the address of `parties_`, so `take` may replace the list's contents but the
    // member itself must stay where it is. Texts and the balance right are passed as functions,
    // not as copies taken now.
    model_ = new PartyRowsModel(
        {.parties = &parties_,
         .texts = [this]() -> const l10n::CommonTexts& { return context_.texts(); },
         .seesBalances = [this] { return context_.graph.grid().can("party_balance", "view"); }},
        list_);
    list_->setModel(model_);
    list_->setItemDelegate(new PartyRowDelegate(list_));
    column->addWidget(list_, 1);
    // The way on for a party not in the list yet; only where its page is offered.
    if (app::isOffered("/party/new")) {
      add_ = ui::makeButton(ui::qtext(side_ == PartySide::suppliers ? texts.addSupplier() : texts.addCustomer()),
                            "text", "party-add");
      ui::setGlyphIcon(add_, "person_add");
      add_->setParent(dialog_);
      column->addWidget(add_, 0, Qt::AlignLeft);
      connect(add_, &QPushButton::clicked, this, [this] {
        // Set even when the search is empty, which still leads to the new-party page.
        answer_.newName = search_->text().trimmed().toStdString();
        dialog_->accept();
      });
    }
    auto* cancel = ui::makeButton(ui::qtext(texts.filesCancel()), "text", "party-cancel");
    cancel->setParent(dialog_);
    column->addWidget(cancel, 0, Qt::AlignRight);
    // Rejecting leaves the answer untouched, so the result is none.
    connect(cancel, &QPushButton::clicked, dialog_, &QDialog::reject);
    connect(search_, &QLineEdit::textChanged, this, [this] { refresh(); });
    // Enter in the search takes the first row shown, so typing until the wanted party is on top is
    // enough; with no rows it does nothing.
    connect(search_, &QLineEdit::returnPressed, this, [this] {
      if (model_->rowCount() > 0) choose(model_->index(0));
    });
    // Activation serves the keyboard in the list, and the click below makes one mouse click
    // enough.
    connect(list_, &QListView::activated, this, [this](const QModelIndex& index) { choose(index); });
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index); });

    view_ = context_.graph.views().parties(std::string());
    // Listens before the first `take`, so no change falls between the two. The explicit call fills
    // the list at once instead of waiting for a change.
    listening_ = view_->changed.listen([this] { take(); });
    take();
    search_->setFocus();
  }

  const Answer& answer() const { return answer_; }

protected:
  // Down leaves the search for the list's first row.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == search_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && model_->rowCount() > 0) {
      list_->setFocus(Qt::TabFocusReason);
      list_->setCurrentIndex(model_->index(0));
      // The key is used up here, so the search field does not handle it as well.
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  void take() {
    // The index must be rebuilt from the same list before refreshing, because `shown` returns
    // positions in `parties_`.
    parties_ = app::currentOf(view_);
    index_ = PartySearch(parties_);
    refresh();
  }
  void refresh() { model_->show(index_.shown(parties_, side_, search_->text().toStdString())); }
  void choose(const QModelIndex& index) {
    if (!index.isValid()) return;
    answer_.partyId = index.data(PartyRowsModel::idRole).toString().toStdString();
    dialog_->accept();
  }

  QDialog* dialog_;
  app::PageContext& context_;
  PartySide side_;
  std::vector<repo::PartyBalance> parties_;
  PartySearch index_;
  app::ViewPtr<std::vector<repo::PartyBalance>> view_;
  // Declared after `view_`, so it is destroyed first, while the view is still held.
  app::Listening listening_;
  QLineEdit* search_ = nullptr;
  QListView* list_ = nullptr;
  PartyRowsModel* model_ = nullptr;
  QPushButton* add_ = nullptr;
  Answer answer_;
};

}  // namespace

// `context` is used again after the waits, so it must live until the task has finished, not just
// until this call returns.
QCoro::Task<std::optional<std::string>> pickParty(QWidget* parent, app::PageContext& context, bool customers,
                                                  std::string title) {
  const l10n::CommonTexts& texts = context.texts();
  const QString heading = ui::qtext(title.empty() ? texts.chooseParty() : title);
  QVBoxLayout* column = nullptr;
  QPointer<QDialog> dialog = ui::modalDialog(parent, "party-choice", heading, &column);
  dialog->resize(440, 520);
  // Shared with the handler below and kept apart from the chooser, which goes away with the
  // dialog; after the wait just this copy is read.
  auto answer = std::make_shared<Answer>();
  auto* chooser = new Chooser(dialog, context, customers ? PartySide::customers : PartySide::suppliers);
  chooser->build(column);
  // `finished` comes for accept and reject alike. Connected before the dialog opens, so the answer
  // cannot be missed.
  QObject::connect(dialog, &QDialog::finished, chooser, [chooser, answer] { *answer = chooser->answer(); });
  co_await ui::openUntilClosed(dialog);
  if (answer->partyId) co_return answer->partyId;
  if (!answer->newName) co_return std::nullopt;
  QString path = QStringLiteral("/party/new");
  // Without a typed name the page opens with no name parameter. Otherwise "A & B" becomes
  // "?name=A%20%26%20B", so the "&" does not end the value.
  if (!answer->newName->empty()) {
    path += QStringLiteral("?name=") + QString::fromUtf8(QUrl::toPercentEncoding(ui::qtext(*answer->newName)));
  }
  auto pushed = context.router().pushForValue(path.toStdString());
  // The page's own result becomes the choice, so a caller cannot tell a new party from a listed
  // one.
  co_return co_await pushed;
}

}  // namespace tamvio::features

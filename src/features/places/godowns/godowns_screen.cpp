/*
 * Runs the godowns page and the form that adds or edits a godown. The constructor builds the
 * widgets, mostly with blank texts, and listens to the godowns, the firms, the counter's choice
 * and the repository; a change in one of them, or in the language, leads to redraw. That reads the
 * current rows, lets godownsPage work out what to show and puts the result into the kept widgets.
 * Taps and the add buttons go through edit to showGodownForm, which checks the input, saves it and
 * closes. The page doesn't use the form's result: the saved row comes back through the listeners.
 */
#include "features/places/godowns/godowns_screen.h"

#include <QtCore/QEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/device_choices.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/place_commands.h"
#include "domain/rights/user_grid.h"
#include "features/places/godowns/godown_dropdown.h"
#include "features/places/godowns/godown_values.h"
#include "features/places/godowns/may_change.h"
#include "features/common/place_form.h"
#include "features/places/godowns/place_rules.h"
#include "features/places/godowns/places_page.h"
#include "l10n/areas/places_godowns.h"
#include "ui/busy_run.h"
#include "ui/card.h"
#include "ui/dialog_frame.h"
#include "ui/elided_label.h"
#include "ui/empty_state.h"
#include "ui/focus_chain.h"
#include "ui/icon_glyph.h"
#include "ui/kept_rows.h"
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/shown_text.h"

namespace tamvio::features::godowns {

namespace {

namespace local = data::local;
using ui::qtext;
using ui::setShownText;

constexpr int kGodownFormWidth = 480;

QPushButton* glyphButton(const QString& text, const char* glyph, const char* kind, const char* name, QWidget* parent) {
  auto* button = ui::pickerButton(text, kind, name, parent);
  ui::setGlyphIcon(button, glyph);
  return button;
}

// A card of the list: icon, title, the line under it (when given) and a tag
// or edit mark at the end, set in place from its row. A card that opens a
// form is a TapCard, the others plain cards; the parts ride on the card.
class PlaceCardParts : public QObject {
public:
  // Makes the card with its parts; the parts belong to the card.
  static ui::Card* make(const PlaceCard& place, std::function<void()> onTap, QWidget* parent) {
    // The kind of card is fixed when it is made, so a row that turns tappable needs a new card;
    // cardKey sees to that.
    ui::Card* card = place.tappable ? new ui::TapCard(std::move(onTap), parent) : new ui::Card(parent);
    // The parts object is a child of the card and is deleted with it. The property is only the way
    // back from the card to its parts.
    card->setProperty(kParts, QVariant::fromValue<QObject*>(new PlaceCardParts(place, card)));
    return card;
  }
  // Takes only cards built by make, because the result is used unchecked. The class has no
  // Q_OBJECT macro, so qobject_cast is not available and the cast is static.
  static PlaceCardParts* of(QWidget* card) {
    return static_cast<PlaceCardParts*>(card->property(kParts).value<QObject*>());
  }

  // Updates the icon and texts of an existing card. Object names, the edit mark and the tap
  // handler are not touched here, as they are set once when the card is made.
  void show(const PlaceCard& place) {
    setShownText(icon_, qtext(place.glyph));
    if (title_->fullText() != qtext(place.title)) title_->setFullText(qtext(place.title));
    showLine(under_, place.under);
    showLine(tag_, place.tag);
  }

private:
  // Builds the layout with blank title, under line and tag; show fills them. The two optional
  // labels start hidden so that a card without them leaves no gap.
  PlaceCardParts(const PlaceCard& place, ui::Card* card) : QObject(card) {
    const QString name = qtext(place.name);
    card->setObjectName(name);
    auto* row = new QHBoxLayout;
    icon_ = ui::iconLabel(qtext(place.glyph), 24, "muted", card);
    row->addWidget(icon_);
    auto* words = new QVBoxLayout;
    title_ = new ui::ElidedLabel(QString(), 1, card);
    title_->setObjectName(name + "-name");
    ui::setTextStyle(title_, "titleMedium");
    words->addWidget(title_);
    under_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted", .wraps = true}, card);
    under_->setObjectName(name + "-under");
    under_->hide();
    words->addWidget(under_);
    // The words take the spare width, which keeps the tag and the edit mark at the end of the row.
    row->addLayout(words, 1);
    tag_ = ui::plainLabel(QString(), {.style = "labelMedium", .tone = "primary", .wraps = true}, card);
    tag_->setObjectName(name + "-tag");
    tag_->hide();
    row->addWidget(tag_);
    if (place.tappable) row->addWidget(ui::iconLabel("edit", 20, "muted", card));
    card->content()->addLayout(row);
  }
  static constexpr const char* kParts = "placeCardParts";

  static void showLine(QLabel* label, const std::string& text) {
    // Empty text only hides the label. Its old text stays in place unseen until a new one replaces
    // it.
    if (!text.empty()) setShownText(label, qtext(text));
    label->setVisible(!text.empty());
  }

  QLabel* icon_;
  ui::ElidedLabel* title_;
  QLabel* under_;
  QLabel* tag_;
};

// A card is made again only when it turns tappable or back (the user's rights moved).
std::string cardKey(const PlaceCard& place) { return place.tappable ? place.name + "/tap" : place.name; }

}  // namespace

GodownsScreen::GodownsScreen(app::PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName("godowns-screen");
  const PlacesPage page = makePlacesPage(this, "godowns");
  title_ = page.title;
  transfers_ = glyphButton({}, "swap_horiz", "text", "godowns-transfers", this);
  add_ = glyphButton({}, "add", nullptr, "godowns-add", this);
  page.actions->addWidget(transfers_);
  page.actions->addWidget(add_);
  connect(transfers_, &QPushButton::clicked, this, [this] { context_.router().push("/transfers"); });
  connect(add_, &QPushButton::clicked, this, [this] { edit(std::nullopt); });

  cards_ = new QWidget(page.content);
  cards_->setObjectName("godowns-list");
  auto* cards = new QVBoxLayout(cards_);
  cards->setContentsMargins(0, 0, 0, 0);
  page.column->addWidget(cards_);
  // Matches cards to rows by cardKey: the first function makes the card for a key, the second
  // refreshes a card from its row.
  placeCards_ = std::make_unique<ui::KeptRows<PlaceCard, std::string>>(
      cards, cardKey,
      [this](const PlaceCard& place) -> QWidget* {
        // The id is copied into the tap handler once. It stays right for the card's life because
        // the key contains the same id; a main godown's card has none.
        return PlaceCardParts::make(place, [this, id = place.godownId] { tapped(id); }, cards_);
      },
      [](QWidget* card, const PlaceCard& place) { PlaceCardParts::of(card)->show(place); });
  // Starts without a parent, since it is handed to the empty view made just below.
  addFirst_ = glyphButton({}, "add", "outlined", "godowns-add-first", nullptr);
  connect(addFirst_, &QPushButton::clicked, this, [this] { edit(std::nullopt); });
  empty_ = new ui::EmptyState({}, "warehouse", addFirst_, cards_);
  empty_->setObjectName("godowns-empty");
  empty_->hide();
  cards->addWidget(empty_);

  counter_ = new QWidget(page.content);
  counter_->setObjectName("godowns-counter-section");
  auto* section = new QVBoxLayout(counter_);
  section->setContentsMargins(0, 12, 0, 0);
  counterTitle_ = ui::plainLabel(QString(), {.style = "titleMedium", .wraps = true}, counter_);
  counterTitle_->setObjectName("godowns-counter-title");
  counterHint_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted", .wraps = true}, counter_);
  counterHint_->setObjectName("godowns-counter-hint");
  // A choice is only written to the counter's setting. That setting's change signal then leads to
  // redraw, which sets the chooser from the stored value.
  counterChoice_ = new GodownDropdown(
      context_, [this](std::optional<std::string> id) { context_.graph.counterGodown().set(id); }, counter_);
  counterChoice_->setObjectName("godowns-counter");
  section->addWidget(counterTitle_);
  section->addWidget(counterHint_);
  section->addWidget(counterChoice_);
  page.column->addWidget(counter_);
  page.column->addStretch(1);

  auto& views = context_.graph.views();
  const auto again = [this] { redraw(); };
  // The handles are kept in the last member, so they are destroyed before the kept cards that
  // redraw works on.
  listenings_.push_back(views.allGodowns()->changed.listen(again));
  listenings_.push_back(views.allFirms()->changed.listen(again));
  listenings_.push_back(context_.graph.counterGodown().changed().listen(again));
  listenings_.push_back(context_.graph.repositoryChanged.listen(again));
  // Must come last: redraw uses the widgets made above without checking for null, and it gives
  // them their first texts.
  redraw();
}

// Defined here because the header only forward-declares the types behind placeCards_, and the
// unique_ptr needs them complete to delete its object.
GodownsScreen::~GodownsScreen() = default;

void GodownsScreen::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) redraw();
}

// Rebuilds the page's state from the current rows each time, so it can be called for any change
// and in any order of changes.
void GodownsScreen::redraw() {
  const l10n::PlacesGodownsTexts& texts = context_.texts();
  auto& views = context_.graph.views();
  const std::vector<local::Godown> godowns = app::currentOf(views.allGodowns());
  // A user limited to some firms sees their main godowns only.
  const auto& grid = context_.graph.baseGrid();
  // The rules see plain data and a yes-or-no function for firms, never the widgets or the graph.
  // The grid is captured by reference, which is enough because the function is used only during
  // this call.
  const GodownsPage page = godownsPage(
      texts, app::currentOf(views.allFirms()), godowns, [&grid](const std::string& id) { return grid.canFirm(id); },
      mayChange(context_.graph, "stock"));
  setShownText(title_, qtext(texts.manageGodowns()));
  setShownText(transfers_, qtext(texts.transferStock()));
  setShownText(add_, qtext(texts.addGodown()));
  add_->setVisible(page.showAdd);

  // Has to run before the focus chain is built below, which looks the cards up by the keys shown
  // here.
  placeCards_->show(page.cards);
  empty_->setMessage(qtext(texts.godownListEmpty()));
  setShownText(addFirst_, qtext(texts.addFirstGodown()));
  addFirst_->setVisible(page.addFirst);
  empty_->setVisible(page.empty);
  // The cards that open a form after the counter's chooser, in the list's order, then "add the first".
  std::vector<QWidget*> chain{counterChoice_};
  for (const PlaceCard& place : page.cards) {
    // Looks up with the same key the card was stored under. The plain name would miss, because
    // tappable cards carry the "/tap" ending.
    if (place.tappable) chain.push_back(placeCards_->find(cardKey(place)));
  }
  chain.push_back(addFirst_);
  ui::chainFocus(chain);

  counter_->setVisible(page.showCounter);
  setShownText(counterTitle_, qtext(texts.godownThisCounter()));
  setShownText(counterHint_, qtext(texts.godownThisCounterHint()));
  // Runs on every redraw, so the chooser follows changed godowns as well as a changed choice.
  counterChoice_->setPlaces(context_.graph.counterGodown().value());
}

// A card's tap opens the godown as it is now.
void GodownsScreen::tapped(const std::optional<std::string>& id) {
  // The right is asked for again because it may have gone since the card was drawn. A card without
  // an id does nothing.
  if (!id || !mayChange(context_.graph, "stock")) return;
  for (const local::Godown& godown : app::currentOf(context_.graph.views().allGodowns())) {
    // When the godown is no longer in the list the loop ends without a match and no form opens.
    if (godown.id == *id) return edit(godown);
  }
}

// Starts the form without waiting for it; an error that leaves the coroutine goes to
// reportUnhandled. The lambda captures nothing and takes the row by value, because a coroutine
// keeps its parameters in its frame while captures would die with the lambda object.
void GodownsScreen::edit(const std::optional<local::Godown>& godown) {
  app::detached(
      [](QWidget* view, app::PageContext& context, std::optional<local::Godown> row) -> QCoro::Task<> {
        co_await showGodownForm(view, context, std::move(row));
      }(this, context_, godown),
      ui::reportUnhandled);
}

// Works in two stages: it builds the dialog from the texts and rows as they are now, then suspends
// until the dialog closes. The save handler does the checking and writing in between and leaves
// the id in a shared result.
QCoro::Task<std::optional<std::string>> showGodownForm(QWidget* view, app::PageContext& context,
                                                       std::optional<local::Godown> godown) {
  const l10n::PlacesGodownsTexts& texts = context.texts();
  auto& views = context.graph.views();
  const std::vector<local::Firm> all = app::currentOf(views.allFirms());
  std::vector<local::Firm> inUse;
  std::copy_if(all.begin(), all.end(), std::back_inserter(inUse), [](const local::Firm& firm) { return firm.isActive; });
  // The first firm in use is worked out once, when the form opens, and passed to godownValues at
  // each save. It is none when no firm is in use.
  const std::optional<std::string> firstInUse = inUse.empty() ? std::nullopt : std::optional(inUse.front().id);

  PlaceForm form = placeForm(view, "godown-form", qtext(godown ? godown->name : texts.addGodown()), kGodownFormWidth);
  QDialog* dialog = form.dialog;
  const auto label = [&](const QString& text, const char* name) {
    auto* above = ui::plainLabel(text, {.style = "labelMedium", .tone = "muted", .wraps = true}, dialog);
    above->setObjectName(name);
    form.column->addWidget(above);
  };
  const QString optional = QStringLiteral(" ") + qtext(texts.optional());

  label(qtext(texts.godownFirm()), "godown-firm-label");
  auto* firm = new QComboBox(dialog);
  firm->setObjectName("godown-firm");
  firm->setAccessibleName(qtext(texts.godownFirm()));
  // Keeps a long firm name from widening the dialog; the tooltip set on each entry still gives the
  // full text.
  firm->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  firm->setMinimumContentsLength(8);
  const FirmChoices choices = firmChoices(inUse, all, godown ? godown->firmId : std::nullopt);
  for (const FirmChoice& choice : choices.entries) {
    const QString shown =
        choice.inUse ? qtext(choice.name) : qtext(choice.name) + QStringLiteral(" \u00b7 ") + qtext(texts.godownOff());
    firm->addItem(shown, qtext(choice.id));
    firm->setItemData(firm->count() - 1, shown, Qt::ToolTipRole);
  }
  // With no firm to show, the box is left as Qt fills it: on the first entry, or on none when
  // there are no entries.
  if (choices.shown) firm->setCurrentIndex(firm->findData(qtext(*choices.shown)));
  form.column->addWidget(firm);

  label(qtext(texts.godownType()), "godown-kind-label");
  auto* kind = new QComboBox(dialog);
  kind->setObjectName("godown-kind");
  kind->setAccessibleName(qtext(texts.godownType()));
  kind->addItem(qtext(texts.fgKindGodown()), QStringLiteral("godown"));
  kind->addItem(qtext(texts.godownKindVan()), QStringLiteral("van"));
  // The index relies on the order of the two entries above. A kind other than "van" shows as the
  // first one.
  kind->setCurrentIndex(godown && godown->kind == "van" ? 1 : 0);
  form.column->addWidget(kind);

  auto* name = formField(form, "godown-name", qtext(texts.colName()), godown ? std::optional(godown->name) : std::nullopt, 60);
  QLabel* nameError = formNote(form, "godown-name-error");
  auto* phone = formField(form, "godown-phone", qtext(texts.phoneLabel()) + optional, godown ? godown->phone : std::nullopt, 16);
  phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  auto* email = formField(form, "godown-email", qtext(texts.psEmail()) + optional, godown ? godown->email : std::nullopt, 0);
  email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
  auto* more = ui::plainLabel(texts.godownMoreInfo(), {.style = "titleSmall", .wraps = true}, dialog);
  more->setObjectName("godown-more-info");
  form.column->addWidget(more);
  auto* gstin = formField(form, "godown-gstin", qtext(texts.gstin()), godown ? godown->gstin : std::nullopt, 15);
  typeInCapitals(gstin);
  QLabel* gstinError = formNote(form, "godown-gstin-error");
  auto* pincode = formField(form, "godown-pincode", qtext(texts.pincode()), godown ? godown->pincode : std::nullopt, 6);
  pincode->setInputMethodHints(Qt::ImhDigitsOnly);
  auto* address = formField(form, "godown-address", qtext(texts.fgAddress()), godown ? godown->address : std::nullopt);
  // Stays null for a new godown, which has no such box; the save handler then counts the godown as
  // in use.
  QCheckBox* active = nullptr;
  if (godown) {
    active = new QCheckBox(qtext(texts.godownInUse()), dialog);
    active->setObjectName("godown-in-use");
    active->setChecked(godown->isActive);
    form.column->addWidget(active);
  }
  finish(form, texts);

  // Shared by the save handler and this coroutine, so the id can still be read after the dialog
  // has closed, whatever becomes of its widgets.
  auto result = std::make_shared<std::optional<std::string>>();
  // Copies the widget pointers, the godown and the result into the handler. Only the context is
  // held by reference, so it must outlive the dialog.
  QObject::connect(form.save, &QPushButton::clicked, dialog, [=, &context] {
    // An index of -1 means no entry is chosen, and the godown is then saved without a chosen firm
    // in the input.
    const QVariant chosenFirm = firm->currentIndex() < 0 ? QVariant() : firm->currentData();
    const GodownInput input{name->text().toStdString(),
                            kind->currentData().toString().toStdString(),
                            chosenFirm.isNull() ? std::nullopt : std::optional(chosenFirm.toString().toStdString()),
                            phone->text().toStdString(),
                            email->text().toStdString(),
                            gstin->text().toStdString(),
                            pincode->text().toStdString(),
                            address->text().toStdString(),
                            active == nullptr || active->isChecked()};
    // Both notes are set on each try, before the early return, so they match the latest input. The
    // height is fitted afterwards because the notes change it.
    const GodownErrors errors = checkGodown(context.texts(), input);
    ui::showNote(nameError, errors.name);
    ui::showNote(gstinError, errors.gstin);
    ui::fitHeight(dialog);
    if (errors.any()) return;
    const core::JsonObject values = godownValues(input, godown, firstInUse);
    if (godown && values.empty()) {
      dialog->reject();  // nothing changed: nothing recorded, no result
      return;
    }
    // The dialog is accepted only after the save has returned. If it throws, the error is shown,
    // the form stays open with what was typed and the result stays empty, so the user can try
    // again.
    try {
      *result =
          context.graph.repository()->places().saveGodown(values, godown ? std::optional(godown->id) : std::nullopt);
      dialog->accept();
    } catch (...) {
      ui::showError(dialog, context.texts(), std::current_exception());
    }
  });
  name->setFocus();
  co_await ui::openUntilClosed(dialog);
  // Still empty unless a save went through, which covers both closing the form and saving without
  // a change.
  co_return *result;
}

}  // namespace tamvio::features::godowns

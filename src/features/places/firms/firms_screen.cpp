/*
 * Builds the firms page and the firm dialog, and keeps the page in step with the live data. A
 * change in the business row, the firm lists, the repository or the language ends in one redraw,
 * which gathers the sources, lets firmsPageState work out what to show and sets the widgets from
 * the result. User actions go the other way: a switch or a saved dialog goes to the repository, a
 * pick of this computer's firm to the graph. Cards carry only what they display, so a tap looks up
 * the full record before the dialog opens.
 */
#include "features/places/firms/firms_screen.h"

#include <QtCore/QEvent>
#include <algorithm>
#include <map>
#include <QtCore/QPointer>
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
#include "core/text.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/place_commands.h"
#include "features/places/firms/firm_values.h"
#include "features/places/godowns/may_change.h"
#include "features/common/place_form.h"
#include "features/places/godowns/places_page.h"
#include "l10n/areas/places_firms.h"
#include "ui/busy_run.h"
#include "ui/card.h"
#include "ui/dialog_frame.h"
#include "ui/elided_label.h"
#include "ui/floating_action_button.h"
#include "ui/focus_chain.h"
#include "ui/icon_glyph.h"
#include "ui/kept_rows.h"
#include "ui/message_bar.h"
#include "features/common/more_details_editor.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/shown_text.h"
#include "ui/state_picker.h"

namespace tamvio::features::firms {

namespace {

namespace local = data::local;
using ui::qtext;
using ui::setShownText;

constexpr int kFirmDialogWidth = 520;

// A firm's card: its icon, name, GSTIN and edit mark, set in place from its
// row; a tap opens the firm's dialog while the row is editable.
class FirmCardView : public ui::TapCard {
public:
  // Name and GSTIN start empty and the edit mark hidden; showFirm fills them in. The id goes into
  // the object names only here, so a card has to stay with one firm for its whole life.
  FirmCardView(const FirmCard& firm, std::function<void()> onTap, QWidget* parent)
      : ui::TapCard(std::move(onTap), parent) {
    setObjectName(qtext("firm-" + firm.id));
    auto* row = new QHBoxLayout;
    icon_ = ui::iconLabel(firm.inUse ? "domain" : "domain_disabled", 24, "muted", this);
    row->addWidget(icon_);
    auto* words = new QVBoxLayout;
    name_ = new ui::ElidedLabel(QString(), 1, this);
    name_->setObjectName(qtext("firm-" + firm.id + "-name"));
    ui::setTextStyle(name_, "titleMedium");
    words->addWidget(name_);
    gstin_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted", .wraps = true}, this);
    gstin_->setObjectName(qtext("firm-" + firm.id + "-gstin"));
    gstin_->hide();
    words->addWidget(gstin_);
    row->addLayout(words, 1);
    edit_ = ui::iconLabel("edit", 20, "muted", this);
    edit_->hide();
    row->addWidget(edit_);
    content()->addLayout(row);
  }

  void showFirm(const FirmCard& firm) {
    setShownText(icon_, firm.inUse ? QStringLiteral("domain") : QStringLiteral("domain_disabled"));
    // Compared by the full text, since the text on screen may be cut to one line.
    if (name_->fullText() != qtext(firm.name)) name_->setFullText(qtext(firm.name));
    // Without a GSTIN the label is only hidden and keeps its former text, which is replaced before
    // it is shown again.
    if (!firm.gstin.empty()) setShownText(gstin_, qtext(firm.gstin));
    gstin_->setVisible(!firm.gstin.empty());
    edit_->setVisible(firm.editable);
    // A card that can't be edited takes no focus, so the keyboard passes over it.
    setFocusPolicy(firm.editable ? Qt::StrongFocus : Qt::NoFocus);
  }

private:
  QLabel* icon_;
  ui::ElidedLabel* name_;
  QLabel* gstin_;
  QLabel* edit_;
};

}  // namespace

// Creates each control once and leaves its words and state to redraw, which therefore has to run
// at the end, when all the widgets it touches exist.
FirmsScreen::FirmsScreen(app::PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName("firms-screen");
  const godowns::PlacesPage page = godowns::makePlacesPage(this, "firms");
  title_ = page.title;

  auto* switches = new ui::Card(page.content);
  switches->setObjectName("firms-switches");
  multiFirm_ = new QCheckBox(switches);
  multiFirm_->setObjectName("firms-multi-firm");
  multiFirmHint_ = ui::plainLabel(
      QString(), {.style = "bodySmall", .tone = "muted", .wraps = true, .name = "firms-multi-firm-hint"}, switches);
  multiGodown_ = new QCheckBox(switches);
  multiGodown_->setObjectName("firms-multi-godown");
  multiGodownHint_ = ui::plainLabel(
      QString(), {.style = "bodySmall", .tone = "muted", .wraps = true, .name = "firms-multi-godown-hint"}, switches);
  // The list type is spelled out because the parts are check boxes and labels, which have only
  // QWidget in common. Their order here is their order on the card.
  for (QWidget* part : std::initializer_list<QWidget*>{multiFirm_, multiFirmHint_, multiGodown_, multiGodownHint_}) {
    switches->content()->addWidget(part);
  }
  page.column->addWidget(switches);
  // A click asks for the change; the box then shows the business row again.
  connect(multiFirm_, &QCheckBox::clicked, this, [this](bool on) { setSwitch(true, on); });
  connect(multiGodown_, &QCheckBox::clicked, this, [this](bool on) { setSwitch(false, on); });

  stockLevel_ = ui::plainLabel(QString(), {.style = "bodyMedium", .wraps = true}, page.content);
  stockLevel_->setObjectName("firms-stock-level");
  page.column->addWidget(stockLevel_);

  firmCards_ = new QWidget(page.content);
  firmCards_->setObjectName("firms-list");
  auto* cards = new QVBoxLayout(firmCards_);
  cards->setContentsMargins(0, 0, 0, 0);
  page.column->addWidget(firmCards_);
  // The three functions give a row's key, make its widget and update it. The cast in the last one
  // holds because the one before it makes nothing but FirmCardView.
  cards_ = std::make_unique<ui::KeptRows<FirmCard, std::string>>(
      cards, [](const FirmCard& firm) { return firm.id; },
      [this](const FirmCard& firm) -> QWidget* {
        // The tap keeps the id alone; a copy of the firm would go stale, as the card stays while
        // its firm changes.
        return new FirmCardView(firm, [this, id = firm.id] { tapped(id); }, firmCards_);
      },
      [](QWidget* card, const FirmCard& firm) { static_cast<FirmCardView*>(card)->showFirm(firm); });

  computerFirm_ = new QWidget(page.content);
  computerFirm_->setObjectName("firms-this-computer-section");
  auto* section = new QVBoxLayout(computerFirm_);
  section->setContentsMargins(0, 12, 0, 0);
  computerFirmTitle_ = ui::plainLabel(QString(), {.style = "titleMedium", .wraps = true}, computerFirm_);
  computerFirmTitle_->setObjectName("firms-this-computer-title");
  computerFirmHint_ = ui::plainLabel(
      QString(), {.style = "bodySmall", .tone = "muted", .wraps = true, .name = "firms-this-computer-hint"},
      computerFirm_);
  computerFirmChoice_ = new QComboBox(computerFirm_);
  computerFirmChoice_->setObjectName("firms-this-computer");
  // Together with the minimum of 8 characters this stops a long firm name from widening the page;
  // the full name is in each item's tooltip.
  computerFirmChoice_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  computerFirmChoice_->setMinimumContentsLength(8);
  section->addWidget(computerFirmTitle_);
  section->addWidget(computerFirmHint_);
  section->addWidget(computerFirmChoice_);
  page.column->addWidget(computerFirm_);
  page.column->addStretch(1);
  // The activated signal comes from a user's pick and not from setCurrentIndex, so redraw can't
  // write a choice back to the graph.
  connect(computerFirmChoice_, &QComboBox::activated, this, [this](int index) {
    context_.graph.counterFirm().set(computerFirmChoice_->itemData(index).toString().toStdString());
  });

  // Belongs to the screen itself and is put in no layout here, unlike the controls in the page's
  // column.
  add_ = new ui::FloatingActionButton("+", {}, this);
  add_->setObjectName("firms-add");
  connect(add_, &QPushButton::clicked, this, [this] { edit(std::nullopt); });

  auto& views = context_.graph.views();
  const auto again = [this] { redraw(); };
  // Business row and firm list bring new data; the two signals of the graph below cover changes
  // that reach the page by another way, such as the user's own firms. The handles are kept in a
  // member so that they last as long as the screen.
  listenings_.push_back(views.business()->changed.listen(again));
  listenings_.push_back(views.allFirms()->changed.listen(again));
  listenings_.push_back(context_.graph.firmsChanged.listen(again));
  listenings_.push_back(context_.graph.repositoryChanged.listen(again));
  redraw();
}

// Defined here and not in the header, because destroying cards_ needs the complete KeptRows type,
// which the header only declares.
FirmsScreen::~FirmsScreen() = default;

void FirmsScreen::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The texts are set by code, so they change language only when they are set again.
  if (event->type() == QEvent::LanguageChange) redraw();
}

// Can run at any time and any number of times: it reads all sources afresh and depends on nothing
// from an earlier run. The result is kept in shown_, where tapped finds the cards as they were
// last displayed.
void FirmsScreen::redraw() {
  const l10n::PlacesFirmsTexts& texts = context_.texts();
  auto& graph = context_.graph;
  auto& views = graph.views();
  const auto& loaded = views.business()->value().value();
  // There are two levels to be empty, the loaded value and the row inside it. If either is, the
  // switch reads as off and nothing is dereferenced.
  FirmsPageSource source{.multiFirm = loaded && *loaded && (*loaded)->multiFirm,
                         .multiGodown = loaded && *loaded && (*loaded)->multiGodown,
                         .mayChange = godowns::mayChange(graph, "settings"),
                         .firms = app::currentOf(views.allFirms()),
                         .myFirms = graph.myFirmIds(),
                         .currentFirm = graph.currentFirmId()};
  shown_ = firmsPageState(texts, source);
  const FirmsPageState& page = shown_;

  setShownText(title_, qtext(texts.firmsGodownsTitle()));
  setShownText(multiFirm_, qtext(texts.multiFirms()));
  // Setting the box from code emits toggled but not clicked, so this doesn't run setSwitch again.
  multiFirm_->setChecked(page.multiFirm);
  multiFirm_->setEnabled(page.firmSwitchEnabled);
  setShownText(multiFirmHint_, qtext(texts.multiFirmsHint()));
  setShownText(multiGodown_, qtext(texts.multiGodowns()));
  multiGodown_->setChecked(page.multiGodown);
  multiGodown_->setEnabled(page.godownSwitchEnabled);
  setShownText(multiGodownHint_, qtext(page.godownHint));
  setShownText(stockLevel_, qtext(page.stockLevel));

  cards_->show(page.cards);
  // The cards after the page's other controls, in the list's order, however late each was made.
  std::vector<QWidget*> chain{add_};
  // Has to follow the show call above, which brings the card widgets in line with the list; find
  // then has a widget for each id.
  for (const FirmCard& firm : page.cards) chain.push_back(cards_->find(firm.id));
  ui::chainFocus(chain);

  // While hidden, the section keeps its old items. They are compared again when it next appears,
  // so nothing outdated is shown.
  computerFirm_->setVisible(page.chooseComputerFirm);
  if (page.chooseComputerFirm) {
    setShownText(computerFirmTitle_, qtext(texts.thisComputerFirm()));
    setShownText(computerFirmHint_, qtext(texts.thisComputerFirmHint()));
    // Clearing and refilling moves the current index several times; the blocker keeps those steps
    // from being signalled.
    const QSignalBlocker quiet(computerFirmChoice_);
    // The list is rebuilt only when an id, a name or the order differs. With A and B listed and B
    // renamed to C, the counts match, item 0 is equal, item 1 differs in its text, and the list is
    // refilled. Different counts skip the loop, which also keeps the index within computerFirms.
    bool same = computerFirmChoice_->count() == static_cast<int>(page.computerFirms.size());
    for (int i = 0; same && i < computerFirmChoice_->count(); ++i) {
      const auto& [id, name] = page.computerFirms[static_cast<std::size_t>(i)];
      same = computerFirmChoice_->itemData(i).toString() == qtext(id) &&
             computerFirmChoice_->itemText(i) == qtext(name);
    }
    if (!same) {
      computerFirmChoice_->clear();
      for (const auto& [id, name] : page.computerFirms) {
        computerFirmChoice_->addItem(qtext(name), qtext(id));
        computerFirmChoice_->setItemData(computerFirmChoice_->count() - 1, qtext(name), Qt::ToolTipRole);
      }
    }
    // Without a computer firm, or with one that isn't in the list, the index is -1 and the box
    // shows no choice instead of a wrong one.
    const int current = page.computerFirm ? computerFirmChoice_->findData(qtext(*page.computerFirm)) : -1;
    if (computerFirmChoice_->currentIndex() != current) computerFirmChoice_->setCurrentIndex(current);
  }
  add_->setLabel(qtext(texts.firmAdd()));
  add_->setVisible(page.showAdd);
}

// A card's tap opens the firm as the page shows it now, and only while it may be changed.
void FirmsScreen::tapped(const std::string& id) {
  const auto& cards = shown_.cards;
  const auto card = std::find_if(cards.begin(), cards.end(), [&](const FirmCard& shown) { return shown.id == id; });
  if (card == cards.end() || !card->editable) return;
  // The card has no address, phone or details, so the record comes from the live list. If the firm
  // has left that list since the last redraw, the tap does nothing.
  for (const local::Firm& firm : app::currentOf(context_.graph.views().allFirms())) {
    if (firm.id == id) return edit(firm);
  }
}

// The first argument picks the switch: true for multiple firms, false for multiple godowns.
void FirmsScreen::setSwitch(bool firms, bool on) {
  try {
    auto repository = context_.graph.repository();
    if (firms) {
      repository->places().setMultiFirm(on);
    } else {
      repository->places().setMultiGodown(on);
    }
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
  }
  // Needed after success and failure alike: the click has already flipped the box, and this sets
  // it back to what the business row says. If the new row arrives later, its change signal redraws
  // the page once more.
  redraw();
}

void FirmsScreen::edit(const std::optional<local::Firm>& firm) {
  // The dialog runs as a detached coroutine, so this returns while it is still open.
  app::detached(showFirmDialog(this, context_, firm), ui::reportUnhandled);
}

// The firm is taken by value so that the coroutine owns it; tapped passes an element of a list
// that may be gone before the dialog closes. The context is only a reference and has to outlive
// the dialog.
QCoro::Task<void> showFirmDialog(QWidget* view, app::PageContext& context, std::optional<local::Firm> firm) {
  const l10n::PlacesFirmsTexts& texts = context.texts();
  godowns::PlaceForm form =
      godowns::placeForm(view, "firm-dialog", qtext(firm ? firm->name : texts.firmAdd()), kFirmDialogWidth);
  QDialog* dialog = form.dialog;
  auto* name = godowns::formField(form, "firm-name", qtext(texts.fgFirmName()),
                                  firm ? std::optional(firm->name) : std::nullopt, 100);
  QLabel* nameError = godowns::formNote(form, "firm-name-error");
  // Shared between the picker's callback, which writes it, and the save handler, which reads it on
  // each click. A plain optional captured by copy would stay at the firm's first state.
  auto state = std::make_shared<std::optional<std::string>>(firm ? firm->stateCode : std::nullopt);
  auto* statePicker =
      new ui::StatePicker(texts, *state, false, [state](std::optional<std::string> code) { *state = std::move(code); },
                          dialog);
  statePicker->setObjectName("firm-state");
  statePicker->field()->setObjectName("firm-state-choice");
  statePicker->field()->setAccessibleName(qtext(texts.state()));
  statePicker->field()->setToolTip(qtext(texts.state()));
  form.column->addWidget(statePicker);
  auto* gstin = godowns::formField(form, "firm-gstin", qtext(texts.gstin()), firm ? firm->gstin : std::nullopt, 15);
  godowns::typeInCapitals(gstin);
  QLabel* gstinError = godowns::formNote(form, "firm-gstin-error");
  auto* address = godowns::formField(form, "firm-address", qtext(texts.fgAddress()), firm ? firm->address : std::nullopt);
  auto* pincode = godowns::formField(form, "firm-pincode", qtext(texts.pincode()), firm ? firm->pincode : std::nullopt, 6);
  pincode->setInputMethodHints(Qt::ImhDigitsOnly);
  auto* phone = godowns::formField(form, "firm-phone", qtext(texts.phoneLabel()), firm ? firm->phone : std::nullopt);
  phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  QLabel* phoneError = godowns::formNote(form, "firm-phone-error");
  // The rows live as long as the dialog's save button needs them.
  auto detailRows = std::make_shared<setup::MoreDetailsRows>(
      firm && firm->moreDetails ? std::optional<std::string_view>(*firm->moreDetails) : std::nullopt);
  auto* details = new setup::MoreDetailsEditor(texts, *detailRows, qtext(texts.moreDetailsFirmHint()), dialog);
  form.column->addWidget(details);
  // Stays null for a new firm, which has no such box; the save handler then takes the firm as
  // active.
  QCheckBox* active = nullptr;
  if (firm) {
    active = new QCheckBox(qtext(texts.firmInUse()), dialog);
    active->setObjectName("firm-in-use");
    active->setChecked(firm->isActive);
    form.column->addWidget(active);
  }
  godowns::finish(form, texts);
  // Pointers, shared state and the firm are captured by copy because the handler runs after this
  // function has suspended. The texts are asked for again through the context, as using the local
  // reference here would copy the whole object.
  QObject::connect(form.save, &QPushButton::clicked, dialog, [=, &context] {
    const FirmInput input{name->text().toStdString(), *state, gstin->text().toStdString(),
                          address->text().toStdString(), pincode->text().toStdString(), phone->text().toStdString(),
                          active == nullptr || active->isChecked(), detailRows->value()};
    const FirmErrors errors = checkFirm(context.texts(), input);
    ui::showNote(nameError, errors.name);
    ui::showNote(gstinError, errors.gstin);
    ui::showNote(phoneError, errors.phone);
    // Called before the test below and not inside it, where || would skip it after a field error.
    // With a blank name and a faulty detail, both are marked on the same click.
    const bool detailsFine = details->validate();
    // Showing or hiding notes changes the height the form needs, so this follows the last of the
    // checks.
    ui::fitHeight(dialog);
    if (errors.any() || !detailsFine) return;
    try {
      // The firm is the copy from when the dialog opened, so a value counts as changed against
      // that one, not against a row updated in the meantime. Without an id a new firm is saved.
      context.graph.repository()->places().saveFirm(firmValues(input, firm),
                                                    firm ? std::optional(firm->id) : std::nullopt);
      // Reached only when saveFirm did not throw.
      dialog->accept();
    } catch (...) {
      // The exception has to end here, since Qt doesn't support exceptions that leave a slot.
      ui::showError(dialog, context.texts(), std::current_exception());
    }
  });
  name->setFocus();
  // Suspends until the dialog closes.
  co_await ui::openUntilClosed(dialog);
}

}  // namespace tamvio::features::firms

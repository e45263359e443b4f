/*
 * Builds the widgets of the new-transfer page and keeps them in step with the form model. What the
 * user does is written into the form first; the show functions then copy the form back to the
 * widgets. Changes of the godown list, the counter godown or the sellable items arrive through
 * listeners and take the same path. A picked suggestion goes through the batch and serial pickers
 * before it becomes a line, and a flag shared with the new-godown dialog keeps these from running
 * at once. Saving turns the lines into inputs, records the transfer and leaves the page, or shows
 * the error and keeps the form.
 */
#include "features/places/godowns/transfer_form_screen.h"

#include <QtCore/QEvent>
#include <algorithm>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/device_choices.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/providers/staff_places.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/business_date.h"
#include "core/date_text.h"
#include "core/quantity.h"
#include "core/text.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/place_commands.h"
#include "features/places/godowns/godown_dropdown.h"
#include "features/places/godowns/godowns_screen.h"
#include "features/places/godowns/places_page.h"
#include "features/common/pickers/batch_picker.h"
#include "features/common/pickers/serial_picker.h"
#include "l10n/areas/places_godowns.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/card.h"
#include "ui/day_picker.h"
#include "ui/dialog_frame.h"
#include "ui/elided_label.h"
#include "ui/empty_state.h"
#include "ui/focus_chain.h"
#include "ui/icon_glyph.h"
#include "ui/kept_rows.h"
#include "ui/message_bar.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/shown_text.h"

namespace tamvio::features::godowns {

namespace {

namespace local = data::local;
using ui::qtext;
using ui::setShownText;

// The button starts without text: `retext` fills it in, at the start and after each language
// change.
QPushButton* glyphButton(const char* glyph, const char* kind, const char* name, QWidget* parent) {
  auto* button = ui::pickerButton({}, kind, name, parent);
  ui::setGlyphIcon(button, glyph);
  return button;
}

// A line's card: the product's name, the serial numbers under it, the
// quantity, the unit and the delete button, named after the line's place.
class LineCard : public ui::Card {
public:
  // Reads only the line's place, for the object names: place 2 gives "transfer-line-2" and
  // "transfer-line-2-qty". The values come with `showLine`, so a card is blank until that has run.
  explicit LineCard(const ShownLine& line) {
    const QString name = QStringLiteral("transfer-line-%1").arg(line.at);
    setObjectName(name);
    auto* row = new QHBoxLayout;
    auto* words = new QVBoxLayout;
    title_ = new ui::ElidedLabel(QString(), 1, this);
    title_->setObjectName(name + "-name");
    ui::setTextStyle(title_, "titleSmall");
    words->addWidget(title_);
    detail_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted", .wraps = true}, this);
    detail_->setObjectName(name + "-serials");
    detail_->hide();
    words->addWidget(detail_);
    row->addLayout(words, 1);
    quantity_ = new QLineEdit(this);
    quantity_->setObjectName(name + "-qty");
    quantity_->setAlignment(Qt::AlignRight);
    quantity_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    quantity_->setFixedWidth(96);
    row->addWidget(quantity_);
    unit_ = ui::plainLabel(QString(), {.style = "bodyMedium", .tone = "muted", .wraps = true}, this);
    unit_->setObjectName(name + "-unit");
    row->addWidget(unit_);
    remove_ = ui::iconButton("delete", (name + "-delete").toUtf8().constData());
    remove_->setParent(this);
    row->addWidget(remove_);
    content()->addLayout(row);
  }

  // Runs again on a card that is kept, so the setters here compare before they write where a
  // needless write could disturb the widget.
  void showLine(const ShownLine& line, const l10n::PlacesGodownsTexts& texts) {
    if (quantity_->accessibleName() != qtext(texts.qty())) quantity_->setAccessibleName(qtext(texts.qty()));
    if (remove_->toolTip() != qtext(texts.delete_())) {
      remove_->setToolTip(qtext(texts.delete_()));
      remove_->setAccessibleName(remove_->toolTip());
    }
    if (title_->fullText() != qtext(line.name)) title_->setFullText(qtext(line.name));
    if (line.detail) setShownText(detail_, qtext(*line.detail));
    detail_->setVisible(line.detail.has_value());
    // What is being typed stays as typed: the form holds it already.
    if (!quantity_->hasFocus()) setShownText(quantity_, qtext(line.quantity));
    // A serial line's quantity is the count of its numbers; typing another one would make the two
    // disagree.
    quantity_->setReadOnly(line.quantityFixed);
    setShownText(unit_, qtext(line.unit));
  }
  QLineEdit* quantity() const { return quantity_; }
  QPushButton* remove() const { return remove_; }

private:
  ui::ElidedLabel* title_;
  QLabel* detail_;
  QLineEdit* quantity_;
  QLabel* unit_;
  QPushButton* remove_;
};

}  // namespace

// Defined here, where `ui::KeptRows` is a complete type: the header only forward-declares it, and
// the `unique_ptr` member needs the full type to delete it.
TransferFormScreen::~TransferFormScreen() = default;

// The order matters: first the widgets, then the listeners, then the first filling. `retext` and
// `placesChanged` use nearly all of the widget members without a null check, so they can only run
// once those exist.
TransferFormScreen::TransferFormScreen(app::PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context), form_(core::BusinessDate::today(context.clock)) {
  setObjectName("transfer-form-screen");
  const PlacesPage page = makePlacesPage(this, "transfer-form");
  title_ = page.title;
  manage_ = ui::pickerButton({}, "text", "transfer-form-manage-godowns", this);
  page.actions->addWidget(manage_);
  connect(manage_, &QPushButton::clicked, this, [this] { context_.router().push("/settings/godowns"); });

  auto* holder = new QWidget(page.content);
  // Holds two pages, of which `placesChanged` shows one: the empty state while no godown is
  // offered, else the form.
  body_ = new QStackedLayout(holder);
  page.column->addWidget(holder);
  page.column->addStretch(1);
  empty_ = new ui::EmptyState(qtext(l10n::PlacesGodownsTexts::of(context_.texts()).transferNoGodowns()), "warehouse");
  empty_->setObjectName("transfer-form-empty");
  body_->addWidget(empty_);

  formView_ = new QWidget;
  formView_->setObjectName("transfer-form-body");
  body_->addWidget(formView_);
  auto* column = new QVBoxLayout(formView_);
  column->setContentsMargins(0, 0, 0, 0);

  date_ = glyphButton("calendar_today", "text", "transfer-date", formView_);
  column->addWidget(date_, 0, Qt::AlignLeft);
  connect(date_, &QPushButton::clicked, this, [this] { pickDate(); });

  auto* places = new QHBoxLayout;
  auto* fromColumn = new QVBoxLayout;
  fromLabel_ = ui::plainLabel(QString(), {.style = "labelMedium", .tone = "muted", .wraps = true}, formView_);
  fromLabel_->setObjectName("transfer-from-label");
  // The choice settles the other side inside the form; `placesChanged` then shows both choosers
  // again, since the other one may have moved too.
  from_ = new GodownDropdown(
      context_, [this](std::optional<std::string> id) {
        form_.chooseFrom(id, offered());
        placesChanged();
      },
      formView_);
  from_->setObjectName("transfer-from");
  fromColumn->addWidget(fromLabel_);
  fromColumn->addWidget(from_);
  auto* toColumn = new QVBoxLayout;
  toLabel_ = ui::plainLabel(QString(), {.style = "labelMedium", .tone = "muted", .wraps = true}, formView_);
  toLabel_->setObjectName("transfer-to-label");
  to_ = new GodownDropdown(
      context_, [this](std::optional<std::string> id) {
        form_.chooseTo(id, offered());
        placesChanged();
      },
      formView_);
  to_->setObjectName("transfer-to");
  toColumn->addWidget(toLabel_);
  toColumn->addWidget(to_);
  places->addLayout(fromColumn, 1);
  places->addWidget(ui::iconLabel("arrow_forward", 20, "muted", formView_), 0, Qt::AlignBottom);
  places->addLayout(toColumn, 1);
  column->addLayout(places);

  addGodown_ = glyphButton("add", "text", "transfer-add-godown", formView_);
  column->addWidget(addGodown_, 0, Qt::AlignRight);
  connect(addGodown_, &QPushButton::clicked, this,
          [this] { app::detached(newGodown(), ui::reportUnhandled); });

  search_ = new QLineEdit(formView_);
  search_->setObjectName("transfer-search");
  search_->addAction(ui::glyphIcon("search", search_->palette().color(QPalette::PlaceholderText)),
                     QLineEdit::LeadingPosition);
  column->addWidget(search_);
  suggestionList_ = new QListWidget(formView_);
  suggestionList_->setObjectName("transfer-suggestions");
  suggestionList_->setUniformItemSizes(true);
  suggestionList_->setTextElideMode(Qt::ElideRight);
  suggestionList_->hide();
  column->addWidget(suggestionList_);
  // `textChanged` rather than `textEdited`, so that the `clear()` at the end of `add` also empties
  // the suggestions.
  connect(search_, &QLineEdit::textChanged, this, [this] { showSuggestions(); });
  // Enter in the search takes the first suggestion; Down goes into the list.
  connect(search_, &QLineEdit::returnPressed, this, [this] { pickSuggestion(0); });
  // A click may also activate the row: the first of the two picks, the other finds the pick under way.
  connect(suggestionList_, &QListWidget::clicked, this, [this](const QModelIndex& index) { pickSuggestion(index.row()); });
  connect(suggestionList_, &QListWidget::activated, this,
          [this](const QModelIndex& index) { pickSuggestion(index.row()); });

  lines_ = new QWidget(formView_);
  lines_->setObjectName("transfer-lines");
  auto* lineColumn = new QVBoxLayout(lines_);
  lineColumn->setContentsMargins(0, 0, 0, 0);
  column->addWidget(lines_);
  // Cards are keyed by place, not by product, so the same product may stand on two lines. The
  // three functions give a line's key, make its card and fill it.
  lineCards_ = std::make_unique<ui::KeptRows<ShownLine, std::size_t>>(
      lineColumn, [](const ShownLine& line) { return line.at; },
      [this](const ShownLine& line) -> QWidget* { return makeLine(line); },
      [this](QWidget* card, const ShownLine& line) { static_cast<LineCard*>(card)->showLine(line, context_.texts()); });

  note_ = new QLineEdit(formView_);
  note_->setObjectName("transfer-note");
  note_->setMaxLength(255);
  column->addWidget(note_);
  connect(note_, &QLineEdit::textEdited, this, [this](const QString& text) { form_.note = text.toStdString(); });
  // Enter goes round the button, so it asks for the button's state itself. `save` does not check
  // for a save already running; the disabled button is what stops a second one.
  connect(note_, &QLineEdit::returnPressed, this, [this] {
    if (save_->isEnabled()) app::detached(save(), ui::reportUnhandled);
  });

  save_ = glyphButton("swap_horiz", nullptr, "transfer-save", formView_);
  column->addWidget(save_, 0, Qt::AlignRight);
  connect(save_, &QPushButton::clicked, this, [this] { app::detached(save(), ui::reportUnhandled); });

  auto& views = context_.graph.views();
  godowns_ = views.godowns();
  items_ = views.sellableItems();
  const auto again = [this] { placesChanged(); };
  listenings_.push_back(godowns_->changed.listen(again));
  listenings_.push_back(context_.graph.counterGodown().changed().listen(again));
  listenings_.push_back(items_->changed.listen([this] {
    const auto& value = items_->value().value();
    suggestions_.setItems(value ? *value : nullptr);
    // Needed at once: `suggested_` holds positions in the old list, which in the new one could
    // name another product or lie past its end.
    showSuggestions();
  }));
  // The listener covers later changes only; a list that is already there is taken here.
  if (const auto& value = items_->value().value()) suggestions_.setItems(*value);
  retext();
  placesChanged();
  search_->setFocus();
}

std::vector<local::Godown> TransferFormScreen::offered() const { return app::currentOf(godowns_); }

// `retext` covers the fixed texts. The three show calls redo what mixes words with data, such as
// the stock under a suggestion.
void TransferFormScreen::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) {
    retext();
    showPlaces();
    showSuggestions();
    showLines();
  }
}

// Gets the keys that the focused child leaves unhandled. A single-line edit ignores Down, so it
// arrives here from the search field and can move the focus into the list.
void TransferFormScreen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    leave();
    return;
  }
  if (event->key() == Qt::Key_Down && search_->hasFocus() && suggestionList_->isVisible()) {
    suggestionList_->setFocus();
    suggestionList_->setCurrentRow(0);
    return;
  }
  QWidget::keyPressEvent(event);
}

// Back to where the form was opened from, else to the list.
void TransferFormScreen::leave() {
  if (!context_.router().back()) context_.router().go("/transfers");
}

// Sets the fixed texts and the date button, whose text includes the chosen day; `pickDate` calls
// this for that reason. What the user has typed is not touched.
void TransferFormScreen::retext() {
  const l10n::PlacesGodownsTexts& texts = context_.texts();
  title_->setText(qtext(texts.transferNew()));
  manage_->setText(qtext(texts.manageGodowns()));
  fromLabel_->setText(qtext(texts.moveFrom()));
  toLabel_->setText(qtext(texts.transferTo()));
  addGodown_->setText(qtext(texts.addGodown()));
  search_->setPlaceholderText(qtext(texts.transferAddProduct()));
  search_->setAccessibleName(search_->placeholderText());
  note_->setPlaceholderText(qtext(texts.note() + " " + texts.optional()));
  note_->setAccessibleName(note_->placeholderText());
  save_->setText(qtext(texts.transferSave()));
  empty_->setMessage(qtext(texts.transferNoGodowns()));
  date_->setText(qtext(texts.transferDate() + "   " + core::DateText::shown(form_.date)));
}

// The godown list or the counter godown moved: the defaults once, then both
// places as their choosers can show them.
void TransferFormScreen::placesChanged() {
  const std::vector<local::Godown> godowns = offered();
  const bool none = godowns.empty();
  // Returns before the form is touched, so typed lines and chosen places are still there when the
  // list fills again.
  if (none) {
    body_->setCurrentWidget(empty_);
    return;
  }
  body_->setCurrentWidget(formView_);
  form_.applyDefaults(godowns, app::counterGodown(context_.graph));
  // The list may not hold the new godown yet when its dialog closes. It then stays pending, and a
  // later change of the list brings it in, once. This comes before `settlePlaces`, so the new
  // destination is held to the same rules as a chosen one.
  if (pendingTo_ && std::any_of(godowns.begin(), godowns.end(), [&](const auto& g) { return g.id == *pendingTo_; })) {
    form_.to = *pendingTo_;
    pendingTo_.reset();
  }
  // The result is not needed, as both choosers are shown again either way.
  form_.settlePlaces(godowns);
  showPlaces();
}

void TransferFormScreen::showPlaces() {
  // Each chooser gets its own place and then the other side's, which it leaves out. The main
  // godown is none in the form, but as the other side it is passed as a present value, so it can
  // be told from having nothing to leave out. Only "To" also gets the source, because only the
  // destination is bound to the source's firm.
  from_->setPlaces(form_.from, form_.to ? form_.to : std::optional<std::string>(""));
  to_->setPlaces(form_.to, form_.from ? form_.from : std::optional<std::string>(""), form_.from);
  showSaveState();
}

// The rows are set in place: the list, its current row and the keys in it stay.
void TransferFormScreen::showSuggestions() {
  const l10n::PlacesGodownsTexts& texts = context_.texts();
  suggested_ = suggestions_.find(search_->text().toStdString());
  const QSignalBlocker quiet(suggestionList_);
  // Surplus rows go from the end, and `takeItem` hands over ownership, hence the delete. With 5
  // rows shown and 3 found, rows 4 and 3 go, and rows 0 to 2 are rewritten.
  const int wanted = static_cast<int>(suggested_.size());
  while (suggestionList_->count() > wanted) delete suggestionList_->takeItem(suggestionList_->count() - 1);
  for (int i = 0; i < wanted; ++i) {
    const auto& row = suggestions_.at(suggested_[static_cast<std::size_t>(i)]);
    const QString text = qtext(row.item.name + "\n" + texts.inStock(core::Quantity::format(row.stockMilli)));
    QListWidgetItem* item = suggestionList_->item(i);
    // An item made with the list as its parent is appended, so it becomes row `i`.
    if (item == nullptr) item = new QListWidgetItem(suggestionList_);
    if (item->text() != text) item->setText(text);
    if (item->toolTip() != qtext(row.item.name)) item->setToolTip(qtext(row.item.name));
  }
  suggestionList_->setVisible(!suggested_.empty());
  if (!suggested_.empty()) {
    // The height fits all rows without scrolling: 3 matches at a row height of 40 give 124. One
    // row's hint is enough because the list has uniform item sizes.
    const int rowHeight = suggestionList_->sizeHintForRow(0);
    suggestionList_->setFixedHeight(rowHeight * static_cast<int>(suggested_.size()) + 4);
  }
}

// The handlers keep the line's place, not a reference to the line: adding or erasing lines moves
// the elements of the vector. A card always edits whatever line now stands at its place.
QWidget* TransferFormScreen::makeLine(const ShownLine& line) {
  auto* card = new LineCard(line);
  const std::size_t i = line.at;
  // `textEdited` comes from typing only, so a quantity set by `showLine` is not written back into
  // the form.
  connect(card->quantity(), &QLineEdit::textEdited, this, [this, i](const QString& text) {
    if (i < form_.lines.size()) form_.lines[i].quantity = text.toStdString();
    showSaveState();
  });
  connect(card->quantity(), &QLineEdit::returnPressed, this, [this] {
    if (save_->isEnabled()) app::detached(save(), ui::reportUnhandled);
  });
  connect(card->remove(), &QPushButton::clicked, this, [this, i] {
    if (i >= form_.lines.size()) return;
    form_.lines.erase(form_.lines.begin() + static_cast<std::ptrdiff_t>(i));
    showLines();
    search_->setFocus();
  });
  return card;
}

void TransferFormScreen::showLines() {
  const std::vector<ShownLine> shown = shownLines(form_.lines);
  // Must come before the loop, which looks up a card for each place and uses it without a null
  // check. For two lines the chain is suggestions, quantity 0, delete 0, quantity 1, delete 1,
  // note.
  lineCards_->show(shown);
  // Tab walks the lines between the search and the note.
  std::vector<QWidget*> chain{suggestionList_};
  for (const ShownLine& line : shown) {
    auto* card = static_cast<LineCard*>(lineCards_->find(line.at));
    chain.push_back(card->quantity());
    chain.push_back(card->remove());
  }
  chain.push_back(note_);
  ui::chainFocus(chain);
  showSaveState();
}

// To be called after any change of the places, the lines or `saving`. Quantities are not looked
// at: a single line of "0" leaves the button enabled, and `save` answers with a message.
void TransferFormScreen::showSaveState() { save_->setEnabled(form_.canMove()); }

void TransferFormScreen::pickDate() {
  const std::string today = core::BusinessDate::today(context_.clock);
  // The first day offered is 1 January five years back: a today in 2030 gives 2025-01-01. The last
  // is today, so no transfer is dated ahead through the picker.
  const std::string first = std::to_string(std::stoi(today.substr(0, 4)) - 5) + "-01-01";
  const QPointer<TransferFormScreen> shown(this);
  ui::pickDay(
      date_, context_.texts().localeName(), form_.date, first, today,
      [shown](const std::string& day) {
        // The picker may answer after the screen is gone; the guarded pointer is then null.
        if (!shown) return;
        shown->form_.date = day;
        shown->retext();
      },
      "transfer-date-picker");
}

// After the event under way: the list the row belongs to is cleared by the add.
void TransferFormScreen::pickSuggestion(int row) {
  // Also covers Enter with no suggestions, where row 0 is already past the end.
  if (busy_ || row < 0 || row >= static_cast<int>(suggested_.size())) return;
  // Set now and not in `add`, which starts later: a second signal from the same click must already
  // find it.
  busy_ = true;
  // A copy, because the items may be replaced before `add` runs. The timer has the screen as its
  // context, so it does not fire once the screen is destroyed.
  const local::Item item = suggestions_.at(suggested_[static_cast<std::size_t>(row)]).item;
  QTimer::singleShot(0, this, [this, item] { app::detached(add(item), ui::reportUnhandled); });
}

// Runs with `busy_` set by the pick; clears it when done.
QCoro::Task<void> TransferFormScreen::add(local::Item item) {
  // The screen can be closed while a picker is open, so after each `co_await` this is checked
  // before any member is used.
  const QPointer<TransferFormScreen> shown(this);
  TransferLine line{item};
  if (item.trackBatches) {
    const auto batch = co_await pickers::pickBatch(
        this, context_, pickers::BatchPickerSetup{.item = {item.id, item.name, item.unit}, .allowNew = false});
    if (!shown) co_return;
    if (!batch) {
      // Each way out has to release the flag, or no further pick or new godown could start on this
      // screen.
      busy_ = false;
      co_return;
    }
    line.batchId = batch;
  }
  if (item.trackSerials) {
    const auto serials = co_await pickers::pickSerials(
        this, context_, pickers::SerialPickerSetup{.itemId = item.id, .itemName = item.name});
    if (!shown) co_return;
    // No serial numbers chosen counts as cancelled; the line would otherwise have a quantity of
    // "0".
    if (!serials || serials->empty()) {
      busy_ = false;
      co_return;
    }
    line.serials = *serials;
    // Three serial numbers give "3" in place of the default "1". An item that keeps both batches
    // and serial numbers passes through both pickers and carries both.
    line.quantity = std::to_string(serials->size());
  }
  busy_ = false;
  form_.lines.push_back(std::move(line));
  search_->clear();
  showLines();
  search_->setFocus();
}

QCoro::Task<void> TransferFormScreen::newGodown() {
  if (busy_) co_return;
  busy_ = true;
  const QPointer<TransferFormScreen> shown(this);
  const auto id = co_await showGodownForm(this, context_, std::nullopt);
  if (!shown) co_return;
  busy_ = false;
  if (!id) co_return;
  // Remembered first, then tried at once: if the list already has the godown it becomes the
  // destination now, else when the list changes.
  pendingTo_ = id;
  placesChanged();
}

QCoro::Task<void> TransferFormScreen::save() {
  const l10n::PlacesGodownsTexts& texts = context_.texts();
  // Lines below one thousandth are dropped here: quantities "0" and "2" send one input, while "0"
  // alone leaves none and ends in the message.
  const auto inputs = form_.inputs();
  if (inputs.empty() || form_.samePlace()) {
    ui::showMessage(this, texts, qtext(texts.bpNothingToSave()));
    co_return;
  }
  // Stays set after a successful save, as the page is being left. Only a failure clears it, with
  // the lines and the note kept for another try.
  form_.saving = true;
  showSaveState();
  try {
    context_.graph.repository()->places().createTransfer(form_.date, form_.from, inputs, form_.note, form_.to);
    leave();
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
    form_.saving = false;
    showSaveState();
  }
  co_return;
}

}  // namespace tamvio::features::godowns

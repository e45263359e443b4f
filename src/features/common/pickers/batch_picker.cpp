/*
 * Lets the user choose one batch of an item from live tiles, or make a new one in a small form.
 * Every change of the item's batches runs redraw, which has the model work out the tiles and gives
 * them to the kept rows. A clicked tile and a saved new batch both end in choose, which stores the
 * id before it accepts the dialog. Cancelling leaves the result empty. The form's widgets exist
 * only when the setup allows a new batch.
 */
#include "features/common/pickers/batch_picker.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/providers/watched.h"
#include "app/root/page_context.h"
#include "core/business_date.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
#include "l10n/areas/common_pickers.h"
#include "ui/buttons.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_result.h"
#include "ui/icon_glyph.h"
#include "ui/kept_rows.h"
#include "ui/message_bar.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::pickers {

namespace {

constexpr int kBatchPickerWidth = 440;
constexpr int kBatchListLimit = 400;

// A field in a column of the form's grid: its label above, its message below;
// the grid keeps the fields in line whatever their labels' scripts.
QLineEdit* formField(QGridLayout* grid, int column, const QString& label, const QString& name, QLabel** error,
                     QWidget* parent) {
  // Each field takes three grid rows: label in 0, field in 1, message in 2. The message starts
  // hidden and is handed back through the error pointer, so the caller can show a refusal there
  // later.
  auto* caption = ui::plainLabel(label, {.style = "bodySmall", .tone = "muted", .wraps = true}, parent);
  caption->setObjectName(name + "-label");
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setAccessibleName(label);
  caption->setBuddy(field);
  *error = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "error", .wraps = true}, parent);
  (*error)->setObjectName(name + "-error");
  (*error)->hide();
  grid->addWidget(caption, 0, column, Qt::AlignBottom);
  grid->addWidget(field, 1, column);
  grid->addWidget(*error, 2, column, Qt::AlignTop);
  return field;
}

}  // namespace

BatchPicker::BatchPicker(app::PageContext& context, BatchPickerSetup setup, QWidget* parent)
    : QDialog(parent), context_(context), setup_(std::move(setup)) {
  const l10n::CommonPickersTexts& texts = context_.texts();
  QBoxLayout* buttons = nullptr;
  QVBoxLayout* column = ui::pickerFrame(this, "batch-picker", ui::qtext(texts.chooseBatch() + ": " + setup_.item.name),
                                    kBatchPickerWidth, &buttons);

  scroll_ = new ui::FitScroll(ui::contentWidth(kBatchPickerWidth), kBatchListLimit, this);
  list_ = new QWidget;
  list_->setObjectName("batch-list");
  auto* rows = new QVBoxLayout(list_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(8);
  // The rows are kept by batch id. The first function gives the key, the second builds a card, and
  // the third brings an existing card up to date, so whatever can change in a tile must be handled
  // in the third as well.
  tiles_ = std::make_unique<ui::KeptRows<BatchTile, std::string, QVBoxLayout>>(
      rows, [](const BatchTile& tile) { return tile.id; },
      [this](const BatchTile& tile) {
        const QString name = "batch-tile-" + ui::qtext(tile.id);
        auto* icon = ui::iconLabel(ui::qtext(tile.glyph), 24, ui::qtext(tile.tone), nullptr);
        icon->setObjectName(name + "-icon");
        auto* card = ui::cardButton(name.toUtf8().constData(), icon, ui::qtext(tile.title), ui::qtext(tile.stockLine),
                                    nullptr);
        card->setParent(list_);
        card->setProperty("selected", tile.selected);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a text
        // field could then press a tile.
        card->setAutoDefault(false);
        // The id is copied into the handler because the tile reference is only good during this
        // call.
        connect(card, &QPushButton::clicked, this, [this, id = tile.id] { choose(id); });
        return card;
      },
      [](QWidget* card, const BatchTile& tile) {
        const auto setText = [](QLabel* label, const std::string& text) {
          // Text that is already right is not set again, which spares a new layout on each change
          // of the stock.
          if (label != nullptr && label->text() != ui::qtext(text)) label->setText(ui::qtext(text));
        };
        setText(card->findChild<QLabel*>("card-title"), tile.title);
        setText(card->findChild<QLabel*>("card-subtitle"), tile.stockLine);
        // The icon is found by the name it was given when the card was built; both places must use
        // the same "-icon" ending.
        auto* icon = card->findChild<QLabel*>(card->objectName() + "-icon");
        setText(icon, tile.glyph);
        if (icon->property("tone").toString() != ui::qtext(tile.tone)) ui::setTone(icon, tile.tone.c_str());
        if (card->property("selected").toBool() != tile.selected) {
          card->setProperty("selected", tile.selected);
          // A style sheet does not look at a changed property by itself; unpolish and polish make
          // it apply the "selected" look again.
          card->style()->unpolish(card);
          card->style()->polish(card);
        }
      });
  scroll_->setWidget(list_);
  column->addWidget(scroll_, 1);

  // Without this form number_, expiry_, add_ and both message labels stay null. Only signals
  // connected in this block lead to addBatch, which uses them unchecked.
  if (setup_.allowNew) {
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(4);
    // The number takes three parts of the spare width and the expiry two; the add button's column
    // gets no stretch.
    form->setColumnStretch(0, 3);
    form->setColumnStretch(1, 2);
    number_ = formField(form, 0, ui::qtext(texts.newBatch() + ": " + texts.ifBatch()), "batch-new-number",
                        &numberError_, this);
    expiry_ = formField(form, 1, ui::qtext(texts.expiryMonth()), "batch-new-expiry", &expiryError_, this);
    expiry_->setPlaceholderText(ui::qtext(texts.expiryMonthHint()));
    add_ = ui::iconButton("check", "batch-add");
    add_->setParent(this);
    add_->setToolTip(ui::qtext(texts.addBatch()));
    add_->setAccessibleName(add_->toolTip());
    // Enter in either field already runs addBatch through returnPressed, so the button must not
    // act as the dialog's default too.
    add_->setAutoDefault(false);
    form->addWidget(add_, 1, 2, Qt::AlignVCenter);
    column->addLayout(form);
    connect(add_, &QPushButton::clicked, this, &BatchPicker::addBatch);
    connect(number_, &QLineEdit::returnPressed, this, &BatchPicker::addBatch);
    connect(expiry_, &QLineEdit::returnPressed, this, &BatchPicker::addBatch);
    // The refusals go as soon as the field changes.
    connect(number_, &QLineEdit::textEdited, numberError_, [this] { ui::showNote(numberError_, std::nullopt); });
    connect(expiry_, &QLineEdit::textEdited, expiryError_, [this] { ui::showNote(expiryError_, std::nullopt); });
  }

  auto* cancel = ui::pickerButton(ui::qtext(texts.filesCancel()), "text", "batch-cancel", this);
  buttons->addWidget(cancel);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // A refusal of the books shows inside the dialog, which stays open.
  new ui::MessageBarHost(this);

  // The query reads the item id from setup_, which stays the same while the dialog lives; the last
  // argument redraws when the batches change.
  batches_ = app::watched<app::LiveView<std::vector<domain::batches::BatchStock>>>(
      [&] { return context_.graph.views().batches(setup_.item.id); }, batchesListening_, [this] { redraw(); });
  redraw();
}

BatchPicker::~BatchPicker() = default;

void BatchPicker::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The height is fitted once the dialog is shown, because redraw skips that step while it is
  // still hidden.
  ui::fitHeight(this);
}

void BatchPicker::redraw() {
  // While there is no list to show, because none is watched or its value has not arrived, the
  // tiles are cleared and the rest is left as it was.
  if (!batches_ || !batches_->value().value()) return tiles_->show({});
  const std::vector<domain::batches::BatchStock>& batches = *batches_->value().value();
  // The warning days and today's date are read afresh on each redraw, so a tile's warning follows
  // both.
  tiles_->show(batchTiles(context_.texts(), batches, setup_.item, setup_.current,
                          context_.graph.views().productSettings().batchWarningDays(),
                          core::BusinessDate::today(context_.clock)));
  // An item without batches hides the whole scroll area; the dialog then shrinks to what is left,
  // such as the new-batch form.
  scroll_->setVisible(!batches.empty());
  scroll_->updateGeometry();
  if (isVisible()) ui::fitHeight(this);
}

void BatchPicker::choose(const std::string& batchId) {
  // The result must be set before accept, since whoever waits for the dialog reads it once it has
  // closed.
  result_ = batchId;
  accept();
}

// Checks the form; records the batch through the books (which check the
// rights), and closes with its id; a refusal shows and the dialog stays.
void BatchPicker::addBatch() {
  // The Enter key in a field gets here even while the add button is disabled, so the flag is what
  // stops a second save during the first.
  if (saving_) return;
  const l10n::CommonPickersTexts& texts = context_.texts();
  const NewBatchForm form = checkNewBatch(texts, number_->text().toStdString(), expiry_->text().toStdString());
  // Both notes are set on every try, so a message from an earlier try goes when its field is now
  // right.
  ui::showNote(numberError_, form.numberError);
  ui::showNote(expiryError_, form.expiryError);
  // Focus goes to the first refused field: the number when it has an error, otherwise the expiry.
  // Nothing is written.
  if (!form.valid()) {
    (form.numberError ? number_ : expiry_)->setFocus();
    return;
  }
  saving_ = true;
  add_->setEnabled(false);
  try {
    // A failed save arrives as an exception. Only a save that returns an id goes on to close the
    // dialog.
    const std::string id = context_.graph.repository()->items().saveBatch(form.expiryOn, setup_.item.id, form.number);
    saving_ = false;
    choose(id);
    return;
  } catch (...) {
    ui::showError(this, texts, std::current_exception());
  }
  // Reached only after a failure: the form opens again with the typed text still in place, ready
  // for another try.
  saving_ = false;
  add_->setEnabled(true);
}

QCoro::Task<std::optional<std::string>> pickBatch(QWidget* screen, app::PageContext& context, BatchPickerSetup setup) {
  co_return co_await ui::resultOf(new BatchPicker(context, std::move(setup), screen));
}

}  // namespace tamvio::features::pickers

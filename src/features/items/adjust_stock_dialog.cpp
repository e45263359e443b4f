/*
 * Builds the dialog for changing one item's stock by hand and runs the whole adjustment around it.
 * showAdjustStock is a coroutine that checks the rights, asks for a batch where the item tracks
 * them, waits for the dialog, asks for serial numbers where they apply and then makes one
 * repository call. Nothing is written before that call, so leaving at an earlier question leaves
 * the stock as it was. The dialog only gathers input: save() hands the typed texts to
 * readAdjustQty and closes only when that returns a quantity.
 */
#include "features/items/adjust_stock_dialog.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/queries.h"
#include "data/repositories/repository_errors.h"
#include "data/session/session.h"
#include "features/items/adjust_stock_model.h"
#include "features/items/caption_block.h"
#include "features/items/mixed_qty.h"
#include "features/items/stock_place_choice.h"
#include "features/common/pickers/batch_picker.h"
#include "features/common/pickers/serial_picker.h"
#include "l10n/areas/items.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_result.h"
#include "ui/message_bar.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::items {

namespace {

constexpr int kAdjustDialogWidth = 440;

using ui::qtext;

}  // namespace

// Exactly one of plain_ and mixed_ is created here, and the other stays null; showEvent() and
// save() test plain_ to know which one holds the quantity.
AdjustStockDialog::AdjustStockDialog(app::PageContext& context, AdjustStockSetup setup, QWidget* parent)
    : QDialog(parent), context_(context), setup_(std::move(setup)) {
  const l10n::ItemsTexts& texts = context_.texts();
  // pickerFrame fills in this row, which the two buttons join at the end of the constructor.
  QBoxLayout* buttons = nullptr;
  QVBoxLayout* column = ui::pickerFrame(this, "adjust-stock", qtext(texts.adjustStock()), kAdjustDialogWidth,
                                             &buttons);
  column->setSpacing(12);

  // The keys matter beyond this line: save() compares the switch's value with "added" and takes
  // anything else as removed.
  direction_ = new ui::SegmentedSwitch({{"added", qtext(texts.stockAdded())}, {"removed", qtext(texts.stockRemoved())}},
                                       this);
  direction_->setObjectName("adjust-direction");
  column->addWidget(direction_, 0, Qt::AlignLeft);

  auto* qtyBlock = new QVBoxLayout;
  qtyBlock->setSpacing(4);
  // The same limit of two levels as in readAdjustQty, and the two must agree: below it one text is
  // read as a plain number, from it on one text per level. The unit shown is the level's own, or
  // the setup's when there are no levels.
  if (setup_.levels.size() < 2) {
    const QString unit = qtext(setup_.levels.empty() ? setup_.unit : setup_.levels.front().unit);
    plain_ = new QLineEdit(this);
    plain_->setObjectName("adjust-qty");
    plain_->setAccessibleName(qtext(texts.qty()));
    // Only a hint to on-screen keyboards; it rejects no text, so readAdjustQty still has to judge
    // what was typed.
    plain_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* caption = captionBlock(qtext(texts.qty()), "adjust-qty", plain_, this);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(plain_, 1);
    auto* suffix = ui::plainLabel(unit, {.style = "bodyMedium", .tone = "muted", .wraps = true}, this);
    suffix->setObjectName("adjust-qty-suffix");
    row->addWidget(suffix);
    caption->addLayout(row);
    qtyBlock->addLayout(caption);
    // The lambda reads qtyError_ when the person edits, not now, so it may be connected before the
    // label below exists.
    connect(plain_, &QLineEdit::textEdited, this, [this] { ui::showNote(qtyError_, std::nullopt); });
  } else {
    mixed_ = new MixedQty(setup_.levels, 0, "adjust-qty", true, this);
    qtyBlock->addWidget(mixed_, 0, Qt::AlignLeft);
    for (std::size_t i = 0; i < setup_.levels.size(); ++i) {
      connect(mixed_->field(i), &QLineEdit::textEdited, this, [this] { ui::showNote(qtyError_, std::nullopt); });
    }
  }
  qtyError_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "error", .wraps = true}, this);
  qtyError_->setObjectName("adjust-qty-error");
  qtyError_->hide();
  qtyBlock->addWidget(qtyError_);
  column->addLayout(qtyBlock);

  note_ = new QLineEdit(this);
  note_->setObjectName("adjust-note");
  const QString noteLabel = qtext(texts.note() + " " + texts.optional());
  note_->setAccessibleName(noteLabel);
  auto* noteBlock = captionBlock(noteLabel, "adjust-note", note_, this);
  noteBlock->addWidget(note_);
  column->addLayout(noteBlock);

  // Shown only while the business has godowns to choose; else the change goes to the main godown.
  godownBlock_ = new QWidget(this);
  godownBlock_->setObjectName("adjust-godown-block");
  godown_ = new StockPlaceChoice(context_, "adjust-godown", godownBlock_);
  godown_->setAccessibleName(qtext(texts.godownLabel()));
  auto* godownBlock = captionBlock(qtext(texts.godownLabel()), "adjust-godown", godown_, godownBlock_);
  godownBlock->setContentsMargins(0, 0, 0, 0);
  godownBlock->addWidget(godown_);
  godownBlock_->setLayout(godownBlock);
  godownBlock_->setVisible(godown_->offersGodowns());
  // The choice can be filled again while the dialog is open, so whether the block shows is decided
  // anew and the height follows.
  godown_->setOnRefilled([this] {
    godownBlock_->setVisible(godown_->offersGodowns());
    ui::fitHeight(this);
  });
  column->addWidget(godownBlock_);

  auto* cancel = ui::pickerButton(qtext(texts.filesCancel()), "text", "adjust-cancel", this);
  auto* saveButton = ui::pickerButton(qtext(texts.save()), nullptr, "adjust-save", this);
  // Makes Enter save from the text fields.
  saveButton->setDefault(true);
  buttons->addWidget(cancel);
  buttons->addWidget(saveButton);
  // Rejecting leaves result_ empty, which showAdjustStock takes as the end of the adjustment.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(saveButton, &QPushButton::clicked, this, &AdjustStockDialog::save);
}

void AdjustStockDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ui::fitHeight(this);
  // Only the plain field is focused here; with several levels this does nothing.
  if (plain_ != nullptr) plain_->setFocus();
}

// A quantity that cannot be read keeps the dialog open with its message.
void AdjustStockDialog::save() {
  std::vector<std::string> typed;
  if (plain_ != nullptr) {
    typed.push_back(plain_->text().toStdString());
  } else {
    // One text per level in the order of the levels, empty ones included, since the texts carry no
    // unit of their own.
    for (std::size_t i = 0; i < setup_.levels.size(); ++i) typed.push_back(mixed_->field(i)->text().toStdString());
  }
  const AdjustQty qty = readAdjustQty(context_.texts(), setup_.levels, typed);
  // Called on success too: without an error it clears the message of an earlier try.
  ui::showNote(qtyError_, qty.error);
  if (!qty.milli) {
    (plain_ != nullptr ? plain_ : mixed_->field(0))->setFocus();
    // The message takes room of its own, so the height is fitted again while the dialog stays
    // open.
    ui::fitHeight(this);
    return;
  }
  // The amount stays positive here and the direction travels beside it; adjustRecord later joins
  // them into one signed number.
  AdjustStockEntry entry{direction_->value() == "added", *qty.milli, note_->text().toStdString(), godown_->place()};
  // Set before accept(), so that the result is there by the time the dialog reports that it has
  // finished.
  result_ = std::move(entry);
  accept();
}

// Item, id and unit are taken by value so that they live in the coroutine across its waits. The
// screen is not owned and may go during any of them, so view is tested after each co_await before
// screen or context is used again.
QCoro::Task<void> showAdjustStock(QWidget* screen, app::PageContext& context, std::optional<data::local::Item> item,
                                  std::string itemId, std::string unit) {
  QPointer<QWidget> view(screen);
  const l10n::ItemsTexts& texts = context.texts();
  app::ProviderGraph& graph = context.graph;
  // Only what the user may do is offered: a device that may not write, or a
  // user without the stock right, gets the refusal before any question.
  const auto business = graph.activeBusiness();
  const auto& rights = graph.editRights();
  if (!business || !business->canWrite) {
    // The exception is made but not thrown: showError gets the same kind of object here as from
    // the failed write below.
    ui::showError(screen, texts, std::make_exception_ptr(data::repositories::ReadOnlyDevice()));
    co_return;
  }
  if (std::find(rights.begin(), rights.end(), "stock") == rights.end()) {
    ui::showError(screen, texts, std::make_exception_ptr(data::repositories::NotAllowed({"stock"})));
    co_return;
  }

  std::optional<std::string> batchId;
  if (item && item->trackBatches) {
    // Named setup and task: a temporary inside a co_await expression is not safe with every compiler.
    pickers::BatchPickerSetup batchSetup{{itemId, item->name, unit}, std::nullopt, true};
    QCoro::Task<std::optional<std::string>> picking = pickers::pickBatch(screen, context, std::move(batchSetup));
    batchId = co_await picking;
    // No batch chosen ends the whole adjustment; an item that tracks batches never goes on without
    // one.
    if (!batchId || !view) co_return;
  }

  AdjustStockSetup setup{unit, adjustLevels(item, unit, graph.views().productSettings())};
  QCoro::Task<std::optional<AdjustStockEntry>> asking =
      ui::resultOf(new AdjustStockDialog(context, std::move(setup), screen));
  const std::optional<AdjustStockEntry> entry = co_await asking;
  if (!entry || !view) co_return;

  std::vector<std::string> serials;
  // Serial numbers come after the dialog because their count depends on the quantity: 3000
  // thousandths ask for 3 numbers, while 2500 ask for none and go straight to the record.
  if (const auto pieces = adjustSerialPieces(item, entry->milli)) {
    pickers::SerialPickerSetup serialSetup{.itemId = itemId,
                                           .itemName = item->name,
                                           .flow = entry->added ? pickers::SerialFlow::into : pickers::SerialFlow::out,
                                           .pieces = *pieces};
    QCoro::Task<std::optional<std::vector<std::string>>> picking =
        pickers::pickSerials(screen, context, std::move(serialSetup));
    const std::optional<std::vector<std::string>> numbers = co_await picking;
    // No value means the picker was left, which ends the adjustment. An empty list is a different
    // answer and goes on without numbers.
    if (!numbers || !view) co_return;
    // A wrong count ends the run with a message and records nothing; the person starts again from
    // the beginning.
    if (const auto refusal = adjustSerialsRefusal(context.texts(), item->name, *pieces, *numbers)) {
      ui::showMessage(screen, context.texts(), qtext(*refusal));
      co_return;
    }
    serials = *numbers;
  }

  const AdjustRecord record =
      adjustRecord(entry->added, entry->milli, entry->note, entry->godownId, batchId, std::move(serials));
  try {
    // The only write of the adjustment. Whatever it throws is shown while the screen still exists,
    // and the "saved" message is then not reached.
    graph.repository()->items().adjustStock(itemId, record.deltaMilli, record.note, record.godownId, record.batchId,
                                    record.serials);
  } catch (...) {
    if (view) ui::showError(screen, context.texts(), std::current_exception());
    co_return;
  }
  if (view) ui::showMessage(screen, context.texts(), qtext(l10n::ItemsTexts::of(context.texts()).saved()));
}

}  // namespace tamvio::features::items

/*
 * Shows the dialog that turns product rows into price stickers and hands them to the PDF preview.
 * A change in the layout fields or the copies switch runs refresh(), which works out state() again
 * from rows_ and the controls and sets the warning, the barcode offer and the preview button from
 * it. preview() keeps the choice, makes missing barcodes if asked, builds the stickers and awaits
 * previewStickers(), which reports back through setBusy(). rows_ is replaced with fresh rows once
 * codes are made, so later counts and stickers see the new codes.
 */
#include "features/items/sticker_dialog.h"

#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/queries.h"
#include "domain/rights/held_rights.h"
#include "features/items/sticker_layout_fields.h"
#include "features/items/sticker_printing.h"
#include "l10n/areas/items.h"
#include "ui/busy_indicator.h"
#include "ui/busy_run.h"
#include "ui/dialog_frame.h"
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::items {

namespace {

constexpr int kStickerDialogWidth = 460;

using ui::qtext;

}  // namespace

StickerDialog::StickerDialog(app::PageContext& context, std::vector<data::repositories::ItemStock> rows,
                             QWidget* parent)
    : QDialog(parent), context_(context), rows_(std::move(rows)) {
  const l10n::ItemsTexts& texts = context_.texts();
  mayEditItems_ = domain::rights::holdsRight(context_.graph.editRights(), "items");
  const auto& settings = context_.graph.views().productSettings();
  // The MRP goes on the stickers only when both settings are on; it is read once here and stays
  // fixed while the dialog lives.
  withMrp_ = settings.on("mrp") && settings.on("mrp_on_stickers");
  const StickerChoice stored = storedStickerChoice(context_.preferences);

  // Filled in by pickerFrame; the busy mark and the two buttons are added to this row further
  // down.
  QBoxLayout* buttons = nullptr;
  QVBoxLayout* column =
      ui::pickerFrame(this, "sticker-dialog", qtext(texts.priceStickers()), kStickerDialogWidth, &buttons);
  column->setSpacing(12);

  fields_ = new StickerLayoutFields(texts, stored, QStringLiteral("sticker"), this);
  column->addWidget(fields_);

  each_ = new ui::SegmentedSwitch({{"one", qtext(texts.oneEach())}, {"stock", qtext(texts.asInStock())}}, this);
  each_->setObjectName("sticker-each");
  each_->setAccessibleName(qtext(texts.stickersEach()));
  auto* eachLabel =
      ui::plainLabel(qtext(texts.stickersEach()), {.style = "bodySmall", .tone = "muted", .wraps = true}, this);
  eachLabel->setObjectName("sticker-each-label");
  eachLabel->setBuddy(each_);
  column->addWidget(eachLabel);
  column->addWidget(each_, 0, Qt::AlignLeft);

  makeBarcodes_ = new QCheckBox(this);
  makeBarcodes_->setObjectName("sticker-make-barcodes");
  makeBarcodes_->setChecked(true);
  column->addWidget(makeBarcodes_);

  thin_ = ui::plainLabel(QString(), {.style = "bodyMedium", .tone = "error", .wraps = true}, this);
  thin_->setObjectName("sticker-thin-warning");
  column->addWidget(thin_);

  busyMark_ = new ui::BusyIndicator(24, this);
  busyMark_->setObjectName("sticker-busy");
  busyMark_->hide();
  buttons->addWidget(busyMark_);
  cancel_ = ui::pickerButton(qtext(texts.filesCancel()), "text", "sticker-cancel", this);
  previewButton_ = ui::pickerButton(qtext(texts.bgPreview()), nullptr, "sticker-preview", this);
  previewButton_->setDefault(true);
  buttons->addWidget(cancel_);
  buttons->addWidget(previewButton_);

  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // A click handler cannot await, so the coroutine runs detached and an exception that escapes it
  // goes to reportUnhandled.
  connect(previewButton_, &QPushButton::clicked, this,
          [this] { app::detached(preview(), ui::reportUnhandled); });
  connect(fields_, &StickerLayoutFields::changed, this, [this] { refresh(); });
  connect(each_, &ui::SegmentedSwitch::valueChanged, this, [this] { refresh(); });
  // The checkbox and the warning have no text until this call. It comes last because refresh()
  // touches nearly every control made above, and the signal fields_ sent while it was being built
  // had no listener here yet.
  refresh();
}

void StickerDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // refresh() does not fit the height while the dialog is hidden, so the first fit happens here.
  ui::fitHeight(this);
  fields_->layoutBox()->setFocus();
}

// Worked out from the controls on each call and not cached, so it is right even between two
// refreshes.
StickerDialogState StickerDialog::state() const {
  return stickerDialogState(rows_, fields_->choice(), each_->value() == "stock", mayEditItems_);
}

void StickerDialog::refresh() {
  const l10n::ItemsTexts& texts = context_.texts();
  const StickerChoice chosen = fields_->choice();
  const StickerDialogState shown = state();
  makeBarcodes_->setVisible(shown.offerMakeCodes);
  if (shown.offerMakeCodes) makeBarcodes_->setText(qtext(texts.makeBarcodesFor(shown.withoutCode)));
  // Counted for the layout and barcode size now chosen, so picking a larger label or smaller bars
  // can clear the warning at once.
  const int thin = thinBarProducts(rows_, chosen);
  thin_->setVisible(thin > 0);
  if (thin > 0) thin_->setText(qtext(texts.stickerThinBars(thin)));
  // With "as in stock", tracked products without stock give no stickers; if that leaves a total of
  // 0 there is nothing to preview.
  previewButton_->setEnabled(!busy_ && shown.stickers > 0);
  if (isVisible()) ui::fitHeight(this);
}

void StickerDialog::setBusy(bool busy) {
  busy_ = busy;
  busyMark_->setVisible(busy);
  // Cancel is left out on purpose of this list: it stays usable while the PDF is made, so the
  // dialog can be closed in the middle of preview().
  for (QWidget* part : std::initializer_list<QWidget*>{fields_, each_, makeBarcodes_}) {
    part->setEnabled(!busy);
  }
  // The same condition as in refresh(); keep the two in step, or the button would come back
  // enabled with nothing to print.
  previewButton_->setEnabled(!busy && state().stickers > 0);
}

QCoro::Task<> StickerDialog::preview() {
  if (busy_) co_return;
  // The dialog deletes itself on close, which can happen while this coroutine waits. After the
  // co_await, members may be touched only if self is still set.
  const QPointer<StickerDialog> self(this);
  const StickerChoice chosen = fields_->choice();
  // Kept before anything is made, so the choice is remembered even if the preview is then closed
  // without printing.
  storeStickerChoice(context_.preferences, chosen);
  const StickerDialogState shown = state();
  // Codes are made before the stickers are built, since the stickers take their barcode from
  // rows_. A failure is shown and ends the run with the dialog still open.
  if (shown.offerMakeCodes && makeBarcodes_->isChecked()) {
    try {
      context_.graph.repository()->items().makeBarcodes(withoutBarcode(rows_));
      // The rows again, with the codes just made.
      for (auto& row : rows_) {
        // A product the query no longer returns keeps the row it had.
        if (auto fresh = app::runOnce(context_.graph.queries().items().item(row.item.id))) row = std::move(*fresh);
      }
    } catch (...) {
      ui::showError(this, context_.texts(), std::current_exception());
      co_return;
    }
    // Counts the products without a code and the thin bars again, now with the new codes.
    refresh();
  }
  const bool asInStock = each_->value() == "stock";
  // stickersOf gives the copies of each row: a tracked product with a stock of 2500 thousandths
  // gets 3 as in stock, and 1 otherwise.
  std::vector<data::labels::Sticker> stickers =
      stickersFor(rows_, withMrp_, [asInStock](const auto& row) { return stickersOf(row, asInStock); });
  QCoro::Task<bool> previewing =
      previewStickers(this, context_, std::move(stickers), chosen, [self](bool on) {
        // The callback can come after the dialog is gone, hence the check.
        if (self) self->setBusy(on);
      });
  const bool done = co_await previewing;
  // Closes only after printing or sharing; a closed preview or a failed PDF leaves the dialog open
  // for another try.
  if (self && done) accept();
}

QCoro::Task<void> showStickerDialog(QWidget* screen, app::PageContext& context,
                                    std::vector<data::repositories::ItemStock> rows) {
  if (rows.empty()) co_return;
  auto* dialog = new StickerDialog(context, std::move(rows), screen);
  // Without this the dialog would stay alive as a child of screen after each closing, until screen
  // itself goes.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QCoro::Task<void> open = ui::openUntilClosed(dialog);
  co_await open;
}

}  // namespace tamvio::features::items

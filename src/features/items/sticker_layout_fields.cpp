/*
 * Builds the controls for the label layout, the custom size, the barcode size and the first free
 * label, and reads them back as a StickerChoice. The widgets hold the current values; only start_
 * is kept beside them, as the fallback for a size that cannot be read. Changes to the layout, the
 * size fields or the barcode size go through refresh(), which shows or hides the dependent blocks,
 * limits the first label and then emits changed(). Listeners are expected to call choice() for the
 * new values.
 */
#include "features/items/sticker_layout_fields.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "data/labels/sticker_layout.h"
#include "features/items/caption_block.h"
#include "l10n/areas/items.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::items {

namespace {

using ui::qtext;

// A caption over its control, the control at its start.
QVBoxLayout* layoutCaptioned(const QString& caption, const QString& name, QWidget* buddy, QWidget* parent) {
  // The buddy is both the captioned control and the widget placed under the caption; aligned left,
  // it keeps its own width instead of filling the column.
  QVBoxLayout* block = captionBlock(caption, name, buddy, parent);
  block->addWidget(buddy, 0, Qt::AlignLeft);
  return block;
}

// At most four significant digits and no trailing zeros: 38.0 shows as "38", 50.25 as "50.25" and
// 100.125 as "100.1".
QString shownMillimetres(double mm) { return QString::number(mm, 'g', 4); }

}  // namespace

// A preset added to the layouts needs a line here as well, or the list would offer it under the
// name of the custom size.
const std::string& stickerLayoutName(const l10n::ItemsTexts& texts, std::string_view id) {
  if (id == "jewel30x12") return texts.jewel30x12();
  if (id == "roll38x25") return texts.roll38x25();
  if (id == "roll50x25") return texts.roll50x25();
  if (id == "roll2x38x25") return texts.roll2x38x25();
  if (id == "roll2x50x25") return texts.roll2x50x25();
  if (id == "tag50x75") return texts.tag50x75();
  if (id == "box100x50") return texts.box100x50();
  if (id == "carton100x150") return texts.carton100x150();
  if (id == "a4x24") return texts.a4x24();
  if (id == "a4x65") return texts.a4x65();
  return texts.stickerCustom();
}

// The signals are connected after all controls exist, because refresh() reads every input through
// choice() and would meet null pointers if setting the start values triggered it.
StickerLayoutFields::StickerLayoutFields(const l10n::ItemsTexts& texts, const StickerChoice& start, const QString& key,
                                         QWidget* parent)
    : QWidget(parent), start_(start) {
  setObjectName(key + "-layout-fields");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);

  layout_ = new QComboBox(this);
  layout_->setObjectName(key + "-layout");
  layout_->setAccessibleName(qtext(texts.labelSize()));
  for (const data::labels::StickerLayout& preset : data::labels::StickerLayout::presets()) {
    // The id travels as the item's data and the translated name is only shown; choice() reads the
    // data, so it does not depend on the language.
    layout_->addItem(qtext(stickerLayoutName(texts, preset.id)), qtext(preset.id));
  }
  layout_->addItem(qtext(texts.stickerCustom()), QStringLiteral("custom"));
  // findData gives -1 for an id that is not in the list; the first entry is chosen then, rather
  // than leaving the box empty.
  layout_->setCurrentIndex(std::max(0, layout_->findData(qtext(start.layoutId))));
  layout_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  column->addLayout(layoutCaptioned(qtext(texts.labelSize()), key + "-layout", layout_, this));

  // The shop's own size: two fields side by side and their range under them.
  custom_ = new QWidget(this);
  custom_->setObjectName(key + "-custom");
  auto* customColumn = new QVBoxLayout(custom_);
  customColumn->setContentsMargins(0, 0, 0, 0);
  customColumn->setSpacing(4);
  auto* customRow = new QHBoxLayout;
  customRow->setSpacing(12);
  // Makes one captioned size field. It listens to textEdited, which fires for the user's typing
  // but not for setText, so filling a field from code would not run refresh().
  const auto sizeField = [&](double mm, const std::string& label, const QString& name) {
    auto* field = new QLineEdit(shownMillimetres(mm), custom_);
    field->setObjectName(name);
    field->setAccessibleName(qtext(label));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setMaximumWidth(120);
    customRow->addLayout(layoutCaptioned(qtext(label), name, field, custom_));
    connect(field, &QLineEdit::textEdited, this, [this] { refresh(); });
    return field;
  };
  width_ = sizeField(start.widthMm, texts.stickerWidth(), key + "-width");
  height_ = sizeField(start.heightMm, texts.stickerHeight(), key + "-height");
  customRow->addStretch(1);
  customColumn->addLayout(customRow);
  auto* hint = ui::plainLabel(qtext(texts.stickerSizeHint()), {.style = "bodySmall", .tone = "muted", .wraps = true},
                              custom_);
  hint->setObjectName(key + "-size-hint");
  customColumn->addWidget(hint);
  column->addWidget(custom_);

  size_ = new ui::SegmentedSwitch({{"small", qtext(texts.sizeSmall())},
                                   {"medium", qtext(texts.sizeMedium())},
                                   {"large", qtext(texts.sizeLarge())}},
                                  this);
  size_->setObjectName(key + "-barcode-size");
  size_->setAccessibleName(qtext(texts.barcodeSize()));
  // The switch values are the codes of barcodeSizeNames, and choice() turns them back with
  // barcodeSizeFrom; the three keys above must match those codes.
  size_->setValue(qtext(std::string(data::labels::barcodeSizeNames.code(start.size))));
  column->addLayout(layoutCaptioned(qtext(texts.barcodeSize()), key + "-barcode-size", size_, this));

  startBlock_ = new QWidget(this);
  startBlock_->setObjectName(key + "-start-block");
  auto* startColumn = new QVBoxLayout(startBlock_);
  startColumn->setContentsMargins(0, 0, 0, 0);
  first_ = new QSpinBox(startBlock_);
  first_->setObjectName(key + "-start");
  first_->setAccessibleName(qtext(texts.startAtLabel()));
  // Only a placeholder; refresh() sets the real maximum from the layout's labels per page.
  first_->setRange(1, 1);
  first_->setMinimumWidth(112);  // room for four digits beside the arrows
  startColumn->addLayout(layoutCaptioned(qtext(texts.startAtLabel()), key + "-start", first_, startBlock_));
  column->addWidget(startBlock_);

  connect(layout_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
  connect(size_, &ui::SegmentedSwitch::valueChanged, this, [this] { refresh(); });
  // The first label changes neither what is visible nor its own range, so listeners are told
  // directly without a refresh().
  connect(first_, &QSpinBox::valueChanged, this, [this] { emit changed(); });
  // Sets the first visibility and range. The changed() it emits reaches nobody outside, since no
  // one can connect before the constructor returns.
  refresh();
}

StickerChoice StickerLayoutFields::choice() const {
  StickerChoice choice;
  choice.layoutId = layout_->currentData().toString().toStdString();
  // Read for presets too, where the fields are hidden, so a typed size is still there when the
  // custom layout is picked again. Empty or unreadable text such as "5x" gives the starting size,
  // not the last good one.
  choice.widthMm = stickerMm(width_->text().toStdString()).value_or(start_.widthMm);
  choice.heightMm = stickerMm(height_->text().toStdString()).value_or(start_.heightMm);
  if (choice.layoutId == "custom") {
    // The size is taken back from the layout built with it, so the choice carries the measures the
    // layout really uses, should they differ from the typed ones.
    const auto custom = data::labels::StickerLayout::custom(choice.widthMm, choice.heightMm);
    choice.widthMm = custom.widthMm;
    choice.heightMm = custom.heightMm;
  }
  choice.size = data::labels::barcodeSizeFrom(size_->value().toStdString());
  choice.start = first_->value();
  return choice;
}

// Brings the dependent controls in line with the layout. The signal goes out last, so listeners
// that call choice() see the final state.
void StickerLayoutFields::refresh() {
  const StickerChoice chosen = choice();
  const data::labels::StickerLayout layout = chosen.layout();
  custom_->setVisible(chosen.layoutId == "custom");
  startBlock_->setVisible(layout.sheet());
  // Lowering the maximum pulls the value down with it: a start of 40 becomes 24 on a page of 24
  // labels. The spin box then reports the new value itself, so changed() can be emitted twice in
  // one refresh.
  first_->setMaximum(layout.perPage());
  emit changed();
}

}  // namespace tamvio::features::items

#pragma once
// The label layout choice of the sticker dialog and the barcode screen: the
// layout (a preset or the shop's own size with its two fields), the barcode
// size and, on a sheet, the first free label. Object names start with the
// key given ("sticker" gives "sticker-layout", "sticker-width", ...).
#include <QtWidgets/QWidget>

#include <string>
#include <string_view>

#include "features/items/sticker_rules.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace tamvio::l10n {
class ItemsTexts;
}
namespace tamvio::ui {
class SegmentedSwitch;
}

namespace tamvio::features::items {

// The name a label layout is offered under; "custom" and unknown ids: "My own size".
const std::string& stickerLayoutName(const l10n::ItemsTexts& texts, std::string_view id);

class StickerLayoutFields : public QWidget {
  Q_OBJECT
public:
  StickerLayoutFields(const l10n::ItemsTexts& texts, const StickerChoice& start, const QString& key,
                      QWidget* parent);

  // As chosen; a size that does not read keeps the one it started with.
  StickerChoice choice() const;
  QComboBox* layoutBox() const { return layout_; }

signals:
  void changed();

private:
  void refresh();

  StickerChoice start_;
  QComboBox* layout_ = nullptr;
  QWidget* custom_ = nullptr;
  QLineEdit* width_ = nullptr;
  QLineEdit* height_ = nullptr;
  ui::SegmentedSwitch* size_ = nullptr;
  QWidget* startBlock_ = nullptr;
  QSpinBox* first_ = nullptr;
};

}  // namespace tamvio::features::items

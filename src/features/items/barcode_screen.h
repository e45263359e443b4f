#pragma once
// Barcode labels for chosen products: search and tick products, set how
// many labels each gets (or fill it from stock), choose the layout, then
// preview and print or share, as the sticker dialog does.
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <vector>

#include <QCoro/QCoroTask>

#include "data/labels/sticker.h"
#include "features/items/sticker_rules.h"

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::items {

// Shows the labels' preview and prints or shares them (previewStickers).
using StickerPreview = std::function<QCoro::Task<bool>(QWidget* screen, app::PageContext& context,
                                                       std::vector<data::labels::Sticker> stickers,
                                                       StickerChoice choice, std::function<void(bool)> setBusy)>;

class BarcodeGeneratorScreen : public QWidget {
  Q_OBJECT
public:
  BarcodeGeneratorScreen(app::PageContext& context, StickerPreview preview, QWidget* parent = nullptr);
  ~BarcodeGeneratorScreen() override;

  // The labels the preview would get now.
  std::vector<data::labels::Sticker> stickers() const;

protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct Parts;
  void searchFor(const QString& text);
  void refresh();
  void toggle(int row);
  void setBusy(bool busy);
  QCoro::Task<> preview();

  std::unique_ptr<Parts> p_;
};

}  // namespace tamvio::features::items

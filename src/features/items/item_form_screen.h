#pragma once
// The one screen that creates a product or service and edits one: name,
// kind, prices per any unit level, tax and HSN, units, the catalogue's
// optional details, stock tracking and, for a new product, its opening
// stock. Sections follow the item settings, the user's rights and the GST
// mode. A save is one call to the books; the screen then closes and hands
// the id of a new item to whoever opened it.
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QCoro/QCoroTask>

#include "data/repositories/item_stock.h"

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::items {

class ItemFormScreen : public QWidget {
  Q_OBJECT
public:
  // With an id the form edits that item; else it makes a new one, its name
  // and barcode starting as given.
  ItemFormScreen(app::PageContext& context, std::optional<std::string> itemId, std::optional<std::string> barcode,
                 std::optional<std::string> name, QWidget* parent = nullptr);
  ~ItemFormScreen() override;

  // Told once, after a save succeeded and before the screen closes: the new
  // item's id, or none after an edit.
  void setOnSaved(std::function<void(std::optional<std::string> newId)> onSaved);
  // Whether a save runs now (the button is off meanwhile).
  bool saving() const;

signals:
  void saved(const QString& newId);

protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  struct Parts;
  void build();
  void refresh();
  void load();
  void showValues();
  void retranslate();
  QCoro::Task<> save();
  // Typed changes ask before the form is left; none: yes at once.
  QCoro::Task<bool> mayLeave();
  QCoro::Task<> deleteItem();
  QCoro::Task<> printSticker();
  std::optional<data::repositories::ItemStock> savedRow();
  void pickUnits();
  void findHsn();
  void adjustStock();
  void setLevel(int kind, int level, bool remember);
  void chooseOpeningDate();
  void addBatchRow();
  void relayout();

  std::unique_ptr<Parts> parts_;
};

// Completes with the id the form saved a new item under; none after an edit,
// or when the form went without saving.
QCoro::Task<std::optional<std::string>> newItemIdFrom(ItemFormScreen* form);

}  // namespace tamvio::features::items

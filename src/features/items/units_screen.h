#pragma once
// The shop's units screen: its own units, its conversion rules and the
// standard units, with adding and removing where the user may change the
// settings on a device that may write.
#include <QtWidgets/QWidget>

#include "app/providers/cells.h"
#include "domain/products/product_settings.h"

class QLabel;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::items {

class UnitsScreen : public QWidget {
  Q_OBJECT
public:
  explicit UnitsScreen(app::PageContext& context, QWidget* parent = nullptr);

protected:
  void changeEvent(QEvent* event) override;

private:
  void redraw();
  bool mayEdit() const;
  void removeUnit(const std::string& shortName);
  void removeConversion(const domain::products::UnitConversionRule& rule);

  app::PageContext& context_;
  QLabel* title_ = nullptr;
  QWidget* list_ = nullptr;
  app::Listening settingsListening_;
  app::Listening repositoryListening_;
};

}  // namespace tamvio::features::items

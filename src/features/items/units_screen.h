#pragma once
// The shop's units screen: its own units, its conversion rules and the
// standard units, with adding and removing where the user may change the
// settings on a device that may write.
#include <QtWidgets/QWidget>

#include <memory>
#include <string>

#include "app/providers/cells.h"
#include "domain/products/product_settings.h"
#include "features/items/units_rules.h"
#include "ui/kept_rows.h"

class QLabel;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::items {

// Its lines are made once per heading, unit and rule and set in place from
// the state on every change of the settings, the rights or the language.
class UnitsScreen : public QWidget {
  Q_OBJECT
public:
  explicit UnitsScreen(app::PageContext& context, QWidget* parent = nullptr);
  ~UnitsScreen() override;

protected:
  void changeEvent(QEvent* event) override;

private:
  void redraw();
  QWidget* makeLine(const UnitsLine& line, QWidget* list);
  bool mayEdit() const;
  void removeUnit(const std::string& shortName);
  void removeConversion(const domain::products::UnitConversionRule& rule);

  app::PageContext& context_;
  UnitsState shown_;
  QLabel* title_ = nullptr;
  std::unique_ptr<ui::KeptRows<UnitsLine, std::string>> lines_;  // by name, in the state's order
  app::Listening settingsListening_;
  app::Listening repositoryListening_;
};

}  // namespace tamvio::features::items

#pragma once
// The dialog in which a product's units are chosen: its base unit and, where
// the shop uses them, a second and a third unit, each with how many of it
// make one of the unit above. It writes nothing; the caller uses the result.
#include <QtWidgets/QDialog>

#include <optional>

#include <QCoro/QCoroTask>

#include "features/common/pickers/unit_picker_model.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::pickers {

class UnitPicker : public QDialog {
  Q_OBJECT
public:
  UnitPicker(app::PageContext& context, const domain::units::ProductUnits& units,
             domain::products::ProductSettings settings, QWidget* parent);

  // The units chosen; none while open, after "Cancel" and when dismissed.
  const std::optional<domain::units::ProductUnits>& result() const { return result_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  struct RateRow {
    QWidget* row = nullptr;
    QLabel* prefix = nullptr;
    QLineEdit* field = nullptr;
    QLabel* suffix = nullptr;
    QLabel* error = nullptr;
  };

  QComboBox* dropdown(const QString& name, const QString& label, QWidget** holder);
  RateRow rateRow(const QString& name);
  void refresh();
  void fill(QComboBox* box, UnitLevel level, const std::optional<std::string>& current, bool withNone);
  void save();

  app::PageContext& context_;
  UnitPickerModel model_;
  std::optional<domain::units::ProductUnits> result_;
  QComboBox* base_ = nullptr;
  QComboBox* secondary_ = nullptr;
  QComboBox* granular_ = nullptr;
  QWidget* secondaryRow_ = nullptr;
  QWidget* granularRow_ = nullptr;
  RateRow baseRate_;
  RateRow secondaryRate_;
};

// Shows the picker over the screen and completes with the units chosen, or
// none when it was cancelled or dismissed (or the screen went meanwhile).
QCoro::Task<std::optional<domain::units::ProductUnits>> showUnitPicker(QWidget* screen, app::PageContext& context,
                                                                       domain::units::ProductUnits units,
                                                                       domain::products::ProductSettings settings);

}  // namespace tamvio::features::pickers

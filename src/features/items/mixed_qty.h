#pragma once
// A hand count typed over several units at once: one field per count level
// ("2 box + 7 pcs"), filled from a known quantity and read back in
// thousandths of the stock unit.
#include <QtWidgets/QWidget>

#include <cstdint>
#include <optional>
#include <vector>

#include "domain/units/count_levels.h"

class QLineEdit;

namespace tamvio::features::items {

class MixedQty : public QWidget {
  Q_OBJECT
public:
  // Each field is named `keyPrefix` + "-" + its unit; with `autofocus` the
  // first takes the focus when first shown.
  MixedQty(std::vector<domain::units::CountLevel> levels, std::int64_t initialMilli, const QString& keyPrefix,
           bool autofocus, QWidget* parent);

  const std::vector<domain::units::CountLevel>& levels() const { return levels_; }
  QLineEdit* field(std::size_t level) const { return fields_.at(level); }
  // The typed count in thousandths of the stock unit; none when a field holds
  // something that is no quantity. A quantity too large for its unit throws
  // domain::units::UnitArgumentError.
  std::optional<std::int64_t> stockMilli() const;

protected:
  void showEvent(QShowEvent* event) override;

private:
  std::vector<domain::units::CountLevel> levels_;
  std::vector<QLineEdit*> fields_;
  bool autofocus_ = false;
};

}  // namespace tamvio::features::items

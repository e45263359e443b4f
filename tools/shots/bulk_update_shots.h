#pragma once
// The bulk update table over the sample shop: as opened, with a filter,
// with edited cells, and with a refused cell.
class QWidget;

namespace tamvio::shots {

struct ShotContext;

QWidget* bulkUpdateShot(ShotContext& context);
QWidget* bulkUpdateFilteredShot(ShotContext& context);
QWidget* bulkUpdateEditedShot(ShotContext& context);
QWidget* bulkUpdateErrorShot(ShotContext& context);

}  // namespace tamvio::shots

#pragma once
// The items list and the categories page over the sample shop.
class QWidget;

namespace tamvio::shots {

struct ShotContext;

QWidget* itemsListShot(ShotContext& context);
QWidget* itemsDeletingShot(ShotContext& context);
QWidget* itemsEmptyShot(ShotContext& context);
QWidget* categoriesShot(ShotContext& context);

}  // namespace tamvio::shots

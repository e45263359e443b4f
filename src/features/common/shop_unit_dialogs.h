#pragma once
// The two small forms of the shop's units: adding a unit of the shop (also
// opened from a bill row's unit list) and adding a conversion rule. Each
// writes only its own list, read again just before the write, so a change
// saved meanwhile (another form, a sync) is kept.
#include <optional>
#include <string>

#include <QCoro/QCoroTask>

class QWidget;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::items {

// Completes with the new unit's short code; none when cancelled, when the
// view went meanwhile or when the save failed (the failure is shown).
QCoro::Task<std::optional<std::string>> addShopUnit(QWidget* view, app::PageContext& context);

// Saves the rule the form gives, in place of any for the same two units.
QCoro::Task<void> addConversion(QWidget* view, app::PageContext& context);

}  // namespace tamvio::features::items

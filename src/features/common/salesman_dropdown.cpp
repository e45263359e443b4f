/*
 * Fills a combo box from the active staff and rebuilds it when the staff list changes, with the
 * staff id as each row's data and a null value on the first row. The choice is kept in chosen_
 * apart from the row shown, so it outlasts a rebuild.
 */
#include "features/common/salesman_dropdown.h"

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/providers/staff_places.h"
#include "app/root/page_context.h"
#include "core/business_date.h"
#include "l10n/areas/common.h"

namespace tamvio::features::staff {

SalesmanDropdown::SalesmanDropdown(app::PageContext& context, OnChange onChange, QWidget* parent)
    : QComboBox(parent), context_(context), onChange_(std::move(onChange)) {
  setObjectName("bp-salesman");
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Long names are cut with an ellipsis instead of widening the row.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(8);
  staffListening_ = context_.graph.views().allStaff()->changed.listen([this] { refill(); });
  refill();
  // activated reports only a pick by the user, so setChosen and refill never call onChange_.
  connect(this, &QComboBox::activated, this, [this](int index) {
    const QVariant id = itemData(index);
    chosen_ = id.isNull() ? std::nullopt : std::optional(id.toString().toStdString());
    if (onChange_) onChange_(chosen_);
  });
}

void SalesmanDropdown::setChosen(const std::optional<std::string>& staffId) {
  // Kept even when the id is not among the rows: the first row shows for now, and a later refill
  // that offers the member selects it.
  chosen_ = staffId;
  const int index = staffId ? findData(QString::fromStdString(*staffId)) : 0;
  setCurrentIndex(index < 0 ? 0 : index);
}

void SalesmanDropdown::refill() {
  const auto active = app::activeStaffNow(context_.graph, core::BusinessDate::today(context_.clock));
  std::vector<std::pair<std::string, std::string>> offered;
  for (const auto& member : active) offered.emplace_back(member.id, member.name);
  const QString first = QString::fromStdString(l10n::CommonTexts::of(context_.texts()).noSalesman());
  // Rebuilds only when an id, a name, their order or the first row's text differs. The count check
  // lets the first run through when there is no staff, as both lists are then empty.
  if (offered == offered_ && count() > 0 && itemText(0) == first) return;
  offered_ = std::move(offered);
  // Clearing and adding rows moves the current index, which would otherwise be signalled as a
  // change.
  const QSignalBlocker quiet(this);
  clear();
  addItem(first, QVariant());
  for (const auto& [id, name] : offered_) addItem(QString::fromStdString(name), QString::fromStdString(id));
  setChosen(chosen_);
}

}  // namespace tamvio::features::staff

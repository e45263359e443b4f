/*
 * Fills a combo box with godowns from a live view and reports the user's picks. The wanted value
 * and the two filters are kept as members, and each refill works the list out from them and the
 * view's current content. So a change of the view, the language or the filters takes the same
 * path.
 */
#include "features/places/godowns/godown_dropdown.h"

#include <QtCore/QEvent>

#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "core/deterministic_id.h"
#include "data/session/active_business.h"
#include "features/places/godowns/place_rules.h"
#include "l10n/areas/places_godowns.h"
#include "ui/qt_text.h"

namespace tamvio::features::godowns {

// Collects the user's firms in the order of their ids, leaving out ids without a loaded firm, and
// hands them to the overload that makes the entries.
std::vector<PlaceEntry> firmPlaces(app::ProviderGraph& graph) {
  const auto& all = graph.views().allFirms()->value().value();
  std::vector<data::local::Firm> mine;
  for (const std::string& id : graph.myFirmIds()) {
    if (!all) break;
    for (const auto& firm : *all) {
      if (firm.id == id) mine.push_back(firm);
    }
  }
  const auto business = graph.activeBusiness();
  return firmPlaces(mine, core::DeterministicId::firstFirm(business ? business->id : std::string()));
}

GodownDropdown::GodownDropdown(app::PageContext& context, OnChange onChange, QWidget* parent)
    : QComboBox(parent), context_(context), onChange_(std::move(onChange)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Long names are cut with an ellipsis instead of widening the row.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(8);
  godowns_ = context_.graph.views().godowns();
  listening_ = godowns_->changed.listen([this] { refill(); });
  connect(this, &QComboBox::activated, this, [this](int index) {
    const QVariant id = itemData(index);
    // The main entry carries a null QVariant, so picking it reports none.
    value_ = id.isNull() ? std::nullopt : std::optional(id.toString().toStdString());
    if (onChange_) onChange_(value_);
  });
  refill();
}

void GodownDropdown::setPlaces(const std::optional<std::string>& value, const std::optional<std::string>& exclude,
                               const std::optional<std::string>& sameFirmAs) {
  // An empty box is refilled even when nothing changed.
  if (value == value_ && exclude == exclude_ && sameFirmAs == sameFirmAs_ && count() > 0) return;
  value_ = value;
  exclude_ = exclude;
  sameFirmAs_ = sameFirmAs;
  refill();
}

std::optional<std::string> GodownDropdown::shown() const {
  const QVariant id = currentIndex() < 0 ? QVariant() : itemData(currentIndex());
  return id.isNull() ? std::nullopt : std::optional(id.toString().toStdString());
}

void GodownDropdown::changeEvent(QEvent* event) {
  QComboBox::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) refill();
}

// Leaves value_ alone when that godown isn't offered, so it is selected once the view brings it.
void GodownDropdown::refill() {
  const auto& loaded = godowns_->value().value();
  const GodownChoices choices =
      godownChoices(loaded ? *loaded : std::vector<data::local::Godown>{}, value_, exclude_, sameFirmAs_);
  const QSignalBlocker quiet(this);
  clear();
  if (choices.mainGodown) addItem(ui::qtext(l10n::PlacesGodownsTexts::of(context_.texts()).godownShop()), QVariant());
  for (const auto& godown : choices.godowns) {
    addItem(ui::qtext(godown.name), ui::qtext(godown.id));
    setItemData(count() - 1, ui::qtext(godown.name), Qt::ToolTipRole);
  }
  // With nothing to show, index 0 is the main entry, added first; without that entry -1 leaves the
  // box blank.
  const int index = choices.shown ? findData(ui::qtext(*choices.shown)) : (choices.mainGodown ? 0 : -1);
  setCurrentIndex(index);
}

}  // namespace tamvio::features::godowns

#pragma once
// The customers-and-suppliers list, the party form and the party chooser
// over the sample shop, for the shots.
class QWidget;

namespace tamvio::shots {

struct ShotContext;

QWidget* partiesListShot(ShotContext& context);
QWidget* partiesSuppliersShot(ShotContext& context);
QWidget* partiesEmptyShot(ShotContext& context);
QWidget* partyFormNewShot(ShotContext& context);
QWidget* partyFormEditErrorShot(ShotContext& context);
QWidget* partyChooserShot(ShotContext& context);
// A new customer with typed details, asking before it is left.
QWidget* partyLeaveShot(ShotContext& context);

}  // namespace tamvio::shots

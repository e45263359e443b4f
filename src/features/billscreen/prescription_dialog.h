#pragma once
// The doctor and patient details a sale of scheduled medicines carries.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "domain/medicines/prescription.h"

class QWidget;

namespace tamvio::l10n {
class AppLocalizations;
}

namespace tamvio::features::billpage {

// Prefilled with `current`; the doctor's and patient's names are needed, and
// the doctor's registration number too for schedule "X" or "N". None when the
// user keeps editing or closes the dialog.
QCoro::Task<std::optional<domain::medicines::Prescription>> showPrescriptionDialog(
    QWidget* page, const l10n::AppLocalizations& texts, domain::medicines::Prescription current,
    std::vector<std::string> names, std::set<std::string> schedules);

}  // namespace tamvio::features::billpage

#pragma once
// The small dialogs of the bill page: the transport details of a bill, the
// prescription a sale of scheduled medicines needs, and the name of the
// shipping address box. Each completes with what "Done" (or "Save") closed
// it with, or none when it was cancelled, dismissed or went with its page;
// none of them changes the draft itself.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "domain/billing/transport.h"
#include "domain/medicines/prescription.h"

class QWidget;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::l10n {
class BillPageTexts;
}

namespace tamvio::features::billpage {

QCoro::Task<std::optional<domain::billing::Transport>> showTransportDialog(QWidget* parent, app::PageContext& context,
                                                                           domain::billing::Transport current);

// `names`: one per row of a scheduled product, in row order; `schedules`: theirs.
QCoro::Task<std::optional<domain::medicines::Prescription>> showPrescriptionDialog(
    QWidget* parent, app::PageContext& context, domain::medicines::Prescription current,
    std::vector<std::string> names, std::set<std::string> schedules);

// The label as typed (at most 30 characters).
QCoro::Task<std::optional<std::string>> askShippingLabel(QWidget* parent, const l10n::BillPageTexts& texts,
                                                         std::string current);

}  // namespace tamvio::features::billpage

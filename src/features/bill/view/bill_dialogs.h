#pragma once
// The bill view's dialogs: cancelling with a reason, moving to the recycle
// bin, and the earlier versions. Each answers once it is closed; dismissing
// it gives the answer of its keep button.
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "features/bill/view/bill_view_rules.h"

class QWidget;

namespace tamvio::features::billview {

// The reason typed, trimmed (possibly empty), when "Cancel bill" was chosen.
QCoro::Task<std::optional<std::string>> askCancelReason(QWidget* screen, const l10n::BillViewTexts& texts);
// True when "Delete bill" was chosen; `filed` adds the warning of a filed month.
QCoro::Task<bool> confirmDelete(QWidget* screen, const l10n::BillViewTexts& texts, const std::string& number,
                                bool filed);
// One expandable entry per earlier version, and "Done".
QCoro::Task<void> showBillVersions(QWidget* screen, const l10n::BillViewTexts& texts,
                                   std::vector<VersionEntry> entries);

}  // namespace tamvio::features::billview

#pragma once
// The money dialogs of a member's month: "Pay salary" (what to hand over and
// what to take off the advance, proposed from the month's figures) and
// "Give advance". Each gives its result, or none when cancelled; neither
// records anything itself.
#include <cstdint>
#include <optional>
#include <string>

#include <QCoro/QCoroTask>

#include "data/repositories/staff_rows.h"
#include "features/staff/staff_rules.h"

class QWidget;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::staff {

struct AdvancePayment {
  std::int64_t amountPaise = 0;
  std::string mode;
  std::optional<std::string> accountId;
};

QCoro::Task<std::optional<SalaryPayment>> askSalary(QWidget* parent, app::PageContext& context,
                                                    data::repositories::StaffMonth month);
QCoro::Task<std::optional<AdvancePayment>> askAdvance(QWidget* parent, app::PageContext& context);

}  // namespace tamvio::features::staff

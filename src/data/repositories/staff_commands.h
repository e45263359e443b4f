#pragma once
// The commands of staff: staff members, attendance, advances and salaries.
// Owned by the BillingRepository and reached through staff().
#include <cstdint>
#include <optional>
#include <string>

#include "core/json_object.h"
#include "data/repositories/masters_input.h"

namespace tamvio::data::repositories {

class RepositoryGate;

class StaffCommands {
public:
  explicit StaffCommands(RepositoryGate& gate);
  StaffCommands(const StaffCommands&) = delete;
  StaffCommands& operator=(const StaffCommands&) = delete;

  std::string saveStaff(const core::JsonObject& values, const std::optional<std::string>& staffId = std::nullopt);
  void deleteStaff(const std::string& staffId);
  // "attendance", or a user marking their own staff row for today.
  void markDay(const std::string& staffId, const std::string& date, const DayMarks& marks = {});
  void clockIn(const std::string& staffId);
  void clockOut(const std::string& staffId);
  void giveAdvance(std::int64_t amountPaise, const std::string& mode, const std::string& staffId,
                   const std::optional<std::string>& accountId = std::nullopt);
  void paySalary(const std::optional<std::string>& accountId, std::int64_t advanceDeductedPaise,
                 std::int64_t amountPaise, const std::string& mode, const std::string& month,
                 const std::string& staffId);
  void cancelStaffPayment(const std::string& staffPaymentId);

private:
  RepositoryGate& gate_;
};

}  // namespace tamvio::data::repositories

#pragma once
// The refusals of the billing repository: one class per refusal that a user
// can meet, each with its snake_case reason code and the value a screen needs
// to word it. None carries a sentence of its own: each screen turns the class
// (and what it holds) into one fixed text in the user's language. Input errors
// are std::invalid_argument with a finished English sentence instead.
#include <string>
#include <utility>
#include <vector>

#include "core/domain_error.h"

namespace tamvio::domain::tax {
enum class TaxGroupProblem;
}

namespace tamvio::data::repositories {

// The device may only view the business.
class ReadOnlyDevice : public core::DomainError {
public:
  ReadOnlyDevice() : DomainError("read_only_device") {}
};

// The user lacks every one of the listed rights or grid rows (["owner"] for
// owner-only changes, ["billing"] for a firm the user may not work in).
class NotAllowed : public core::DomainError {
public:
  explicit NotAllowed(std::vector<std::string> needed)
      : DomainError("not_allowed"), needed_(std::move(needed)) {}
  const std::vector<std::string>& needed() const noexcept { return needed_; }

private:
  std::vector<std::string> needed_;
};

// A change dated on or before the date up to which the books are closed.
class PeriodClosed : public core::DomainError {
public:
  explicit PeriodClosed(std::string closedUntil)
      : DomainError("period_closed"), closedUntil_(std::move(closedUntil)) {}
  const std::string& closedUntil() const noexcept { return closedUntil_; }

private:
  std::string closedUntil_;
};

// The database was restored from a backup and has not yet pulled from the server.
class WaitingForRestoreSync : public core::DomainError {
public:
  WaitingForRestoreSync() : DomainError("waiting_for_restore_sync") {}
};

// The server numbers the documents and gave no usable number.
class NeedsInternetToNumber : public core::DomainError {
public:
  NeedsInternetToNumber() : DomainError("needs_internet_to_number") {}
};

// A number prefix clashes with the prefix, or the documents, of another kind.
class PrefixInUse : public core::DomainError {
public:
  explicit PrefixInUse(std::string kind) : DomainError("prefix_in_use"), kind_(std::move(kind)) {}
  const std::string& kind() const noexcept { return kind_; }

private:
  std::string kind_;
};

class BarcodeTaken : public core::DomainError {
public:
  BarcodeTaken() : DomainError("barcode_taken") {}
};

// A product that was bought or sold would become a service.
class BecomesService : public core::DomainError {
public:
  BecomesService() : DomainError("becomes_service") {}
};

class HasStockForVariants : public core::DomainError {
public:
  HasStockForVariants() : DomainError("has_stock_for_variants") {}
};

class AccountHasBalance : public core::DomainError {
public:
  AccountHasBalance() : DomainError("account_has_balance") {}
};

class GodownsHoldStock : public core::DomainError {
public:
  GodownsHoldStock() : DomainError("godowns_hold_stock") {}
};

class GodownsNeedFirms : public core::DomainError {
public:
  GodownsNeedFirms() : DomainError("godowns_need_firms") {}
};

class FirmsInUse : public core::DomainError {
public:
  FirmsInUse() : DomainError("firms_in_use") {}
};

// A delivery challan that was made into a bill cannot be deleted.
class SlipBilled : public core::DomainError {
public:
  SlipBilled() : DomainError("slip_billed") {}
};

// A bill with returns: true for a delete, false for a cancel.
class BillHasReturns : public core::DomainError {
public:
  explicit BillHasReturns(bool isDelete) : DomainError("bill_has_returns"), isDelete_(isDelete) {}
  bool isDelete() const noexcept { return isDelete_; }

private:
  bool isDelete_;
};

// A saved bill that may not be edited as the draft asks: "changed" (saved
// again, cancelled or binned since the draft was filled from it), "returned"
// (final returns were made against it) or "billed" (a bill or order was made
// from it).
class BillNotEditable : public core::DomainError {
public:
  explicit BillNotEditable(std::string cause) : DomainError("bill_not_editable"), cause_(std::move(cause)) {}
  const std::string& cause() const noexcept { return cause_; }

private:
  std::string cause_;
};

// An amount or quantity that must be above 0 was not: the field's payload name.
class NotPositive : public core::DomainError {
public:
  explicit NotPositive(std::string field) : DomainError("not_positive"), field_(std::move(field)) {}
  const std::string& field() const noexcept { return field_; }

private:
  std::string field_;
};

// A kind or payment mode outside its fixed list: the field's payload name.
class UnknownKind : public core::DomainError {
public:
  explicit UnknownKind(std::string field) : DomainError("unknown_kind"), field_(std::move(field)) {}
  const std::string& field() const noexcept { return field_; }

private:
  std::string field_;
};

// A tax group whose components do not make a valid group.
class TaxGroupRefused : public core::DomainError {
public:
  explicit TaxGroupRefused(domain::tax::TaxGroupProblem problem)
      : DomainError("tax_group_refused"), problem_(problem) {}
  domain::tax::TaxGroupProblem problem() const noexcept { return problem_; }

private:
  domain::tax::TaxGroupProblem problem_;
};

// A tax group that items use cannot be switched off: the names of those items.
class TaxGroupInUse : public core::DomainError {
public:
  explicit TaxGroupInUse(std::vector<std::string> itemNames)
      : DomainError("tax_group_in_use"), itemNames_(std::move(itemNames)) {}
  const std::vector<std::string>& itemNames() const noexcept { return itemNames_; }

private:
  std::vector<std::string> itemNames_;
};

// A tax component that groups use cannot be switched off: the labels of those groups.
class TaxRateInUse : public core::DomainError {
public:
  explicit TaxRateInUse(std::vector<std::string> groupLabels)
      : DomainError("tax_rate_in_use"), groupLabels_(std::move(groupLabels)) {}
  const std::vector<std::string>& groupLabels() const noexcept { return groupLabels_; }

private:
  std::vector<std::string> groupLabels_;
};

// A component of that kind and rate exists already: its label.
class TaxRateExists : public core::DomainError {
public:
  explicit TaxRateExists(std::string label) : DomainError("tax_rate_exists"), label_(std::move(label)) {}
  const std::string& label() const noexcept { return label_; }

private:
  std::string label_;
};

// A bill preview holds the database: nothing else is recorded until it ends.
class PreviewOpen : public core::DomainError {
public:
  PreviewOpen() : DomainError("preview_open") {}
};

}  // namespace tamvio::data::repositories

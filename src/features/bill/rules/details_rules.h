#pragma once
// The rules of the details block of the bill page: which rows it shows, the
// bill date and what follows from it (payment terms, due date, valid-until
// date), and how the salesman, the firm and the godown settle on a draft.
// Plain values over the draft; dates are business dates "yyyy-MM-dd".
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/repositories/party_balance_rows.h"
#include "domain/documents/document_kind.h"

namespace tamvio::features::billpage {

class BillDraft;

// The customer side but no return: sale, quotation, proforma, delivery challan, sale order.
bool salesmanKind(domain::documents::DocumentKind kind);
// Moves stock and is no return: sale, purchase, delivery challan.
bool godownKind(domain::documents::DocumentKind kind);

// What the rows depend on besides the draft.
struct DetailSettings {
  bool ownPurchaseNumber = true;  // purchases get the business's own numbers
  bool sharedNumbers = false;     // the server gives numbers when a bill is saved
  bool multiFirm = false;
  bool someGodowns = false;  // the business offers at least one godown
  bool someStaff = false;    // at least one staff member has not left
  std::optional<int> businessTermsDays{};
};

// The rows the block shows for a draft, in their order on the block.
struct DetailRows {
  bool number = false;
  bool numberShared = false;  // "given when saved" under the number
  bool supplierBill = false;  // the supplier's bill number and date
  bool terms = false;
  bool due = false;
  bool deliverBy = false;
  bool validUntil = false;
  bool salesman = false;
  bool firm = false;
  bool godown = false;

  friend bool operator==(const DetailRows&, const DetailRows&) = default;
};

DetailRows detailRows(const BillDraft& draft, const DetailSettings& settings, const std::string& today);

// The date `days` days after a business date.
std::string plusDays(const std::string& date, int days);
// The day within [first, last]: a picker opens there when its date lies outside.
std::string clampDay(const std::string& day, const std::string& first, const std::string& last);

// The draft's date, or today.
std::string billDateOf(const BillDraft& draft, const std::string& today);
// The terms chosen on the bill, else the business's; none: no due date.
std::optional<int> termsInEffect(const BillDraft& draft, std::optional<int> businessTerms);
// The due date picked by hand, else the bill date plus the terms in effect, else none.
std::optional<std::string> dueDateOf(const BillDraft& draft, const std::string& today,
                                     std::optional<int> businessTerms);

// A picked bill date; a due date not picked by hand follows it.
void setBillDate(BillDraft& draft, const std::string& date);
// Terms chosen on this bill (none: "No due date"); the due date follows them again.
void chooseTerms(BillDraft& draft, std::optional<int> days);
void pickDueDate(BillDraft& draft, const std::string& date);

// The entries of the terms drop-down: 0, 7, 15, 30, 45, 60 days, the terms in
// effect when they are none of those, and last none for "No due date".
std::vector<std::optional<int>> termsEntries(std::optional<int> inEffect);

// A quotation without a valid-until date gets today plus 15 days.
void settleValidUntil(BillDraft& draft, const std::string& today);

// The draft's salesman. While it is not settled and `loaded` (the staff list
// is there), `proposal` is asked once and its answer settles it.
std::optional<std::string> salesmanOf(BillDraft& draft, bool loaded,
                                      const std::function<std::optional<std::string>()>& proposal);
// A salesman chosen by the user (none: "No salesman").
void chooseSalesman(BillDraft& draft, std::optional<std::string> staffId);

// The draft's firm when it is settled, else the current firm of this computer.
std::optional<std::string> firmOf(const BillDraft& draft, const std::optional<std::string>& currentFirm);
// A saved bill being edited keeps its firm.
bool firmLocked(const BillDraft& draft);
void chooseFirm(BillDraft& draft, const std::string& firmId);

// The draft's godown when it is settled, else the counter godown, which is
// kept on the draft without settling it.
std::optional<std::string> godownOf(BillDraft& draft, const std::optional<std::string>& counterGodown);

// A party that earns a commission when it refers a sale.
struct Referrer {
  std::string id;
  std::string name;
  std::string kind;        // "percent" (value in basis points) or a flat amount (value in paise)
  std::int64_t value = 0;
};

// The parties of the list (by name) whose commission kind is set.
std::vector<Referrer> referrersOf(const std::vector<data::repositories::PartyBalance>& parties);
// The referrer chosen on a sale (none: "No one"); a commission typed for the one before goes.
void chooseReferrer(BillDraft& draft, std::optional<std::string> partyId);
// The referrer's commission on a sale of the given subtotal, in paise:
//  1. not a sale, or no referrer: 0;
//  2. a referrer among `referrers`: its kind and value on the subtotal; one that is not: 0;
//  3. a commission typed by hand replaces that amount;
//  4. never below 0 nor above the subtotal.
std::int64_t commission(const BillDraft& draft, std::int64_t subtotalPaise, const std::vector<Referrer>& referrers);

// Up to 8 earlier values containing the typed text (trimmed, any case) but
// not equal to it; every earlier value while nothing is typed.
std::vector<std::string> fieldSuggestions(const std::vector<std::string>& earlier, const std::string& typed);

}  // namespace tamvio::features::billpage

#pragma once
// The inputs of the repository's money, party, staff and transfer methods:
// the named values a screen may leave out.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tamvio::data::repositories {

// Bill id and the paise set against it, in the order given.
using LinkedAmounts = std::vector<std::pair<std::string, std::int64_t>>;

// The named values of receivePayment.
struct ReceiptOptions {
  std::optional<std::string> accountId{};
  std::optional<std::vector<std::string>> bills{};  // only these of the open bills
  std::int64_t discountPaise = 0;
  std::optional<LinkedAmounts> linked{};  // exactly these amounts against these bills
  std::optional<std::string> note{};
  std::optional<std::string> receiptNumber{};
  std::optional<std::string> reference{};
  std::int64_t tdsPaise = 0;
};

// The named values of payOut.
struct PayOutOptions {
  std::optional<std::string> accountId{};
  std::optional<std::vector<std::string>> bills{};
  std::optional<std::string> date{};  // none: today
  std::int64_t discountPaise = 0;
  std::optional<LinkedAmounts> linked{};
  std::optional<std::string> note{};
  std::optional<std::string> receiptNumber{};
  std::int64_t tcsPaise = 0;
};

// The named values of addParty.
struct PartyOptions {
  std::optional<std::string> address{};
  std::optional<std::string> category{};
  std::optional<std::string> commissionKind{};
  std::optional<std::int64_t> commissionValue{};
  std::optional<std::int64_t> creditLimitPaise{};
  std::optional<std::string> gstAddress{};
  std::optional<std::string> gstin{};
  std::optional<std::string> openingDate{};  // none: today
  std::int64_t openingYouGetPaise = 0;       // negative: the business owes the party
  std::optional<std::string> pan{};
  std::optional<std::string> pincode{};
  std::optional<std::string> priceListId{};
  std::optional<std::string> shippingAddress{};
  std::optional<std::string> stateCode{};
  std::optional<std::string> tdsRateId{};
  std::string type = "customer";
};

// One party's price of one item (null: no price).
struct PartyPrice {
  std::string partyId;
  std::string itemId;
  std::optional<std::int64_t> pricePaise;
  bool includesTax = true;
};

// What markDay is told of the day; each may be absent.
struct DayMarks {
  std::optional<std::string> inTime{};  // HH:mm, Indian time
  std::optional<std::string> outTime{};
  std::optional<std::string> status{};  // "present", "half_day", "absent", "leave"
};

// One line of a stock transfer.
struct TransferLineInput {
  std::string itemId;
  std::int64_t qtyMilli = 0;  // in the item's stock unit
  std::optional<std::string> batchId{};
  std::vector<std::string> serials{};
};

}  // namespace tamvio::data::repositories

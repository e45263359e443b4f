#pragma once
// The checks run on a period's sale lines before its GSTR-1 statement is
// filed: what the GST portal would reject or what is plainly wrong. At most
// one issue of each kind is reported per bill, in the order found.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamvio::domain::tax {

// One sale line as the checks see it.
struct Gstr1Line {
  std::string number;                        // the bill number as printed
  std::string date;                          // the bill's business date
  std::optional<std::string> gstin;          // the customer's; absent or empty when unregistered
  std::optional<std::string> placeOfSupply;  // two-digit state code
  std::int64_t rateBp = 0;
  std::optional<std::string> hsn;            // HSN or SAC code
  std::int64_t igstPaise = 0;
  std::int64_t cgstPaise = 0;
  std::int64_t sgstPaise = 0;

  friend bool operator==(const Gstr1Line&, const Gstr1Line&) = default;
};

enum class Gstr1Problem { noShopGstin, badGstin, noHsn, badPlace, wrongTaxHead, longNumber };

struct Gstr1Issue {
  Gstr1Problem problem;
  // The bill's number and date; both absent for noShopGstin, which concerns the shop.
  std::optional<std::string> number;
  std::optional<std::string> date;

  friend bool operator==(const Gstr1Issue&, const Gstr1Issue&) = default;
};

struct Gstr1Checks {
  // Steps: noShopGstin first when the shop has no GSTIN; then for each line,
  // in order, longNumber (over 16 characters), badGstin (a non-empty GSTIN
  // that is not valid), badPlace (not a code of the state table) or else, when
  // the shop's state is known, wrongTaxHead (CGST + SGST on an inter-state
  // line, IGST on an intra-state one), and noHsn (a taxed line without a code).
  // A bill gets each problem once, with the number and date of the first line
  // that showed it.
  static std::vector<Gstr1Issue> run(const std::vector<Gstr1Line>& lines, const std::optional<std::string>& shopGstin,
                                     const std::optional<std::string>& shopStateCode);
};


}  // namespace tamvio::domain::tax

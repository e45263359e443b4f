/*
 * Builds a complete print preview bill by running a made-up sale through the ordinary repository
 * code against a throwaway in-memory database. The business and firm rows go in first, then the
 * customer, then the sale that refers to them, and the stored bill is read back as a BillDetail.
 * Only after that are the shop, the unit sizes and the salesman overwritten on the returned copy,
 * so these changes never reach a table.
 */
#include "features/settings/setup/sample_bill.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "data/local/app_database.h"
#include "data/local/sql/table.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/party_commands.h"
#include "data/session/session.h"

namespace tamvio::features::setup {
namespace {

namespace local = data::local;
namespace repo = data::repositories;

// Quantities are in thousandths and prices in paise: the rice line is 2000, so 2 bags, at 52500
// paise, or 525.00 each. Between them the lines carry a discount, a batch with expiry, a
// description and a custom field, so a design has each of these to show.
std::vector<repo::BillLine> sampleLines(bool gst) {
  // Without GST the rates become 0 while the prices stay the same; with it, 500 basis points is 5%
  // and 1800 is 18%.
  const auto rate = [gst](std::int64_t bp) { return gst ? bp : 0; };
  repo::BillLine rice{.name = "Basmati rice 5 kg bag", .unit = "bag", .hsnSac = "1006", .qtyMilli = 2000,
                      .unitPricePaise = 52500, .discountPaise = 2500, .taxRateBp = rate(500),
                      .priceIncludesTax = true};
  rice.details = core::JsonObject{{"mrp_paise", 56000}, {"description", "Long grain, aged"}};
  repo::BillLine oil{.name = "Sunflower oil 1 L bottle", .unit = "btl", .hsnSac = "1512", .qtyMilli = 3000,
                     .unitPricePaise = 15500, .taxRateBp = rate(500), .priceIncludesTax = true};
  oil.details = core::JsonObject{{"mrp_paise", 17000}, {"batch", "SO-2406"}, {"expiry_on", "2027-06-30"}};
  repo::BillLine soap{.name = "Detergent powder 1 kg", .unit = "pkt", .hsnSac = "3402", .qtyMilli = 1000,
                      .unitPricePaise = 12000, .taxRateBp = rate(1800), .priceIncludesTax = true};
  soap.details = core::JsonObject{{"fields", core::JsonObject::array({{{"name", "Colour"}, {"value", "Blue"}}})}};
  return {std::move(rice), std::move(oil), std::move(soap)};
}

}  // namespace

repo::BillDetail samplePrintBill(const local::BusinessData& business, const std::optional<local::Firm>& firm,
                                 core::Clock now) {
  // Dropped when this returns or throws: nothing outlives the one bill.
  local::AppDatabase database(":memory:");
  data::sql::Connection& connection = database.connection();
  data::sql::insert(connection, local::BusinessCompanion::of(business));
  // The request below names this firm by id, so its row is put in before the bill is made.
  if (firm) data::sql::insert(connection, local::FirmsCompanion::of(*firm));

  repo::BillingRepository repository(business.id, true, database, "sample", "A", std::string("Ravi"), data::session::Rights::all(),
                                     domain::rights::UserGrid{}, std::move(now));
  local::BusinessData shop = repo::billShop(business, firm);
  // The GST mode is taken from the merged shop, not from the business row, so the sample lines
  // follow the firm the bill is for.
  const bool gst = shop.gstMode == "regular";

  repo::PartyOptions customer;
  customer.address = "14, Station Road, Market Yard";
  customer.pincode = business.pincode;
  customer.stateCode = business.stateCode;
  const std::string partyId =
      repository.parties().addParty("Shree Ganesh Traders", std::string("9876543210"), customer);

  repo::BillRequest request;
  request.partyId = partyId;
  request.firmId = firm ? std::optional<std::string>(firm->id) : std::nullopt;
  request.notes = "Delivered to the shop counter, thank you.";
  request.receivedNowPaise = 50000;
  const std::string billId = repository.documents().createBill(sampleLines(gst), request);

  std::optional<repo::BillDetail> read = repo::DocumentReads(database).billNow(billId);
  if (!read) throw std::logic_error("The sample bill was not read back.");
  repo::BillDetail detail = std::move(*read);
  // Fallbacks run in order: the merged shop's own id, then the business's, then a made-up one. An
  // empty string counts as missing at each step.
  if (!shop.upiId || shop.upiId->empty()) shop.upiId = business.upiId;
  if (!shop.upiId || shop.upiId->empty()) shop.upiId = "yourshop@upi";
  detail.shop = std::move(shop);
  detail.unitSizes.clear();
  detail.salesman.reset();
  return detail;
}

}  // namespace tamvio::features::setup

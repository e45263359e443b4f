/*
 * Fills a shop that has no bills yet with about two weeks of sample trade, written through the
 * same repository commands for settings, items, parties, bills, money and staff. DemoData::addTo
 * refuses a shop with bills and otherwise runs one Filler, whose steps hand ids on through its
 * fields: items before parties, parties before bills, bills before payments and the cancellation.
 * Baskets, attendance and small expenses draw from one seeded generator, so adding, removing or
 * moving a draw changes those that come after it. Dates count back from the moment the Filler was
 * made.
 */
#include "data/demo/demo_data.h"

#include <array>
#include <chrono>
#include <map>
#include <string_view>

#include "core/business_date.h"
#include "core/date_text.h"
#include "data/local/sql/table_read.h"
#include "data/local/tables/business_table.h"
#include "data/local/tables/tax_rates_table.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/money_commands.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/settings_commands.h"
#include "data/repositories/staff_commands.h"
#include "domain/tax/gstin.h"
#include "domain/tax/tax_calculator.h"

namespace tamvio::data::demo {
namespace {

using repositories::BillingRepository;
using repositories::BillLine;
using repositories::BillRequest;
using Json = nlohmann::ordered_json;

// Prices are in paise, rates in basis points and quantities in thousandths of the unit: 12000, 500
// and 50000 mean ₹120.00, 5% and 50 kg.
struct CatalogueItem {
  const char* name;
  const char* unit;
  std::int64_t salePricePaise;  // tax included
  std::int64_t rateBp;
  const char* hsn;
  bool tracked;
  std::int64_t openingMilli;
};

// The order is part of the data. Other steps name items by position, such as 0 for the rice, 3 for
// the dal, 4 for the oil, 7 for the biscuits and 12 for the noodles, so new items belong at the
// end; even there they change what the baskets draw.
constexpr std::array<CatalogueItem, 14> catalogue{{
    {"Basmati Rice", "kg", 12000, 500, "1006", true, 50000},
    {"Wheat Atta 5 kg", "pack", 24500, 500, "1101", true, 20000},
    {"Sugar", "kg", 4800, 500, "1701", true, 40000},
    {"Toor Dal", "kg", 16000, 0, "0713", true, 25000},
    {"Sunflower Oil 1 L", "pcs", 15500, 500, "1512", true, 30000},
    {"Iodised Salt 1 kg", "pcs", 2800, 0, "2501", true, 40000},
    {"Tea 250 g", "pack", 14000, 500, "0902", true, 24000},
    {"Glucose Biscuits", "pcs", 1000, 1800, "1905", true, 200000},
    {"Bath Soap", "pcs", 3800, 1800, "3401", true, 60000},
    {"Toothpaste 100 g", "pcs", 5800, 1800, "3306", true, 36000},
    {"Detergent Powder 1 kg", "pcs", 13500, 1800, "3402", true, 20000},
    {"Toned Milk 500 ml", "pcs", 3300, 0, "0401", false, 0},
    {"Instant Noodles", "pcs", 1400, 1800, "1902", true, 120000},
    {"Onion (loose)", "kg", 4000, 0, "0703", true, 60000},
}};

struct Town {
  const char* code;
  const char* city;
  const char* pincode;
};

// fill() falls back on the codes 24, 27, 29 and 33, and the results of townOf() for them are used
// without a null check, so those four rows must stay.
constexpr std::array<Town, 36> towns{{
    {"01", "Srinagar", "190001"},   {"02", "Shimla", "171001"},      {"03", "Ludhiana", "141001"},
    {"04", "Chandigarh", "160017"}, {"05", "Dehradun", "248001"},    {"06", "Gurugram", "122001"},
    {"07", "New Delhi", "110001"},  {"08", "Jaipur", "302001"},      {"09", "Lucknow", "226001"},
    {"10", "Patna", "800001"},      {"11", "Gangtok", "737101"},     {"12", "Itanagar", "791111"},
    {"13", "Kohima", "797001"},     {"14", "Imphal", "795001"},      {"15", "Aizawl", "796001"},
    {"16", "Agartala", "799001"},   {"17", "Shillong", "793001"},    {"18", "Guwahati", "781001"},
    {"19", "Kolkata", "700001"},    {"20", "Ranchi", "834001"},      {"21", "Bhubaneswar", "751001"},
    {"22", "Raipur", "492001"},     {"23", "Indore", "452001"},      {"24", "Ahmedabad", "380001"},
    {"26", "Silvassa", "396230"},   {"27", "Pune", "411001"},        {"29", "Bengaluru", "560001"},
    {"30", "Panaji", "403001"},     {"31", "Kavaratti", "682555"},   {"32", "Kochi", "682001"},
    {"33", "Chennai", "600001"},    {"34", "Puducherry", "605001"},  {"35", "Port Blair", "744101"},
    {"36", "Hyderabad", "500001"},  {"37", "Vijayawada", "520001"},  {"38", "Leh", "194101"},
}};

const Town* townOf(std::string_view code) {
  for (const Town& town : towns)
    if (code == town.code) return &town;
  return nullptr;
}

// Made-up people, numbers and ids of the sample shop.
constexpr const char* shopAddress = "Shop 4, Station Road";
constexpr const char* shopPhone = "+919820011223";
constexpr const char* shopPan = "AAPFS4821K";
constexpr const char* shopUpi = "sampleshop@okbank";
constexpr const char* hotelPan = "AAKFH3312M";
constexpr const char* storePan = "ABCPP7745Q";
constexpr const char* supplierPan = "AADFW5190R";
constexpr const char* electricityNote = "Electricity bill, consumer no. 170012345";

// Two characters of state code, ten of PAN and "1Z" make the 14 that the check digit is worked out
// from; the digit itself is the 15th.
std::string sampleGstin(const std::string& stateCode, const char* pan) {
  const std::string first = stateCode + pan + "1Z";
  return first + domain::tax::Gstin::checkDigit(first);
}

// The purchase price: the sale price without tax, less a fifth.
std::int64_t purchasePrice(const CatalogueItem& item) {
  // Both divisions round down. Rice at 12000 with 500 basis points is 11428 without tax, and four
  // fifths of that is 9142.
  return (item.salePricePaise * 10000 / (10000 + item.rateBp)) * 80 / 100;
}

class Filler {
public:
  // The clock is read once, so every date counts from the same moment even if midnight passes
  // while the data is being written.
  Filler(BillingRepository& repository, local::AppDatabase& database, const core::Clock& now)
      : repository_(repository), database_(database), random_(DemoData::seed), start_(now()) {}

  void fill();

private:
  std::string day(int daysBefore) const {
    return core::BusinessDate::of(start_ - std::chrono::hours(24) * daysBefore);
  }

  // Needs items() to have run, as the id comes from itemIds_ at the same position; before that,
  // at() throws. The line carries the sale price with tax included, which purchase() then
  // replaces.
  BillLine line(int position, std::int64_t qtyMilli) const {
    const CatalogueItem& item = catalogue.at(static_cast<std::size_t>(position));
    BillLine line;
    line.itemId = itemIds_.at(static_cast<std::size_t>(position));
    line.name = item.name;
    line.unit = item.unit;
    line.hsnSac = item.hsn;
    line.qtyMilli = qtyMilli;
    line.unitPricePaise = item.salePricePaise;
    line.priceIncludesTax = true;
    line.taxRateBp = item.rateBp;
    line.unitSizeMilli = 1000;
    return line;
  }

  // m different positions in the order first drawn, each with a drawn quantity.
  std::vector<BillLine> basket(int size) {
    // A position already drawn is drawn again, so size must not exceed the catalogue's 14 or the
    // loop would never end; callers ask for 1 to 5.
    std::vector<int> positions;
    while (static_cast<int>(positions.size()) < size) {
      const int position = random_.below(static_cast<int>(catalogue.size()));
      if (std::find(positions.begin(), positions.end(), position) == positions.end()) positions.push_back(position);
    }
    std::vector<BillLine> lines;
    for (const int position : positions) {
      const bool byWeight = std::string_view(catalogue.at(static_cast<std::size_t>(position)).unit) == "kg";
      // Goods sold by the kilogram get 500 to 3000 in steps of 500, that is half a kilo to three
      // kilos. Everything else gets one to four whole units.
      const std::int64_t qty = byWeight ? (random_.below(6) + 1) * 500 : (random_.below(4) + 1) * 1000;
      lines.push_back(line(position, qty));
    }
    return lines;
  }

  // Returns the new bill's id, which sales() keeps for the bill to be cancelled. Purchases pass
  // through here too; the request's type tells them apart.
  std::string sale(std::vector<BillLine> lines, BillRequest request) {
    return repository_.documents().createBill(lines, request);
  }

  void profile();
  void items();
  void parties();
  void purchase();
  void sales();
  void money();
  void staff();
  void expenses();

  BillingRepository& repository_;
  local::AppDatabase& database_;
  DemoRandom random_;
  core::Moment start_;
  // State codes of the shop, of a customer elsewhere and of the supplier. fill() keeps the three
  // different, so the sample has trade within the state and across states.
  std::string s1_, s2_, s3_;
  // Runs parallel to catalogue: the id at a position belongs to the item at that position.
  std::vector<std::string> itemIds_;
  std::string partyA_, partyB_, partyC_, partyD_, partyE_, partyF_;
  std::string cancelledBill_;
  std::vector<std::string> staffIds_;
};

void Filler::fill() {
  const auto business = sql::selectRows<local::BusinessData>(database_.connection(), "LIMIT 1");
  const std::string own = business.empty() ? std::string() : business.front().stateCode.value_or("");
  // A missing or unknown state code becomes "27", so profile() and parties() can rely on finding
  // the town. The other two codes step aside when taken: a shop in "27" gets "24" and "29", and
  // one in "29" gets "27" and "33".
  s1_ = townOf(own) != nullptr ? own : "27";
  s2_ = s1_ == "27" ? "24" : "27";
  s3_ = (s1_ == "29" || s2_ == "29") ? "33" : "29";

  profile();
  items();
  parties();
  purchase();
  sales();
  money();
  staff();
  expenses();
}

void Filler::profile() {
  const Town& town = *townOf(s1_);
  repository_.settings().updateBusiness(Json{{"address", std::string(shopAddress) + ", " + town.city},
                                  {"pincode", town.pincode},
                                  {"phone", shopPhone},
                                  {"state_code", s1_},
                                  {"gstin", sampleGstin(s1_, shopPan)},
                                  {"gst_mode", "regular"},
                                  {"upi_id", shopUpi}});
}

void Filler::items() {
  // Keyed by rate, so if two rows share a rate the one with the higher rowid wins. An item whose
  // rate has no row is added without a tax rate id.
  std::map<std::int64_t, std::string> rateIds;
  for (const local::TaxRate& rate :
       sql::selectRows<local::TaxRate>(database_.connection(), "WHERE supply_kind IS NULL ORDER BY rowid"))
    rateIds[rate.rateBp] = rate.id;

  // Purchase prices are sent only when the repository allows purchases; otherwise the items are
  // added without them.
  const bool costs = repository_.can("purchases");
  for (const CatalogueItem& item : catalogue) {
    repositories::NewItem entry;
    entry.name = item.name;
    entry.unit = item.unit;
    entry.salePricePaise = item.salePricePaise;
    if (const auto found = rateIds.find(item.rateBp); found != rateIds.end()) entry.taxRateId = found->second;
    entry.trackStock = item.tracked;
    entry.hsnSac = item.hsn;
    entry.openingStockMilli = item.openingMilli;
    entry.priceIncludesTax = true;
    if (costs) {
      entry.extra["purchase_price_paise"] = purchasePrice(item);
      // purchasePrice() has already taken the tax out, unlike the sale price above, so the two
      // flags differ.
      entry.extra["purchase_price_includes_tax"] = false;
    }
    itemIds_.push_back(repository_.items().addItem(entry));
  }
}

void Filler::parties() {
  const Town& home = *townOf(s1_);
  const Town& other = *townOf(s2_);
  const Town& supplier = *townOf(s3_);
  partyA_ = repository_.parties().addParty("Shree Ganesh Traders", "+919822000101",
                                 {.openingDate = day(15), .openingYouGetPaise = 150000, .stateCode = s1_});
  partyB_ = repository_.parties().addParty("Ramesh Kulkarni", "+919822000102");
  partyC_ = repository_.parties().addParty("Sunita Deshmukh", "+919822000103", {.stateCode = s1_});
  partyD_ = repository_.parties().addParty("Hotel Sai Palace", "+919822000104",
                                 {.address = std::string("MG Road, ") + home.city,
                                  .gstin = sampleGstin(s1_, hotelPan),
                                  .pincode = std::string(home.pincode),
                                  .stateCode = s1_});
  partyE_ = repository_.parties().addParty("Patel Provision Store", "+919822000105",
                                 {.address = std::string(other.city),
                                  .gstin = sampleGstin(s2_, storePan),
                                  .pincode = std::string(other.pincode),
                                  .stateCode = s2_});
  // The opening balance is negative because the shop owes this supplier ₹5,000; the first
  // customer's positive 150000 is ₹1,500 owed to the shop.
  partyF_ = repository_.parties().addParty(std::string(supplier.city) + " Wholesale (supplier)", "+919822000106",
                                 {.gstin = sampleGstin(s3_, supplierPan),
                                  .openingDate = day(15),
                                  .openingYouGetPaise = -500000,
                                  .stateCode = s3_});

  if (repository_.can("items")) {
    std::vector<repositories::PartyPrice> prices;
    // These are the three items that the same customer buys in sales(), at 5% off: rice goes from
    // 12000 to 11400.
    for (const int position : {0, 3, 4})
      prices.push_back({.partyId = partyD_,
                        .itemId = itemIds_.at(static_cast<std::size_t>(position)),
                        .pricePaise = catalogue.at(static_cast<std::size_t>(position)).salePricePaise * 95 / 100,
                        .includesTax = true});
    repository_.parties().setPartyPrices(prices);
  }
}

void Filler::purchase() {
  std::vector<BillLine> lines;
  for (std::size_t position = 0; position < catalogue.size(); ++position) {
    const CatalogueItem& item = catalogue.at(position);
    // Every item is bought once, 25 kg of loose goods or 24 units of the others.
    BillLine bought = line(static_cast<int>(position), std::string_view(item.unit) == "kg" ? 25000 : 24000);
    bought.unitPricePaise = purchasePrice(item);
    // Changed together with the price: the cost has no tax in it, and with the flag left on, tax
    // would be taken out a second time.
    bought.priceIncludesTax = false;
    lines.push_back(std::move(bought));
  }
  BillRequest request;
  request.type = "purchase";
  request.partyId = partyF_;
  request.supplierBillNumber = "BW/2291";
  request.supplierBillDate = day(13);
  request.date = day(13);
  sale(std::move(lines), request);
}

void Filler::sales() {
  // Runs from the oldest day to today, so bills are created in date order.
  for (int i = 14; i >= 0; --i) {
    BillRequest onDay;
    onDay.date = day(i);

    // Two to four walk-in sales: each draw decides whether one more comes.
    for (int made = 0; made < random_.below(3) + 2; ++made) {
      // The loop's condition draws afresh each round. After none or one sale it goes on, after two
      // it goes on in two cases of three, after three in one of three, and after four it stops.
      std::vector<BillLine> lines = basket(random_.below(4) + 1);
      BillRequest walkIn = onDay;
      walkIn.receivedMode = random_.below(2) == 1 ? "upi" : "cash";
      sale(std::move(lines), walkIn);
    }
    // Shared by the day's credit bills, each of which sets its own party first. No receipt is
    // entered on it, so these bills stay owed until money() records payments.
    BillRequest credit = onDay;
    if (i % 2 == 0) {
      credit.partyId = partyA_;
      sale(basket(random_.below(3) + 3), credit);
    }
    if (i % 3 == 0) {
      credit.partyId = partyB_;
      sale(basket(2), credit);
    }
    if (i % 4 == 1) {
      std::vector<BillLine> lines = basket(2);
      BillRequest paid = onDay;
      paid.partyId = partyC_;
      // The total comes from a preview of the very lines that are then sold, so the receipt
      // matches the bill to the paisa. For that the basket is drawn once and kept, not drawn
      // twice.
      paid.receivedNowPaise = repository_.documents().preview(partyC_, lines).totalPaise;
      paid.receivedMode = "upi";
      sale(std::move(lines), paid);
    }
    if (i % 5 == 2) {
      credit.partyId = partyD_;
      sale({line(0, 10000), line(4, 5000), line(3, 5000)}, credit);
    }
    if (i == 9) {
      credit.partyId = partyE_;
      // This id must be set before money() runs, which cancels the bill for a wrong quantity.
      // Three days later the same customer gets 96 of the item instead of 48.
      cancelledBill_ = sale({line(7, 48000)}, credit);
    }
    if (i == 6) {
      credit.partyId = partyE_;
      sale({line(7, 96000), line(12, 48000)}, credit);
    }
  }
}

void Filler::money() {
  repository_.money().receivePayment(200000, day(5), "upi", partyA_, {.reference = "UPI 4512"});
  repository_.money().receivePayment(150000, day(2), "bank", partyD_, {.reference = "NEFT 77812"});
  repository_.money().receivePayment(30000, day(1), "cash", partyB_);
  repository_.money().payOut(200000, "bank", partyF_, std::string("NEFT 66120"));
  repository_.documents().cancelBill(cancelledBill_, "Wrong quantity");
}

void Filler::staff() {
  // The rate follows the pay type: 1500000 paise is ₹15,000 a month, while 50000 for the daily
  // worker further down is ₹500 a day.
  staffIds_.push_back(repository_.staff().saveStaff(Json{{"name", "Anil Pawar"}, {"phone", "+919833000201"},
                                                 {"pay_type", "monthly"}, {"rate_paise", 1500000},
                                                 {"joined_on", day(400)}, {"weekly_off", 7}}));
  staffIds_.push_back(repository_.staff().saveStaff(Json{{"name", "Meena Shinde"}, {"phone", "+919833000202"},
                                                 {"pay_type", "monthly"}, {"rate_paise", 1200000},
                                                 {"joined_on", day(200)}, {"weekly_off", 7}}));
  staffIds_.push_back(repository_.staff().saveStaff(Json{{"name", "Raju"}, {"pay_type", "daily"}, {"rate_paise", 50000},
                                                 {"joined_on", day(60)}, {"weekly_off", 7}}));

  // Stops at yesterday, so today's attendance is left open. Of fourteen dates in a row two are
  // Sundays, which leaves twelve marked days for each person.
  for (int n = 14; n >= 1; --n) {
    const std::string date = day(n);
    const std::chrono::weekday weekday{std::chrono::sys_days(core::DateText::parse(date))};
    if (weekday == std::chrono::Sunday) continue;
    for (const std::string& staffId : staffIds_) {
      static constexpr std::array<const char*, 3> unusual{"absent", "half_day", "leave"};
      const int draw = random_.below(20);
      repositories::DayMarks marks;
      // The draw doubles as the index: 0, 1 and 2 of 20 pick one of the unusual marks and the
      // other 17 mean present, so about 85% of marks are present. Only those take a second draw,
      // for the arrival time.
      if (draw < static_cast<int>(unusual.size())) {
        marks.status = unusual.at(static_cast<std::size_t>(draw));
      } else {
        marks.status = "present";
        const int minute = random_.below(30);
        // Minutes below ten get a leading zero: 7 gives "09:07". The range is 09:00 to 09:29.
        marks.inTime = std::string("09:") + (minute < 10 ? "0" : "") + std::to_string(minute);
      }
      repository_.staff().markDay(staffId, date, marks);
    }
  }
  repository_.staff().giveAdvance(300000, "cash", staffIds_.front());
}

void Filler::expenses() {
  repository_.money().addExpense(1800000, "rent", day(14), "bank", std::nullopt, std::string("Shop rent"));
  repository_.money().addExpense(264000, "electricity", day(10), "upi", std::nullopt, std::string(electricityNote));
  repository_.money().addExpense(59900, "phone_internet", day(8), "upi");
  repository_.money().addExpense(45000, "transport", day(6), "cash", std::nullopt, std::string("Tempo from market"));
  // Every second day from 14 back to 0 makes eight entries, of 3000 to 5500 paise in steps of 500.
  for (int n = 14; n >= 0; n -= 2)
    repository_.money().addExpense(random_.below(6) * 500 + 3000, "tea_snacks", day(n), "cash");
}

}  // namespace

// This is SplitMix64: the state moves on by a fixed odd step and the result is a scrambled copy of
// it. The arithmetic relies on unsigned 64-bit wraparound, so the same seed gives the same
// sequence on every platform.
std::uint64_t DemoRandom::next() {
  state_ += 0x9e3779b97f4a7c15ULL;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

int DemoRandom::below(int bound) {
  // bound must be above zero, as it is used as a divisor; results run from 0 to bound - 1. For 14
  // the remainder of UINT64_MAX is 1, so the two highest values are redrawn, and a redraw uses up
  // one more step of the sequence.
  const auto range = static_cast<std::uint64_t>(bound);
  // Drop the top values that would make some results one more likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
  std::uint64_t value = next();
  while (value >= limit) value = next();
  return static_cast<int>(value % range);
}

void DemoData::addTo(repositories::BillingRepository& repository, local::AppDatabase& database,
                     const core::Clock& now) {
  // Only bills are looked for, and before anything is written, so a refused shop stays as it was.
  // Items or parties already entered do not stop the filling.
  sql::Statement any(database.connection(), "SELECT EXISTS (SELECT 1 FROM invoices)");
  if (any.step() && any.integer(0) != 0) throw DemoDataRefused();
  Filler(repository, database, now).fill();
}

}  // namespace tamvio::data::demo

// The log's sentences: every verb, every entity's parts and the kinds of
// bill, with the names the books know; and the entry read from the
// server's JSON.
#include "features/files/activity_text.h"
#include "features/files/activity_log.h"

#include <gtest/gtest.h>

#include "../english_texts.h"

namespace tamvio::features::reports {
namespace {

using Json = nlohmann::ordered_json;
using testing::english;

// Builds log entries and a small set of known names by hand, then compares whole English
// sentences, so a change in order, separator, money format or wording fails a test. names() and
// entry() make the inputs, activityText turns one entry into one line, and activityView arranges a
// list of entries with its menus and states. Between them, one test reads an entry from the
// server's JSON and asks it for its time. The tests share no state: both helpers build new objects
// at each call.
ActivityLookups names() {
  ActivityLookups l;
  l.parties = {{"p1", "Ravi Traders"}};
  l.items = {{"i1", "Soap"}};
  l.staff = {{"s1", "Meena"}};
  l.series = {{"se1", "INV"}};
  l.bills = {{"b1", "INV-0042"}, {"b2", "CRN-0003"}};
  return l;
}

// The default id "x" is in none of the lookups, so a sentence made with it takes its names from
// the details or from ids inside them. The default empty before object means that no old values
// are known, which matters for updates, where an old value adds an arrow.
ActivityEntry entry(std::string entity, std::string op, Json details, std::string id = "x", Json before = Json::object()) {
  ActivityEntry e;
  e.entity = std::move(entity);
  e.opType = std::move(op);
  e.entityId = std::move(id);
  e.details = std::move(details);
  e.before = std::move(before);
  return e;
}

TEST(ActivityText, EachEntityAndVerbReadsAsOneLine) {
  struct Case {
    // Printed when a case fails, as the sentence alone would not say which rule broke.
    const char* label;
    // The member shares its name with the helper above but hides it only inside the struct, so the
    // table below can still call entry().
    ActivityEntry entry;
    const char* line;
  };
  // Parts with nothing to say are left out together with their separator. Paise are divided by 100
  // and grouped, so 118000 reads ₹1,180.00; thousandths lose their trailing zeros and keep a sign,
  // so -2500 reads -2.5, 1000 reads +1 and 0 stays unsigned. Bill numbers are padded to four
  // digits: series se1 with number 7 gives INV-0007, while an unknown series puts "?" in place of
  // the prefix. An unknown entity or verb is shown as its raw word.
  const Case cases[] = {
      {"walk-in sale finalized", entry("invoice", "finalize", {{"total_paise", 118000}}, "b1"),
       "Made · Sale bill · INV-0042 · Walk-in customer · ₹1,180.00"},
      {"bill made with a party, kind from details",
       entry("invoice", "create", {{"type", "purchase"}, {"party_id", "p1"}, {"total_paise", 5000}}, "b9"),
       "Made · Supplier bill · Ravi Traders · ₹50.00"},
      {"number from series and number", entry("invoice", "upsert", {{"series_id", "se1"}, {"number", 7}}, "b9"),
       "Made · Sale bill · INV-0007"},
      {"series unknown", entry("invoice", "update", {{"series_id", "gone"}, {"number", 12}}, "b9"),
       "Changed · Sale bill · ?-0012"},
      {"kind from the bill's number", entry("invoice", "cancel", {{"cancel_reason", "Wrong party"}}, "b2"),
       "Cancelled · Sale bill · CRN-0003 · Wrong party"},
      {"no number without series", entry("invoice", "delete", Json::object(), "b9"), "Removed · Sale bill"},
      {"payment in", entry("payment", "create", {{"party_id", "p1"}, {"amount_paise", 20000}}),
       "Added · Money in · Ravi Traders · ₹200.00"},
      {"payment out cancelled stays out", entry("payment", "cancel", {{"direction", "out"}, {"amount_paise", 100}}),
       "Cancelled · Money out · ₹1.00"},
      {"payment in cancelled", entry("payment", "cancel", {{"direction", "in"}}), "Cancelled · Payment"},
      {"item added", entry("item", "create", {{"name", "Oil"}, {"sale_price_paise", 15000}}),
       "Added · Product · Oil · ₹150.00"},
      {"item price", entry("item_price", "create", {{"item_id", "i1"}, {"sale_price_paise", 4500}}),
       "Added · Price · Soap · ₹45.00"},
      {"party removed, name from the books", entry("party", "delete", Json::object(), "p1"),
       "Removed · Customer / supplier · Ravi Traders"},
      {"stock taken off", entry("stock_adjustment", "create", {{"item_id", "i1"}, {"qty_delta_milli", -2500}}),
       "Added · Adjust stock · Soap · -2.5"},
      {"stock added with a note",
       entry("stock_adjustment", "create", {{"item_id", "i1"}, {"qty_delta_milli", 1000}, {"note", "Found"}}),
       "Added · Adjust stock · Soap · +1 · Found"},
      {"stock of zero", entry("stock_adjustment", "create", {{"item_id", "i1"}, {"qty_delta_milli", 0}}),
       "Added · Adjust stock · Soap · 0"},
      {"batch", entry("batch", "create", {{"item_id", "i1"}, {"number", "B12"}}), "Added · Batch · Soap · B12"},
      {"expense", entry("expense", "create", {{"amount_paise", 99900}, {"category", "Rent"}}),
       "Added · Expense · ₹999.00 · Rent"},
      {"staff from the books", entry("staff", "update", Json::object(), "s1"), "Changed · Staff member · Meena"},
      {"attendance", entry("attendance", "upsert", {{"staff_id", "s1"}, {"date", "2026-04-15"}, {"status", "present"}}),
       "Added · Attendance · Meena · 2026-04-15 · present"},
      {"salary", entry("staff_payment", "create", {{"staff_id", "s1"}, {"amount_paise", 500000}}),
       "Added · Salary or advance · Meena · ₹5,000.00"},
      {"money moved", entry("money_movement", "create", {{"amount_paise", 100}}), "Added · Money moved · ₹1.00"},
      {"money account", entry("money_account", "create", {{"name", "HDFC"}}), "Added · Money account · HDFC"},
      {"shop settings", entry("business", "update", {{"name", "Asha"}}), "Changed · Shop settings"},
      {"tax rate", entry("tax_rate", "create", {{"label", "GST@18%"}}), "Added · GST rate · GST@18%"},
      {"series", entry("invoice_series", "create", {{"prefix", "INV"}}), "Added · Bill series · INV"},
      {"repeat bill", entry("repeat_bill", "create", {{"party_id", "p1"}}), "Added · Repeat bill · Ravi Traders"},
      {"unknown entity", entry("godown", "create", Json::object()), "Added · godown"},
      {"unknown verb", entry("item", "restore", Json::object(), "i1"), "restore · Product · Soap"},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after a failure, so one run shows each
  // sentence that changed.
  for (const Case& c : cases) {
    EXPECT_EQ(activityText(english(), c.entry, names()), c.line) << c.label;
  }
}

TEST(ActivityText, KindsOfBill) {
  // Pairs of the stored type and the words shown for it. The last row holds the fallback: a type
  // outside the known ones reads as a sale bill and does not fail.
  const std::pair<const char*, const char*> kinds[] = {
      {"purchase", "Supplier bill"},         {"quotation", "Price quote"},       {"delivery_challan", "Delivery slip"},
      {"purchase_order", "Supplier order"},  {"proforma", "Advance bill"},       {"sale_order", "Sale order"},
      {"credit_note", "Customer return"},    {"debit_note", "Return to supplier"}, {"sale", "Sale bill"},
      {"anything", "Sale bill"},
  };
  for (const auto& [type, name] : kinds) {
    // Empty lookups and details without party, number or total leave just the verb and the kind,
    // so the whole line can be compared. The std::string is needed because two character pointers
    // cannot be added.
    EXPECT_EQ(activityText(english(), entry("invoice", "delete", {{"type", type}}), {}),
              std::string("Removed · ") + name)
        << type;
  }
}

TEST(ActivityText, UpdatesListTheLabelledChangesAndCountTheRest) {
  // Four fields change and two of them have labels. The price is in before, so it shows old → new;
  // the name is not, so it shows the new value alone. The unit and the brand are only counted,
  // giving "2 more fields". Json is the ordered kind, which keeps the price ahead of the name as
  // written here.
  const auto changed = entry("item", "update",
                             {{"sale_price_paise", 4500}, {"stock_unit", "pcs"}, {"name", "Soap Bar"}, {"brand", "X"}},
                             "i1", {{"sale_price_paise", 4000}});
  // The headline takes the new name from the details, "Soap Bar", ahead of the "Soap" that the
  // lookups hold for i1.
  EXPECT_EQ(activityText(english(), changed, names()),
            "Changed · Product · Soap Bar · Sale price: ₹40.00 → ₹45.00 · Name: Soap Bar · 2 more fields");
  // With no name among the details, the headline falls back to the lookup for p1. One unlabelled
  // field, x, is left over, which checks the singular "1 more field".
  const auto party = entry("party", "update", {{"phone", "+919800000001"}, {"category", "VIP"}, {"x", 1}}, "p1",
                           {{"phone", "+919800000002"}});
  EXPECT_EQ(activityText(english(), party, names()),
            "Changed · Customer / supplier · Ravi Traders · Mobile: +919800000002 → +919800000001 · "
            "Category: VIP · 1 more field");
  // Where no changed field has a label, the count stands alone after the name, so the reader still
  // learns that something changed.
  const auto unlabelled = entry("item", "update", {{"hsn_sac", "3401"}, {"unit", "pcs"}}, "i1");
  EXPECT_EQ(activityText(english(), unlabelled, names()), "Changed · Product · Soap · 2 more fields");
  // A field set to null was cleared, which is still a change: the old 5000 paise shows as ₹50.00,
  // and nothing follows the arrow.
  const auto nullPrice = entry("item", "update", {{"mrp_paise", nullptr}}, "i1", {{"mrp_paise", 5000}});
  EXPECT_EQ(activityText(english(), nullPrice, names()), "Changed · Product · Soap · MRP: ₹50.00 → ");
}

TEST(ActivityEntry, ReadsTheServersObjectAndItsTime) {
  // Two values here are deliberately not of the usual kind: user_name is null and details is a
  // string. Reading must accept both, while before is a proper object and has to come through
  // unchanged.
  const auto e = ActivityEntry::fromJson(Json{{"seq", 7},
                                              {"hlc", "0001776234600000-0001-a"},
                                              {"received_at", "2026-04-15T06:31:00.000Z"},
                                              {"user_id", "u1"},
                                              {"user_name", nullptr},
                                              {"device_id", "d1"},
                                              {"series_code", "B"},
                                              {"entity", "party"},
                                              {"entity_id", "p1"},
                                              {"op_type", "create"},
                                              {"details", "not an object"},
                                              {"before", {{"name", "Old"}}}});
  EXPECT_EQ(e.seq, 7);
  EXPECT_EQ(e.userId, "u1");
  // A null name becomes an absent one, not an empty string.
  EXPECT_EQ(e.userName, std::nullopt);
  EXPECT_EQ(e.seriesCode, "B");
  // Details that are not an object are replaced by an empty one, so code that looks up keys in
  // them needs no check of its own.
  EXPECT_EQ(e.details, Json::object());
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(e.before, (Json{{"name", "Old"}}));
  using std::chrono::milliseconds;
  // The time comes from the digits before the first dash of hlc, read as milliseconds since 1970:
  // 0001776234600000 is 06:30:00 UTC. received_at is a minute later, so the two sources cannot be
  // mistaken for each other.
  EXPECT_EQ(e.when(), std::chrono::system_clock::time_point(milliseconds(1776234600000)));
  // Works on a copy in which just hlc changes, so the different result can come from nothing else.
  auto received = e;
  received.hlc = "x-0001-a";  // no milliseconds: the time the server received it
  EXPECT_EQ(received.when(), std::chrono::system_clock::time_point(milliseconds(1776234660000)));
  // An object lacking the other fields is refused with std::invalid_argument. The JSON library's
  // own exceptions do not derive from that type, so letting one of them escape would fail here.
  EXPECT_THROW(ActivityEntry::fromJson(Json{{"entity", "party"}}), std::invalid_argument);
}

}  // namespace
}  // namespace tamvio::features::reports

namespace tamvio::features::reports {
namespace {

// What the page shows of the log read so far: the menus offer everyone and
// the people and counters seen, a choice no longer offered shows as all,
// the counter menu only where two counters wrote, and the spinner, the
// failure, the empty line and "Show more" each in their state.
TEST(ActivityView, ShowsTheMenusAndTheStateOfTheReading) {
  const auto& texts = testing::english();
  ActivityEntry first = entry("product", "create", {{"name", "Soap"}}, "i1");
  first.userId = "u1";
  first.userName = "Asha";
  first.deviceId = "d1";
  first.seriesCode = "A";
  // The copy keeps user u1 and changes the counter, so the people menu must merge the two entries
  // into one person while the counter menu lists two.
  ActivityEntry second = first;
  second.deviceId = "d2";
  second.seriesCode = "B";
  const std::vector<ActivityEntry> entries{first, second};
  ActivityPeople seen;
  // The menus are filled from what was collected here, so this has to come before the view is
  // built.
  seen.add(entries);
  const ActivityLookups lookups = names();
  // A fixed text keeps the expected line independent of the machine's time zone and date format.
  const auto timeText = [](const ActivityEntry&) { return std::string("15/4/26, 9:30 am"); };

  // The two choices test opposite paths: person u9 is not among the people seen and falls back to
  // the empty key, while counter d2 was seen and stays chosen.
  const ActivityView shown = activityView(
      texts, {.entries = entries, .lookups = lookups, .seen = seen, .person = "u9", .device = "d2", .more = true,
              .timeText = timeText});
  EXPECT_EQ(shown.people, (std::vector<ActivityChoice>{{"", "Everyone"}, {"u1", "Asha"}}));
  EXPECT_EQ(shown.person, "");  // not offered: everyone
  EXPECT_EQ(shown.counters,
            (std::vector<ActivityChoice>{{"", "All counters"}, {"d1", "Counter A"}, {"d2", "Counter B"}}));
  EXPECT_EQ(shown.counter, "d2");
  EXPECT_TRUE(shown.counterShows);
  EXPECT_EQ(shown.dates, "All");
  // ASSERT stops the test here if the count is wrong, as the next checks index the second line.
  ASSERT_EQ(shown.lines.size(), 2u);
  EXPECT_EQ(shown.lines[1].key, "1");
  EXPECT_EQ(shown.lines[1].meta, "Asha \u00B7 Counter B \u00B7 15/4/26, 9:30 am");
  EXPECT_TRUE(shown.files);

  const std::vector<ActivityEntry> none;
  // No entries, and neither loading, failure nor more set: the plain state in which just the empty
  // line shows.
  const ActivitySoFar base{.entries = none, .lookups = lookups, .seen = seen};
  // Each row is a page state followed by the view expected from it. Loading hides both the empty
  // line and "Show more", even though more is set. With no entries but more to read, both of those
  // show. A failure hides the empty line, and being offline replaces the exception's own "down"
  // with the sentence about connecting.
  const struct {
    const char* what;
    ActivitySoFar page;
    // Filled by position from the rows below, so changing this order would silently swap the
    // expectations.
    bool loading, empty, more;
    std::optional<std::string> failure;
  } cases[] = {
      {"reading", {.entries = none, .lookups = lookups, .seen = seen, .loading = true, .more = true}, true, false,
       false, std::nullopt},
      {"nothing", base, false, true, false, std::nullopt},
      {"older ones", {.entries = none, .lookups = lookups, .seen = seen, .more = true}, false, true, true,
       std::nullopt},
      {"offline",
       {.entries = none,
        .lookups = lookups,
        .seen = seen,
        .failure = std::make_exception_ptr(std::runtime_error("down")),
        .offline = true},
       false, false, false, "This is read from the server: connect to the internet."},
  };
  for (const auto& c : cases) {
    const ActivityView view = activityView(texts, c.page);
    EXPECT_EQ(view.loading, c.loading) << c.what;
    EXPECT_EQ(view.empty, c.empty) << c.what;
    EXPECT_EQ(view.more, c.more) << c.what;
    EXPECT_EQ(view.failure, c.failure) << c.what;
    // None of these pages has entries, so files stays off in each, against the filled page above,
    // where it is on.
    EXPECT_FALSE(view.files) << c.what;
  }
}

}  // namespace
}  // namespace tamvio::features::reports

// What each control of a report screen shows and allows for a few reports,
// their choices and the lists they offer, and what an action on a control
// changes in the choices.
#include <gtest/gtest.h>

#include <memory>

#include "features/reportscreen/report_control_state.h"
#include "l10n/app_localizations.h"
#include "l10n/areas/reportscreen.h"

namespace tamvio::features::reportscreen {
namespace {

// Checks a report screen's controls without drawing any of them. The first test turns the control
// list that reportControls builds into plain text through shown and compares it whole, so one
// expected string pins order, labels, state and menu entries. The second test runs the loop a
// screen would run: build the controls for the current choices, pick one by key, pass it with a
// value to chosen, and look at the choices that come back. Those results are fed into
// reportControls again where a later step depends on an earlier one. Both tests read their English
// labels from the fixture.
const char* rowName(ControlRow row) {
  switch (row) {
    case ControlRow::period: return "period";
    case ControlRow::sale: return "sale";
    case ControlRow::stock: return "stock";
    case ControlRow::choices: return "choices";
    case ControlRow::party: return "party";
    case ControlRow::field: return "field";
  }
  return "?";
}

// One line per control: its row, key and text, then what is chosen, ticked,
// off or hidden, and its entries ("(…)" the unfiltered one).
std::string shown(const std::vector<ReportControlState>& controls) {
  // Parts are written only when they differ from the plain state, so an enabled, visible control
  // that is off, with no text, prints just its row and key, as "period period-month-back" does.
  std::string out;
  for (const ReportControlState& control : controls) {
    out += std::string(rowName(control.row)) + " " + control.key;
    if (!control.text.empty()) out += " \"" + control.text + "\"";
    // Tests whether a value is present, not whether it is empty: a current value of "" would still
    // print " =", which keeps it apart from no current value at all.
    if (control.current) out += " =" + *control.current;
    if (control.on) out += " on";
    if (!control.enabled) out += " disabled";
    if (!control.visible) out += " hidden";
    // A control with neither an unfiltered entry nor choices gets no braces, so a plain chip and a
    // menu read differently in the expected text.
    if (control.unfiltered || !control.choices.empty()) {
      out += " {";
      // Starting from the unfiltered entry lets the loop below decide on the separator by itself:
      // "(All salesmen)" is followed by " m-1:Ravi", while a menu without such an entry starts
      // straight with "yesterday:Yesterday".
      std::string entries = control.unfiltered ? "(" + *control.unfiltered + ")" : "";
      for (const ChoiceEntry& entry : control.choices) {
        entries += (entries.empty() ? "" : " ") + entry.value + ":" + entry.label;
      }
      out += entries;
      out += "}";
    }
    out += "\n";
  }
  return out;
}

// GoogleTest builds a new fixture for each test, so the two tests share no state. The expected
// strings are the English texts, so a changed wording there has to be changed here too.
class ReportControlStateTest : public ::testing::Test {
protected:
  // Owns the localizations that t() reads through on every call, so it has to live as long as any
  // text reference taken from t().
  std::unique_ptr<l10n::AppLocalizations> texts = l10n::localizationsFor("en");
  const l10n::ReportscreenTexts& t() const { return l10n::ReportscreenTexts::of(*texts); }
};

TEST_F(ReportControlStateTest, EachReportShowsItsControlsAsItsChoicesAndListsSay) {
  // The shapes differ in the one trait each case is about. Those that name no period get the from
  // and to dates with presets, as the item-sales and party-history cases show.
  ReportShape sales{.key = "sales", .saleFilters = true};
  ReportShape gstSales{.key = "gst-sales", .saleFilters = true};
  ReportShape stock{.key = "stock", .period = PeriodShape::asOn, .stockFilters = true};
  ReportShape month{.key = "staff-month", .period = PeriodShape::month};
  ReportShape items{.key = "item-sales",
                    .categoryBrandChoices = true,
                    .ticks = {{"gst", "With GST"}, {"purchases", "Purchases", true}},
                    .sortChoices = {{"name", "Name"}, {"qty", "Quantity"}}};
  ReportShape history{.key = "party-history", .needsParty = true};

  // Two counters and one salesman are enough for their choosers to appear, while the single mode
  // "cash" brings up no mode chooser in the expected text.
  repo::SaleFilterChoices choices;
  choices.counters = {{"A", {"s-a"}}, {"B", {"s-b"}}};
  choices.salesmen = {{"m-1", "Ravi"}};
  choices.modes = {"cash"};
  // Only the counter is set, without its series. That is enough to mark the chooser as "=B on" and
  // to bring up the clear button.
  repo::SaleFilter counterB;
  counterB.counter = "B";

  ControlData loaded;
  loaded.today = "2026-12-17";
  loaded.saleChoices = choices;
  // Matches counter B, which is why that entry alone is labelled "(this device)" in the expected
  // menu.
  loaded.seriesCode = "B";
  ControlData stockLists;
  stockLists.today = "2026-12-17";
  // The same two firms feed both the firm chooser and the place chooser. The latter goes on with
  // the main godown, whose value is the empty string (":Main Godown"), and then the named godown
  // g-1.
  stockLists.sight.places = {{"firm1:f-1", "Main"}, {"firm:f-2", "Annexe"}};
  stockLists.godowns = {{"g-1", "Back room"}};
  stockLists.godownsLoaded = true;
  stockLists.categories = {"Tea"};
  // Leaves today and the sale choices unset. The gst-sales case uses this to stand for choices not
  // read yet, and the history case uses it for its parties.
  ControlData partyLists;
  partyLists.parties = {{{.id = "p-1", .name = "Asha"}, 0}, {{.id = "p-2", .name = "Bina"}, 0}};

  // def and data are references to the locals above, so those have to outlive the table. The
  // choices are held by value because each case writes its own inline.
  struct Case {
    const char* label;
    const ReportShape& def;
    bool embedded;
    ControlChoices now;
    const ControlData& data;
    std::string expected;
  };
  // Expected texts list the controls in the order reportControls returns them. With today at
  // 2026-12-17, December 2027 is the last month that can be picked, so its forward step is
  // disabled. In the item-sales case the "purchases" tick is left out without the reports right,
  // the unknown sort "gone" falls back to the first entry "name", and the unset range leaves "From
  // " and "To " without a date. A report that is not embedded gets all presets as chips, with no
  // date, refresh or download controls.
  const Case cases[] = {
      {"an embedded sales report: dates, presets, the menus, the choosers the counts allow and clear",
       sales, true, {.preset = Preset::week, .range = {"2026-12-14", "2026-12-17"}, .saleFilter = counterB}, loaded,
       "period period-from \"From 14/12/2026\"\n"
       "period period-to \"To 17/12/2026\"\n"
       "period period-all \"Everything\"\n"
       "period period-today \"Today\"\n"
       "period period-week \"This week\" on\n"
       "period period-month \"This month\"\n"
       "period period-lastMonth \"Last month\"\n"
       "period period-more \"More\" {yesterday:Yesterday quarter:This quarter lastQuarter:Last quarter year:Financial year}\n"
       "period report-refresh \"Refresh\"\n"
       "period report-download \"Download\" {share-csv:Share CSV (Excel) share-pdf:Share PDF report-print:Print}\n"
       "sale sales-filter-counter =B on {(All counters) A:Counter A B:Counter B (this device)}\n"
       "sale sales-filter-salesman {(All salesmen) m-1:Ravi}\n"
       "sale sales-filter-kind {(Bills and returns) bills:Bills only returns:Returns only}\n"
       "sale sales-filter-clear \"Clear filters\"\n"},
      {"before the choices are read only the hidden clear button follows the period", gstSales, false,
       {.preset = Preset::lastQuarter, .range = {"2026-07-01", "2026-09-30"}}, partyLists,
       "period period-today \"Today\"\n"
       "period period-yesterday \"Yesterday\"\n"
       "period period-week \"This week\"\n"
       "period period-month \"This month\"\n"
       "period period-lastMonth \"Last month\"\n"
       "period period-quarter \"This quarter\"\n"
       "period period-lastQuarter \"Last quarter\" on\n"
       "period period-year \"Financial year\"\n"
       "period period-custom \"Choose dates\"\n"
       "period sales-filter-clear \"Clear filters\" hidden\n"},
      {"a stock report as on a day with firms, a godown and a chosen category", stock, true,
       {.range = {"2026-12-17", "2026-12-17"}, .lowOnly = true, .category = "Tea", .place = "g-1"}, stockLists,
       "period period-as-on \"As on 17/12/2026\" on\n"
       "period report-refresh \"Refresh\"\n"
       "period report-download \"Download\" {share-csv:Share CSV (Excel) share-pdf:Share PDF report-print:Print}\n"
       "stock running-low-only \"Running Low only\" on\n"
       "stock report-firm {(All firms) firm1:f-1:Main firm:f-2:Annexe}\n"
       "stock report-place =g-1 on {(All places) firm1:f-1:Main firm:f-2:Annexe :Main Godown g-1:Back room}\n"
       "stock report-category-all \"All\"\n"
       "stock report-category-Tea \"Tea\" on\n"},
      {"a month report cannot step past the last pickable month", month, true,
       {.range = {"2027-12-01", "2027-12-31"}}, loaded,
       "period period-month-back\n"
       "period period-month \"December 2027\"\n"
       "period period-month-forward disabled\n"
       "period report-refresh \"Refresh\"\n"
       "period report-download \"Download\" {share-csv:Share CSV (Excel) share-pdf:Share PDF report-print:Print}\n"},
      {"ticks without the reports right and an unknown sort showing the first", items, true,
       {.preset = Preset::custom, .ticks = {"gst"}, .sort = "gone"}, loaded,
       "period period-from \"From \"\n"
       "period period-to \"To \"\n"
       "period period-all \"Everything\"\n"
       "period period-today \"Today\"\n"
       "period period-week \"This week\"\n"
       "period period-month \"This month\"\n"
       "period period-lastMonth \"Last month\"\n"
       "period period-more \"More\" {yesterday:Yesterday quarter:This quarter lastQuarter:Last quarter year:Financial year}\n"
       "period report-refresh \"Refresh\"\n"
       "period report-download \"Download\" {share-csv:Share CSV (Excel) share-pdf:Share PDF report-print:Print}\n"
       "choices report-tick-gst \"With GST\" on\n"
       "choices report-sort \"Sort by: \" =name {name:Name qty:Quantity}\n"},
      {"the chosen party's name in its field, every party suggested", history, true, {.partyId = "p-2"}, partyLists,
       "period period-from \"From \"\n"
       "period period-to \"To \"\n"
       "period period-all \"Everything\"\n"
       "period period-today \"Today\"\n"
       "period period-week \"This week\"\n"
       "period period-month \"This month\" on\n"
       "period period-lastMonth \"Last month\"\n"
       "period period-more \"More\" {yesterday:Yesterday quarter:This quarter lastQuarter:Last quarter year:Financial year}\n"
       "period report-refresh \"Refresh\"\n"
       "period report-download \"Download\" {share-csv:Share CSV (Excel) share-pdf:Share PDF report-print:Print}\n"
       "party history-party \"Bina\" =p-2 {p-1:Asha p-2:Bina}\n"},
  };
  for (const Case& c : cases) {
    // Comparing the whole string makes a missing, extra or reordered control fail, not only a
    // wrong one. The label tells which case it was.
    EXPECT_EQ(shown(reportControls(c.def, c.embedded, c.now, c.data, t())), c.expected) << c.label;
  }
}

TEST_F(ReportControlStateTest, AnActionChangesOnlyWhatItsControlSets) {
  repo::SaleFilterChoices choices;
  // Counter B has two series here, so the test can tell a choice that takes over all of them from
  // one that takes only the first.
  choices.counters = {{"A", {"s-a"}}, {"B", {"s-b1", "s-b2"}}};
  ControlData data;
  data.today = "2026-12-17";
  data.saleChoices = choices;
  ReportShape items{.key = "item-sales", .saleFilters = true, .ticks = {{"gst", "With GST"}, {"unsold", "Unsold"}}};
  ReportShape stock{.key = "stock", .period = PeriodShape::asOn, .stockFilters = true};
  // Copied after the sale choices are set, so it differs from data only in having a category,
  // which gives the stock report its category chips.
  ControlData lists = data;
  lists.categories = {"Tea"};

  // Rebuilds the controls from the choices passed in, so a control reflects the step before it
  // rather than the start. It returns a copy because the list dies with the call. A missing key is
  // recorded as a failure and the test goes on with an empty control, so later failures may only
  // follow from that one.
  const auto control = [&](const ReportShape& def, const ControlChoices& now, const ControlData& with,
                           const std::string& key) {
    for (const ReportControlState& c : reportControls(def, true, now, with, t())) {
      if (c.key == key) return c;
    }
    ADD_FAILURE() << "no " << key;
    return ReportControlState{};
  };
  // Puts counter and series into one string: "-" stands for no counter and a comma follows each
  // series, so "-:" means both are cleared.
  const auto counterOf = [](const ControlChoices& c) {
    std::string out = c.saleFilter.counter.value_or("-") + ":";
    for (const auto& series : c.saleFilter.counterSeries) out += series + ",";
    return out;
  };
  // One tick is already set, so the tick added later shows whether it is appended or sorted into
  // the report's own order, where "gst" comes first.
  ControlChoices start{.preset = Preset::month, .range = {"2026-12-01", "2026-12-17"}, .ticks = {"unsold"}};

  // A counter stands for its series; its unfiltered entry clears both.
  const ControlChoices onB = chosen(start, control(items, start, data, "sales-filter-counter"), "B", data);
  EXPECT_EQ(counterOf(onB), "B:s-b1,s-b2,");
  // std::nullopt is the value of the unfiltered entry. The control is built from onB, the state in
  // which B is chosen.
  EXPECT_EQ(counterOf(chosen(onB, control(items, onB, data, "sales-filter-counter"), std::nullopt, data)), "-:");
  EXPECT_EQ(chosen(onB, control(items, onB, data, "sales-filter-clear"), std::nullopt, data).saleFilter.counter,
            std::nullopt);
  // Choosing a counter must leave the period alone.
  EXPECT_EQ(onB.range, start.range);

  // Ticks keep the order they were ticked in; a tick turned off goes.
  const ReportControlState gst = control(items, start, data, "report-tick-gst");
  // chipValue turns the chip's new on or off state into the value that chosen expects, so chips
  // and menus go through the same call.
  const ControlChoices ticked = chosen(start, gst, chipValue(gst, true), data);
  EXPECT_EQ(ticked.ticks, (std::vector<std::string>{"unsold", "gst"}));
  // Looked up again from ticked, since a control carries the on state of the choices it was built
  // from.
  const ReportControlState unsold = control(items, ticked, data, "report-tick-unsold");
  EXPECT_TRUE(unsold.on);
  EXPECT_EQ(chosen(ticked, unsold, chipValue(unsold, false), data).ticks, (std::vector<std::string>{"gst"}));

  // A preset chip sets its preset's days; a period effect goes through the shared period.
  const ReportControlState week = control(items, start, data, "period-week");
  // Passes false on purpose: tapping a preset chip that is already on reports it as turned off,
  // and the preset must still be set rather than cleared.
  const ControlChoices weekly = chosen(start, week, chipValue(week, false), data);
  EXPECT_EQ(weekly.preset, Preset::week);
  EXPECT_EQ(weekly.range, rangeFor(Preset::week, data.today, start.range));
  EXPECT_TRUE(changesPeriod(week.effect));
  const ReportControlState more = control(items, start, data, "period-more");
  // A menu entry is passed by its value, so "quarter" picked under More sets the same preset field
  // as a chip does.
  EXPECT_EQ(chosen(start, more, "quarter", data).preset, Preset::quarter);

  // The stock chips: low only toggles, a category chip sets its category, "All" none.
  const ControlChoices lowNow{.range = {"2026-12-17", "2026-12-17"}, .category = "Tea"};
  const ReportControlState low = control(stock, lowNow, lists, "running-low-only");
  EXPECT_TRUE(chosen(lowNow, low, chipValue(low, true), lists).lowOnly);
  EXPECT_FALSE(chosen(lowNow, low, chipValue(low, false), lists).lowOnly);
  const ReportControlState all = control(stock, lowNow, lists, "report-category-all");
  EXPECT_EQ(chosen(lowNow, all, chipValue(all, true), lists).category, std::nullopt);
  EXPECT_FALSE(changesPeriod(all.effect));

  // Opening a picker or a menu changes nothing by itself.
  const ReportControlState asOn = control(stock, lowNow, lists, "period-as-on");
  // The as-on chip only opens a date picker, so the value from its tap must give back the same day
  // and category.
  const ControlChoices same = chosen(lowNow, asOn, chipValue(asOn, false), lists);
  EXPECT_EQ(same.range, lowNow.range);
  EXPECT_EQ(same.category, lowNow.category);
}

}  // namespace
}  // namespace tamvio::features::reportscreen

// The print setup page: its draft's rules as tables (the top space, what
// counts as a change, the GST locks, the copies), the sample bill it previews
// on (made in memory, its totals and taxes), and the page over the sample
// shop on a database file: Save only for a real change, one business update
// of print_settings alone with the members it does not know kept, the books
// untouched by opening it, the preview drawn (as the window shows it) once
// the changes pause, the design marks readable in light and dark, the page
// worked from the keys alone, and every design's PDF read back by tools
// nobody here wrote.
#include "features/setup/print_setup_draft.h"
#include "features/setup/print_setup_screen.h"
#include "features/setup/sample_bill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>

#include <QtCore/QRegularExpression>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "../applied_theme.h"
#include "../files/page_checks.h"
#include "../held_timers.h"
#include "app/printing/bill_pdf_makers.h"
#include "app/theme/contrast.h"
#include "data/local/app_database.h"
#include "data/local/sql/table.h"
#include "features/sharing/pdf_pages.h"
#include "l10n/areas/setup_tests.h"
#include "pdf_tools.h"
#include "print/document.h"
#include "setup_rig.h"
#include "ui/card.h"
#include "ui/key_presses.h"

namespace tamvio::features::setup {
namespace {

namespace printing = domain::printing;
using data::local::BusinessData;

// Checks the print setup from the inside out: first the draft's rules as plain values, then the
// sample bill, then the page in a window, and last the PDFs themselves. The draft takes the stored
// JSON text and whether the shop gives GST bills, collects edits, and tells whether the result
// differs from the last saved state. The page tests share a fixture whose typing pauses run only
// when a test fires them, so a preview is redrawn at a known moment. They call mark before the
// step under test, so that only the records written after it are counted. Expected amounts are in
// paise, so 161000 is the printed 1,610.00.
TEST(PrintSetupDraft, TheTopSpaceIsTheWholeNumberTypedWithinZeroToEighty) {
  struct Row {
    const char* typed;
    std::int64_t mm;
  };
  // Spaces around the number are allowed, but anything else that is not a whole number counts as
  // 0: 12a does not become 12, nor 1.5 become 1. Numbers out of range go to the nearer end, and
  // this must hold even for twenty digits, which do not fit in 64 bits: 80 with a plus sign, 0
  // with a minus.
  for (const Row& row : std::vector<Row>{{"12", 12}, {" 7 ", 7}, {"80", 80}, {"120", 80}, {"0", 0}, {"-5", 0},
                                         {"12a", 0}, {"abc", 0}, {"", 0}, {"1.5", 0}, {"99999999999999999999", 80},
                                         {"-99999999999999999999", 0}}) {
    EXPECT_EQ(PrintSetupDraft::topSpaceOf(row.typed), row.mm) << '"' << row.typed << '"';
  }
}

TEST(PrintSetupDraft, ANewBusinessOpensWithTheDefaultsAndNoChange) {
  // Nothing stored, an empty text, valid JSON of the wrong kind and broken JSON must all open the
  // page in the same way.
  for (const std::optional<std::string_view> stored :
       {std::optional<std::string_view>(), std::optional<std::string_view>(""),
        std::optional<std::string_view>("[1,2]"), std::optional<std::string_view>("{not json")}) {
    const PrintSetupDraft draft(stored, false);
    const auto& setup = draft.setup();
    EXPECT_EQ(setup.regular.design, printing::RegularDesign::classic);
    // The first byte, FF, is the opacity, so the colour is compared with it and not as six digits
    // alone.
    EXPECT_EQ(setup.regular.color, 0xFF1F3A93u);
    EXPECT_EQ(setup.regular.topSpaceMm, 0);
    EXPECT_EQ(setup.thermal.design, printing::ThermalDesign::standard);
    EXPECT_TRUE(setup.thermal.bold);
    EXPECT_EQ(setup.thermal.extraLines, 0);
    EXPECT_EQ(setup.billName, printing::BillName::firm);
    // Falling back to the defaults is not an edit. If it were, Save would be on as soon as such a
    // shop opened the page.
    EXPECT_FALSE(draft.changed()) << (stored ? std::string(*stored) : "none");
  }
}

TEST(PrintSetupDraft, AChangeIsAnotherJsonText) {
  struct Case {
    const char* what;
    std::function<void(PrintSetupDraft&)> edit;
    bool changed;
  };
  // The draft is compared as the JSON it would store, not by a flag set on each edit. That is why
  // going there and back mostly counts as no change, and why one row differs: tagline had no key
  // before, and ticking it again writes it as true.
  const std::vector<Case> cases{
      {"the top space set and set back", [](PrintSetupDraft& d) { d.setTopSpace("30"), d.setTopSpace("0"); }, false},
      {"the printer switched there and back", [](PrintSetupDraft& d) { d.setThermal(true), d.setThermal(false); },
       false},
      {"a design chosen and chosen back",
       [](PrintSetupDraft& d) {
         d.setRegularDesign(printing::RegularDesign::bold), d.setRegularDesign(printing::RegularDesign::classic);
       },
       false},
      {"a never-ticked item unticked and ticked again: the key now stands as true",
       [](PrintSetupDraft& d) { d.setShow("tagline", false), d.setShow("tagline", true); }, true},
      {"a colour", [](PrintSetupDraft& d) { d.setColour(0xFF00796B); }, true},
      {"a blank note on a setup without one", [](PrintSetupDraft& d) { d.setTopNote("   "); }, false},
  };
  for (const Case& c : cases) {
    // Each case gets its own draft, so an edit from one row cannot make the next one look changed.
    PrintSetupDraft draft(std::nullopt, false);
    c.edit(draft);
    EXPECT_EQ(draft.changed(), c.changed) << c.what;
    // Takes the present state as the new point of comparison, so the draft counts as unchanged
    // whether or not the case had changed it.
    draft.saved();
    EXPECT_FALSE(draft.changed()) << c.what << ", once saved";
  }
}

TEST(PrintSetupDraft, AGstBillLocksWhatTheLawAsksForAndTheRollMayDropTheSignature) {
  struct Row {
    const char* key;
    bool gst;
    bool thermal;
    bool locked;
  };
  // The same key can differ by bill and printer: signature is locked on a GST page, free on a GST
  // roll and free on a page without GST. Phone is the control row, free even on a GST page.
  const std::vector<Row> rows{
      {"address", true, false, true},        {"gstin", true, true, true},     {"party_address", true, false, true},
      {"party_gstin", true, true, true},     {"place_of_supply", true, false, true},
      {"signature", true, false, true},      {"signature", true, true, false}, {"phone", true, false, false},
      {"address", false, false, false},      {"gstin", false, true, false},   {"signature", false, false, false},
  };
  for (const Row& row : rows) {
    PrintSetupDraft draft(std::nullopt, row.gst);
    draft.setThermal(row.thermal);
    const std::string label = std::string(row.key) + (row.gst ? " gst" : "") + (row.thermal ? " roll" : " page");
    EXPECT_EQ(draft.locked(row.key), row.locked) << label;
    // The result tells whether the edit was taken, so the caller learns of a refusal. A refused
    // edit must leave no trace either: the item still shows and the draft is unchanged.
    EXPECT_EQ(draft.setShow(row.key, false), !row.locked) << label;
    if (row.locked) {
      EXPECT_TRUE(draft.shows(row.key)) << label;
      EXPECT_FALSE(draft.changed()) << label;
    } else {
      EXPECT_FALSE(draft.shows(row.key)) << label;
    }
  }
}

TEST(PrintSetupDraft, EachPrinterKeepsItsOwnSwitches) {
  PrintSetupDraft draft(std::nullopt, false);
  draft.setShow("logo", false);
  // From here on edits go to the roll's settings. The setter for items has no printer argument, so
  // this call decides which of the two sets the next line changes.
  draft.setThermal(true);
  draft.setShow("email", true);
  // Only the item touched is written. Items left alone stay out of the JSON and go on following
  // their defaults.
  EXPECT_EQ(draft.setup().regular.show.dump(), R"({"logo":false})");
  EXPECT_EQ(draft.setup().thermal.show.dump(), R"({"email":true})");
}

TEST(PrintSetupDraft, TheFirstCopyChangeWritesAllThreeDefaults) {
  PrintSetupDraft draft(std::nullopt, false);
  // Nothing is stored about copies yet, though copies() already answers with three. The defaults
  // are worked out on reading, and so long as nobody changes them the setup stays free of them.
  EXPECT_FALSE(draft.setup().copies.has_value());
  ASSERT_EQ(draft.copies().size(), 3u);
  // Index 2 is the third copy. The first change writes the whole list, because one entry alone
  // could not say what the other two are. Index 3 is past the end and is refused with false.
  EXPECT_TRUE(draft.setCopy(2, true, std::nullopt));
  EXPECT_FALSE(draft.setCopy(3, true, std::nullopt)) << "the page never adds copies";
  ASSERT_TRUE(draft.setup().copies.has_value());
  EXPECT_EQ(*draft.setup().copies,
            (std::vector<printing::BillCopy>{{"ORIGINAL FOR RECIPIENT", true},
                                             {"DUPLICATE FOR TRANSPORTER", true},
                                             {"TRIPLICATE FOR SUPPLIER", true}}));
  // An argument left empty means "leave this part as it is", so the label changes while the tick
  // stays.
  draft.setCopy(0, std::nullopt, "SHOP COPY");
  EXPECT_EQ(draft.copies()[0], (printing::BillCopy{"SHOP COPY", true})) << "the label alone, the tick kept";
}

TEST(PrintSetupDraft, SavingKeepsWhatWasStoredMeanwhileAndPutsInOnlyThisPagesChanges) {
  // This text is the starting point: what the draft changes is judged against it, not against the
  // defaults.
  PrintSetupDraft draft(R"({"regular":{"design":"modern","top_space_mm":10},"bill_name":"both"})", false);
  draft.setTopSpace("25");
  draft.setBillName(printing::BillName::firm);
  // Meanwhile the bill page chose the columns and another device the roll design and the colour.
  const auto stored = draft.merged(R"({"regular":{"design":"modern","top_space_mm":10,"color":"#00796B"},)"
                                   R"("thermal":{"design":"compact"},"columns":[{"key":"name","on":true}],)"
                                   R"("bill_name":"both"})");
  EXPECT_EQ(stored.regular.topSpaceMm, 25) << "this page's change";
  // The stored name is "both" and the edit goes back to the default. A merge that passed on only
  // values differing from the defaults would lose this edit and leave "both" in place.
  EXPECT_EQ(stored.billName, printing::BillName::firm) << "this page's change back to the default";
  EXPECT_EQ(stored.regular.color, 0xFF00796Bu) << "kept from the store";
  EXPECT_EQ(stored.thermal.design, printing::ThermalDesign::compact) << "kept from the store";
  ASSERT_TRUE(stored.columns.has_value()) << "kept from the store";
  EXPECT_EQ(stored.columns->size(), 1u);
  // A draft without edits must hand back the stored setup as it is, even though it was itself
  // opened from nothing and holds the default design.
  const PrintSetupDraft untouched(std::nullopt, false);
  EXPECT_EQ(untouched.merged(R"({"regular":{"design":"bold"}})").regular.design, printing::RegularDesign::bold);
}

// ---- The sample bill

BusinessData shopRow(const std::string& gstMode) {
  BusinessData row;
  row.id = "0190a1b2-0000-7000-8000-00000000b001";
  row.name = "Asha Stores";
  row.gstMode = gstMode;
  row.stateCode = "27";
  row.pincode = "411001";
  row.address = "12 MG Road, Pune";
  if (gstMode == "regular") row.gstin = "27AAPFU0939F1ZV";
  return row;
}

// A fixed moment, so that the sample bill does not depend on the day the test runs.
core::Clock sampleClock() { return core::fixedClock(core::fromMillis(1775025000000)); }

// Puts the taxes of all lines into one text, each as rate:central/state/integrated, with the rate
// in hundredths of a percent. 500:2440/2440/0 is thus 5 percent, split in halves of 24.40 each,
// and one comparison covers every line.
std::string taxText(const data::repositories::BillDetail& bill) {
  std::string text;
  for (const auto& line : bill.lines) {
    text += std::to_string(line.taxRateBp) + ":" + std::to_string(line.cgstPaise) + "/" +
            std::to_string(line.sgstPaise) + "/" + std::to_string(line.igstPaise) + " ";
  }
  return text;
}

TEST(SamplePrintBill, ComesTo1610WithTheTaxOfTheShopsRegistration) {
  struct Case {
    const char* what;
    BusinessData business;
    std::optional<data::local::Firm> firm;
    bool taxed;
    bool igst;
  };
  data::local::Firm elsewhere;
  elsewhere.id = "0190a1b2-0000-7000-8000-00000000f001";
  elsewhere.name = "Asha Wholesale";
  elsewhere.gstin = "29AAPFU0939F1ZV";
  elsewhere.stateCode = "29";
  // Copied from the other firm with just the GSTIN taken away, so the two cases differ in that
  // alone and the missing number must be the reason that no tax is charged.
  data::local::Firm unregistered = elsewhere;
  unregistered.gstin.reset();
  BusinessData multi = shopRow("regular");
  multi.multiFirm = true;
  // The last two flags give the tax expected: whether there is any, and whether it is the
  // integrated kind. In the last case the shop itself is registered but the chosen firm is not, so
  // it is the firm that decides.
  const std::vector<Case> cases{
      {"registered", shopRow("regular"), std::nullopt, true, false},
      {"composition", shopRow("composition"), std::nullopt, false, false},
      {"not registered", shopRow("none"), std::nullopt, false, false},
      {"a firm in another state", multi, elsewhere, true, true},
      {"a firm without a GSTIN", multi, unregistered, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto bill = samplePrintBill(c.business, c.firm, sampleClock());
    // The total is the same in all cases, since the prices include the tax: 1,025.00 + 465.00 +
    // 120.00 = 1,610.00. Registration changes how much of it is tax, not what the customer pays.
    EXPECT_EQ(bill.summary.invoice.totalPaise, 161000);
    EXPECT_EQ(bill.summary.paidPaise, 50000);
    ASSERT_EQ(bill.lines.size(), 3u);
    EXPECT_EQ(bill.lines[0].totalPaise, 102500);
    EXPECT_EQ(bill.lines[1].totalPaise, 46500);
    EXPECT_EQ(bill.lines[2].totalPaise, 12000);
    ASSERT_TRUE(bill.party.has_value());
    // The customer lives in the shop's state, 27, even when a firm from state 29 sells. That
    // difference is what turns the tax into the integrated one.
    EXPECT_EQ(bill.party->stateCode, c.business.stateCode);
    EXPECT_EQ(bill.summary.invoice.firmId, c.firm ? std::optional<std::string>(c.firm->id) : std::nullopt);
    if (c.firm) {
      EXPECT_EQ(bill.shop.name, c.firm->name);
    }
    if (!c.taxed) {
      // Without registration the rates must be 0 as well as the amounts, or the bill would show a
      // percentage that nobody charged.
      EXPECT_EQ(taxText(bill), "0:0/0/0 0:0/0/0 0:0/0/0 ");
    } else if (c.igst) {
      // The tax is taken out of the price: 102500 × 5 / 105 = 4880.95, so 4881. Split in two
      // halves it is 2440 + 2440 = 4880, one paisa less, so the two expected texts cannot be
      // derived from each other by adding.
      EXPECT_EQ(taxText(bill), "500:0/0/4881 500:0/0/2214 1800:0/0/1831 ");
    } else {
      EXPECT_EQ(taxText(bill), "500:2440/2440/0 500:1107/1107/0 1800:915/915/0 ");
    }
  }
}

TEST(SamplePrintBill, AlwaysShowsAUpiIdAndTheShopsOwnWhenItHasOne) {
  BusinessData row = shopRow("regular");
  // Without an id of its own the shop still gets one on the sample. The test asks only that it is
  // not empty, not what it is.
  EXPECT_FALSE(samplePrintBill(row, std::nullopt, sampleClock()).shop.upiId.value_or("").empty());
  row.upiId = "asha@okbank";
  EXPECT_EQ(samplePrintBill(row, std::nullopt, sampleClock()).shop.upiId, "asha@okbank");
}

// ---- The page

class PrintSetupScreenTest : public testing::SetupRig {
protected:
  // Replaces the waiting time after typing with timers held by the test. Nothing is redrawn until
  // fire is called, so no test depends on how fast the machine is.
  PrintSetupScreenTest() { context->typingPauses = pauses.factory(); }

  PrintSetupScreen* openSetup(int width = 1280) {
    screen = open<PrintSetupScreen>(width);
    // The first preview is made after the page appears. The wait ends with a drawn preview or with
    // its error, so a failed drawing does not keep it waiting, and the tests that need the drawing
    // check for it themselves.
    runUntil([&] { return visible(screen, "ps-preview") != nullptr || visible(screen, "ps-preview-error") != nullptr; });
    return screen;
  }
  QPushButton* saveButton() { return visible<QPushButton>(screen, "ps-save"); }
  void tap(const QString& name) {
    auto* card = visible<ui::TapCard>(screen, name);
    ASSERT_NE(card, nullptr) << name.toStdString();
    QTest::mouseClick(card, Qt::LeftButton);
    settle();
  }
  // The key names what the preview was drawn from, so two equal keys mean that it has not been
  // redrawn for another setup. It is empty while no preview is visible.
  QString previewKey() {
    QWidget* view = visible(screen, "ps-preview");
    return view != nullptr ? view->property("previewKey").toString() : QString();
  }
  // Every row of every table, in a stable order.
  std::string dump() {
    std::string all;
    auto& connection = graph->database()->connection();
    // The tables are listed from the database itself, so one added later is compared without any
    // change here. Tables go by name and rows by their first column, which keeps two dumps of the
    // same data equal.
    data::sql::Statement tables(connection, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    while (tables.step()) {
      const std::string table = tables.text(0);
      all += "# " + table + "\n";
      data::sql::Statement rows(connection, "SELECT * FROM \"" + table + "\" ORDER BY 1");
      while (rows.step()) {
        // A missing value is written as ~ so that it differs from an empty text, otherwise a
        // change from one to the other would go unseen.
        for (int i = 0; i < rows.columnCount(); ++i) all += (rows.isNull(i) ? "~" : rows.text(i)) + "|";
        all += "\n";
      }
    }
    return all;
  }

  // The print setup of a business update that holds print_settings alone.
  static nlohmann::ordered_json storedSetup(const std::string& update) {
    const auto payload = nlohmann::ordered_json::parse(update);
    EXPECT_EQ(payload.size(), 1u) << update;
    const auto& setup = payload.at("print_settings");
    // The setup may arrive as a JSON text inside the JSON or as an object, and callers get the
    // object either way.
    return setup.is_string() ? nlohmann::ordered_json::parse(setup.get<std::string>()) : setup;
  }

  features::testing::HeldTimers pauses;
  PrintSetupScreen* screen = nullptr;
};

TEST_F(PrintSetupScreenTest, OpeningThePageLeavesTheBooksExactlyAsTheyWere) {
  // Both this copy and the mark come before the page is opened, so that everything the page does
  // on opening falls in between, the making and drawing of the sample bill included.
  const std::string before = dump();
  mark();
  openSetup();
  EXPECT_NE(visible(screen, "ps-preview-pages"), nullptr) << "the sample bill was drawn";
  EXPECT_EQ(recordsSinceMark(), 0);
  EXPECT_EQ(dump(), before);
}

TEST_F(PrintSetupScreenTest, SaveIsOnlyForARealChangeAndStoresPrintSettingsAlone) {
  openSetup();
  EXPECT_FALSE(saveButton()->isEnabled()) << "nothing changed yet";
  // 120 is more than the page allows and counts as 80. That still differs from the 0 it had, so
  // Save comes on.
  retype(screen, "ps-top-space", "120");
  EXPECT_TRUE(saveButton()->isEnabled());
  retype(screen, "ps-top-space", "0");
  EXPECT_FALSE(saveButton()->isEnabled()) << "undone by hand";
  click(screen, "segment-thermal");
  click(screen, "segment-regular");
  EXPECT_FALSE(saveButton()->isEnabled()) << "the printer choice is not stored";
  retype(screen, "ps-top-space", "120");
  // Set just before Save, so that exactly one update can be expected.
  mark();
  click(screen, "ps-save");
  const auto updates = businessUpdates();
  ASSERT_EQ(updates.size(), 1u);
  // The limited value is stored, not the 120 that was typed.
  EXPECT_EQ(storedSetup(updates[0])["regular"]["top_space_mm"], 80);
  EXPECT_EQ(barText(screen).toStdString(), l10n::SetupTestsTexts::of(*texts).psSaved());
  EXPECT_FALSE(saveButton()->isEnabled()) << "the saved setup is the new snapshot";
}

TEST_F(PrintSetupScreenTest, TheGstLocksHoldOnThePageAndTheRollMayDropTheSignature) {
  openSetup();
  // These are the items that the draft locks for a GST bill on a page. Here they must show as
  // ticked but not to be changed, so the draft's refusal is visible beforehand.
  for (const char* key : {"ps-show-address", "ps-show-gstin", "ps-show-party_address", "ps-show-party_gstin",
                          "ps-show-place_of_supply", "ps-show-signature"}) {
    auto* tick = visible<QCheckBox>(screen, key);
    ASSERT_NE(tick, nullptr) << key;
    EXPECT_TRUE(tick->isChecked()) << key;
    EXPECT_FALSE(tick->isEnabled()) << key;
  }
  EXPECT_NE(visible(screen, "ps-locked-gstin"), nullptr);
  click(screen, "segment-thermal");
  // On the roll the signature becomes free and loses its lock note, while the GSTIN stays locked,
  // so the locks must be worked out again when the printer changes.
  EXPECT_TRUE(visible<QCheckBox>(screen, "ps-show-signature")->isEnabled());
  EXPECT_EQ(visible(screen, "ps-locked-signature"), nullptr);
  EXPECT_FALSE(visible<QCheckBox>(screen, "ps-show-gstin")->isEnabled());
}

TEST_F(PrintSetupScreenTest, TheNoteShowsForTheDistributorDesignAndStaysWhenAnotherIsChosen) {
  openSetup();
  EXPECT_EQ(visible(screen, "ps-top-note"), nullptr);
  tap("ps-design-distributor");
  retype(screen, "ps-top-note", "With GST rate benefit");
  // The field goes out of sight with the other design, but its text must stay in the draft.
  // Clearing it here would lose the note for someone who is only trying out designs.
  tap("ps-design-modern");
  EXPECT_EQ(visible(screen, "ps-top-note"), nullptr);
  mark();
  click(screen, "ps-save");
  const auto updates = businessUpdates();
  ASSERT_EQ(updates.size(), 1u);
  const auto stored = storedSetup(updates[0]);
  EXPECT_EQ(stored["regular"]["design"], "modern");
  EXPECT_EQ(stored["regular"]["top_note"], "With GST rate benefit");
}

TEST_F(PrintSetupScreenTest, ThePreviewIsDrawnOnceTheChangesPause) {
  openSetup();
  const QString first = previewKey();
  ASSERT_FALSE(first.isEmpty());
  // The key begins with r for the page printer and t for the roll, which is how the end of the
  // test knows that the other printer was drawn.
  EXPECT_TRUE(first.startsWith("r"));
  // Three edits in a row, as when 15 is typed with a correction. None of them may redraw the
  // preview, and they must share one waiting timer instead of leaving three.
  for (const char* typed : {"1", "12", "15"}) retype(screen, "ps-top-space", typed);
  EXPECT_EQ(previewKey(), first) << "not drawn per keystroke";
  EXPECT_EQ(pauses.pending(), 1u) << "one pause, restarted by each change";
  pauses.fire();
  settle();
  EXPECT_NE(previewKey(), first);
  // The key holds the setup's JSON, so this shows that the last value typed, 15, is the one drawn,
  // and not 1 or 12.
  EXPECT_TRUE(previewKey().contains("\"top_space_mm\":15"));
  click(screen, "segment-thermal");
  pauses.fire();
  settle();
  EXPECT_TRUE(previewKey().startsWith("t"));
}

TEST_F(PrintSetupScreenTest, WithoutTheSettingsRightOnlyThePrinterChoiceWorks) {
  // The right is taken away before the page is opened, so the page is built without it from the
  // start.
  session.change([](app::SessionView& view) {
    view.rights = {"billing"};
    view.visibleRights = view.rights;
  });
  openSetup();
  EXPECT_NE(visible(screen, "ps-owner-only"), nullptr);
  EXPECT_FALSE(visible(screen, "ps-top-space")->isEnabled());
  EXPECT_FALSE(visible(screen, "ps-show-logo")->isEnabled());
  // The press is sent as usual but must change nothing, which shows in Save staying off.
  tap("ps-design-bold");
  EXPECT_FALSE(saveButton()->isEnabled());
  click(screen, "segment-thermal");
  EXPECT_NE(visible(screen, "ps-design-thermal-standard"), nullptr) << "both printers can be looked at";
  EXPECT_FALSE(saveButton()->isEnabled());
}

TEST_F(PrintSetupScreenTest, NoTextIsCutOffInAnyLanguageAtAnyWidth) {
  for (const char* language : {"en", "hi", "bn", "gu", "mr"}) {
    speak(language);
    // 1099 and 1100 lie on either side of a width, so a layout that changes at 1100 is looked at
    // both just before and just after. 640 is the narrow case.
    for (const int width : {640, 1099, 1100}) {
      SCOPED_TRACE(std::string(language) + " at " + std::to_string(width));
      openSetup(width);
      EXPECT_EQ(cutTexts(screen), std::vector<std::string>{});
      // Removed before the next one opens, so that a lookup by name cannot find a control of the
      // earlier page.
      delete screen;
      settle();
    }
  }
}

// Pixels dark enough to be print on the white page (text, rules, the band of a design).
int inkedPixels(const QImage& image) {
  int inked = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < 128) ++inked;
    }
  }
  return inked;
}

TEST_F(PrintSetupScreenTest, ThePreviewShowsTheSampleBillDrawnAndDrawsItAgainAfterAChange) {
  openSetup();
  const auto drawn = [&] {
    auto* pages = visible<sharing::PdfPages>(screen, "ps-preview-pages");
    // Without a visible preview this gives a null image, which has no pixels. The counts below
    // then come to 0 and fail instead of passing by chance.
    return pages != nullptr ? pages->grab().toImage() : QImage();
  };
  const QImage first = drawn();
  ASSERT_FALSE(first.isNull());
  // A drawn preview alone would not prove much, since an empty white page is also an image. More
  // than 500 dark pixels means that something is printed on it.
  EXPECT_GT(inkedPixels(first), 500) << "the page as the window shows it, not a blank sheet";
  retype(screen, "ps-top-space", "60");
  pauses.fire();
  settle();
  // Taken after the pause is fired and the page has settled, otherwise it would be the old picture
  // and the comparison would fail.
  const QImage lower = drawn();
  EXPECT_GT(inkedPixels(lower), 500);
  EXPECT_NE(lower, first) << "the bill drawn again 60 mm lower";
  click(screen, "segment-thermal");
  pauses.fire();
  settle();
  EXPECT_GT(inkedPixels(drawn()), 500) << "the receipt";
}

// The design marks, chosen or not, stand out from the tile as the edges of controls must (3:1).
TEST_F(PrintSetupScreenTest, TheDesignMarksStandOutInLightAndDark) {
  for (const bool dark : {false, true}) {
    const app::AppTheme theme = dark ? app::AppTheme::dark(app::AppLook::royal) : app::AppTheme::light(app::AppLook::royal);
    // Lives until the end of this round, so the light theme is gone before the dark one is put on.
    const tamvio::testing::AppliedTheme applied(theme);
    theme.applyTo(page);
    openSetup();
    // The whole page is pictured and the mark cut out of it, because the mark's own picture might
    // lack the tile behind it, and the contrast with that tile is what is measured.
    const QImage whole = page.grab().toImage();
    for (const char* name : {"ps-design-classic-mark", "ps-design-modern-mark"}) {
      auto* mark = visible(screen, name);
      ASSERT_NE(mark, nullptr) << name;
      const QImage drawn = whole.copy(QRect(mark->mapTo(&page, QPoint(0, 0)), mark->size()));
      std::map<QRgb, int> counts;
      for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) ++counts[drawn.pixel(x, y)];
      }
      // The most frequent colour in the cut-out is taken as the tile, since a mark is mainly an
      // outline on it.
      const QRgb background =
          std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
      // 1 is the ratio of a colour with itself, the lowest there is. A mark that cannot be seen
      // stays there and fails, while one strong colour among the blended edge pixels is enough to
      // pass.
      double most = 1;
      for (const auto& [colour, count] : counts) most = std::max(most, app::contrastRatio(colour, background));
      EXPECT_GE(most, app::kEdgeContrast) << name << (dark ? " dark" : " light");
    }
    delete screen;
    settle();
  }
}

// Tab reaches the designs and the product table, the arrows go from design
// to design, Space and Enter choose, and the columns dialog is worked and
// closed from the keys alone; what was chosen is what Save stores.
TEST_F(PrintSetupScreenTest, DesignsAndTableColumnsAreChosenWithTheKeyboardAlone) {
  ui::installKeyPresses(*QCoreApplication::instance());
  openSetup(640);  // narrow: the later designs lie below the controls' visible part
  // Qt gives the keyboard focus only to a widget in the active window, and every press below goes
  // to the focus widget. The same call is needed for the dialog and again on the way back.
  QApplication::setActiveWindow(&page);
  const auto focused = [] {
    return QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->objectName() : QString("(none)");
  };
  const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    settle();
  };
  visible(screen, "ps-printer")->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Tab);
  EXPECT_EQ(focused(), "ps-design-classic");
  // Two down and one up end one below the start, so both directions are tested. Moving alone does
  // not choose: the design is chosen by the Space that follows.
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  press(Qt::Key_Up);
  EXPECT_EQ(focused(), "ps-design-modern");
  press(Qt::Key_Space);
  EXPECT_TRUE(visible(screen, "ps-design-modern")->property("chosen").toBool());
  EXPECT_TRUE(visible<QRadioButton>(screen, "ps-design-modern-mark")->isChecked());
  press(Qt::Key_Down);
  press(Qt::Key_Return);
  EXPECT_TRUE(visible(screen, "ps-design-simple")->property("chosen").toBool()) << "Enter chooses too";
  EXPECT_EQ(focused(), "ps-design-simple") << "the focus stays on the chosen tile";
  // Ten presses are more than there are designs, so the focus must stop at the end instead of
  // going round or leaving the list.
  for (int i = 0; i < 10; ++i) press(Qt::Key_Up);
  EXPECT_EQ(focused(), "ps-design-classic") << "the arrows stop at the first design";
  auto* last = visible(screen, "ps-design-distributor");
  // Makes sure the case is a real one: if the last design were in sight already, the check after
  // the arrows would prove nothing about scrolling.
  ASSERT_TRUE(last->visibleRegion().isEmpty()) << "the last design starts out of sight";
  for (int i = 0; i < 10; ++i) press(Qt::Key_Down);
  EXPECT_EQ(focused(), "ps-design-distributor");
  EXPECT_FALSE(last->visibleRegion().isEmpty()) << "the design the arrows reached was scrolled into sight";

  ASSERT_TRUE(features::testing::tabTo(screen, "ps-table"));
  press(Qt::Key_Return);
  QDialog* dialog = dialogNamed("pt-dialog");
  ASSERT_NE(dialog, nullptr);
  QApplication::setActiveWindow(dialog);
  settle();
  auto* discount = dialog->findChild<QCheckBox*>("pt-on-discount");
  ASSERT_NE(discount, nullptr);
  // Kept as it was found, and compared with the opposite at the end, so the test does not depend
  // on whether the column is on by default.
  const bool discountWasOn = discount->isChecked();
  ASSERT_TRUE(features::testing::tabTo(dialog, "pt-on-discount"));
  press(Qt::Key_Space);
  EXPECT_NE(discount->isChecked(), discountWasOn);
  // The sample cell left of "amount": amount goes before it.
  std::vector<QWidget*> cells;
  // The pattern takes only names that end right after the column's key, leaving out other widgets
  // whose names go on with further signs.
  for (QWidget* cell : dialog->findChildren<QWidget*>(QRegularExpression("^pt-cell-[a-z_0-9]+$"))) {
    if (cell->isVisible()) cells.push_back(cell);
  }
  // Sorted by their place on the screen, as the order in which findChildren returns them need not
  // be what the person sees.
  std::sort(cells.begin(), cells.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
  const auto amountCell = std::find_if(cells.begin(), cells.end(), [](QWidget* c) { return c->objectName() == "pt-cell-amount"; });
  ASSERT_NE(amountCell, cells.end());
  // There must be a cell to the left, or there would be nothing for amount to move past.
  ASSERT_NE(amountCell, cells.begin());
  // The first 8 characters are "pt-cell-", so what is left is the column's key, the same text that
  // the stored list uses.
  const std::string passed = (*(amountCell - 1))->objectName().mid(8).toStdString();
  ASSERT_TRUE(features::testing::tabTo(dialog, "pt-cell-amount"));
  // With Ctrl, Left moves the column itself. The cell must keep the focus, so that several presses
  // can move it further.
  press(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(focused(), "pt-cell-amount") << "the moved cell keeps the focus";
  ASSERT_TRUE(features::testing::tabTo(dialog, "pt-done"));
  press(Qt::Key_Return);
  runUntil([] { return shown<QDialog>("pt-dialog") == nullptr; });
  settle();

  QApplication::setActiveWindow(&page);
  ASSERT_TRUE(features::testing::tabTo(screen, "ps-save", true));
  mark();
  press(Qt::Key_Return);
  const auto updates = businessUpdates();
  ASSERT_EQ(updates.size(), 1u);
  const auto stored = storedSetup(updates[0]);
  EXPECT_EQ(stored["regular"]["design"], "simple");
  std::vector<std::string> order;
  // A list that does not mention discount leaves this as it was, and the check below then fails,
  // as it should: the change would not have been stored.
  bool discountOn = discountWasOn;  // as it was, unless the stored list says otherwise
  for (const auto& column : stored["columns"]) {
    order.push_back(column["key"].get<std::string>());
    if (column["key"] == "discount") discountOn = column["on"].get<bool>();
  }
  EXPECT_EQ(discountOn, !discountWasOn);
  const auto amount = std::find(order.begin(), order.end(), "amount");
  const auto neighbour = std::find(order.begin(), order.end(), passed);
  // Both point into the same list, so the comparison is one of position. An amount that is missing
  // would stand at the end and fail.
  EXPECT_LT(amount, neighbour) << "amount moved left of " << passed;
}

TEST_F(PrintSetupScreenTest, SavingKeepsTheMembersThisVersionDoesNotKnow) {
  // The setup holds members the page has no control for, at the top level and inside both
  // printers. Rebuilding the JSON from the known members alone would drop them on the first save.
  business(R"({"print_settings":{"label_sheet":{"size":"small"},"regular":{"design":"bold","font":"serif"},)"
           R"("thermal":{"cut":"partial"}}})");
  openSetup();
  retype(screen, "ps-top-space", "15");
  mark();
  click(screen, "ps-save");
  const auto updates = businessUpdates();
  ASSERT_EQ(updates.size(), 1u);
  const auto stored = storedSetup(updates[0]);
  EXPECT_EQ(stored["regular"]["top_space_mm"], 15);
  EXPECT_EQ(stored["regular"]["font"], "serif");
  EXPECT_EQ(stored["thermal"]["cut"], "partial");
  EXPECT_EQ(stored["label_sheet"]["size"], "small");
}

// Every design's preview is a sound PDF that carries the shop, the total and the GSTIN.
TEST(SamplePrintBill, EveryDesignPrintsASoundPdfWithTheShopTheTotalAndTheGstin) {
  SKIP_WITHOUT_TOOL("qpdf");
  SKIP_WITHOUT_TOOL("pdftotext");
  const auto bill = samplePrintBill(shopRow("regular"), std::nullopt, sampleClock());
  // Must outlive the makers, since the function given to them returns a reference to this object
  // each time.
  print::Fonts fonts;
  const app::BillPdfMakers makers =
      app::billPdfMakers([&fonts]() -> const print::Fonts& { return fonts; }, core::systemZone(),
                         data::bill_pdf::storedPng);
  std::vector<std::pair<std::string, QByteArray>> pdfs;
  for (const std::string_view code : printing::regularDesignCodes.codes()) {
    auto copy = bill;
    // Only the design is set, so every other choice is the default and a failure points to the
    // design itself.
    copy.shop.printSettings = R"({"regular":{"design":")" + std::string(code) + R"("}})";
    pdfs.emplace_back("page " + std::string(code), makers.invoice(copy, printing::BillFormat::a4, false));
  }
  for (const std::string_view code : printing::thermalDesignCodes.codes()) {
    auto copy = bill;
    copy.shop.printSettings = R"({"thermal":{"design":")" + std::string(code) + R"("}})";
    pdfs.emplace_back("roll " + std::string(code), makers.receipt(copy, printing::BillFormat::roll80, false, true));
  }
  // Guards against a loop that ran over an empty or shortened list of designs. The number has to
  // be changed along with the designs.
  ASSERT_EQ(pdfs.size(), 11u);
  for (const auto& [what, bytes] : pdfs) {
    // The length is given because a PDF may hold zero bytes, and a copy made up to the first one
    // would be cut short.
    const std::string pdf(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    EXPECT_EQ(print::testing::runOnPdf(pdf, {"qpdf", "--check", "{}"}).status, 0) << what;
    // Spaces are taken out since the reading tool may put them where a design spreads its text, so
    // the name is looked for as one word.
    const std::string text = print::testing::withoutSpaces(print::testing::pageText(pdf));
    std::string upper = text;  // the distributor design prints the name in capitals
    // The unsigned type matters: toupper is undefined for negative values, and bytes of
    // non-English text can be negative as plain char.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    EXPECT_NE(upper.find("ASHASTORES"), std::string::npos) << what << ": " << text;
    EXPECT_NE(text.find("1,610.00"), std::string::npos) << what;
    EXPECT_NE(text.find("27AAPFU0939F1ZV"), std::string::npos) << what;
  }
}

}  // namespace
}  // namespace tamvio::features::setup

// The payment reminders page in the whole application over the sample shop
// on a database file (2026-04-15), driven as a person would: who is listed
// and in what order, Copy text and Send on a customer with twelve bills,
// and the list following payments until nobody owes.
#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <algorithm>

#include "../cut_texts.h"
#include "../language_check.h"
#include "../root_rig.h"
#include "app/providers/live_views.h"
#include "data/repositories/bill_input.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/money_commands.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/queries.h"
#include "features/reminders/payment_reminders_screen.h"
#include "ui/look_list.h"
#include "ui/message_bar.h"

namespace tamvio::features::testing {
namespace {

namespace repo = data::repositories;

// Tests write through the repository and read the page back by widget name and row part, so one
// check covers the way from a saved bill to the text drawn for it. The helpers look the widgets up
// afresh on each call and keep no pointers, because the list goes away once nobody owes and
// another widget takes its place.
class PaymentReminders : public RootRig {
protected:
  PaymentReminders() : RootRig(Books::onFile) {}

  repo::BillingRepository& books() { return *graph->repository(); }

  // A new customer with `count` sales of ₹1,000 on credit, one a day from
  // 2026-03-01, each due a week after its day.
  std::string customerWithBills(const std::string& name, int count, bool due = true) {
    const std::string id = books().parties().addParty(name, std::string("9800000001"));
    for (int day = 1; day <= count; ++day) {
      repo::BillLine line;
      line.name = "Rice";
      line.unit = "kg";
      // 1000 thousandths at 100000 paise make one kg for ₹1,000.00, so twelve such bills come to
      // the ₹12,000.00 the tests expect.
      line.qtyMilli = 1000;
      line.unitPricePaise = 100000;
      repo::BillRequest request;
      request.partyId = id;
      const auto twoDigits = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
      request.date = "2026-03-" + twoDigits(day);
      // Day 12 falls due on 2026-03-19, well before the shop's 2026-04-15, so these bills count as
      // overdue. Without `due` the request carries no due date, which the ordering test uses for a
      // large debt that is not overdue.
      if (due) request.dueDate = "2026-03-" + twoDigits(day + 7);  // at most 12 bills when due
      books().documents().createBill({line}, request);
    }
    return id;
  }
  void open(int width = 1100) {
    show(width, "/reminders");
    // Qt gives keyboard focus to widgets of the active window, and the Send test presses Space on
    // the list.
    QApplication::setActiveWindow(root.get());
    letItSettle();
  }
  reminders::PaymentRemindersScreen* screen() const {
    return find<reminders::PaymentRemindersScreen>("reminders-screen");
  }
  // Null when the page shows nobody, so callers that use the list need at least one customer who
  // owes.
  ui::LookList* list() const { return find<ui::LookList>("reminders-list"); }
  // A missing screen also gives an empty result. A test that expects nobody must therefore check
  // by other means that the page is there.
  std::vector<std::string> shown() const { return screen() ? screen()->shownIds() : std::vector<std::string>{}; }
  // Zero is the top row and -1 means not listed, so check for -1 before comparing two places: a
  // missing customer would otherwise seem to come first.
  std::ptrdiff_t placeOf(const std::string& partyId) const {
    const auto ids = shown();
    const auto at = std::find(ids.begin(), ids.end(), partyId);
    return at == ids.end() ? -1 : at - ids.begin();
  }
  // A click on the part of a row where it is drawn.
  void tap(const std::string& key) {
    // A failed ASSERT here leaves this helper but not the calling test, which carries on with its
    // own checks.
    auto* drawn = list();
    ASSERT_NE(drawn, nullptr) << key;
    const auto place = drawn->placeOf(QString::fromStdString(key));
    ASSERT_TRUE(place.has_value()) << key;
    // The row parts are areas the list draws, not child widgets, so the click goes to the viewport
    // at the centre of the part's place.
    QTest::mouseClick(drawn->viewport(), Qt::LeftButton, {}, place->center());
    letItSettle();
  }
  // Unlike tap(), this uses the list without a null check, so call it while somebody is listed.
  std::string partText(const std::string& key) const {
    const auto text = list()->textOf(QString::fromStdString(key));
    return text ? text->toStdString() : "(not shown)";
  }
  std::string barText() const {
    // Hidden bars are passed over, and the first label with text in a visible bar is the answer.
    for (auto* bar : root->findChildren<ui::MessageBar*>()) {
      if (!bar->isVisible()) continue;
      for (auto* label : bar->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) return label->text().toStdString();
      }
    }
    return "(none)";
  }
};

TEST_F(PaymentReminders, CopyTextAndSendCarryTwelveBillsAsTenAndACountAndTheUpiLink) {
  const std::string id = customerWithBills("Zubin Traders", 12);
  open();
  ASSERT_EQ(shownPage(), "reminders-screen");
  ASSERT_GE(placeOf(id), 0);
  EXPECT_EQ(partText("reminder-owed-" + id), "₹12,000.00");
  // From 1 March to 15 April is 30 + 15 = 45 days; the age is taken from the oldest of the twelve
  // bills.
  EXPECT_EQ(partText("reminder-detail-" + id), "12 bills · oldest bill 45 days old · not reminded yet");

  // Cleared first, so text left from earlier cannot pass for the copied message.
  QApplication::clipboard()->clear();
  tap("reminder-copy-" + id);
  const std::string message = QApplication::clipboard()->text().toStdString();
  EXPECT_EQ(barText(), "Copied");
  EXPECT_EQ(message.rfind("Hello Zubin Traders, ₹12,000.00 is pending at ", 0), 0u) << message;
  std::size_t bills = 0;
  // The separator before the amount keeps the greeting's total out of the count, so this finds
  // bill lines alone.
  for (std::size_t at = message.find(" · ₹1,000.00"); at != std::string::npos;
       at = message.find(" · ₹1,000.00", at + 1)) {
    ++bills;
  }
  EXPECT_EQ(bills, 10u) << message;
  EXPECT_NE(message.find("\nBills:\n"), std::string::npos) << message;
  EXPECT_NE(message.find(" · 01/03/2026 · "), std::string::npos) << "the oldest is listed: " << message;
  // Bills of 1 to 10 March are listed; those of the 11th and 12th make up the "2 more".
  EXPECT_EQ(message.find(" · 12/03/2026 · "), std::string::npos) << "the newest is counted: " << message;
  const std::size_t more = message.find("\n…and 2 more\n");
  const std::size_t upi = message.find("\nPay by UPI: upi://pay?pa=sampleshop%40okbank&pn=");
  ASSERT_NE(more, std::string::npos) << message;
  ASSERT_NE(upi, std::string::npos) << message;
  EXPECT_LT(more, upi);
  // The link closes the message and asks for all twelve bills, not just the ten listed, in rupees
  // without a thousands comma.
  EXPECT_TRUE(message.ends_with("&am=12000.00&cu=INR")) << message;

  // Send from the keys: the send button of the row, Space.
  services.openedUrls.clear();
  list()->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(list()->setKeyPart(QString::fromStdString("reminder-send-" + id)));
  QTest::keyClick(list(), Qt::Key_Space);
  letItSettle();
  ASSERT_EQ(services.openedUrls.size(), 1u);
  // Send must carry the very text that Copy put on the clipboard, percent-encoded.
  EXPECT_EQ(services.openedUrls[0].toEncoded().toStdString(),
            "https://wa.me/?text=" + QUrl::toPercentEncoding(QString::fromStdString(message)).toStdString());
  EXPECT_EQ(partText("reminder-detail-" + id), "12 bills · oldest bill 45 days old · reminded 15/04/2026");

  // Kept on this computer: the page opened again still says so.
  root->router().go("/settings");
  letItSettle();
  open(420);
  EXPECT_EQ(partText("reminder-detail-" + id), "12 bills · oldest bill 45 days old · reminded 15/04/2026");
}

TEST_F(PaymentReminders, OverdueComeFirstAndAPaymentTakesACustomerOffAtOnce) {
  const std::string big = customerWithBills("Yash Big Not Due", 30, false);  // ₹30,000, nothing due yet
  // Its one bill was due on 2026-03-08, so ₹1,000 overdue has to stand above ₹30,000 that is not.
  const std::string late = customerWithBills("Xavier Late", 1);            // ₹1,000 overdue
  open();
  ASSERT_GE(placeOf(big), 0);
  ASSERT_GE(placeOf(late), 0);
  EXPECT_LT(placeOf(late), placeOf(big));
  EXPECT_EQ(partText("reminder-overdue-" + late), "Overdue ₹1,000.00");

  // 100000 paise clears the single bill exactly. The page is not opened again afterwards: the open
  // list has to follow the payment itself.
  books().money().receivePayment(100000, std::nullopt, "cash", late);
  letItSettle();
  EXPECT_EQ(placeOf(late), -1);
  EXPECT_GE(placeOf(big), 0);
}

TEST_F(PaymentReminders, WhenEveryoneHasPaidTheListSaysNobodyOwes) {
  open();
  // Without this, a page that failed to open would look the same as one where everybody has paid.
  ASSERT_FALSE(shown().empty());
  for (const auto& row : app::runOnce(graph->queries().parties().parties())) {
    // A balance above zero is owed to the shop; paying exactly that brings it to zero. Parties the
    // shop owes are left alone.
    if (row.balancePaise > 0) books().money().receivePayment(row.balancePaise, std::nullopt, "cash", row.party.id);
  }
  letItSettle();
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(list(), nullptr);
  auto* empty = find<QWidget>("reminders-empty");
  ASSERT_NE(empty, nullptr);
  bool said = false;
  for (auto* label : empty->findChildren<QLabel*>()) said = said || label->text() == "Nobody owes you money right now";
  EXPECT_TRUE(said);
}

// In each language, wide and narrow: the page cuts no text, and neither the
// rows it draws nor the message a customer gets keep English words.
class PaymentRemindersLayout : public PaymentReminders, public ::testing::WithParamInterface<const char*> {};

TEST_P(PaymentRemindersLayout, TheRowsAndTheMessageSpeakTheLanguage) {
  // Twelve overdue bills make the row show its overdue part, and the message its bill list and its
  // count of the rest.
  const std::string id = customerWithBills("Zubin Traders", 12);
  speak(GetParam());
  for (const int width : {420, 1100}) {
    const std::string at = std::string(GetParam()) + " at " + std::to_string(width);
    // Going to another page first makes the reminders page open anew at each width.
    root->router().go("/settings");
    letItSettle();
    open(width);
    QWidget* page = screen();
    ASSERT_NE(page, nullptr) << at;
    const auto cut = cutTexts(page);
    EXPECT_TRUE(cut.empty()) << at << ": " << ::testing::PrintToString(cut);
    auto shown = shownTexts(page);
    // These texts are drawn by the list, so they are read by part key and added to what was
    // collected from the page.
    for (const char* part : {"reminder-detail-", "reminder-send-", "reminder-overdue-"}) {
      shown.push_back({part, partText(part + id)});
    }
    tap("reminder-copy-" + id);
    shown.push_back({"the message", QApplication::clipboard()->text().toStdString()});
    const auto left = englishLeftIn(shown, GetParam());
    EXPECT_TRUE(left.empty()) << at << ": " << ::testing::PrintToString(left);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, PaymentRemindersLayout, ::testing::Values("en", "hi", "bn", "gu", "mr"));

}  // namespace
}  // namespace tamvio::features::testing

// Every screen around the open sample shop in each of the five languages, as
// the application shows them: the desktop frame with its top bar and side
// menu, the phone shell with its menus, the home and dashboard pages, the
// global search and the switch-business dialog, the start-up gate and the
// error box and report. No text stays English where the language has words
// of its own, and a change of language while a screen is shown changes its
// texts at once (and back again).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "app/errors/error_box.h"
#include "app/errors/error_report_screen.h"
#include "app/startup/bootstrap_gate.h"
#include "core/error_log.h"
#include "data/local/sql/table.h"
#include "data/local/store/branches.h"
#include "data/repositories/document_commands.h"
#include "features/shell/attention/needs_attention.h"
#include "app/providers/live_views.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/queries.h"
#include "language_check.h"
#include "root_rig.h"

namespace tamvio::features {
namespace {

using testing::englishLeftIn;
using testing::shownTexts;
using testing::ShownText;
using testing::letItSettle;

const std::vector<std::string> otherLanguages{"hi", "bn", "gu", "mr"};

std::vector<ShownText> sorted(std::vector<ShownText> texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}

class LanguageSweep : public testing::RootRig {
protected:
  // A party's name is the shop's own words, as typed ("Bengaluru Wholesale
  // (supplier)"), in no language of the catalogue.
  std::vector<ShownText> withoutPartyNames(std::vector<ShownText> texts) {
    std::vector<data::repositories::PartyBalance> parties;
    if (graph->activeBusiness() != nullptr) parties = app::runOnce(graph->queries().parties().parties());
    std::erase_if(texts, [&](const ShownText& shown) {
      return std::any_of(parties.begin(), parties.end(), [&](const auto& row) { return row.party.name == shown.text; });
    });
    return texts;
  }
  // Shown in English, then in each language in turn, then in English again.
  void sweep(const std::string& what, const std::function<QWidget*()>& top) {
    speak("en");
    const auto english = sorted(shownTexts(top()));
    ASSERT_FALSE(english.empty()) << what;
    const std::string page = shownPage();
    for (const std::string& language : otherLanguages) {
      speak(language);
      ASSERT_EQ(root->texts().localeName(), language);
      EXPECT_EQ(shownPage(), page) << what << " in " << language;
      const auto left = englishLeftIn(withoutPartyNames(shownTexts(top())), language);
      EXPECT_TRUE(left.empty()) << what << " in " << language << ": " << ::testing::PrintToString(left);
    }
    speak("en");
    EXPECT_EQ(sorted(shownTexts(top())), english) << what << " back in English";
  }
};

TEST_F(LanguageSweep, TheDesktopFrameAndItsPagesSpeakEveryLanguage) {
  show(1280, "/");
  ASSERT_NE(root->findChild<QWidget*>("top-bar"), nullptr);
  ASSERT_EQ(shownPage(), "home-screen");
  sweep("the home in the desktop frame", [this] { return root.get(); });

  // The global search, open over the frame with results, while the language changes.
  QTest::mouseClick(root->findChild<QAbstractButton*>("open-search"), Qt::LeftButton);
  QDialog* search = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (search = root->findChild<QDialog*>("search-dialog")) != nullptr; }, 2000));
  QTest::keyClicks(search->findChild<QLineEdit*>("search-field"), "a");
  typingPauses.fire();
  letItSettle();
  sweep("the global search", [&] { return search; });
  QTest::keyClicks(search->findChild<QLineEdit*>("search-field"), "zzqx");
  typingPauses.fire();
  letItSettle();
  sweep("the search that finds nothing", [&] { return search; });
  search->close();
  letItSettle();
}

TEST_F(LanguageSweep, ThePhoneShellAndItsMenusSpeakEveryLanguage) {
  for (const char* path : {"/", "/dashboard", "/menu", "/parties"}) {
    show(420, path);
    ASSERT_NE(root->findChild<QWidget*>("phone-tab-bar"), nullptr);
    sweep(std::string("the phone shell at ") + path, [this] { return root.get(); });
  }
  // The new-document menu of the phone's products tab.
  show(420, "/items");
  speak("en");
  auto* newButton = root->findChild<QAbstractButton*>("new-bill");
  ASSERT_NE(newButton, nullptr);
  for (const std::string& language : otherLanguages) {
    speak(language);
    newButton = root->findChild<QAbstractButton*>("new-bill");
    QTest::mouseClick(newButton, Qt::LeftButton);
    QWidget* sheet = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (sheet = root->findChild<QWidget*>("new-menu")) != nullptr; }, 2000));
    const auto left = englishLeftIn(shownTexts(sheet), language);
    EXPECT_TRUE(left.empty()) << "the new menu in " << language << ": " << ::testing::PrintToString(left);
    sheet->close();
    letItSettle();
  }
}

// A sale, a cancelled one and a binned one in their view, each with its
// header, table, totals and buttons.
TEST_F(LanguageSweep, TheBillViewSpeaksEveryLanguage) {
  // Product names are the shop's own words: none in brackets, which the check takes for the program's.
  const auto plainNames = [this](const std::string& id) {
    const auto bill = graph->queries().documents().billNow(id);
    for (const auto& line : bill->lines) {
      if (line.name.find('(') != std::string::npos) return false;
    }
    return true;
  };
  std::vector<std::string> ids;
  for (const auto& bill : app::runOnce(graph->queries().documents().bills({}))) {
    if (bill.partyName && plainNames(bill.invoice.id)) ids.push_back(bill.invoice.id);
    if (ids.size() == 2) break;
  }
  ASSERT_EQ(ids.size(), 2u);
  graph->repository()->documents().deleteBill(ids[1]);
  data::repositories::BillFilter cancelled;
  cancelled.status = "cancelled";
  const auto cancelledBills = app::runOnce(graph->queries().documents().bills(cancelled));
  ASSERT_FALSE(cancelledBills.empty());
  ASSERT_TRUE(plainNames(cancelledBills[0].invoice.id));
  ids.push_back(cancelledBills[0].invoice.id);
  for (const std::string& id : ids) {
    show(1280, ("/bill/" + id).c_str());
    ASSERT_EQ(shownPage(), "bill-screen");
    sweep("the bill view of " + id, [this] { return root.get(); });
  }
}

// The list of changes the server refused, with one of every kind of change
// the store applies (and a bill and a payment with their amounts), opened in
// each language.
TEST_F(LanguageSweep, TheNeedsAttentionListNamesEveryKindOfChangeInEveryLanguage) {
  show(1280, "/");
  std::set<std::string> kinds;
  for (auto group : {data::local::masterRecordBranches, data::local::partyAndItemBranches, data::local::moneyBranches,
                     data::local::invoiceBranches, data::local::goodsBranches, data::local::paymentBranches,
                     data::local::staffBranches, data::local::transferBranches}) {
    for (const data::local::BranchEntry& entry : group()) kinds.insert(std::string(entry.entity));
  }
  auto database = graph->database();
  for (const std::string& kind : kinds) {
    const std::string payload = kind == "invoice"   ? R"({"type":"sale","total_paise":125000})"
                                : kind == "payment" ? R"({"direction":"in","amount_paise":50000})"
                                                    : "{}";
    data::sql::insert(database->connection(),
                      data::local::SyncRejectionsCompanion{.opId = "op-" + kind, .entity = kind, .entityId = "id-" + kind,
                                                           .opType = std::string("create"),
                                                           .reason = std::string("forbidden"),
                                                           .at = core::fromMillis(1'700'000'000'000),
                                                           .payload = std::optional<std::string>(payload)});
  }
  for (const std::string& language : otherLanguages) {
    speak(language);
    auto* list = attention::showNeedsAttention(*rootContext, root.get());
    letItSettle();
    const auto shown = shownTexts(list);
    const auto left = englishLeftIn(shown, language);
    EXPECT_TRUE(left.empty()) << "the needs-attention list in " << language << ": " << ::testing::PrintToString(left);
    list->close();
    letItSettle();
  }
}

// A page without the frame, through the root (the sign-in pages have a sweep of their own).
TEST_F(LanguageSweep, TheLoginPageSpeaksEveryLanguage) {
  show(420, "/");
  session.change([](app::SessionView& view) {
    view.hasUsers = false;
    view.activeUser.reset();
    view.business.reset();
  });
  letItSettle();
  ASSERT_EQ(shownPage(), "page-LoginScreen");
  sweep("the login page", [this] { return root.get(); });
}

// The start-up gate, the error box and the error report, as their owners tell them the language.
TEST(LanguageScreens, TheGateAndTheErrorScreensSpeakEveryLanguage) {
  tamvio::testing::offscreenApplication();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "language-sweep-log";
  std::filesystem::remove_all(folder);
  core::ErrorLog log({[&] { return folder; }, core::fixedClock(core::parseMoment("2025-03-07T03:35:00Z")),
                      core::fixedOffsetZone(std::chrono::minutes{330})});
  log.record("std::runtime_error: the stock of item 4471902 went below zero");
  const auto english = l10n::localizationsFor("en");
  for (const std::string& language : otherLanguages) {
    const auto texts = l10n::localizationsFor(language);
    for (const auto state : {app::BootstrapGate::State::runningFirstTime, app::BootstrapGate::State::failed}) {
      app::BootstrapGate gate(*english);
      gate.setChild(new QWidget);
      gate.setState(state, std::make_exception_ptr(std::runtime_error("no business row")));
      gate.resize(800, 500);
      gate.show();
      gate.setTexts(*texts);  // as the root does when the language changes
      gate.setState(state, std::make_exception_ptr(std::runtime_error("no business row")));
      letItSettle();
      const auto left = englishLeftIn(shownTexts(&gate), language);
      EXPECT_TRUE(left.empty()) << "the gate in " << language << ": " << ::testing::PrintToString(left);
    }
    app::ErrorReportScreen report(log, *texts, nullptr, nullptr);
    report.resize(720, 520);
    report.show();
    letItSettle();
    auto left = englishLeftIn(shownTexts(&report), language);
    EXPECT_TRUE(left.empty()) << "the error report in " << language << ": " << ::testing::PrintToString(left);

    app::ErrorBox box(log, std::nullopt, {"std::runtime_error: the chart could not be drawn", ""}, texts.get(),
                      {nullptr, [] {}});
    box.resize(600, 300);
    box.show();
    letItSettle();
    left = englishLeftIn(shownTexts(&box), language);
    EXPECT_TRUE(left.empty()) << "the error box in " << language << ": " << ::testing::PrintToString(left);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tamvio::features

// Numbering bills on the stand-in server on loopback: the owner's choice on
// the numbering page, a bill saved from the bill page with the server's
// number, and a save refused with everything typed kept while the server
// does not answer or cannot be reached.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/providers/server_parts.h"
#include "data/local/sql/connection.h"
#include "data/remote/api_client.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/queries.h"
#include "devserver/dev_server.h"
#include "features/bill/page/bill_drafts.h"
#include "features/bill/page/bill_page.h"
#include "features/bill/rules/open_bills.h"
#include "features/settings/setup/transactions_screen.h"
#include "l10n/areas/bill_page_tests.h"
#include "l10n/areas/settings_setup_tests.h"
#include "ui/message_bar.h"
#include "../rules/draft_rows.h"
#include "../../business_rig.h"

namespace tamvio::features::billpage {
namespace {

using features::testing::BusinessRig;

class SharedNumberingTest : public ::testing::Test {
protected:
  void SetUp() override {
    server.start();
    owner = server.signIn("+919800000001", "install-1");
    device = server.createBusiness(owner, features::testing::shopId, "Asha Stores");
    // The server's own limit is 5 s; a short one keeps the silent server's case quick.
    data::remote::ApiClientOptions options;
    options.sharedNumberTimeout = std::chrono::milliseconds(300);
    client = std::make_unique<data::remote::ApiClient>(server.baseUrl(), *rig.http, options);
    client->setToken(owner.token);
    // The server knows this computer by the device id it gave; the graph asks
    // with the open business's own, which the server's stands in for here.
    rig.numbersFromServer = [this, ask = app::apiSharedNumbers(*client)](
                                const std::string& businessId, const std::string& deviceId, const std::string& kind,
                                const std::string& prefix, std::int64_t start) {
      askedBy.emplace_back(businessId, deviceId);
      return ask(businessId, device.id, kind, prefix, start);
    };
    rig.session.change([](app::SessionView& view) {
      view.rights = data::session::Rights::all();
      view.visibleRights = view.rights;
    });
    BusinessRig::runUntil([&] { return rig.graph->bootstrap().hasValue(); });
    new QVBoxLayout(&holder);
    holder.resize(1280, 760);
    holder.show();
  }
  void TearDown() override {
    page.reset();
    server.stop();
  }

  static void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }

  // The owner turns shared numbering on from the numbering page.
  void chooseSharedNumbers() {
    setup::TransactionsScreen screen(*rig.context, &holder);
    holder.layout()->addWidget(&screen);
    screen.show();
    BusinessRig::runUntil([&] { return screen.findChild<QCheckBox*>("numbering-shared") != nullptr; });
    auto* mode = screen.findChild<QLabel*>("numbering-mode-text");
    EXPECT_EQ(mode->text().toStdString(), setupTexts().sharedNumberingOff());
    auto* shared = screen.findChild<QCheckBox*>("numbering-shared");
    ASSERT_TRUE(shared->isVisibleTo(&screen));
    ASSERT_FALSE(shared->isChecked());
    shared->setFocus();
    QTest::keyClick(shared, Qt::Key_Space);
    BusinessRig::runUntil([&] { return rig.graph->repository()->sharesNumbers(); });
    settle();
    EXPECT_TRUE(shared->isChecked());
    EXPECT_EQ(mode->text().toStdString(), setupTexts().sharedNumberingOn());
  }

  // A credit sale of one row on the bill page, saved with Ctrl+S.
  void saveABill(const std::string& product) {
    page.reset();
    settle();
    page = std::make_unique<BillPage>(*rig.context, BillPageArgs{.party = customer(), .cash = false}, &holder);
    holder.layout()->addWidget(page.get());
    page->show();
    settle();
    BillDraft* draft = bills().active();
    ASSERT_NE(draft, nullptr);
    billpage::testing::fillRow(*draft, std::nullopt, product, 1000, 50000, 0);
    page->touch();
    QApplication::setActiveWindow(&holder);
    auto* cell = page->findChild<QWidget*>("bp-product-1");
    ASSERT_NE(cell, nullptr);
    cell->setFocus();
    settle();
    QTest::keyClick(cell, Qt::Key_S, Qt::ControlModifier);
    BusinessRig::runUntil([&] { return rig.path().rfind("/bill/", 0) == 0 || shownMessage().has_value(); });
    settle();

  }

  // The bill page's own message bar.
  std::optional<std::string> shownMessage() {
    auto* host = page ? ui::MessageBarHost::of(page.get()) : nullptr;
    auto* bar = host != nullptr ? host->current() : nullptr;
    return bar != nullptr && bar->isVisible() ? std::optional<std::string>(bar->text().toStdString()) : std::nullopt;
  }
  std::string customer() {
    const auto view = rig.graph->views().parties("");  // held while its rows are read
    for (const auto& entry : *view->value().value()) {
      if (entry.party.name.find("(supplier)") == std::string::npos) return entry.party.id;
    }
    throw std::logic_error("no customer in the sample shop");
  }
  OpenBills& bills() { return rig.graph->kept<BillDrafts>().bills; }
  std::int64_t invoices() {
    data::sql::Statement select(rig.graph->database()->connection(), "SELECT count(*) FROM invoices");
    select.step();
    return select.integer(0);
  }
  std::vector<devserver::RecordedRequest> numberRequests() const {
    std::vector<devserver::RecordedRequest> found;
    for (const auto& request : server.requests()) {
      if (request.method == "POST" && request.path == "/api/v1/numbers/next") found.push_back(request);
    }
    return found;
  }
  const l10n::SettingsSetupTestsTexts& setupTexts() const { return l10n::SettingsSetupTestsTexts::of(*rig.texts); }

  BusinessRig rig{BusinessRig::Books::onFile};
  devserver::DevServer server{core::fixedClock(core::fromMillis(1776234600000))};
  devserver::Caller owner;
  devserver::DeviceGrant device;
  std::vector<std::pair<std::string, std::string>> askedBy;  // business and device ids the graph asked with
  std::unique_ptr<data::remote::ApiClient> client;
  QWidget holder;
  std::unique_ptr<BillPage> page;
};

TEST_F(SharedNumberingTest, EachComputerNumbersItsOwnSeriesUntilTheOwnerChoosesShared) {
  ASSERT_FALSE(rig.graph->repository()->sharesNumbers());
  saveABill("Gift hamper");
  ASSERT_EQ(rig.path().rfind("/bill/", 0), 0u);
  EXPECT_TRUE(numberRequests().empty());

  chooseSharedNumbers();
  rig.router->go("/");
  saveABill("Gift hamper");
  ASSERT_EQ(rig.path().rfind("/bill/", 0), 0u) << shownMessage().value_or("");
  const auto bill = app::runOnce(rig.graph->queries().documents().bill(rig.path().substr(6)));
  ASSERT_TRUE(bill);
  EXPECT_EQ(bill->summary.billNumber, "INV-0001");
  const auto asked = numberRequests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].header("X-Tenant-Id"), features::testing::shopId);
  EXPECT_EQ(asked[0].header("X-Device-Id"), device.id);
  const auto business = rig.graph->activeBusiness();
  EXPECT_EQ(askedBy, (std::vector<std::pair<std::string, std::string>>{{business->id, business->deviceId}}));
}

// A server that holds its answer and one that is gone both refuse the save
// with the same message; the draft keeps its row and nothing is written.
TEST_F(SharedNumberingTest, WithoutTheServersAnswerTheBillIsNotSavedAndStaysAsTyped) {
  chooseSharedNumbers();
  const std::string refused = l10n::BillPageTestsTexts::of(*rig.texts).sharedNeedsInternet();
  struct Case {
    const char* label;
    std::function<void()> cutOff;
  };
  const Case cases[] = {
      {"the server does not answer",
       [&] { server.addFault(devserver::Fault::slow("/numbers/next", std::chrono::seconds(3))); }},
      {"the server cannot be reached", [&] { server.stop(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    c.cutOff();
    rig.router->go("/");
    const std::int64_t before = invoices();
    saveABill("Tea chest");
    EXPECT_EQ(shownMessage(), refused);
    EXPECT_EQ(invoices(), before);
    EXPECT_EQ(rig.path().rfind("/bill/", 0), std::string::npos);
    ASSERT_NE(bills().active(), nullptr);
    EXPECT_EQ(bills().active()->rows.front()->typedName, "Tea chest");
    if (auto* host = ui::MessageBarHost::of(page.get()); host != nullptr && host->current() != nullptr) {
      host->current()->dismiss();
    }
    BusinessRig::runUntil([&] { return !shownMessage(); });
  }
}

}  // namespace
}  // namespace tamvio::features::billpage

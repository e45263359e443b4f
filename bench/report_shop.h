#pragma once
// The generated report business written to a file of its own, once per run:
// a year of 275 sale bills a day (about 10^5), with their purchases and
// payments, and the owner's session that opens it, never changing.
// TAMVIO_HOME_BENCH_DAYS: fewer days, for a quick look. TAMVIO_REPORT_SHOP_FILE:
// the file to use, written there first when it does not exist and then kept
// (so that a file can be looked into, or a run repeated without writing it).
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../tests/data/repositories/report_business.h"
#include "app/providers/session_input.h"
#include "data/session/session.h"
#include "private_folder.h"

namespace tamvio::bench {

class OpenSession : public app::SessionSource {
public:
  explicit OpenSession(app::SessionPtr view) { state_.setValue(std::move(view)); }
  const app::AsyncValue<app::SessionPtr>& state() const override { return state_; }
  QCoro::Task<void> finishSetup() override { co_return; }
  QCoro::Task<void> switchBusiness() override { co_return; }

  // The owner with the report business open on this device.
  static app::SessionPtr owner(std::vector<std::string> rights) {
    auto view = std::make_shared<app::SessionView>();
    view->hasUsers = true;
    view->business = std::make_shared<const data::session::ActiveBusiness>(data::session::ActiveBusiness{
        data::repositories::testing::reportBusinessId, "Asha Stores", "device-1", true, "A"});
    view->activeUser = std::make_shared<const app::SessionUser>(app::SessionUser{"user-1", "Asha", "+919800000001"});
    view->rights = std::move(rights);
    view->visibleRights = view->rights;
    return view;
  }

private:
  app::AsyncValue<app::SessionPtr> state_;
};

// The moment the report screens' benches open the shop at (2027-03-14, the
// last month of its year), and that financial year: the biggest register.
inline constexpr std::int64_t reportShopNow = 1805000000000;
inline constexpr const char* reportShopToday = "2027-03-14";
inline constexpr const char* reportShopYearFrom = "2026-04-01";
inline constexpr const char* reportShopYearTo = "2027-03-31";

struct ReportShop {
  PrivateFolder folder{"tamvio-report-shop"};
  std::string path = folder.file("business.sqlite").string();
  std::size_t bills = 0;

  ReportShop() {
    if (const char* kept = std::getenv("TAMVIO_REPORT_SHOP_FILE"); kept && *kept) {
      path = kept;
      if (std::filesystem::exists(path)) {
        data::local::AppDatabase database(path);
        data::sql::Statement count(database.connection(), "SELECT count(*) FROM invoices");
        if (count.step()) bills = static_cast<std::size_t>(count.integer(0));
        return;
      }
    }
    data::repositories::testing::ReportBusiness made;
    const char* days = std::getenv("TAMVIO_HOME_BENCH_DAYS");
    made.generate(20260401, days ? std::atoi(days) : 365, 275);
    bills = made.docs.size();
    data::sql::Statement copy(made.db(), "VACUUM INTO ?");
    copy.bindAll({path});
    copy.run();
  }

  static ReportShop& once() {
    static ReportShop built;
    return built;
  }
};

}  // namespace tamvio::bench

/*
 * Fills an in-memory database with a sample business and shows the home dashboard over it. A
 * repository, needed just while the constructor runs, writes the settings and demo data; the
 * dashboard then reads the same database through queries_. The clock and the dashboard's date are
 * both fixed to the same day, so the picture does not depend on when it is made.
 */
#include "home_shots.h"

#include <QVBoxLayout>
#include <memory>

#include "ui/theme/app_theme.h"
#include "core/clock.h"
#include "core/moment.h"
#include "data/demo/demo_data.h"
#include "data/local/app_database.h"
#include "data/local/sql/connection.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/queries.h"
#include "data/repositories/settings_commands.h"
#include "data/session/session.h"
#include "features/shell/home/chart_theme.h"
#include "features/shell/home/home_dashboard.h"
#include "l10n/app_localizations.h"

namespace tamvio::shots {

namespace {

// Used for both the business row and the repository; with two different ids the demo data would
// not belong to the inserted business.
constexpr const char* shopId = "0190a1b2-0000-7000-8000-0000000005a0";

// 2026-04-15T06:30:00Z: business date 2026-04-15, two weeks of sample bills behind it.
core::Moment dashboardMoment() { return core::fromMillis(1776234600000); }

// Owns the sample books for as long as the dashboard shows them.
class DashboardShot : public QWidget {
public:
  explicit DashboardShot(ShotContext& context) {
    // The business row goes in by plain SQL before the repository is opened for its id. Settings
    // follow, and the demo data last.
    data::sql::Statement row(database_.connection(), "INSERT INTO business (id, name) VALUES (?, 'Sample Shop')");
    row.bindAll({std::string(shopId)});
    row.run();
    const core::Clock clock = core::fixedClock(dashboardMoment());
    data::repositories::BillingRepository repository(shopId, true, database_, "0190a1b2-0000-7000-8000-0000000005a1",
                                                     "A", "Owner", data::session::Rights::all(),
                                                     domain::rights::UserGrid{}, clock);
    repository.settings().prepareNewBusiness({{"name", "Sample Shop"}, {"gst_mode", "regular"}, {"state_code", "27"}});
    data::demo::DemoData::addTo(repository, database_, clock);

    // Set on this widget itself, so it takes the classic look even where the application as a
    // whole wears another. The chart palette below comes from the same theme, which keeps the
    // charts in step with dark or light.
    const ui::theme::AppTheme theme = context.dark ? ui::theme::AppTheme::dark(ui::theme::AppLook::classic)
                                             : ui::theme::AppTheme::light(ui::theme::AppLook::classic);
    theme.applyTo(*this);
    features::home::DashboardSource source;
    // A pointer to a member, valid as long as this widget. The texts pointer below reaches into
    // the caller's context, so those texts must outlive the widget.
    source.queries = &queries_;
    source.texts = &static_cast<const l10n::ShellHomeTexts&>(context.texts);
    // Must agree with dashboardMoment(): 06:30 UTC is 12:00 in India, still 15 April. Another date
    // here would shift the dashboard away from the day the sample data was made for.
    source.today = "2026-04-15";
    source.rights = data::session::Rights::all();
    source.seriesCode = "A";
    source.palette = features::home::chartPaletteOf(theme.scheme());
    source.motion = {nullptr, true};
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    dashboard_ = new features::home::HomeDashboard(std::move(source), this);
    column->addWidget(dashboard_);
  }
  ~DashboardShot() override { delete dashboard_; }  // before the books it reads
  DashboardShot(const DashboardShot&) = delete;
  DashboardShot& operator=(const DashboardShot&) = delete;

private:
  // Declared before queries_, which is built over it and is therefore destroyed first.
  data::local::AppDatabase database_{":memory:"};
  data::repositories::Queries queries_{database_};
  features::home::HomeDashboard* dashboard_ = nullptr;
};

}  // namespace

QWidget* homeDashboardShot(ShotContext& context) { return new DashboardShot(context); }

}  // namespace tamvio::shots

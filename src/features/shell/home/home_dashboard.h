#pragma once
// The lower half of the home figures: the chosen period with its sales
// total, and five chart cards of the shop's trade over that period. Every
// figure comes from live queries over the period's range, so the cards
// redraw by themselves when bills are saved or synced. The chosen period
// lives only as long as the view.
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/repositories/live_query.h"
#include "data/repositories/money_rows.h"
#include "features/shell/home/dash_period.h"
#include "features/shell/home/dashboard_figures.h"
#include "l10n/date_texts.h"
#include "ui/charts/chart_motion.h"
#include "ui/charts/chart_views.h"

class QLabel;
class QToolButton;

class QBoxLayout;

namespace tamvio::data::repositories {
class Queries;
}
namespace tamvio::l10n {
class ShellHomeTexts;
}

namespace tamvio::features::home {

// What the dashboard reads and how it draws; the caller owns the queries
// and the catalogue and keeps them alive as long as the view.
struct DashboardSource {
  const data::repositories::Queries* queries = nullptr;
  const l10n::ShellHomeTexts* texts = nullptr;
  std::string today;                 // the business date, yyyy-MM-dd
  std::optional<std::string> scope;  // a firm place key, or none for the whole business
  std::vector<std::string> rights;   // the user's visible rights
  std::string seriesCode;            // this device's, to mark its own counter
  ui::charts::ChartPalette palette{};
  ui::charts::ChartMotion motion{};
  // Runs the figures' recomputes after a save on the event loop; empty: inside the commit.
  data::repositories::Later later{};
};

// What the cards show, worked out from the latest rows.
struct DashboardView {
  DashWindow window;
  TradeSeries trade;  // its sales total is the header's
  std::vector<CategorySlice> slices;
  std::vector<CounterPaid> counters;
  std::vector<data::repositories::SalesByRow> products;
  bool purchasesShown = false;
  bool allLoaded = false;  // every query has given rows once
};

class HomeDashboard : public QWidget {
public:
  explicit HomeDashboard(DashboardSource source, QWidget* parent = nullptr);
  ~HomeDashboard() override;
  HomeDashboard(const HomeDashboard&) = delete;
  HomeDashboard& operator=(const HomeDashboard&) = delete;

protected:
  void resizeEvent(QResizeEvent* event) override;
  // Hidden, the figures pause; shown again, those changed meanwhile run once.
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;

public:

  DashPeriod period() const { return period_; }
  // Makes the period current: new ranges, new queries, the cards grow again.
  void choosePeriod(DashPeriod period);
  const DashboardView& view() const { return view_; }

private:
  struct Rows;
  struct Cards;
  void subscribe();
  void refresh();
  void refreshSoon();
  void refreshHeader();
  QString growthIdentity() const;

  DashboardSource source_;
  l10n::DateTexts dates_;  // the header's, made once: an ICU formatter is dear to make
  DashPeriod period_ = DashPeriod::month;
  DashboardView view_;
  bool drawn_ = false;  // the cards show view_; later refreshes draw only the cards whose figures moved
  std::unique_ptr<Rows> rows_;
  std::unique_ptr<Cards> cards_;
  QLabel* title_ = nullptr;
  QLabel* range_ = nullptr;
  QBoxLayout* titleBox_ = nullptr;  // the title beside its dates, or above them on a narrow window
  QToolButton* periodButton_ = nullptr;
  bool subscribing_ = false;
  bool hidden_ = false;  // shown until hidden
  bool refreshQueued_ = false;
  std::vector<data::repositories::Subscription> subscriptions_;
};

}  // namespace tamvio::features::home

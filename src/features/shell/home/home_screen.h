#pragma once
// The first screen of an open business. On a wide window one scrolling
// column: the greeting, the notices that need attention, the money tiles and
// the dashboard. On a narrow one a switch between the recent bills (with the
// notices and quick links) and the parties; the figures then live on the
// phone's dashboard tab. Everything is drawn from live views of the open
// business and shown again in place when they change; nothing refreshes on a timer.
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "features/shell/home/home_context.h"

class QStackedLayout;

namespace tamvio::app {
struct SessionView;
}

namespace tamvio::features::home {

// The name the greeting shows: the active user's trimmed name and phone
// number in parentheses; without a name "Owner" for an owner, else only the
// phone number; none without an active user.
std::optional<std::string> greetingName(const l10n::ShellHomeTexts& texts, const app::SessionView* session,
                                        const std::vector<std::string>& rights);

// The sales tile's period: "today", "week" or "month"; anything else stored is ignored.
std::string storedSalesPeriod(const platform::Preferences& preferences);
inline constexpr const char* salesPeriodKey = "home.salesPeriod";

// The route "/": the figures in desktop form on a wide window, else the phone home.
class HomeScreen : public QWidget {
public:
  explicit HomeScreen(HomeContext& context, QWidget* parent = nullptr);
  bool showsDesktop() const { return desktop_ != nullptr && current_ == desktop_; }

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void choose();

  HomeContext& context_;
  QStackedLayout* stack_;
  QWidget* desktop_ = nullptr;
  QWidget* phone_ = nullptr;
  QWidget* current_ = nullptr;
};

// The route "/dashboard": the figures in phone form.
class PhoneDashboard : public QWidget {
public:
  explicit PhoneDashboard(HomeContext& context, QWidget* parent = nullptr);
};

}  // namespace tamvio::features::home

#pragma once
// "Who did what" ("/reports/activity?user&name"): the server's log of the
// business's changes, newest first, a sentence each, narrowed by person,
// counter, kind and dates, paged back with "Show more", and shared (as a
// workbook, CSV or PDF) in English. Only owners and admins see it; the log
// lives on the server and the page keeps nothing.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QCoro/QCoroTask>
#include <QtWidgets/QWidget>
#include <nlohmann/json.hpp>

#include "data/remote/api_client.h"

#include "features/files/activity_log.h"
#include "features/files/activity_text.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::features::reports {

class ActivityList;

// One page of the log: tenant, device and filter to the server's reply.
using ActivityFetch = std::function<QCoro::Task<nlohmann::ordered_json>(std::string tenant, std::string device,
                                                                        data::remote::ActivityFilter filter)>;
// The log as the server client reads it.
ActivityFetch serverActivity(data::remote::ApiClient& api);

class ActivityScreen : public QWidget {
  Q_OBJECT
public:
  ActivityScreen(app::PageContext& context, ActivityFetch fetch, std::optional<std::string> userId,
                 std::optional<std::string> userName, QWidget* parent = nullptr);
  ~ActivityScreen() override;

  enum class FileKind { xlsx, csv, pdf };
  QCoro::Task<void> share(FileKind kind);

private:
  struct Filters {
    std::optional<std::string> person;
    std::optional<std::string> device;
    std::optional<std::string> kind;
    std::optional<std::pair<std::string, std::string>> range;
  };

  void build();
  void load(bool fresh);
  QCoro::Task<void> fetch(bool fresh, int generation);
  void redraw();
  void chooseRange();
  bool isAdmin() const;
  std::string shownTime(const ActivityEntry& entry) const;

  app::PageContext& context_;
  ActivityFetch fetch_;
  ActivityLookups lookups_;
  ActivityPeople seen_;
  Filters filters_;
  std::vector<ActivityEntry> entries_;
  std::optional<std::int64_t> cursor_;
  bool loading_ = false;
  std::exception_ptr failure_;
  int generation_ = 0;

  QWidget* actions_ = nullptr;
  QComboBox* person_ = nullptr;
  QComboBox* counter_ = nullptr;
  QPushButton* dates_ = nullptr;
  QButtonGroup* kinds_ = nullptr;
  QLabel* failureLine_ = nullptr;
  QWidget* empty_ = nullptr;
  // The entries, drawn; a line's parts are "activity-entry-" and
  // "activity-sentence-" followed by its place from 0.
  ActivityList* list_ = nullptr;
  QWidget* spinner_ = nullptr;
  QPushButton* more_ = nullptr;
};

}  // namespace tamvio::features::reports

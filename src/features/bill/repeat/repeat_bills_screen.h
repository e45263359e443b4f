#pragma once
// The repeat bills ("/repeat-bills"): each template with its schedule, next
// date, total, bills made and the counter that makes them; a user with
// "billing" opens, pauses or resumes, moves to this counter or deletes them.
// It keeps no copy of the list: it follows the live query and draws again.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QCoro/QCoroTask>
#include <QtWidgets/QWidget>

#include "app/providers/live_views.h"
#include "data/repositories/repeat_bill_row.h"
#include "features/bill/repeat/repeat_rules.h"

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class AsyncView;
}

namespace tamvio::features::repeat {

class RepeatBillsScreen : public QWidget {
  Q_OBJECT
public:
  explicit RepeatBillsScreen(app::PageContext& context, QWidget* parent = nullptr);
  ~RepeatBillsScreen() override;

  // The chosen menu entry of a template, as its menu runs it.
  void act(const data::repositories::RepeatBillRow& row, RepeatAction action);

private:
  void watch();
  void redraw();
  QWidget* list(const std::vector<data::repositories::RepeatBillRow>& rows);
  QWidget* tile(const data::repositories::RepeatBillRow& row, std::size_t index, bool mayChange);
  std::optional<std::string> total(const data::repositories::RepeatBillRow& row);
  bool mayChange() const;
  std::string thisDevice() const;
  QCoro::Task<void> removeNow(std::string templateId);

  app::PageContext& context_;
  ui::AsyncView* body_ = nullptr;
  QWidget* newButton_ = nullptr;
  app::ViewPtr<std::vector<data::repositories::RepeatBillRow>> rows_;
  std::vector<app::Listening> listenings_;
  // Template totals by party and lines; none where it cannot be worked out.
  std::map<std::pair<std::string, std::string>, std::optional<std::string>> totals_;
};

}  // namespace tamvio::features::repeat

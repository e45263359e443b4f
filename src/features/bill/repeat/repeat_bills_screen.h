#pragma once
// The repeat bills ("/repeat-bills"): each template with its schedule, next
// date, total, bills made and the counter that makes them; a user with
// "billing" opens, pauses or resumes, moves to this counter or deletes them.
// It keeps no copy of the list: it follows the live query and sets its tiles,
// kept per template, to each new list in place.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QCoro/QCoroTask>
#include <QtWidgets/QWidget>

#include <QtCore/QPointer>

#include "app/providers/live_views.h"
#include "data/repositories/repeat_bill_row.h"
#include "features/bill/repeat/repeat_rules.h"
#include "ui/kept_rows_fwd.h"

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class AsyncView;
}
class QVBoxLayout;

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
  void followMaker();
  // The scrolled list, made once and kept while the live query has data.
  void makeList();
  QWidget* makeTile(const RepeatTile& tile);
  void syncTile(QWidget* widget, const RepeatTile& tile);
  std::optional<std::string> total(const data::repositories::RepeatBillRow& row);
  bool mayChange() const;
  std::string thisDevice() const;
  QCoro::Task<void> removeNow(std::string templateId);

  app::PageContext& context_;
  ui::AsyncView* body_ = nullptr;
  QWidget* newButton_ = nullptr;
  QPointer<QWidget> list_;
  QVBoxLayout* listColumn_ = nullptr;
  QWidget* empty_ = nullptr;
  std::unique_ptr<ui::KeptRows<RepeatTile, std::string>> tiles_;
  // The rows shown, by template, for the tiles' menus.
  std::map<std::string, data::repositories::RepeatBillRow> shownRows_;
  app::ViewPtr<std::vector<data::repositories::RepeatBillRow>> rows_;
  std::vector<app::Listening> listenings_;
  app::Listening makerListening_;
  // Template totals by party and lines; none where it cannot be worked out.
  std::map<std::pair<std::string, std::string>, std::optional<std::string>> totals_;
};

}  // namespace tamvio::features::repeat

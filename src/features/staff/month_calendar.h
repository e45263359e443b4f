#pragma once
// A member's month as a painted grid: seven columns from Monday, a header of
// the weekdays' first two characters, and one cell per day filled with the
// day's mark (or the off-day fill), today outlined. Every size comes from the
// font, so the grid follows the text size; cells are 1.4 times as wide as
// high and 4 pixels apart. Fill changes fade over 200 ms. A click, or Enter
// or Space on the day the arrow keys moved to, asks to mark a day that may
// be marked.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QtCore/QVariantAnimation>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include "features/staff/staff_rules.h"

namespace tamvio::features::staff {

class MonthCalendar : public QWidget {
  Q_OBJECT
public:
  using Tapped = std::function<void(const DayCell& cell)>;

  MonthCalendar(std::vector<std::string> weekdayHeads, Tapped tapped, QWidget* parent = nullptr);

  // A new month starts without fading; the same month fades what changed.
  void setMonth(int leadingBlanks, std::vector<DayCell> cells, bool mayChange);

  const std::vector<DayCell>& cells() const { return cells_; }
  // The cell's place in the widget; empty for a date not shown.
  QRect cellRect(const std::string& date) const;
  // The fill a day ends at (none for no fill).
  std::optional<QColor> fillOf(const std::string& date) const;
  // The day the keyboard is on.
  const std::string& current() const { return current_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  struct Geometry {
    int cellWidth, cellHeight, headHeight, left;
  };
  Geometry geometryFor(int width) const;
  int minCellHeight() const;
  std::optional<QColor> targetFill(const DayCell& cell) const;
  const DayCell* cellAt(const QPoint& point) const;
  void tap(const DayCell& cell);

  std::vector<std::string> heads_;
  Tapped tapped_;
  int blanks_ = 0;
  std::vector<DayCell> cells_;
  bool mayChange_ = false;
  std::string current_;
  // The fill each day fades from, while the fade runs.
  std::map<std::string, std::optional<QColor>> from_;
  QVariantAnimation fade_;
};

}  // namespace tamvio::features::staff

#pragma once
// The chart views of the home dashboard, each painted directly from the lists
// it is given (no widget per bar or point): grouped bars, coloured columns,
// an area line, a donut and stacked rows, plus the card, legend and growth
// around them. They know nothing of queries or periods. Amounts are whole
// paise; a chart's progress (0 to 1) says how far it has grown in.
#include <QColor>
#include <QFrame>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/charts/chart_motion.h"

class QFontMetricsF;
class QLabel;
class QStackedLayout;

namespace tamvio::ui::charts {

// The theme's colours the charts use; the six chart colours are fixed.
struct ChartPalette {
  QColor primary{0x0B, 0x6E, 0x4F};           // card titles
  QColor onSurface{0x19, 0x1C, 0x1A};         // centre texts, row labels
  QColor onSurfaceVariant{0x40, 0x49, 0x44};  // axis and legend labels
  QColor outlineVariant{0xBF, 0xC9, 0xC2};    // grid lines (drawn at half opacity), card border
  QColor surface{0xFF, 0xFF, 0xFF};           // card background (and donut separators)
};

// The text as it fits in `width` on one line: whole, or cut with "…".
QString cutToWidth(const QFontMetricsF& metrics, const QString& text, double width);

// Entry i of a list takes chart colour i mod 6: green, blue, amber, red, violet, teal.
QColor chartColour(std::size_t index);

struct LegendEntry {
  QString label;
  QColor colour;

  friend bool operator==(const LegendEntry&, const LegendEntry&) = default;
};

// A chart that draws itself at a progress between 0 and 1.
class ProgressChart : public QWidget {
public:
  void setProgress(double progress);
  double progress() const { return progress_; }

protected:
  ProgressChart(const ChartPalette& palette, QWidget* parent);
  // Whether a repaint is asked for on every new progress, changed or not.
  virtual bool repaintsEveryFrame() const { return false; }
  const ChartPalette& chartPalette() const { return palette_; }

private:
  ChartPalette palette_;
  double progress_ = 1.0;
};

// Charts over an amount axis: grid lines with short rupee labels on the left,
// at most ten bucket labels below (cut to their room); subclasses draw the
// marks in the plot. Hovering a bucket's marks or label shows its whole label.
class AxisChart : public ProgressChart {
public:
  // The whole label of the bucket under a point of the plot or its label row, empty elsewhere.
  QString labelAt(QPoint point) const;

protected:
  AxisChart(QStringList labels, std::int64_t largest, const ChartPalette& palette, QWidget* parent);
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  virtual void bars(QPainter& painter, const QRectF& plot, std::int64_t axisMax) = 0;

private:
  QStringList labels_;
  std::int64_t largest_;
};

struct BarSeries {
  QColor colour;
  std::vector<std::int64_t> values;  // one per bucket
};

class GroupedBars : public AxisChart {
public:
  GroupedBars(QStringList labels, std::vector<BarSeries> series, const ChartPalette& palette, QWidget* parent = nullptr);

protected:
  void bars(QPainter& painter, const QRectF& plot, std::int64_t axisMax) override;

private:
  std::vector<BarSeries> series_;
};

class ColorColumns : public AxisChart {
public:
  ColorColumns(QStringList labels, std::vector<std::int64_t> values, const ChartPalette& palette,
               QWidget* parent = nullptr);

protected:
  void bars(QPainter& painter, const QRectF& plot, std::int64_t axisMax) override;

private:
  std::vector<std::int64_t> values_;
};

class AreaChart : public AxisChart {
public:
  AreaChart(QStringList labels, std::vector<std::int64_t> values, QColor line, const ChartPalette& palette,
            QWidget* parent = nullptr);

protected:
  void bars(QPainter& painter, const QRectF& plot, std::int64_t axisMax) override;

private:
  std::vector<std::int64_t> values_;
  QColor line_;
};

struct DonutSlice {
  std::int64_t value = 0;
  QColor colour;
};

// A ring of slices with a text in its middle that fades in as it grows.
class DonutChart : public ProgressChart {
public:
  DonutChart(std::vector<DonutSlice> slices, QString centre, const ChartPalette& palette, QWidget* parent = nullptr);

protected:
  bool repaintsEveryFrame() const override { return true; }
  void paintEvent(QPaintEvent* event) override;

private:
  std::vector<DonutSlice> slices_;
  QString centre_;
};

struct StackedRow {
  QString label;
  std::vector<std::int64_t> values;  // segment k takes colour k
};

// One bar per row, its segments side by side; the longest row fills the
// width. Hovering a segment shows its exact amount, a row's label its whole text.
class StackedRows : public ProgressChart {
public:
  StackedRows(std::vector<StackedRow> rows, std::vector<QColor> colours, const ChartPalette& palette,
              QWidget* parent = nullptr);
  QSize sizeHint() const override;
  // The exact amount of the segment under a point, empty when none.
  QString amountAt(QPoint point) const;
  // What hovering the point shows: the row's whole label on it, else amountAt.
  QString tipAt(QPoint point) const;

protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

private:
  std::vector<StackedRow> rows_;
  std::vector<QColor> colours_;
};

// Entries in a wrapping row: a small rounded square in the entry's colour
// and its label.
class ChartLegend : public QWidget {
public:
  ChartLegend(std::vector<LegendEntry> entries, const ChartPalette& palette, QWidget* parent = nullptr);
  const std::vector<LegendEntry>& entries() const { return entries_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  struct Placed {
    QRectF swatch;
    QRectF label;
    QString text;
  };
  std::vector<Placed> place(int width) const;

  std::vector<LegendEntry> entries_;
  ChartPalette palette_;
};

// Grows its chart in: the progress runs linearly over 1.4 s, started afresh
// whenever the identity changes; cards later in the list start later. With
// reduced motion the chart is drawn complete at once.
class ChartGrow : public QWidget {
public:
  ChartGrow(ProgressChart* chart, const QString& identity, int staggerIndex, ChartMotion motion,
            QWidget* parent = nullptr);
  ~ChartGrow() override;
  ChartGrow(const ChartGrow&) = delete;
  ChartGrow& operator=(const ChartGrow&) = delete;

  // Starts the growth over when the identity differs from the last one.
  void setIdentity(const QString& identity);
  // A new chart (new data) at the growth's present progress.
  void setChart(ProgressChart* chart);
  ProgressChart* chart() const { return chart_; }
  bool growing() const { return frame_ != 0; }

private:
  void onFrame();
  void stop();

  ProgressChart* chart_ = nullptr;
  int stagger_;
  ChartMotion motion_;
  std::optional<QString> identity_;
  std::int64_t startMs_ = 0;
  std::uint64_t frame_ = 0;
  double progress_ = 0;
};

// A titled card: its legend (unless empty), then the chart, or the empty
// text in the chart's place. The card keeps its chart for its whole life, so
// a chart's growth carries on when the card's content changes.
class ChartCard : public QFrame {
public:
  ChartCard(QWidget* chart, const ChartPalette& palette, QWidget* parent = nullptr);
  ChartCard(const QString& title, QWidget* chart, std::vector<LegendEntry> legend, bool empty,
            const QString& emptyText, const ChartPalette& palette, QWidget* parent = nullptr);

  // A legend with the same entries as the one shown is kept as it is.
  void setContent(const QString& title, std::vector<LegendEntry> legend, bool empty, const QString& emptyText);
  bool empty() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  ChartPalette palette_;
  QLabel* heading_ = nullptr;
  QWidget* legendBox_ = nullptr;
  ChartLegend* legend_ = nullptr;
  QStackedLayout* body_ = nullptr;
  QWidget* chart_ = nullptr;
  QLabel* emptyText_ = nullptr;
};

}  // namespace tamvio::ui::charts

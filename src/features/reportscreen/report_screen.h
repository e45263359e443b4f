#pragma once
// One report of the catalogue, standalone (the page of "/reports/:key") or
// embedded in the reports list: its period and filters, the document of its
// latest run (summary, tables of at most 300 rows with a search, notes), and
// its files, always built again in English. A run starts when the period, a
// filter, a tick, the sort, the party, the bill field or the language
// changes, and on Refresh; never for a change of the data, a finished sync or
// typing in a search. Runs are numbered: a run that finishes after a later
// one started is dropped, and after every wait the screen checks it is still
// there. A report the visible rights do not cover shows the locked empty
// view, and so does a key that names no report (with its own sentence).
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QCoro/QCoroTask>

#include "data/repositories/date_range.h"
#include "features/reportscreen/report_catalogue_link.h"
#include "features/reportscreen/report_period.h"

namespace tamvio::app {
struct PageContext;
class ReadStop;
}
namespace tamvio::l10n {
class ReportscreenTexts;
}

namespace tamvio::features::reportscreen {

struct ControlChoices;
struct ControlData;
struct ReportControlState;
struct ShownControl;

// The period carried from one embedded range report to the next while the
// application runs (owned with the report pages, never reset).
struct SharedPeriod {
  std::optional<ReportPeriod> value;
};

struct ReportScreenInputs {
  std::string reportKey;
  bool embedded = false;
  QWidget* header = nullptr;  // the reports list's menu bar; the screen takes it
  std::optional<std::string> groupTitle{};
  bool lowOnly = false;
  std::optional<std::string> partyId{};
  std::optional<DateRange> range{};
};

class ReportScreen : public QWidget {
  Q_OBJECT
public:
  ReportScreen(app::PageContext& context, SharedPeriod& shared, ReportScreenInputs inputs, QWidget* parent = nullptr);
  ~ReportScreen() override;

  // How many runs were started (for tests: what ran again and what did not).
  int runsStarted() const;
  // Holds each run before its builder starts until the gate opens (tests).
  using Gate = std::function<QCoro::Task<void>()>;
  void setRunGate(Gate gate);
  // Builds the documents in place of the catalogue's builder (tests and
  // benches that need tables the catalogue's builders do not make yet).
  using Builder = std::function<Doc(const RunChoices&, const l10n::ReportscreenTexts&)>;
  void setBuilder(Builder builder);

protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  struct Parts;
  friend struct ReportControls;
  void build();
  // Shows every control from the state of the current choices and lists,
  // making a control's widgets the first time its key appears.
  void syncControls();
  void makeControl(ShownControl& shown, const ReportControlState& state, QWidget* row);
  // An action on the control of that key (see `chosen` for `value`).
  void act(const std::string& key, const std::optional<std::string>& value);
  ControlChoices choicesNow() const;
  ControlData controlData() const;
  void updateSyncLine();
  void setRange(const DateRange& range, Preset preset);
  void reload();
  void scheduleRun();
  void runIfNeeded();
  QCoro::Task<void> run(std::uint64_t number, std::shared_ptr<app::ReadStop> stop);
  void showResult();
  // The sale filters' choices, read once after the first document is shown.
  QCoro::Task<void> readSaleChoices();
  void layoutCards();
  RunChoices runChoices(const l10n::ReportscreenTexts& texts, bool forExport) const;
  void remember();
  std::string filterLabelNow(const l10n::ReportscreenTexts& texts) const;
  void watchLists();
  void readLists();
  QCoro::Task<Doc> english();
  QCoro::Task<QByteArray> pdfBytes();
  void searchAll(const QString& text);
  void searchSection(const std::string& title, const QString& text);
  void openRow(const QModelIndex& index);
  QCoro::Task<void> exportCsv();
  QCoro::Task<void> exportPdf();
  // The report's workbook export as "xlsx", "csv" or "pdf", after its options dialog.
  QCoro::Task<void> exportSheets(std::string format);
  QCoro::Task<void> print();
  QCoro::Task<void> pickRange();
  void pickDay();
  void pickEnd(bool isFrom);
  // The widget shown for a control's key, or null.
  QWidget* controlWidget(const std::string& key) const;

  std::unique_ptr<Parts> p_;
};

}  // namespace tamvio::features::reportscreen

/*
 * Builds the page of one report, reads its document in coroutines and shows it as summary figures
 * and searchable tables, which can also be exported or printed. A change clears `running` or
 * alters the language and calls scheduleRun; runIfNeeded then stops the overtaken read and starts
 * a numbered run, and only the latest number may put its document on screen through showResult. A
 * report with a first part is shown twice, its top first and then the whole. The document and its
 * search texts are shared with the table models, so the models are deleted before the last
 * references go to the pool. The coroutines hold a QPointer to the screen and test it after
 * waiting, before they touch Parts again. Exports read a new English document and leave the shown
 * one alone.
 */
#include "features/reportscreen/report_screen.h"

#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <utility>

#include "app/errors/error_hooks.h"
#include "app/providers/provider_graph.h"
#include "app/providers/sync_status.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/business_date.h"
#include "core/moment.h"
#include "data/sync/sync_status.h"
#include "domain/rights/held_rights.h"
#include "features/reportscreen/report_screen_internal.h"
#include "features/reportscreen/workbook_options_dialog.h"
#include "features/common/sharing/bill_printing.h"
#include "features/common/sharing/save_or_share.h"
#include "l10n/areas/reportscreen.h"
#include "platform/platform_services.h"
#include "platform/preferences.h"
#include "ui/business_time.h"
#include "ui/busy_indicator.h"
#include "ui/busy_run.h"
#include "ui/card.h"
#include "ui/dialog_frame.h"
#include "ui/empty_state.h"
#include "ui/error_view.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::reportscreen {

using domain::rights::holdsRight;
using ui::qtext;

namespace {

// Both fitTable's sum and the fixed section size set in showResult use this; if the two differed,
// the last rows would be cut off or a gap would show below them.
constexpr int kRowHeight = 30;
// The space between summary cards, across and down alike, in layoutCards.
constexpr int kCardGap = 12;

// The tone name for ui::setTone, or null for a normal figure; callers test for null and then leave
// the label's own colour.
const char* toneOf(domain::reports::Tone tone) {
  switch (tone) {
    case domain::reports::Tone::good:
      return "positive";
    case domain::reports::Tone::bad:
      return "negative";
    case domain::reports::Tone::normal:
      break;
  }
  return nullptr;
}

// A summary line without a key gets an empty object name, so it can't be found by name.
QString summaryName(const domain::reports::SummaryLine& line) {
  return line.key ? QString::fromStdString("sum-" + *line.key) : QString();
}

// A table as tall as its shown rows: the page scrolls, the table only sideways.
void fitTable(QTableView* view) {
  const int rows = view->model()->rowCount();
  // With a header of 28, 10 rows and a frame of 1 this gives 28 + 300 + 2 = 330. The sideways
  // scroll bar adds its height only while visible, as it would otherwise cover the last row.
  const int height = view->horizontalHeader()->sizeHint().height() + rows * kRowHeight + 2 * view->frameWidth() +
                     (view->horizontalScrollBar()->isVisible() ? view->horizontalScrollBar()->height() : 0);
  view->setFixedHeight(height);
}

// Each column as wide as its header and its widest shown cell, measured on
// the few longest texts only: measuring every cell of 300 rows through the
// delegate (resizeColumnsToContents) held the window for tens of
// milliseconds, and in a proportional font the widest cell is among the
// longest texts.
void fitColumns(QTableView* view) {
  constexpr std::size_t kMeasured = 3;
  view->ensurePolished();  // the theme's font, as the delegate draws with it
  const QAbstractItemModel* model = view->model();
  const int grid = view->showGrid() ? 1 : 0;
  for (int column = 0; column < model->columnCount(); ++column) {
    // Kept sorted and at most three long. Lengths 4, 9, 6, 9, 5 go to 9, 6, 4; the second 9 pushes
    // out the 4 and lands behind the first 9, giving 9, 9, 6; the 5 is then skipped.
    std::vector<std::pair<qsizetype, int>> longest;  // (length, row), longest first
    for (int row = 0; row < model->rowCount(); ++row) {
      const qsizetype length = model->data(model->index(row, column), Qt::DisplayRole).toString().size();
      // A text only as long as the shortest one kept doesn't replace it, so among equals the
      // earlier rows are measured.
      if (longest.size() == kMeasured && length <= longest.back().first) continue;
      if (longest.size() == kMeasured) longest.pop_back();
      longest.insert(std::upper_bound(longest.begin(), longest.end(), std::pair{length, row},
                                      [](const auto& a, const auto& b) { return a.first > b.first; }),
                     {length, row});
    }
    // The header's own width is the least a column gets, also when the table shows no rows.
    int width = view->horizontalHeader()->sectionSizeHint(column);
    for (const auto& [length, row] : longest) {
      // The size hint covers the cell without its grid line, so the line's pixel is added or the
      // widest text would be shortened.
      width = std::max(width, view->sizeHintForIndex(model->index(row, column)).width() + grid);
    }
    view->setColumnWidth(column, width);
  }
}

// A document of a year's rows takes a while to free: on the pool.
void freeOffTheWindow(std::shared_ptr<const Doc> doc, std::vector<std::shared_ptr<const RowTexts>> texts) {
  if (!doc && texts.empty()) return;
  // The lambda is mutable so that the references are dropped inside the job, on the pool's thread.
  // The memory is freed there only if these are the last references; a model still holding the
  // document would move that work back to the window.
  app::onPool([doc = std::move(doc), texts = std::move(texts)]() mutable {
    doc.reset();
    texts.clear();
    return true;
  });
}

}  // namespace

// runIfNeeded compares this with the language of the last run to see whether the texts have
// changed since.
std::string languageOf(const app::PageContext& context) { return context.texts().localeName(); }

// Settles the shape, the rights and the first period before build, which reads all three. An
// unknown or locked report still gets its page from build, but no run is ever scheduled here for
// it.
ReportScreen::ReportScreen(app::PageContext& context, SharedPeriod& shared, ReportScreenInputs inputs, QWidget* parent)
    : QWidget(parent), p_(std::make_unique<Parts>(context, shared, std::move(inputs))) {
  setObjectName(p_->in.embedded ? "report-embedded" : "report-screen");
  new ui::MessageBarHost(this);
  Parts& p = *p_;
  const std::string today = core::BusinessDate::today(context.clock);
  p.def = reportShape(p.in.reportKey, context.texts());
  // One held right of those listed is enough. An unknown report has no shape and so counts as not
  // allowed, and a report that lists no rights is allowed to nobody.
  p.allowed = p.def && std::any_of(p.def->rights.begin(), p.def->rights.end(), [&](const std::string& right) {
                return holdsRight(context.graph.rights(), right);
              });
  // An unknown report has no period kind; the range kind stands in so that the period fields are
  // filled all the same.
  const StartingPeriod start = startingPeriod(
      {p.in.reportKey, p.in.embedded, p.def ? p.def->period : PeriodShape::range, p.in.range}, p.shared.value, today);
  p.sharedAtStart = start.shared;
  p.preset = start.preset;
  p.range = start.range;
  p.lowOnly = p.in.lowOnly;
  p.partyId = p.in.partyId;
  build();
  if (!p.def || !p.allowed) return;
  watchLists();

  // The remembered ticks and sort order: a second run once they are read.
  if (!p.def->ticks.empty() || !p.def->sortChoices.empty()) {
    // The timer can fire after the screen has gone, so the lambda goes through a QPointer and not
    // through `this`.
    QPointer<ReportScreen> self(this);
    QTimer::singleShot(0, this, [self] {
      if (!self) return;
      Parts& p = *self->p_;
      try {
        const std::string key = p.in.reportKey;
        p.ticks = storedList(p.context.preferences.value("report_ticks." + key));
        p.sort = p.context.preferences.value("report_sort." + key).value_or("");
        // Makes the next runIfNeeded start a run even if one has already been made with the
        // defaults. If the constructor's own request is still waiting, scheduleRun joins it and a
        // single run uses the stored values.
        p.running = false;
        self->syncControls();
        self->scheduleRun();
      } catch (...) {
        // The defaults stay.
      }
    });
  }
  scheduleRun();
}

// Coroutines still waiting find their QPointer null afterwards, so they drop their own results and
// don't touch Parts.
ReportScreen::~ReportScreen() {
  // Nobody waits for what is still being read.
  if (p_->runStop) p_->runStop->stop();
  if (p_->choicesStop) p_->choicesStop->stop();
  // A year's document is freed on the pool, not here as the screen closes:
  // the tables let go of it first.
  for (ShownTable& table : p_->tables) {
    // The view is detached before its model is deleted, so it isn't left with a model that is
    // going away.
    table.view->setModel(nullptr);
    delete table.model;
  }
  p_->tables.clear();
  freeOffTheWindow(std::move(p_->doc), std::move(p_->rowTexts));
}

int ReportScreen::runsStarted() const { return p_->started; }
// Awaited at the start of a run, before its choices are taken or anything is read.
void ReportScreen::setRunGate(Gate gate) { p_->gate = std::move(gate); }
// Awaited when the whole document and its search texts are ready but not yet shown, which leaves a
// first part on screen meanwhile.
void ReportScreen::setWholeGate(Gate gate) { p_->wholeGate = std::move(gate); }
// From here on the builder makes the documents of runs and of the CSV and PDF exports in place of
// the database; workbook sheets are still read from it. The reload replaces what an earlier run
// showed.
void ReportScreen::setBuilder(Builder builder) {
  p_->builder = std::move(builder);
  reload();
}

// Called once, from the constructor, after the shape, rights and period are known. For an unknown
// or locked report it stops after the notice, so the title, holders and result are not made; code
// that can run for such a screen must check for that.
void ReportScreen::build() {
  Parts& p = *p_;
  const l10n::ReportscreenTexts& texts = p.context.texts();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  if (!p.def || !p.allowed) {
    if (p.in.header != nullptr) outer->addWidget(p.in.header);
    auto* empty = p.def ? new ui::EmptyState(qtext(texts.noReportsAccess()), "lock", nullptr, this)
                        : new ui::EmptyState(qtext(texts.reportsNoMatch()), "search_off", nullptr, this);
    empty->setObjectName(p.def ? "report-locked" : "report-unknown");
    outer->addWidget(empty, 1);
    return;
  }

  if (!p.in.embedded) {
    // The title bar: the title and the actions.
    auto* bar = new QWidget(this);
    bar->setObjectName("report-title-bar");
    auto* row = new QHBoxLayout(bar);
    p.title = ui::plainLabel(p.def->title, {.style = "titleLarge"}, bar);
    p.title->setObjectName("report-title");
    row->addWidget(p.title, 1);
    // Makes one icon button of the title bar. The tip doubles as the accessible name, since the
    // button shows no text.
    const auto action = [&](const char* glyph, const char* name, const std::string& tip) {
      auto* button = new QToolButton(bar);
      button->setObjectName(name);
      button->setIcon(ui::glyphIcon(glyph, palette().color(QPalette::ButtonText)));
      button->setToolTip(qtext(tip));
      button->setAccessibleName(qtext(tip));
      button->setAutoRaise(true);
      row->addWidget(button);
      return button;
    };
    connect(action("refresh", "report-refresh", texts.refresh()), &QToolButton::clicked, this, [this] { reload(); });
    if (p.def->workbook) {
      connect(action("grid_on", "share-xlsx", texts.excelFile()), &QToolButton::clicked, this,
              [this] { app::detached(exportSheets("xlsx"), ui::reportUnhandled); });
    }
    // A workbook report goes through the options dialog and sheets for CSV and PDF too; other
    // reports export their document directly. The shape is looked up at the click, not when the
    // button is made.
    connect(action("table_chart", "share-csv", texts.shareCsv()), &QToolButton::clicked, this,
            [this] { app::detached(p_->def->workbook ? exportSheets("csv") : exportCsv(), ui::reportUnhandled); });
    connect(action("picture_as_pdf", "share-pdf", texts.sharePdf()), &QToolButton::clicked, this,
            [this] { app::detached(p_->def->workbook ? exportSheets("pdf") : exportPdf(), ui::reportUnhandled); });
    if (p.in.reportKey == "gst-purchases") {
      auto* check = ui::pickerButton(qtext(texts.gstr2bCheck()), "text", "open-gstr2b", bar);
      check->setIcon(ui::glyphIcon("check", palette().color(QPalette::ButtonText)));
      connect(check, &QPushButton::clicked, this, [this] {
        // The period is read when the button is clicked, so the link follows later changes, as in
        // "/gstr2b?from=2025-04-01&to=2025-04-30".
        p_->context.router().push("/gstr2b?from=" + p_->range.from + "&to=" + p_->range.to);
      });
      row->addWidget(check);
    }
    outer->addWidget(bar);
  }

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("report-scroll");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // The page moves only up and down; a wide table has its own sideways scroll bar.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(16, 12, 16, 16);
  column->setSpacing(12);

  // This holder and the ones below are added empty, which fixes their order down the page whatever
  // is put in them later.
  p.periodHolder = new QWidget(page);
  p.periodHolder->setObjectName("report-period");
  column->addWidget(p.periodHolder);

  // An embedded report has no title bar or action buttons here. Its header scrolls with the page,
  // and one search field serves all its tables, where a report on its own has a field for each
  // searchable table.
  if (p.in.embedded) {
    if (p.in.header != nullptr) column->addWidget(p.in.header);
    if (p.in.groupTitle) {
      auto* crumb = ui::plainLabel(texts.rightReports() + " › " + *p.in.groupTitle,
                                   {.style = "labelMedium", .wraps = true}, page);
      crumb->setObjectName("report-breadcrumb");
      ui::setTone(crumb, "muted");
      column->addWidget(crumb);
    }
    auto* titleRow = new QWidget(page);
    auto* flow = new ui::FlowLayout(titleRow, 12, ui::FlowRows::fromLeft);
    flow->setContentsMargins(0, 0, 0, 0);
    p.title = ui::plainLabel(p.def->title, {.style = "headlineSmall"}, titleRow);
    p.title->setObjectName("report-title");
    ui::setTextStyle(p.title, "headlineSmall");
    p.title->setStyleSheet("font-weight: 700;");
    flow->addWidget(p.title);
    p.search = new QLineEdit(titleRow);
    p.search->setObjectName("report-search-all");
    p.search->setPlaceholderText(qtext(texts.rSearchReport()));
    p.search->setClearButtonEnabled(true);
    p.search->setMinimumWidth(240);
    p.search->addAction(ui::glyphIcon("search", palette().color(QPalette::PlaceholderText)),
                        QLineEdit::LeadingPosition);
    connect(p.search, &QLineEdit::textChanged, this, [this](const QString& text) { searchAll(text); });
    flow->addWidget(p.search);
    column->addWidget(titleRow);
    // Made only for an embedded report, so whatever fills it has to allow for the other case.
    p.saleHolder = new QWidget(page);
    p.saleHolder->setObjectName("report-sale-filters");
    column->addWidget(p.saleHolder);
  }

  p.stockHolder = new QWidget(page);
  p.stockHolder->setObjectName("report-stock-filters");
  column->addWidget(p.stockHolder);
  p.choicesHolder = new QWidget(page);
  p.choicesHolder->setObjectName("report-choices");
  column->addWidget(p.choicesHolder);
  p.partyHolder = new QWidget(page);
  column->addWidget(p.partyHolder);
  p.fieldHolder = new QWidget(page);
  column->addWidget(p.fieldHolder);

  // The sync line, and beside it what turns while a run replaces the shown
  // document (its room kept, so the document never moves).
  auto* syncRow = new QWidget(page);
  auto* syncLayout = new QHBoxLayout(syncRow);
  syncLayout->setContentsMargins(0, 0, 0, 0);
  p.syncLine = ui::plainLabel(QString(), {.style = "bodySmall", .wraps = true}, syncRow);
  p.syncLine->setObjectName("report-sync-line");
  ui::setTone(p.syncLine, "muted");
  syncLayout->addWidget(p.syncLine, 1);
  p.rerunning = new ui::BusyIndicator(20, syncRow);
  p.rerunning->setObjectName("report-running");
  QSizePolicy kept = p.rerunning->sizePolicy();
  kept.setRetainSizeWhenHidden(true);
  p.rerunning->setSizePolicy(kept);
  p.rerunning->hide();
  syncLayout->addWidget(p.rerunning, 0, Qt::AlignRight | Qt::AlignVCenter);
  column->addWidget(syncRow);

  // The busy page is the first one added and therefore current until showResult adds a result and
  // switches to it.
  p.result = new QStackedWidget(page);
  p.result->setObjectName("report-result");
  p.busy = new QWidget(p.result);
  auto* busyColumn = new QVBoxLayout(p.busy);
  busyColumn->addWidget(new ui::BusyIndicator(36, p.busy), 0, Qt::AlignHCenter | Qt::AlignTop);
  p.result->addWidget(p.busy);
  column->addWidget(p.result);
  column->addStretch(1);

  scroll->setWidget(new ui::Narrow(page, 1100));
  outer->addWidget(scroll, 1);

  // Has to come after the holders and the title exist, and before the first run is scheduled.
  syncControls();
  updateSyncLine();
  if (p.context.syncStatus != nullptr) {
    // The callback captures a bare `this`, so its handle is kept in Parts, which lives as long as
    // the screen.
    p.listenings.push_back(p.context.syncStatus->changed.listen([this] { updateSyncLine(); }));
  }
}

void ReportScreen::updateSyncLine() {
  Parts& p = *p_;
  // A locked or unknown report has no sync line, because build returned before making it.
  if (p.syncLine == nullptr) return;
  const l10n::ReportscreenTexts& texts = p.context.texts();
  std::string line = texts.figuresFromDevice();
  const auto status = p.context.syncStatus != nullptr ? p.context.syncStatus->status() : std::nullopt;
  // Without a status, or before a first sync, the line says only that the figures come from this
  // device; otherwise the time of the last sync goes in front, joined by " · ".
  if (status && status->lastSync) {
    const QDateTime at = ui::businessDateTime(core::toMillis(*status->lastSync));  // the shop's clock, as its files
    // The clock time is the business's, but it is written in the short form of the language on
    // screen.
    const QString time = QLocale(qtext(texts.localeName())).toString(at.time(), QLocale::ShortFormat);
    line = texts.lastSynced(time.toStdString()) + " · " + line;
  }
  p.syncLine->setText(qtext(line));
}

// Takes a new period and always runs again, even when the period is the one already shown. The
// report must have a shape, as its period kind is read without a check.
void ReportScreen::setRange(const DateRange& range, Preset preset) {
  Parts& p = *p_;
  p.range = range;
  p.preset = preset;
  // Other kinds of report, and screens that aren't embedded, leave the carried period as it was,
  // so the next embedded range report still starts on the last one chosen there.
  if (writesSharedPeriod(p.in.embedded, p.def->period)) {
    p.shared.value = ReportPeriod{std::string(presetName(preset)), range};
  }
  p.running = false;
  syncControls();
  scheduleRun();
}

// Clearing the flag is what forces the run; scheduleRun alone would find the same language and do
// nothing.
void ReportScreen::reload() {
  p_->running = false;
  scheduleRun();
}

// A run starts at the next turn of the event loop, once, whatever changed in this one.
void ReportScreen::scheduleRun() {
  Parts& p = *p_;
  // Several changes in one turn, such as a new period and new ticks, end in one run that sees them
  // all.
  if (p.scheduled) return;
  p.scheduled = true;
  QPointer<ReportScreen> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    // Cleared before the run starts, so that a change made while it starts can schedule the next
    // one.
    self->p_->scheduled = false;
    self->runIfNeeded();
  });
}

void ReportScreen::runIfNeeded() {
  Parts& p = *p_;
  if (!p.def || !p.allowed) return;
  const std::string language = languageOf(p.context);
  // `running` is not cleared when a run lands: it means that the current choices have been run,
  // not that a read is under way. Code that changes a choice must clear it first; a change of
  // language needs no clearing, as runLocale then differs.
  if (p.running && p.runLocale == language) return;
  p.running = true;
  p.runLocale = language;
  ++p.started;
  // The last document stays until this run's lands; until the first, the
  // result's own indicator turns.
  if (p.hasResult) p.rerunning->show();
  // An overtaken run's result would be dropped: it stops reading.
  if (p.runStop) p.runStop->stop();
  // Each run gets its own stop, so stopping the old one can't end the new one.
  p.runStop = std::make_shared<app::ReadStop>();
  app::detached(run(p.runs.start(), p.runStop), ui::reportUnhandled);
}

// Reads one document and shows it if no later run has started. The arguments are taken by value
// because the coroutine outlives the call that started it.
QCoro::Task<void> ReportScreen::run(std::uint64_t number, std::shared_ptr<app::ReadStop> stop) {
  QPointer<ReportScreen> self(this);
  std::shared_ptr<const Doc> doc;
  std::vector<std::shared_ptr<const RowTexts>> rowTexts;
  std::exception_ptr failure;
  try {
    if (p_->gate) {
      co_await p_->gate();
      if (!self || stop->stopped()) co_return;  // overtaken while it waited
    }
    const l10n::ReportscreenTexts& texts = p_->context.texts();
    // Taken once, so that the first part and the whole document answer the same choices even if
    // the user changes something between them.
    const RunChoices choices = runChoices(texts, false);
    if (p_->builder) {
      doc = std::make_shared<const Doc>(p_->builder(choices, texts));
    } else {
      // Held in a local so that the handle lasts through the waits below.
      auto database = p_->context.graph.database();
      // The top of the document first, and the whole after it: built side by
      // side on a computer of two cores, they doubled the wait for the first
      // screenful.
      if (p_->def->firstPart) {
        co_await showFirstPart(number, choices, stop);
        if (!self || stop->stopped()) co_return;  // overtaken while its top was read
      }
      // The stop is handed over here, as nothing below asks it again; from now on the run number
      // alone decides whether the result counts.
      QCoro::Task<Doc> building = buildReport(*database, p_->in.reportKey, choices, texts, std::move(stop));
      Doc built = co_await building;
      doc = std::make_shared<const Doc>(std::move(built));
    }
    // The tables' search texts (every row of a year's register), off the window too.
    QFuture<std::vector<std::shared_ptr<const RowTexts>>> preparing =
        app::onPool([doc] { return searchTexts(*doc); });
    rowTexts = co_await preparing;
    if (self && p_->wholeGate) {
      co_await p_->wholeGate();
    }
  } catch (...) {
    // Kept and not thrown on, so that a failure goes through the same check for the latest run; an
    // overtaken run's error is not shown.
    failure = std::current_exception();
  }
  // The screen is tested first, because Parts is gone with it. A result that nobody will see is
  // still freed on the pool.
  if (!self || !p_->runs.isLatest(number)) {
    freeOffTheWindow(std::move(doc), std::move(rowTexts));
    co_return;
  }
  // After a failure the document may be null; showResult therefore looks at `failure` before it
  // reads the document.
  std::shared_ptr<const Doc> previous = std::exchange(p_->doc, std::move(doc));
  std::vector<std::shared_ptr<const RowTexts>> previousTexts = std::exchange(p_->rowTexts, std::move(rowTexts));
  p_->failure = failure;
  p_->firstPartRows.reset();
  // Tells showFirstPart that the whole document of this number is up and must not be replaced by
  // its top.
  p_->wholeRun = number;
  p_->hasResult = true;
  p_->rerunning->hide();
  showResult();  // the last document's tables let go of it
  freeOffTheWindow(std::move(previous), std::move(previousTexts));
}

// Shows the top of the document while run goes on to read the rest. It uses the same run number
// and stop, so whatever overtakes the run overtakes this as well.
QCoro::Task<void> ReportScreen::showFirstPart(std::uint64_t number, RunChoices choices,
                                              std::shared_ptr<app::ReadStop> stop) {
  QPointer<ReportScreen> self(this);
  std::shared_ptr<const Doc> doc;
  std::vector<std::size_t> rows;
  std::vector<std::shared_ptr<const RowTexts>> rowTexts;
  try {
    auto database = p_->context.graph.database();
    QCoro::Task<domain::reports::ReportFirstPart> reading =
        buildFirstPart(*database, p_->in.reportKey, choices, p_->context.texts(), kShownRows, std::move(stop));
    domain::reports::ReportFirstPart part = co_await reading;
    doc = std::make_shared<const Doc>(std::move(part.doc));
    // For each section, by its place in the document, the number of rows the whole table has;
    // showResult hands it to the table as wholeRows.
    rows = std::move(part.sectionRows);
    rowTexts = searchTexts(*doc);  // a few hundred rows: here
  } catch (...) {
    co_return;  // the whole run shows its own failure
  }
  if (!self || !p_->runs.isLatest(number) || p_->wholeRun == number) co_return;
  std::shared_ptr<const Doc> previous = std::exchange(p_->doc, std::move(doc));
  std::vector<std::shared_ptr<const RowTexts>> previousTexts = std::exchange(p_->rowTexts, std::move(rowTexts));
  // An error left by an earlier run would otherwise be shown in place of these rows.
  p_->failure = nullptr;
  p_->firstPartRows = std::move(rows);
  p_->hasResult = true;
  p_->rerunning->show();  // the whole document is still coming
  showResult();
  freeOffTheWindow(std::move(previous), std::move(previousTexts));
}

// Replaces the shown page with one built from Parts: the error if there is one, else the document.
// It runs for a first part and for a whole document, and firstPartRows tells which.
void ReportScreen::showResult() {
  Parts& p = *p_;
  const l10n::ReportscreenTexts& texts = p.context.texts();
  if (p.shown != nullptr) {
    p.result->removeWidget(p.shown);
    p.shown->setObjectName({});  // a search by name finds only the new document
    for (QObject* inner : p.shown->findChildren<QObject*>()) inner->setObjectName({});
    p.shown->hide();
    // Deleted at a later turn of the event loop, so the old widgets still exist below when the
    // models are taken from their views.
    p.shown->deleteLater();
    p.shown = nullptr;
  }
  for (ShownTable& table : p.tables) {
    table.view->setModel(nullptr);
    delete table.model;  // now, so that the last document is held by the run alone
  }
  p.tables.clear();
  // The cards belonged to the old page. Both are cleared so that a layoutCards call after a resize
  // doesn't reach deleted widgets.
  p.cards = nullptr;
  p.cardItems.clear();
  if (p.failure) {
    p.shown = new ui::ErrorView(texts, p.failure, {}, p.result);
    p.shown->setObjectName("report-error");
  } else {
    const Doc& doc = *p.doc;
    auto* body = new QWidget(p.result);
    body->setObjectName("report-body");
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* subtitle = ui::plainLabel(doc.subtitle, {.style = "titleMedium", .wraps = true}, body);
    subtitle->setObjectName("report-subtitle");
    column->addWidget(subtitle);

    if (!doc.summary.empty()) {
      if (summaryAsCards(p.in.embedded, doc.summary.size())) {
        // This widget has no layout; layoutCards places the cards and sets its height by hand.
        p.cards = new QWidget(body);
        p.cards->setObjectName("report-summary-cards");
        for (const auto& line : doc.summary) {
          auto* card = new ui::Card(p.cards);
          auto* label = ui::plainLabel(line.label, {.style = "bodySmall", .wraps = true}, card);
          // Room for two lines of label: with a line spacing of 16 the limit is 34.
          label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
          card->content()->addWidget(label);
          auto* value = ui::plainLabel(line.cell.display(), {.style = "titleLarge", .wraps = true}, card);
          value->setStyleSheet("font-weight: 700;");
          if (const char* tone = toneOf(line.tone)) ui::setTone(value, tone);
          value->setObjectName(summaryName(line));
          card->content()->addWidget(value);
          p.cardItems.push_back(card);
        }
        column->addWidget(p.cards);
      } else {
        auto* card = new ui::Card(body);
        card->setObjectName("report-summary-list");
        for (const auto& line : doc.summary) {
          auto* row = new QHBoxLayout;
          auto* label =
              ui::plainLabel(line.label, {.style = line.big ? "titleMedium" : "bodyLarge", .wraps = true}, card);
          row->addWidget(label, 1);
          auto* value = ui::plainLabel(line.cell.display(), {.style = line.big ? "titleLarge" : "bodyLarge"}, card);
          value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
          if (line.big) value->setStyleSheet("font-weight: 700;");
          if (const char* tone = toneOf(line.tone)) ui::setTone(value, tone);
          value->setObjectName(summaryName(line));
          row->addWidget(value);
          card->content()->addLayout(row);
        }
        column->addWidget(card);
      }
    }
    // A first part may lack tables that have rows: emptiness is the whole document's to tell.
    if (doc.isEmpty() && !p.firstPartRows) {
      auto* empty = new ui::EmptyState(qtext(texts.noDataForPeriod()), "bar_chart", nullptr, body);
      empty->setObjectName("report-empty");
      column->addWidget(empty);
    }
    for (std::size_t i = 0; i < doc.sections.size(); ++i) {
      const auto& section = doc.sections[i];
      // Empty sections get no table, but `i` still counts them. If the first of two sections is
      // empty, the second becomes "report-table-1", and its search texts and whole row count are
      // taken at 1 as well.
      if (section.rows.empty()) continue;
      ShownTable table;
      table.title = section.title;
      if (p.firstPartRows) table.wholeRows = p.firstPartRows->at(i);
      auto* head = new QWidget(body);
      auto* headRow = new ui::FlowLayout(head, 12, ui::FlowRows::fromLeft);
      headRow->setContentsMargins(0, 0, 0, 0);
      auto* title = ui::plainLabel(section.title, {.style = "titleMedium"}, head);
      headRow->addWidget(title);
      if (!p.in.embedded && section.searchable) {
        auto* field = new QLineEdit(head);
        field->setObjectName(qtext("report-search-" + section.title));
        field->setPlaceholderText(qtext(texts.rSearchRows()));
        field->setClearButtonEnabled(true);
        field->setMinimumWidth(260);
        field->addAction(ui::glyphIcon("search", palette().color(QPalette::PlaceholderText)),
                         QLineEdit::LeadingPosition);
        const auto known = p.sectionSearch.find(section.title);
        // Puts back what was typed before this run. It is set before the signal is connected, so
        // it doesn't start a search; the loop at the end applies it.
        if (known != p.sectionSearch.end()) field->setText(known->second);
        connect(field, &QLineEdit::textChanged, this,
                [this, key = section.title](const QString& text) { searchSection(key, text); });
        headRow->addWidget(field);
      }
      column->addWidget(head);
      table.view = new QTableView(body);
      table.view->setObjectName(qtext("report-table-" + std::to_string(i)));
      table.model = new ReportTableModel(p.doc, i, p.rowTexts.at(i), table.view);
      table.view->setModel(table.model);
      table.view->setSelectionBehavior(QAbstractItemView::SelectRows);
      table.view->setSelectionMode(QAbstractItemView::SingleSelection);
      table.view->setEditTriggers(QAbstractItemView::NoEditTriggers);
      table.view->setWordWrap(false);
      table.view->verticalHeader()->hide();
      table.view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
      table.view->verticalHeader()->setDefaultSectionSize(kRowHeight);
      // fitTable makes the table as tall as its rows, so only the sideways bar can be needed.
      table.view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      table.view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      table.view->horizontalHeader()->setStretchLastSection(true);
      table.view->setAlternatingRowColors(true);
      if (table.model->opensBills()) {
        table.view->setCursor(Qt::PointingHandCursor);
        connect(table.view, &QTableView::activated, this, [this](const QModelIndex& index) { openRow(index); });
        connect(table.view, &QTableView::clicked, this, [this](const QModelIndex& index) { openRow(index); });
      }
      column->addWidget(table.view);
      // Left empty here; showRows writes it and decides whether it is seen.
      table.more = ui::plainLabel(QString(), {.style = "bodySmall", .wraps = true}, body);
      table.more->setObjectName(qtext("report-more-" + std::to_string(i)));
      column->addWidget(table.more);
      p.tables.push_back(table);
    }
    for (const std::string& note : doc.notes) {
      auto* label = ui::plainLabel(note, {.style = "bodySmall", .wraps = true}, body);
      label->setObjectName("report-note");
      column->addWidget(label);
    }
    p.shown = body;
  }
  p.result->addWidget(p.shown);
  p.result->setCurrentWidget(p.shown);
  // The searches typed before this run apply to its rows.
  for (ShownTable& table : p.tables) {
    // An embedded report applies its one text to all tables; otherwise each table finds its own by
    // title, and none typed means an empty search.
    const QString text = p.in.embedded ? p.searchAll : [&] {
      const auto known = p.sectionSearch.find(table.title);
      return known == p.sectionSearch.end() ? QString() : known->second;
    }();
    // The order matters: the search decides which rows are shown, those rows decide the column
    // widths, and the widths decide whether the sideways bar needs height in fitTable.
    showRows(table, text);
    fitColumns(table.view);
    table.view->horizontalHeader()->setStretchLastSection(true);
    fitTable(table.view);
  }
  layoutCards();
  // The sale filter choices, once, over every firm: read after the first
  // whole document is on screen, as they read every bill of every year.
  if (p.def->saleFilters && !p.choicesAsked && !p.firstPartRows) {
    // Set before the read starts, so later runs don't ask again, even if this read fails.
    p.choicesAsked = true;
    app::detached(readSaleChoices(), ui::reportUnhandled);
  }
}

QCoro::Task<void> ReportScreen::readSaleChoices() {
  QPointer<ReportScreen> self(this);
  std::optional<data::repositories::SaleFilterChoices> choices;
  try {
    auto database = p_->context.graph.database();
    // Kept in Parts so that the destructor can stop the read; a new run of the report doesn't stop
    // it, as the choices don't depend on the period.
    p_->choicesStop = std::make_shared<app::ReadStop>();
    QCoro::Task<data::repositories::SaleFilterChoices> reading =
        saleFilterChoices(*database, p_->in.reportKey == "purchases", p_->choicesStop);
    choices = co_await reading;
  } catch (...) {
    // No choices: no sale filter controls.
  }
  if (!self || !choices) co_return;
  p_->saleChoices = std::move(choices);
  syncControls();
}

// Places the cards row by row. At a width of 800 with 4 columns a card is (800 - 36) / 4 = 191
// wide, at 0, 203, 406 and 609; a fifth goes back to 0, below the tallest of the first four plus
// the gap.
void ReportScreen::layoutCards() {
  Parts& p = *p_;
  if (p.cards == nullptr || p.cardItems.empty()) return;
  // The result may still have no useful width before its first layout; the floor keeps the card
  // width from becoming negative.
  const int width = std::max(p.result->width(), 200);
  const int columns = cardColumns(width, p.cardItems.size());
  const int cardWidth = (width - (columns - 1) * kCardGap) / columns;
  int x = 0;
  int y = 0;
  int rowHeight = 0;
  int inRow = 0;
  for (QWidget* card : p.cardItems) {
    card->setFixedWidth(cardWidth);
    // heightForWidth is not positive for a widget whose height doesn't depend on its width, and
    // then the plain size hint counts.
    const int height = card->heightForWidth(cardWidth) > 0 ? card->heightForWidth(cardWidth) : card->sizeHint().height();
    if (inRow == columns) {
      x = 0;
      y += rowHeight + kCardGap;
      rowHeight = 0;
      inRow = 0;
    }
    card->setGeometry(x, y, cardWidth, height);
    rowHeight = std::max(rowHeight, height);
    x += cardWidth + kCardGap;
    ++inRow;
  }
  // With no layout inside, the column would give the cards no room without this height.
  p.cards->setFixedHeight(y + rowHeight);
}

void ReportScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Waits a turn so that the inner layouts have given the result its new width, which layoutCards
  // reads. Closing the screen in between is caught by the QPointer.
  QTimer::singleShot(0, this, [self = QPointer<ReportScreen>(this)] {
    if (self) self->layoutCards();
  });
}

void ReportScreen::showRows(ShownTable& table, const QString& text) {
  const l10n::ReportscreenTexts& texts = p_->context.texts();
  // Runs even if the table is then hidden, because the model's row count, which fitTable reads,
  // comes from it.
  const std::size_t matching = table.model->search(text.toStdString());
  // Of a table whose first rows alone are at hand, the rows show while no
  // search applies; a search waits for the whole document, which applies it.
  const bool shown = !table.wholeRows || text.trimmed().isEmpty();
  // For a first part this is the count of the whole table, so the line can say 1200 while only the
  // top is at hand; otherwise it is the number of rows that match the search.
  const std::size_t all = table.wholeRows.value_or(matching);
  table.view->setVisible(shown);
  fitTable(table.view);
  table.more->setVisible(shown && all > kShownRows);
  table.more->setText(
      qtext(texts.showingFirst(static_cast<std::int64_t>(kShownRows), static_cast<std::int64_t>(all))));
}

void ReportScreen::searchAll(const QString& text) {
  Parts& p = *p_;
  // Remembered because the tables are rebuilt by the next run, which applies the text again.
  p.searchAll = text;
  for (ShownTable& table : p.tables) showRows(table, text);
}

void ReportScreen::searchSection(const std::string& title, const QString& text) {
  Parts& p = *p_;
  p.sectionSearch[title] = text;
  // Tables are matched by title, so two sections of the same title share one search.
  for (ShownTable& table : p.tables) {
    if (table.title == title) showRows(table, text);
  }
}

void ReportScreen::openRow(const QModelIndex& index) {
  const QString id = index.data(ReportTableModel::billIdRole).toString();
  // A row without a bill, such as a total, may be clicked too; nothing opens then.
  if (id.isEmpty()) return;
  p_->context.router().push("/bill/" + id.toStdString());
}

void ReportScreen::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange && p_->def && p_->allowed) {
    Parts& p = *p_;
    // The shape holds translated texts, such as the title, so it is looked up again before the
    // controls are rebuilt from it. `running` can stay set, since the changed language is enough
    // to start the run.
    p.def = reportShape(p.in.reportKey, p.context.texts());
    if (p.title != nullptr && p.def) p.title->setText(qtext(p.def->title));
    syncControls();
    updateSyncLine();
    scheduleRun();  // a run in the new language
  }
}

// ---- Files

QCoro::Task<Doc> ReportScreen::english() {
  // Owned by this coroutine, since the report is built with a reference to it across the wait.
  const auto texts = l10n::lookupAppLocalizations("en");
  const RunChoices choices = runChoices(*texts, true);
  if (p_->builder) co_return p_->builder(choices, *texts);
  auto database = p_->context.graph.database();
  co_return co_await buildReport(*database, p_->in.reportKey, choices, *texts);
}

QCoro::Task<QByteArray> ReportScreen::pdfBytes() {
  QPointer<ReportScreen> self(this);
  const Doc doc = co_await english();
  // There are no bytes to return without the screen. The callers catch this, find the screen gone
  // and end without a message.
  if (!self) throw std::runtime_error("The report screen closed.");
  co_return reportPdf(p_->context.graph, doc);
}

QCoro::Task<void> ReportScreen::exportCsv() {
  QPointer<ReportScreen> self(this);
  QByteArray bytes;
  // Named before the wait, so that a period changed while the file is read doesn't end up in its
  // name. Such a name reads "sales-2025-04-01-to-2025-04-30.csv", or has one day only when both
  // ends are the same.
  const QString name = qtext(fileBase(p_->in.reportKey, p_->lowOnly, p_->range) + ".csv");
  try {
    const Doc doc = co_await english();
    if (!self) co_return;
    const std::string csv = doc.toCsv();
    bytes = QByteArray(csv.data(), static_cast<qsizetype>(csv.size()));
  } catch (...) {
    if (self) ui::showError(this, p_->context.texts(), std::current_exception());
    co_return;
  }
  // Outside the try, so an error while saving isn't shown by the handler above but goes to the one
  // given to app::detached.
  co_await sharing::saveOrShare(this, p_->context, bytes, "text/csv", name);
}

QCoro::Task<void> ReportScreen::exportPdf() {
  QPointer<ReportScreen> self(this);
  QByteArray bytes;
  // Taken before the read for the same reason as in exportCsv.
  const QString name = qtext(fileBase(p_->in.reportKey, p_->lowOnly, p_->range) + ".pdf");
  try {
    bytes = co_await pdfBytes();
    if (!self) co_return;
  } catch (...) {
    if (self) ui::showError(this, p_->context.texts(), std::current_exception());
    co_return;
  }
  co_await sharing::saveOrShare(this, p_->context, bytes, "application/pdf", name);
}

// Asks for the options of a workbook, remembers them for this report and makes the file in the
// given format. Nothing is made or stored if the dialog returns no choice.
QCoro::Task<void> ReportScreen::exportSheets(std::string format) {
  QPointer<ReportScreen> self(this);
  // This reference dies with the screen, so after each wait `self` is tested before `p` is used.
  Parts& p = *p_;
  const std::string key = p.in.reportKey;
  const std::string remembered = "excel_options." + key;
  std::set<std::string> start;
  std::optional<std::string> stored;
  try {
    stored = p.context.preferences.value(remembered);
  } catch (...) {
    stored.reset();  // an unreadable store: every option, as when nothing is stored
  }
  // A stored choice is taken as it stands; only where nothing is stored does the dialog open with
  // all options ticked.
  if (stored) {
    for (std::string& option : storedList(stored)) start.insert(std::move(option));
  } else {
    for (const ScreenOption& option : p.def->workbookOptions) start.insert(option.key);
  }
  const auto chosen = co_await chooseWorkbookOptions(p.context.texts(), p.def->workbookOptions, start, format, this);
  if (!self || !chosen) co_return;
  try {
    p.context.preferences.setValue(remembered, listText({chosen->begin(), chosen->end()}));
  } catch (...) {
    // The choice is only remembered; the file is made all the same.
  }
  QByteArray bytes;
  // The period and choices are taken after the dialog closes, both before the next wait, so the
  // name and the contents agree.
  const QString name = qtext(fileBase(key, p.lowOnly, p.range) + "." + format);
  try {
    const auto en = l10n::lookupAppLocalizations("en");
    const RunChoices choices = runChoices(*en, true);
    auto database = p.context.graph.database();
    const auto sheets = co_await buildSheets(*database, key, choices, *chosen);
    if (!self) co_return;
    // The title is looked up in English like the sheets. The shape is used without a check,
    // because the button exists only for a report that has one.
    bytes = sheetsFile(p.context.graph, sheets, format, reportShape(key, *en)->title);
  } catch (...) {
    if (self) ui::showError(this, p_->context.texts(), std::current_exception());
    co_return;
  }
  // Any format other than CSV and PDF is given the Excel workbook type.
  const char* mime = format == "csv"   ? "text/csv"
                     : format == "pdf" ? "application/pdf"
                                       : "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
  co_await sharing::saveOrShare(this, p_->context, bytes, mime, name);
}

// Prints the same English PDF that exportPdf saves. A failure to make it is shown here, and
// printing isn't started.
QCoro::Task<void> ReportScreen::print() {
  QPointer<ReportScreen> self(this);
  QByteArray bytes;
  try {
    bytes = co_await pdfBytes();
    if (!self) co_return;
  } catch (...) {
    if (self) ui::showError(this, p_->context.texts(), std::current_exception());
    co_return;
  }
  const QString job = qtext(fileBase(p_->in.reportKey, p_->lowOnly, p_->range));
  // The callback carries its own copy of the bytes and so doesn't depend on this coroutine's
  // local.
  QCoro::Task<void> printing = sharing::printOrSave(this, p_->context, [bytes] { return bytes; }, job);
  co_await printing;
}

}  // namespace tamvio::features::reportscreen

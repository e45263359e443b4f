/*
 * Runs the period export from a page: it keeps the chosen days and switch, asks for a path and
 * streams the archive there. The state of the page hangs on progress_: while it holds a value an
 * export is running, and redraw() swaps the button for the progress row. The export reports back
 * through two callbacks, one asking whether to stop and one passing the counts. Both dialogs and
 * the export can outlast the page, so the coroutines check a QPointer before they touch a member
 * again.
 */
#include "features/files/export_screen.h"

#include <QtCore/QDate>
#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/printing/bill_pdf_makers.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "core/business_date.h"
#include "core/date_text.h"
#include "data/repositories/bill_detail.h"
#include "domain/rights/held_rights.h"
#include "features/common/documents_dialogs.h"
#include "features/files/period_export.h"
#include "features/common/sharing/save_or_share.h"
#include "l10n/areas/files.h"
#include "l10n/date_texts.h"
#include "ui/app_bar.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/empty_state.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/page_column.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::files {

namespace {

using ui::qtext;

// A day that can't be parsed is shown as it stands, so a bad date never stops the page from
// drawing.
std::string mediumDay(const l10n::FilesTexts& texts, const std::string& day) {
  try {
    return l10n::DateTexts(texts.localeName()).format(l10n::DatePattern::yearMonthDay, core::DateText::parse(day));
  } catch (const std::exception&) {
    return day;
  }
}

}  // namespace

ExportScreen::ExportScreen(app::PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName("export-screen");
  new ui::MessageBarHost(this);
  const l10n::FilesTexts& texts = context_.texts();
  to_ = core::BusinessDate::today(context_.clock);
  // The period starts on the first of the current month: of "2024-05-17" the first eight
  // characters, "2024-05-", are kept and "01" is added.
  from_ = to_.substr(0, 8) + "01";

  QWidget* bar = ui::appBar(qtext(texts.exportTitle()), nullptr);
  bar->setObjectName("export-bar");
  QVBoxLayout* column = ui::pageColumn(this, 640, bar);
  // Without the right the constructor ends here, before any control is made. make_ then stays
  // null, which is what redraw() and start() test.
  if (!domain::rights::holdsRight(context_.graph.rights(), "reports")) {
    auto* locked = new ui::EmptyState(qtext(texts.notAllowed()), "lock", nullptr, this);
    locked->setObjectName("export-locked");
    column->addWidget(locked, 1);
    return;
  }

  auto* intro = ui::plainLabel(texts.exportIntro(), {.style = "bodyMedium", .wraps = true});
  intro->setObjectName("export-intro");
  column->addWidget(intro);

  period_ = ui::makeButton({}, "outlined", "export-period");
  ui::setGlyphIcon(period_, "date_range");
  connect(period_, &QPushButton::clicked, this, [this] { app::detached(pickPeriod(), ui::reportUnhandled); });
  column->addWidget(period_, 0, Qt::AlignLeft);

  everythingBox_ = new QCheckBox(qtext(texts.exportEverything()), this);
  everythingBox_->setObjectName("export-everything");
  connect(everythingBox_, &QCheckBox::toggled, this, [this](bool on) { everything_ = on; });
  column->addWidget(everythingBox_);
  auto* hint = ui::plainLabel(texts.exportEverythingHint(), {.style = "bodySmall", .wraps = true});
  hint->setObjectName("export-everything-hint");
  ui::setTone(hint, "muted");
  column->addWidget(hint);

  make_ = ui::makeButton(qtext(texts.exportButton()), nullptr, "export-make");
  ui::setGlyphIcon(make_, "archive", QPalette::HighlightedText);
  connect(make_, &QPushButton::clicked, this, [this] { app::detached(start(), ui::reportUnhandled); });
  column->addWidget(make_, 0, Qt::AlignLeft);

  working_ = new QWidget(this);
  working_->setObjectName("export-working");
  auto* rows = new QVBoxLayout(working_);
  rows->setContentsMargins(0, 0, 0, 0);
  bar_ = new QProgressBar(working_);
  bar_->setObjectName("export-progress");
  bar_->setTextVisible(false);
  rows->addWidget(bar_);
  auto* line = new QHBoxLayout;
  workingText_ = ui::plainLabel(QString(), {.style = "bodyMedium", .wraps = true});
  workingText_->setObjectName("export-working-text");
  line->addWidget(workingText_, 1);
  auto* cancel = ui::makeButton(qtext(texts.bpCancel()), "text", "export-cancel");
  // Cancelling only raises a flag. The export ends when it next asks the stop callback, and until
  // then the page still counts as running.
  connect(cancel, &QPushButton::clicked, this, [this] { cancelled_ = true; });
  line->addWidget(cancel);
  rows->addLayout(line);
  column->addWidget(working_);
  column->addStretch(1);
  redraw();
}

void ExportScreen::redraw() {
  // A locked page has no controls to update.
  if (make_ == nullptr) return;
  const l10n::FilesTexts& texts = context_.texts();
  period_->setText(qtext(mediumDay(texts, from_) + " – " + mediumDay(texts, to_)));
  period_->setEnabled(!running());
  everythingBox_->setEnabled(!running());
  make_->setVisible(!running());
  working_->setVisible(running());
  // When nothing is running the progress row is hidden, so its old values can stay.
  if (!progress_) return;
  const auto [done, total] = *progress_;
  // Moving without a value until the documents are counted.
  bar_->setRange(0, static_cast<int>(total));
  bar_->setValue(static_cast<int>(done));
  workingText_->setText(qtext(texts.exportWorking(static_cast<int>(done), static_cast<int>(total))));
}

QCoro::Task<void> ExportScreen::pickPeriod() {
  // The page may be closed while the dialog is open; the pointer turns null then, and the
  // coroutine leaves without using this.
  QPointer<ExportScreen> self(this);
  const QDate today = QDate::fromString(qtext(core::BusinessDate::today(context_.clock)), Qt::ISODate);
  const auto chosen = co_await documents::pickRange(this, context_.texts(), documents::DayRange{from_, to_}, today);
  if (!self || !chosen) co_return;
  from_ = chosen->start;
  to_ = chosen->end;
  redraw();
}

QCoro::Task<void> ExportScreen::start() {
  // A second call during an export, or a call on a locked page, does nothing.
  if (running() || make_ == nullptr) co_return;
  QPointer<ExportScreen> self(this);
  const auto business = context_.graph.activeBusiness();
  const std::string name = (business ? business->name : std::string()) + " " + from_ + " to " + to_ + ".zip";
  // Asked first: the archive is written straight into its place, never held whole in memory.
  const std::optional<QString> path = sharing::askSavePath(this, context_, qtext(name));
  if (!self || !path) co_return;
  // Cleared for each run, or a cancel from an earlier export would stop this one at once.
  cancelled_ = false;
  // Setting the pair makes running() true before the first wait on the export, so the button is
  // gone and another start() returns early. Zero of zero also gives the bar its moving look until
  // real counts arrive.
  progress_ = std::make_pair(std::size_t{0}, std::size_t{0});
  redraw();
  try {
    // The hold lives through the whole export: the database comes from it, and the stop callback
    // reads it by reference.
    app::WorkHold hold = context_.graph.hold();
    const app::BillPdfMakers& makers = context_.graph.billPdfMakers();
    const BillPdf pdf = [&makers](const data::repositories::BillDetail& detail) {
      const QByteArray bytes = makers.invoice(detail, domain::printing::BillFormat::a4, false);
      return bytes.toStdString();
    };
    // The order matters: self is tested before cancelled_, which belongs to the page and can't be
    // read once the page is gone. A closed page, a cancel and a hold that is no longer alive all
    // stop the export the same way.
    const auto stop = [this, self, &hold] { return !self || cancelled_ || !hold.alive(); };
    const auto progress = [this, self](std::size_t done, std::size_t total) {
      // A count can still arrive after the page closed; there is nothing left to draw then.
      if (!self) return;
      progress_ = std::make_pair(done, total);
      redraw();
    };
    QCoro::Task<void> exporting = buildExport(*hold.database, stop, {from_, to_, everything_}, progress, pdf,
                                              std::filesystem::path(path->toStdString()));
    co_await exporting;
    if (self) sharing::noteSaved(this, context_, *path);
  } catch (const ExportCancelled&) {
    // Said by nothing: the person asked for it.
  } catch (...) {
    // With the page gone there is no message bar to say the failure in, so it is dropped.
    if (self) ui::showError(this, context_.texts(), std::current_exception());
  }
  // Success, cancel and failure all come through here, so the page returns to its idle state
  // whichever way the export ended.
  if (!self) co_return;
  progress_.reset();
  redraw();
}

}  // namespace tamvio::features::files

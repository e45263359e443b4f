#include "features/files/gstr2b_screen.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "core/domain_error.h"
// The cost books name a member "slots", which Qt's keyword macro would eat.
#pragma push_macro("slots")
#undef slots
#include "data/repositories/report_queries.h"
#pragma pop_macro("slots")
#include "features/files/gstr2b_check.h"
#include "features/common/picked_file.h"
#include "features/common/sharing/save_or_share.h"
#include "l10n/areas/files.h"
#include "platform/platform_services.h"
#include "ui/app_bar.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/page_column.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::reports {
namespace {

using ui::qtext;

}  // namespace

Gstr2bScreen::Gstr2bScreen(app::PageContext& context, data::repositories::DateRange period, QWidget* parent)
    : QWidget(parent), context_(context), period_(std::move(period)) {
  setObjectName("gstr2b-screen");
  new ui::MessageBarHost(this);
  const l10n::FilesTexts& texts = context_.texts();
  share_ = ui::iconButton("table_view", "gstr2b-share");
  share_->setToolTip(qtext(texts.shareCsv()));
  share_->setAccessibleName(share_->toolTip());
  connect(share_, &QPushButton::clicked, this, [this] { app::detached(shareCsv(), ui::reportUnhandled); });
  QWidget* bar = ui::appBar(qtext(texts.gstr2bCheck()), nullptr, share_);
  bar->setObjectName("gstr2b-bar");
  QVBoxLayout* column = ui::pageColumn(this, 640, bar);
  auto* hint = ui::plainLabel(texts.gstr2bHint(), {.style = "bodySmall", .wraps = true});
  hint->setObjectName("gstr2b-hint");
  ui::setTone(hint, "muted");
  column->addWidget(hint);
  auto* open = ui::makeButton(qtext(texts.gstr2bOpen()), "outlined", "gstr2b-open");
  ui::setGlyphIcon(open, "upload");
  connect(open, &QPushButton::clicked, this, [this] { openFile(); });
  column->addWidget(open, 0, Qt::AlignLeft);
  sections_ = new QWidget;
  sections_->setObjectName("gstr2b-sections");
  new QVBoxLayout(sections_);
  sections_->layout()->setContentsMargins(0, 8, 0, 0);
  column->addWidget(sections_);
  column->addStretch(1);
  redraw();
}

void Gstr2bScreen::openFile() {
  const l10n::FilesTexts& texts = context_.texts();
  const auto path = context_.services.openFile(this, {platform::FileFilter{"GSTR-2B (JSON)", {"*.json"}}});
  if (!path) return;
  try {
    const std::string text = readPickedFile(*path, maxFileBytes);
    const auto portal = domain::tax::Gstr2b::parse(text);
    const data::repositories::ReportQueries queries(*context_.graph.database(), std::nullopt);
    const auto books = queries.purchaseInvoices(period_);
    matches_ = domain::tax::Gstr2b::match(books, portal);
  } catch (const core::FormatError&) {
    ui::showMessage(this, texts, qtext(texts.gstr2bBadFile()));
    return;
  } catch (const PickedFileUnreadable&) {
    ui::showMessage(this, texts, qtext(texts.gstr2bBadFile()));
    return;
  } catch (...) {
    // The books could not be read: said, not thrown out of the button.
    ui::showError(this, texts, std::current_exception());
    return;
  }
  redraw();
}

void Gstr2bScreen::redraw() {
  const l10n::FilesTexts& texts = context_.texts();
  share_->setVisible(matches_.has_value());
  auto* layout = static_cast<QVBoxLayout*>(sections_->layout());
  while (QLayoutItem* item = layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  if (!matches_) return;
  int index = 0;
  for (const domain::tax::MatchKind kind : gstr2bKinds) {
    auto* heading =
        ui::plainLabel(Gstr2bCheck::heading(texts, kind, *matches_), {.style = "titleSmall", .wraps = true});
    heading->setObjectName(QString("gstr2b-heading-%1").arg(index));
    layout->addWidget(heading);
    int line = 0;
    for (const auto& match : *matches_) {
      if (match.kind != kind) continue;
      auto* entry = new QWidget;
      entry->setObjectName(QString("gstr2b-entry-%1-%2").arg(index).arg(line++));
      auto* lines = new QVBoxLayout(entry);
      lines->setContentsMargins(8, 2, 0, 2);
      lines->setSpacing(0);
      lines->addWidget(ui::plainLabel(Gstr2bCheck::firstLine(match), {.style = "bodyMedium", .wraps = true}));
      auto* second = ui::plainLabel(Gstr2bCheck::secondLine(texts, match), {.style = "bodySmall", .wraps = true});
      ui::setTone(second, "muted");
      lines->addWidget(second);
      layout->addWidget(entry);
    }
    layout->addSpacing(8);
    ++index;
  }
}

QCoro::Task<void> Gstr2bScreen::shareCsv() {
  if (!matches_) co_return;
  // The page's own language: the accountant reads what the owner read.
  const std::string csv = Gstr2bCheck::document(context_.texts(), period_, *matches_).toCsv();
  co_await sharing::saveOrShare(this, context_, QByteArray(csv.data(), static_cast<qsizetype>(csv.size())), "text/csv",
                                qtext(Gstr2bCheck::fileName(period_)));
}

}  // namespace tamvio::features::reports

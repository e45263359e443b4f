/*
 * Checks a picked GSTR-2B file against the purchases in the books for one period and shows the
 * outcome. openFile() reads, parses and matches, and leaves the result in matches_; redraw() turns
 * that into lines for the list, and shareCsv() builds the file from the same matches. The list
 * draws each line with one of two looks, chosen by the line's kind. Until a file has been matched,
 * matches_ is empty, the list has no lines and the share button is hidden.
 */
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
#include "ui/page_list.h"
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

// Room under a section, before the next heading.
constexpr int kSectionGap = 8;

const Gstr2bLine& gstr2bLineOf(const QModelIndex& index);

// Sets the text only when it changed, which spares the label a new layout each time a row is shown
// again.
void setLabelText(QLabel* label, const std::string& text) {
  if (label->text() != qtext(text)) label->setText(qtext(text));
}

// The last line of a section keeps the room under it.
void setSectionEnd(QWidget* look, const QMargins& margins, bool end) {
  // Worked out from the look's base margins and not from its present ones, so showing rows again
  // and again doesn't add up the gap. An entry at the end of a section gets 2 + 8 = 10 below, any
  // other entry 2.
  const QMargins wanted = margins + QMargins(0, 0, 0, end ? kSectionGap : 0);
  if (look->layout()->contentsMargins() != wanted) look->layout()->setContentsMargins(wanted);
}

// A look shows whichever row it is handed, so showRow() has to set everything that differs between
// lines, the section's end included.
class Gstr2bHeadingLook : public ui::RowLook {
public:
  Gstr2bHeadingLook() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    title_ = ui::plainLabel(std::string(), {.style = "titleSmall", .wraps = true});
    // The start of the label's name, which the line's key completes: "gstr2b-heading-0" for the
    // first section.
    title_->setProperty("part", "gstr2b-heading-");
    column->addWidget(title_);
  }
  void showRow(const QModelIndex& index) override {
    const Gstr2bLine& line = gstr2bLineOf(index);
    setLabelText(title_, line.first);
    setSectionEnd(this, {}, line.sectionEnd);
  }

private:
  QLabel* title_;
};

class Gstr2bEntryLook : public ui::RowLook {
public:
  Gstr2bEntryLook() {
    setProperty("part", "gstr2b-entry-");
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(kMargins);
    lines->setSpacing(0);
    first_ = ui::plainLabel(std::string(), {.style = "bodyMedium", .wraps = true});
    first_->setProperty("part", "gstr2b-first-");
    lines->addWidget(first_);
    second_ = ui::plainLabel(std::string(), {.style = "bodySmall", .wraps = true});
    second_->setProperty("part", "gstr2b-second-");
    ui::setTone(second_, "muted");
    lines->addWidget(second_);
  }
  void showRow(const QModelIndex& index) override {
    const Gstr2bLine& line = gstr2bLineOf(index);
    setLabelText(first_, line.first);
    setLabelText(second_, line.second);
    setSectionEnd(this, kMargins, line.sectionEnd);
  }

private:
  // Left, top, right, bottom: entries are set in a little from their heading.
  static constexpr QMargins kMargins{8, 2, 0, 2};
  QLabel* first_;
  QLabel* second_;
};

}  // namespace

class Gstr2bList : public ui::PageList {
public:
  Gstr2bList() : model_(this) {
    // Looks are registered under the number of the line's kind. A new kind needs its own look
    // here.
    addLook(static_cast<int>(Gstr2bLine::Kind::heading), new Gstr2bHeadingLook);
    addLook(static_cast<int>(Gstr2bLine::Kind::entry), new Gstr2bEntryLook);
    setModel(&model_);
  }
  void show(std::vector<Gstr2bLine> lines) { model_.show(std::move(lines)); }

private:
  ui::LookRowsModel<Gstr2bLine> model_;
};

namespace {

// The cast is unchecked, so the index must come from a LookRowsModel of Gstr2bLine, as those of
// Gstr2bList do. The line belongs to the model; the looks read it at once and keep no reference.
const Gstr2bLine& gstr2bLineOf(const QModelIndex& index) {
  return static_cast<const ui::LookRowsModel<Gstr2bLine>*>(index.model())->rowAt(index);
}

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
  auto* sections = new QWidget;
  sections->setObjectName("gstr2b-sections");
  auto* sectionColumn = new QVBoxLayout(sections);
  sectionColumn->setContentsMargins(0, 8, 0, 0);
  sections_ = new Gstr2bList;
  sections_->setObjectName("gstr2b-lines");
  sectionColumn->addWidget(sections_);
  column->addWidget(sections);
  column->addStretch(1);
  // The first call finds no matches and so hides the share button.
  redraw();
}

Gstr2bScreen::~Gstr2bScreen() = default;

void Gstr2bScreen::openFile() {
  const l10n::FilesTexts& texts = context_.texts();
  const auto path = context_.services.openFile(this, {platform::FileFilter{"GSTR-2B (JSON)", {"*.json"}}});
  // Closing the dialog without a choice leaves the page and any earlier result as they were.
  if (!path) return;
  try {
    const std::string text = readPickedFile(*path, maxFileBytes);
    // The file is parsed before the books are queried, so a bad file is turned away without
    // reading them.
    const auto portal = domain::tax::Gstr2b::parse(text);
    const data::repositories::ReportQueries queries(*context_.graph.database(), std::nullopt);
    const auto books = queries.purchaseInvoices(period_);
    // matches_ is set only as the last step. When anything before it throws, the earlier result
    // stays on the page and can still be shared.
    matches_ = domain::tax::Gstr2b::match(books, portal);
  } catch (const core::FormatError&) {
    ui::showMessage(this, texts, qtext(texts.gstr2bBadFile()));
    // A file that can't be read and one that can't be parsed get the same message, and both skip
    // the redraw as nothing changed.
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
  share_->setVisible(matches_.has_value());
  // An empty list is passed on too, which clears the lines.
  sections_->show(matches_ ? Gstr2bCheck::lines(context_.texts(), *matches_) : std::vector<Gstr2bLine>{});
}

QCoro::Task<void> Gstr2bScreen::shareCsv() {
  // The button is hidden without a result, but the call checks for itself since the document needs
  // the matches.
  if (!matches_) co_return;
  // The page's own language: the accountant reads what the owner read.
  const std::string csv = Gstr2bCheck::document(context_.texts(), period_, *matches_).toCsv();
  // The size is given, so the byte array takes its own copy of the whole text.
  co_await sharing::saveOrShare(this, context_, QByteArray(csv.data(), static_cast<qsizetype>(csv.size())), "text/csv",
                                qtext(Gstr2bCheck::fileName(period_)));
}

}  // namespace tamvio::features::reports

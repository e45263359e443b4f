/*
 * Builds a modal dialog with one text box per document kind and writes all headings back in one
 * go. The stored settings are parsed once into a map; the box helper looks up each kind there and
 * registers its line edit in NamesState::boxes, from which Save collects the texts. Separately, a
 * live view of the business record drives showGstMode(), which changes only the sale box's
 * placeholder and note, so typed text is left alone. The boxes must therefore exist before the
 * view is followed.
 */
#include "features/settings/setup/document_names_dialog.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/providers/watched.h"
#include "domain/documents/document_kind.h"
#include "app/root/page_context.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/queries.h"
#include "data/repositories/settings_commands.h"
#include "data/repositories/settings_reads.h"
#include "domain/billing/document_names.h"
#include "features/settings/setup/document_names_form.h"
#include "features/settings/setup/numbering_draft.h"
#include "l10n/areas/settings_setup.h"
#include "ui/dialog_frame.h"
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::setup {

using domain::billing::DocumentNames;
using ui::qtext;

namespace {

constexpr int kNamesWidth = 640;
constexpr int kNamesTwoAcrossFrom = 480;

struct NamesState {
  // Keyed by document kind. The pointers do not own the edits, which belong to the dialog's widget
  // tree.
  std::map<std::string, QLineEdit*, std::less<>> boxes;
  QLabel* gstNote = nullptr;
  std::shared_ptr<app::LiveView<std::optional<data::local::BusinessData>>> business;
  app::Listening businessListening;

  // Needs the sale cell to be built already: at("sale") throws without it, and gstNote is null
  // until then.
  void showGstMode() {
    std::string mode;
    // The view may be absent, still without a value, or hold no record. The mode then stays empty,
    // which gives the "BILL OF SUPPLY" placeholder and hides the note.
    if (business && business->value().hasValue() && business->value().value()->has_value())
      mode = (*business->value().value())->gstMode;
    boxes.at("sale")->setPlaceholderText(qtext(usualHeading("sale", mode)));
    gstNote->setVisible(mode == "regular");
  }
};

}  // namespace

QCoro::Task<void> showDocumentNamesDialog(QWidget* page, app::PageContext& context, bool mayEdit) {
  const l10n::SettingsSetupTexts& texts = context.texts();
  std::optional<std::string> settings;
  // Only the lack of an open business is handled here; other read errors leave the coroutine and
  // reach whoever awaits it.
  try {
    const auto business = app::runOnce(context.graph.queries().settings().business());
    if (business) settings = business->transactionSettings;
  } catch (const app::NoBusinessOpen&) {
    co_return;
  }
  // Settings that do not read count as no headings and the flag off.
  std::map<std::string, std::string, std::less<>> stored;
  bool billOfSupply = false;
  try {
    stored = DocumentNames::parse(settings);
    billOfSupply = DocumentNames::billOfSupplyNoTax(settings);
  } catch (const std::exception&) {
  }

  QVBoxLayout* outer = nullptr;
  QDialog* dialog = ui::modalDialog(page, "doc-names-dialog", qtext(texts.dnTitle()), &outer);
  new ui::MessageBarHost(dialog);
  outer->addWidget(ui::plainLabel(texts.dnTitle(), {.style = "titleLarge", .wraps = true}));
  const int width = std::min(kNamesWidth, std::max(280, page->window()->width() - 96));
  auto* content = new QWidget;
  content->setObjectName("doc-names-content");
  content->setFixedWidth(width);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  auto* hint = ui::plainLabel(texts.dnHint(), {.style = "bodySmall", .tone = "muted", .wraps = true});
  column->addWidget(hint);
  // Fixed when the dialog opens. A window 700 wide gives a content width of 604 and two columns;
  // one of 500 gives 404 and a single column. The switch comes at a window width of 576.
  const bool twoAcross = width >= kNamesTwoAcrossFrom;

  auto state = std::make_shared<NamesState>();
  // Builds the cell for one kind and, as a side effect, enters its edit in state->boxes; the sale
  // cell also sets state->gstNote. showGstMode() relies on both, Save on the boxes.
  const auto box = [&](std::string_view kind) {
    auto* cell = new QWidget;
    auto* lines = new QVBoxLayout(cell);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    const QString name = "doc-name-" + qtext(std::string(kind));
    const QString label = qtext(documentKindName(texts, kind));
    lines->addWidget(ui::plainLabel(label, {.style = "labelMedium", .tone = "muted", .wraps = true}));
    const auto found = stored.find(kind);
    auto* edit = new QLineEdit(found != stored.end() ? qtext(found->second) : QString());
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    // The GST mode is not looked up yet, so the sale box starts with the heading for an empty mode
    // until showGstMode() runs.
    edit->setPlaceholderText(qtext(usualHeading(kind, "")));
    edit->setMaxLength(static_cast<int>(DocumentNames::maxLength));
    edit->setEnabled(mayEdit);
    lines->addWidget(edit);
    if (domain::documents::findDocumentKind(kind) == domain::documents::DocumentKind::sale) {
      state->gstNote = ui::plainLabel(texts.dnGstNote(), {.style = "bodySmall", .tone = "muted", .wraps = true});
      state->gstNote->setObjectName("doc-name-sale-note");
      state->gstNote->setMaximumHeight(state->gstNote->fontMetrics().lineSpacing() * 2 + 4);
      lines->addWidget(state->gstNote);
    }
    state->boxes.emplace(std::string(kind), edit);
    return cell;
  };
  const auto grid = [&](const std::vector<std::string_view>& kinds) {
    auto* layout = new QGridLayout;
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(16);
    int at = 0;
    for (std::string_view kind : kinds) {
      // Two across, the fourth cell (at = 3) goes to row 1, column 1; in a single column it goes
      // to row 3, column 0.
      layout->addWidget(box(kind), twoAcross ? at / 2 : at, twoAcross ? at % 2 : 0, Qt::AlignTop);
      ++at;
    }
    if (twoAcross) {
      layout->setColumnStretch(0, 1);
      layout->setColumnStretch(1, 1);
    }
    column->addLayout(layout);
  };
  const auto& kinds = DocumentNames::kinds();
  // The bill of supply switch sits between the first two kinds and the rest, so the layout depends
  // on the order of DocumentNames::kinds() and needs at least two entries.
  grid({kinds.begin(), kinds.begin() + 2});
  auto* supplyRow = new QHBoxLayout;
  auto* supply = new QCheckBox;
  supply->setObjectName("doc-names-bill-of-supply");
  supply->setAccessibleName(qtext(texts.dnBillOfSupply()));
  supply->setChecked(billOfSupply);
  supply->setEnabled(mayEdit);
  supplyRow->addWidget(supply, 0, Qt::AlignTop);
  auto* words = new QVBoxLayout;
  words->setSpacing(0);
  auto* supplyTitle = ui::plainLabel(texts.dnBillOfSupply(), {.style = "bodyLarge", .wraps = true});
  supplyTitle->setBuddy(supply);
  words->addWidget(supplyTitle);
  words->addWidget(ui::plainLabel(texts.dnBillOfSupplyHint(), {.style = "bodySmall", .tone = "muted", .wraps = true}));
  supplyRow->addLayout(words, 1);
  column->addLayout(supplyRow);
  grid({kinds.begin() + 2, kinds.end()});

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(content);
  scroll->setMinimumWidth(width + 16);
  outer->addWidget(scroll, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = ui::pickerButton(qtext(texts.bpCancel()), "text", "doc-names-cancel", dialog);
  buttons->addWidget(cancel);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  if (mayEdit) {
    auto* save = ui::pickerButton(qtext(texts.save()), nullptr, "doc-names-save", dialog);
    buttons->addWidget(save);
    NamesState* s = state.get();
    QObject::connect(save, &QPushButton::clicked, dialog, [s, supply, dialog, &context] {
      std::map<std::string, std::string, std::less<>> typed;
      // Empty boxes are sent too, as empty strings, so a cleared heading is passed on to the
      // write.
      for (const auto& [kind, edit] : s->boxes) typed.emplace(kind, edit->text().toStdString());
      try {
        context.graph.repository()->settings().saveDocumentNames(typed, supply->isChecked());
      } catch (...) {
        ui::showError(dialog, context.texts(), std::current_exception());  // the entries stay
        return;
      }
      dialog->accept();
    });
  }
  outer->addLayout(buttons);

  NamesState* s = state.get();
  state->business = app::watched<app::LiveView<std::optional<data::local::BusinessData>>>(
      [&] { return context.graph.views().business(); }, state->businessListening, [s] { s->showGstMode(); });
  // Sets the first placeholder and hides the note where it does not apply, without waiting for the
  // view to change.
  state->showGstMode();
  // The callback touches the sale box and the note, which go with the dialog, so following the
  // record stops here.
  QObject::connect(dialog, &QObject::destroyed, [s] { s->businessListening = {}; });
  co_await ui::openUntilClosed(dialog);
}

}  // namespace tamvio::features::setup

/*
 * Asks which parts go into an export file and hands back the ticked keys. The constructor seeds
 * one set with the remembered choice and the compulsory options and builds the tick boxes from it;
 * each toggle then writes straight back into that set. The awaiting function opens the dialog,
 * copies the set out when it is accepted, and gives none when it closes any other way.
 */
#include "features/reportscreen/workbook_options_dialog.h"

#include <QtCore/QPointer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <memory>

#include "l10n/areas/reportscreen.h"
#include "ui/dialog_frame.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/modal_dialog.h"
#include "ui/qt_text.h"

namespace tamvio::features::reportscreen {

using ui::qtext;

namespace {

// Not translated: the format's own name.
std::string kindWord(const std::string& format) {
  if (format == "csv") return "CSV";
  if (format == "pdf") return "PDF";
  // Any other format, "xlsx" included, falls through to this word; formatGlyph falls back in the
  // same way.
  return "Excel";
}

const char* formatGlyph(const std::string& format) {
  if (format == "csv") return "table_chart";
  if (format == "pdf") return "picture_as_pdf";
  return "grid_on";
}

}  // namespace

WorkbookOptionsDialog::WorkbookOptionsDialog(const l10n::ReportscreenTexts& texts,
                                             const std::vector<ScreenOption>& options,
                                             const std::set<std::string>& start, const std::string& format,
                                             QWidget* parent)
    : QDialog(parent), on_(start) {
  // Done before any box is made, so an always-option missing from the remembered choice is still
  // ticked and returned. Remembered keys that match no option stay in the set as well.
  for (const ScreenOption& option : options) {
    if (option.always) on_.insert(option.key);
  }
  QBoxLayout* buttons = nullptr;
  QVBoxLayout* column =
      ui::pickerFrame(this, "excel-options", qtext(texts.fileChoose(kindWord(format))), 520, &buttons);
  // Takes only the options whose flag matches, so the two calls split the list between them and
  // keep its order within each group.
  const auto group = [&](bool always) {
    auto* holder = new QWidget(this);
    auto* flow = new ui::FlowLayout(holder, 8, ui::FlowRows::fromLeft);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const ScreenOption& option : options) {
      if (option.always != always) continue;
      auto* box = new QCheckBox(qtext(option.label), holder);
      box->setObjectName(qtext("excel-" + option.key));
      box->setChecked(on_.contains(option.key));
      box->setEnabled(!always);
      if (!always) {
        // The key is copied into the handler, which runs long after the constructor's arguments
        // may be gone.
        connect(box, &QCheckBox::toggled, this, [this, key = option.key](bool ticked) {
          if (ticked) on_.insert(key);
          else on_.erase(key);
        });
      }
      flow->addWidget(box);
    }
    column->addWidget(holder);
  };
  group(false);
  auto* heading = new QLabel(qtext(texts.excelAlways()), this);
  heading->setObjectName("excel-always");
  ui::setTextStyle(heading, "titleSmall");
  column->addWidget(heading);
  group(true);

  auto* cancel = ui::pickerButton(qtext(texts.bpCancel()), "text", "excel-cancel", this);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* make = ui::pickerButton(qtext(texts.fileMake(kindWord(format))), nullptr, "excel-make", this);
  make->setIcon(ui::glyphIcon(formatGlyph(format), palette().color(QPalette::HighlightedText)));
  make->setDefault(true);
  connect(make, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(cancel);
  buttons->addWidget(make);
  ui::fitHeight(this);
}

QCoro::Task<std::optional<std::set<std::string>>> chooseWorkbookOptions(const l10n::ReportscreenTexts& texts,
                                                                        const std::vector<ScreenOption>& options,
                                                                        const std::set<std::string>& start,
                                                                        const std::string& format, QWidget* parent) {
  auto* dialog = new WorkbookOptionsDialog(texts, options, start, format, parent);
  // The dialog deletes itself on closing, so the accepted handler copies the keys into storage
  // that outlives it.
  auto picked = std::make_shared<std::optional<std::set<std::string>>>();
  QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, picked] { *picked = dialog->chosen(); });
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  co_await ui::openUntilClosed(dialog);
  co_return *picked;
}

}  // namespace tamvio::features::reportscreen

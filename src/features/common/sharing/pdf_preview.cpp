/*
 * Builds the preview dialog and waits until it closes. showAnyPdfPreview stacks the header, the
 * optional hint, the pages and the action buttons, then suspends and finally returns what a button
 * stored. The default view has no texts of its own, so it reports a failed document through a
 * "broken" property on its widget; the dialog reads that property and adds the sentence. Button
 * handlers and coroutine share one result slot, which stays empty when the dialog is dismissed.
 */
#include "features/common/sharing/pdf_preview.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <memory>

#include "app/root/page_context.h"
#include "features/common/sharing/pdf_pages.h"
#include "l10n/areas/common_sharing.h"
#include "ui/buttons.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::sharing {
namespace {

using ui::qtext;

constexpr int kPreviewWidth = 760;
constexpr int kFromEdges = 24;

QLabel* brokenView(const QString& key, const l10n::CommonSharingTexts* texts, QWidget* parent) {
  auto* broken = new QLabel(texts != nullptr ? qtext(texts->previewBroken()) : QString(), parent);
  broken->setObjectName(key + "-broken");
  broken->setAlignment(Qt::AlignCenter);
  broken->setWordWrap(true);
  return broken;
}

}  // namespace

// A failed document still gives a holder, so the caller places one widget either way. PdfPages is
// a child of the holder from the start; if it did not load, it is deleted here, which leaves the
// layout free for the sentence.
QWidget* billPdfView(const QString& key, const PdfBytes& bytes, QWidget* parent) {
  auto* holder = new QWidget(parent);
  holder->setObjectName(key);
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  try {
    auto* pages = new PdfPages(bytes(), holder);
    pages->setObjectName(key + "-pages");
    if (pages->loaded()) {
      column->addWidget(pages);
      return holder;
    }
    delete pages;
  } catch (const std::exception&) {
    // A document that could not be made shows the same sentence as one that does not read.
  }
  holder->setProperty("broken", true);
  return holder;
}

QCoro::Task<std::optional<std::any>> showAnyPdfPreview(QWidget* context, app::PageContext& page,
                                                       AnyPreviewActions actions, QString viewKey, PdfBytes bytes,
                                                       QString title, std::optional<QString> hint,
                                                       PdfViewFactory view) {
  const l10n::CommonSharingTexts& texts = page.texts();
  QVBoxLayout* column = nullptr;
  auto* dialog = ui::modalDialog(context, "pdf-preview-dialog", title, &column);

  auto* header = new QHBoxLayout;
  auto* heading = ui::plainLabel(title, {.style = "titleLarge", .wraps = true});
  heading->setObjectName("pdf-preview-title");
  header->addWidget(heading, 1);
  auto* close = ui::iconButton("close", "pdf-preview-dismiss");
  close->setToolTip(qtext(texts.close()));
  QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
  header->addWidget(close);
  column->addLayout(header);

  if (hint) {
    auto* small = ui::plainLabel(*hint, {.style = "bodySmall", .wraps = true});
    small->setObjectName("pdf-preview-hint");
    column->addWidget(small);
  }

  // An empty `view` falls back to billPdfView. That view asks for the bytes inside this call and
  // catches a std::exception from making them, so such a failure ends as the sentence, not as an
  // exception here.
  QWidget* pages = (view ? view : PdfViewFactory(billPdfView))(viewKey, bytes, dialog);
  // A factory that never sets the property gives an invalid QVariant, which reads as false, so its
  // widget stays untouched.
  if (pages->property("broken").toBool() && pages->layout() != nullptr) {
    pages->layout()->addWidget(brokenView(viewKey, &texts, pages));
  }
  column->addWidget(pages, 1);

  // On the heap and shared, because the close callback may be copied into button handlers and each
  // copy needs the same slot.
  auto result = std::make_shared<std::optional<std::any>>();
  auto* buttons = new QWidget(dialog);
  buttons->setObjectName("pdf-preview-actions");
  auto* row = new ui::FlowLayout(buttons, 8, ui::FlowRows::toRight);
  QPointer<QDialog> guard(dialog);
  for (QPushButton* button : actions(dialog, [guard, result](std::optional<std::any> value) {
         *result = std::move(value);
         // The value is stored before this, since closing the dialog lets the coroutine go on to
         // read it. Once the dialog is deleted, the guard is null and a late call only stores.
         if (guard) guard->accept();
       })) {
    button->setParent(buttons);
    row->addWidget(button);
  }
  column->addWidget(buttons);

  if (QWidget* window = context != nullptr ? context->window() : nullptr) {
    // A window of 1000 by 700 gives 760 by 652; one 340 wide would leave 292, so the lower bound
    // makes it 320.
    dialog->resize(std::max(320, std::min(kPreviewWidth, window->width() - 2 * kFromEdges)),
                   std::max(200, window->height() - 2 * kFromEdges));
  } else {
    dialog->resize(kPreviewWidth, 900);
  }

  co_await ui::openUntilClosed(dialog);
  co_return std::move(*result);
}

PreviewActions<std::string> closeSharePrint(const l10n::CommonSharingTexts& texts, const std::string& key) {
  // `texts` is held by reference and must outlive the returned function; `key` is copied.
  return [&texts, key](QDialog*, std::function<void(std::optional<std::string>)> close) {
    auto* closing = ui::makeButton(ui::qtext(texts.close()), "text", (key + "-close").c_str());
    QObject::connect(closing, &QPushButton::clicked, closing, [close] { close(std::nullopt); });
    auto* sharing = ui::makeButton(ui::qtext(texts.shareAction()), "outlined", (key + "-share").c_str());
    ui::setGlyphIcon(sharing, "share");
    QObject::connect(sharing, &QPushButton::clicked, sharing, [close] { close(std::string("share")); });
    auto* printing = ui::makeButton(ui::qtext(texts.print()), nullptr, (key + "-print").c_str());
    ui::setGlyphIcon(printing, "print", QPalette::HighlightedText);
    QObject::connect(printing, &QPushButton::clicked, printing, [close] { close(std::string("print")); });
    return std::vector<QPushButton*>{closing, sharing, printing};
  };
}

}  // namespace tamvio::features::sharing

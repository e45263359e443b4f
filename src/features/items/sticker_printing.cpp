/*
 * Keeps the sticker choice in the preferences and takes finished stickers through PDF, preview and
 * printing or sharing. previewStickers() builds the PDF on the pool under a busy signal, shows it,
 * and acts on the button chosen there. The bytes sit in one shared buffer, so the preview, the
 * printer and the share step all use the same document. The screen may be closed during a wait, so
 * it is checked after the PDF is made and again after the preview.
 */
#include "features/items/sticker_printing.h"

#include <QtCore/QFuture>
#include <QtCore/QPointer>
#include <QCoro/QCoroFuture>

#include <memory>

#include "app/providers/provider_graph.h"
#include "app/providers/pool_work.h"
#include "app/root/page_context.h"
#include "data/labels/sticker_pdf.h"
#include "data/session/active_business.h"
#include "features/common/sharing/pdf_preview.h"
#include "features/common/sharing/bill_printing.h"
#include "features/common/sharing/save_or_share.h"
#include "l10n/app_localizations.h"
#include "l10n/areas/items.h"
#include "platform/preferences.h"
#include "ui/busy_run.h"
#include "ui/message_bar.h"
#include "ui/qt_text.h"

namespace tamvio::features::items {

namespace {

constexpr double kPointsPerMm = 72 / 25.4;

QString stickerFileName() { return QStringLiteral("stickers.pdf"); }

// to_string writes six decimals, so 38 comes as "38.000000"; the zeros go first, then the bare
// point, leaving "38", while 50.5 stays "50.5". The point stops the loop, so the zeros of 100 are
// kept. stickerMm() reads this form back.
std::string shownMm(double mm) {
  std::string text = std::to_string(mm);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

// Width and height come from the layout's own page format, and the top margin stands for the
// margin of the whole page.
platform::PrintPage stickerPrintPage(const data::labels::StickerLayout& layout) {
  const ::tamvio::print::PageFormat format = layout.pageFormat();
  return {format.width, format.height, format.margins.top};
}

// Keys that are missing or hold unreadable text are settled by stickerChoiceFrom(). The first free
// label is not stored, so it starts from its default each time.
StickerChoice storedStickerChoice(const platform::Preferences& preferences) {
  return stickerChoiceFrom(preferences.value(std::string(kStickerSizeKey)),
                           preferences.value(std::string(kStickerBarcodeKey)),
                           preferences.value(std::string(kStickerWidthKey)),
                           preferences.value(std::string(kStickerHeightKey)));
}

void storeStickerChoice(platform::Preferences& preferences, const StickerChoice& choice) {
  preferences.setValue(std::string(kStickerSizeKey), choice.layoutId);
  preferences.setValue(std::string(kStickerBarcodeKey), std::string(data::labels::barcodeSizeNames.code(choice.size)));
  // Presets leave the stored width and height alone, so the last custom size survives a spell of
  // using presets.
  if (choice.layoutId == "custom") {
    preferences.setValue(std::string(kStickerWidthKey), shownMm(choice.widthMm));
    preferences.setValue(std::string(kStickerHeightKey), shownMm(choice.heightMm));
  }
}

// The stickers and the choice are taken by value because the coroutine outlives the call that
// starts it; context is a reference and must stay alive until the task ends.
QCoro::Task<bool> previewStickers(QWidget* screen, app::PageContext& context,
                                  std::vector<data::labels::Sticker> stickers, StickerChoice choice,
                                  std::function<void(bool)> setBusy) {
  const QPointer<QWidget> guard(screen);
  const l10n::ItemsTexts& texts = context.texts();
  data::labels::StickerOptions options{.start = choice.start};
  if (const auto business = context.graph.activeBusiness()) options.shop = business->name;
  // Filled by the making step and then read by the callbacks given to the preview and to printing,
  // which share ownership of it.
  auto pdf = std::make_shared<QByteArray>();
  // Captures this coroutine's locals by reference, which holds because it is awaited below before
  // they go. It moves the stickers out, so it can run only once.
  const std::function<QCoro::Task<void>()> making = [&context, &stickers, &choice, &options,
                                                      pdf]() -> QCoro::Task<void> {
    // Laid out on the pool; the fonts live as long as the graph that lends them.
    QFuture<QByteArray> future = app::onPool([fonts = &context.graph.printFonts(), stickers = std::move(stickers),
                                              choice, options] {
      // Works on its own copies of the choice and options and on the moved stickers; only the
      // fonts are reached through a pointer.
      const std::string made = data::labels::StickerPdf::build(*fonts, stickers, choice.size, choice.layout(), options);
      // Copies the bytes, so the result does not depend on the local string.
      return QByteArray(made.data(), static_cast<qsizetype>(made.size()));
    });
    *pdf = co_await future;
  };
  QCoro::Task<bool> running = ui::runBusy(screen, context.texts(), setBusy, making);
  const bool made = co_await running;
  // A false result means the PDF was not made, so there is nothing to preview.
  if (!guard || !made) co_return false;

  sharing::PreviewActions<std::string> actions = sharing::closeShareAndPrint(context, "sticker-preview");
  sharing::PdfBytes bytes = [pdf] { return *pdf; };
  QCoro::Task<std::optional<std::string>> showing = sharing::showPdfPreview<std::string>(
      screen, context, std::move(actions), "sticker-preview-pdf", std::move(bytes), ui::qtext(texts.priceStickers()));
  const std::optional<std::string> chosen = co_await showing;
  // No value means the preview was closed without picking an action. The false result lets the
  // sticker dialog stay open.
  if (!guard || !chosen) co_return false;
  if (*chosen == "print") {
    // The paper comes from the same choice the PDF was built with, so page and document agree in
    // size.
    QCoro::Task<void> printing = sharing::printOrSave(screen, context, [pdf] { return *pdf; }, stickerFileName(),
                                                      stickerPrintPage(choice.layout()));
    co_await printing;
  } else if (*chosen == "share") {
    QCoro::Task<void> sharingTask = sharing::saveOrShare(screen, context, *pdf, "application/pdf", stickerFileName());
    co_await sharingTask;
  }
  // The screen is not checked again after printing or sharing, so a caller must make sure it still
  // exists before touching it, as the sticker dialog does.
  co_return true;
}

}  // namespace tamvio::features::items

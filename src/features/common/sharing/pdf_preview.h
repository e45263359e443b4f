#pragma once
// The preview dialog: a title with a close button, an optional hint, the
// document's pages, and the caller's action buttons, which close it with
// their result. Closed by its × or dismissed, it gives none.
#include <any>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

class QDialog;
class QPushButton;
class QWidget;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::l10n {
class CommonSharingTexts;
}

namespace tamvio::features::sharing {

// Makes the PDF's bytes; asked by the view when it shows the pages.
using PdfBytes = std::function<QByteArray()>;

// The view of a PDF with the object name `key`: its pages (a PdfPages named
// `key` + "-pages") drawn white with a soft shadow and no controls of their
// own; a document that cannot be made or read shows a sentence in place of
// the pages.
using PdfViewFactory = std::function<QWidget*(const QString& key, const PdfBytes& bytes, QWidget* parent)>;
QWidget* billPdfView(const QString& key, const PdfBytes& bytes, QWidget* parent);

// The caller's buttons for the dialog, right-aligned in their order; `close`
// closes it with that result (none: without one).
template <typename T>
using PreviewActions =
    std::function<std::vector<QPushButton*>(QDialog* dialog, std::function<void(std::optional<T>)> close)>;
using AnyPreviewActions = PreviewActions<std::any>;

QCoro::Task<std::optional<std::any>> showAnyPdfPreview(QWidget* context, app::PageContext& page,
                                                       AnyPreviewActions actions, QString viewKey, PdfBytes bytes,
                                                       QString title, std::optional<QString> hint,
                                                       PdfViewFactory view);

// The typed actions as the dialog takes them.
template <typename T>
AnyPreviewActions anyActions(PreviewActions<T> actions) {
  return [actions = std::move(actions)](QDialog* dialog, std::function<void(std::optional<std::any>)> close) {
    return actions(dialog, [close = std::move(close)](std::optional<T> result) {
      close(result ? std::optional<std::any>(std::move(*result)) : std::nullopt);
    });
  };
}

// The usual buttons of a document's preview: Close, Share and Print (the
// filled one), named `key` + "-close", "-share" and "-print", which close it
// with none, "share" and "print".
PreviewActions<std::string> closeShareAndPrint(app::PageContext& page, std::string key);

template <typename T>
std::optional<T> fromAny(std::optional<std::any> result) {
  if (!result) return std::nullopt;
  return std::any_cast<T>(std::move(*result));
}

template <typename T>
QCoro::Task<std::optional<T>> showPdfPreview(QWidget* context, app::PageContext& page, PreviewActions<T> actions,
                                             QString viewKey, PdfBytes bytes, QString title,
                                             std::optional<QString> hint = std::nullopt,
                                             PdfViewFactory view = billPdfView) {
  // A named task, not temporaries inside the awaited call: GCC 12 destroys those twice.
  QCoro::Task<std::optional<std::any>> showing =
      showAnyPdfPreview(context, page, anyActions<T>(std::move(actions)), std::move(viewKey), std::move(bytes),
                        std::move(title), std::move(hint), std::move(view));
  std::optional<std::any> result = co_await showing;
  co_return fromAny<T>(std::move(result));
}

}  // namespace tamvio::features::sharing

#pragma once
// Handing a made file to the person: share it, or save it in a folder of
// this computer (starting where the last save went). The save-file dialog,
// the share and opening a folder are reached only through the three
// providers below, whose values are functions over the desktop services of
// the page context (tests give fake services).
#include <functional>
#include <optional>

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include "platform/platform_services.h"

class QWidget;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::l10n {
class CommonSharingTexts;
}

namespace tamvio::features::sharing {

// The file name and a starting folder to the chosen path; none when cancelled.
using SaveDialog = std::function<std::optional<QString>(const QString& fileName, const std::optional<QString>& folder)>;
// Bytes, file name and MIME type; done when the share is handed over.
using ShareFile = std::function<void(const QByteArray& bytes, const QString& fileName, const QString& mimeType)>;
using OpenFolder = std::function<void(const QString& folder)>;

// The file type a save or open dialog offers for an extension (no dot):
// the program's own files by their name in the catalogue, any other by its
// extension in capitals ("PDF"), so one kind reads the same in every dialog.
inline constexpr char backupExtension[] = "billingbackup";
platform::FileFilter fileTypeOf(const l10n::CommonSharingTexts& texts, const QString& extension);

// The dialog offers one file type, the name's extension (the text after its
// last "."), or none for a name without one.
SaveDialog saveDialogProvider(app::PageContext& context, QWidget* parent);
ShareFile shareFileProvider(app::PageContext& context, QWidget* parent);
OpenFolder openFolderProvider(app::PageContext& context);

// Asks "Share" or "Save as…" in a dialog titled with the file name, then
// does that; dismissed, or the screen gone, it does nothing. A failure shows
// in the screen's message bar.
QCoro::Task<void> saveOrShare(QWidget* screen, app::PageContext& context, QByteArray bytes, QString mimeType,
                              QString fileName);

// Saves through the save-file dialog, starting in the folder of the last
// save ("save_folder"), which then becomes the chosen path's folder. True when
// written, false when cancelled; FileNotWritten when the file cannot be
// written. With a message bar on the screen it then says "Saved" and the
// name, with "Open folder".
QCoro::Task<bool> saveAs(QWidget* screen, app::PageContext& context, QByteArray bytes, QString fileName);

// The two halves of saveAs for a file written later (a long export): the
// path chosen in the save-file dialog, starting in the last save folder
// (none when cancelled); then, once written, the folder remembered and
// "Saved" with "Open folder" on the screen's message bar.
std::optional<QString> askSavePath(QWidget* screen, app::PageContext& context, const QString& fileName);
void noteSaved(QWidget* screen, app::PageContext& context, const QString& path);

}  // namespace tamvio::features::sharing

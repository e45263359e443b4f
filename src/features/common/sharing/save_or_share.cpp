/*
 * Asks whether a finished file should be shared or saved, and carries out the answer. saveOrShare
 * awaits the choice, then runs saveAs or the share provider and shows a failure of either on the
 * screen. saveAs goes through askSavePath, writeFile and noteSaved in that order, so a folder is
 * remembered only after a successful write. Screens are held through QPointer wherever a dialog or
 * a later call comes between, as the widget may be destroyed meanwhile. The providers keep
 * references into the page context, which must outlive them.
 */
#include "features/common/sharing/save_or_share.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QSaveFile>
#include <QtCore/QUrl>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

#include "app/root/page_context.h"
#include "l10n/areas/common_sharing.h"
#include "platform/platform_services.h"
#include "platform/preferences.h"
#include "ui/buttons.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::sharing {
namespace {

using ui::qtext;

constexpr const char* kSaveFolder = "save_folder";

enum class Choice { none, share, save };

// The dialog's answer once it is gone.
QCoro::Task<Choice> askShareOrSave(QWidget* screen, const l10n::CommonSharingTexts& texts, const QString& fileName) {
  QVBoxLayout* column = nullptr;
  auto* dialog = ui::modalDialog(screen, "share-or-save", fileName, &column);
  auto* title = ui::plainLabel(fileName, {.style = "titleLarge", .wraps = true});
  title->setObjectName("share-or-save-title");
  column->addWidget(title);
  // Starts as none, so a dialog dismissed without a click answers none. The click handlers hold
  // the pointer by value, as `entry` and its reference captures are gone once this function ends.
  auto choice = std::make_shared<Choice>(Choice::none);
  const auto entry = [&](const char* name, const char* icon, const std::string& heading, const std::string& hint,
                         Choice chosen) {
    auto* button = ui::cardButton(name, ui::iconLabel(icon, 24, "", nullptr), qtext(heading), qtext(hint), nullptr);
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, choice, chosen] {
      *choice = chosen;
      // The choice is set first, because closing the dialog lets the coroutine read it.
      dialog->accept();
    });
    column->addWidget(button);
  };
  entry("share-or-save-share", "share", texts.gridShare(), texts.shareHint(), Choice::share);
  entry("share-or-save-save", "save", texts.saveAs(), texts.saveAsHint(), Choice::save);

  co_await ui::openUntilClosed(dialog);
  co_return *choice;
}

// A missing value, an empty one and a store that throws all count as no saved folder.
std::optional<QString> savedFolder(platform::Preferences& preferences) {
  try {
    const auto folder = preferences.value(kSaveFolder);
    if (folder && !folder->empty()) return qtext(*folder);
  } catch (const std::exception&) {
    // A store that cannot be read starts the dialog in its usual folder.
  }
  return std::nullopt;
}

// Stops at the first step that fails, and a short write counts as failure, so commit() runs only
// when all the bytes were taken. Without a commit, QSaveFile drops its temporary file and a file
// already at `path` keeps its old content.
void writeFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  // commit() flushes the bytes to the disk before it puts the file in place.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    throw platform::FileNotWritten("Could not write " + path.toStdString() + ": " + file.errorString().toStdString());
  }
}

}  // namespace

// The extension is compared without regard to case, but the pattern keeps the case given: "pdf"
// gives the name "PDF" and the pattern "*.pdf".
platform::FileFilter fileTypeOf(const l10n::CommonSharingTexts& texts, const QString& extension) {
  const QString pattern = "*." + extension;
  if (extension.compare(QLatin1String(backupExtension), Qt::CaseInsensitive) == 0)
    return {qtext(texts.backupFileType()), {pattern}};
  return {extension.toUpper(), {pattern}};
}

SaveDialog saveDialogProvider(app::PageContext& context, QWidget* parent) {
  // The returned function may be called after the parent is gone; the dialog then gets a null
  // owner instead of a dangling pointer.
  QPointer<QWidget> owner(parent);
  return [&context, owner](const QString& fileName, const std::optional<QString>& folder) {
    std::vector<platform::FileFilter> types;
    const int dot = fileName.lastIndexOf('.');
    if (dot >= 0) types.push_back(fileTypeOf(context.texts(), fileName.mid(dot + 1)));
    auto& services = context.services;
    // No starting folder is passed on as a null QString.
    return services.saveFile(owner.data(), fileName, types, folder.value_or(QString()));
  };
}

ShareFile shareFileProvider(app::PageContext& context, QWidget* parent) {
  QPointer<QWidget> owner(parent);
  // Linux has no share sheet: a PDF and any other file both go to the
  // desktop's share, which keeps the file and offers to open it or its folder.
  return [&services = context.services, owner](const QByteArray& bytes, const QString& fileName,
                                                const QString& mimeType) {
    services.share(owner.data(), bytes, fileName, mimeType);
  };
}

OpenFolder openFolderProvider(app::PageContext& context) {
  return [&services = context.services](const QString& folder) { services.openFolder(folder); };
}

std::optional<QString> askSavePath(QWidget* screen, app::PageContext& context, const QString& fileName) {
  return saveDialogProvider(context, screen)(fileName, savedFolder(context.preferences));
}

// The folder is remembered even without a screen; only the message needs one. For
// "/home/bills/A1.pdf" the store gets "/home/bills" and the message names "A1.pdf".
void noteSaved(QWidget* screen, app::PageContext& context, const QString& path) {
  const QFileInfo saved(path);
  const QString savedIn = saved.absolutePath();
  try {
    context.preferences.setValue(kSaveFolder, savedIn.toStdString());
  } catch (const std::exception&) {
    // The file is saved; the next save only starts elsewhere.
  }
  if (screen == nullptr) return;
  const l10n::CommonSharingTexts& texts = context.texts();
  // The action owns its copy of the folder and its opener, since it can be clicked long after this
  // function has returned.
  if (auto* host = ui::MessageBarHost::of(screen)) {
    host->show(qtext(texts.savedFile(saved.fileName().toStdString())), qtext(texts.closeButton()),
               ui::MessageBarAction{qtext(texts.openFolder()),
                                    [open = openFolderProvider(context), savedIn] { open(savedIn); }});
  }
}

QCoro::Task<bool> saveAs(QWidget* screen, app::PageContext& context, QByteArray bytes, QString fileName) {
  QPointer<QWidget> guard(screen);
  // Looked up before the dialog opens. A screen that had no message bar then is passed on as null,
  // so the folder is still remembered but nothing is shown.
  const bool hadBars = screen != nullptr && ui::MessageBarHost::of(screen) != nullptr;
  const std::optional<QString> chosen = askSavePath(screen, context, fileName);
  if (!chosen) co_return false;
  // Throws before noteSaved when the file cannot be written, so the remembered folder stays as it
  // was; the exception reaches whoever awaits the task.
  writeFile(*chosen, bytes);
  noteSaved(hadBars ? guard.data() : nullptr, context, *chosen);
  co_return true;
}

QCoro::Task<void> saveOrShare(QWidget* screen, app::PageContext& context, QByteArray bytes, QString mimeType,
                              QString fileName) {
  QPointer<QWidget> guard(screen);
  QCoro::Task<Choice> asking = askShareOrSave(screen, context.texts(), fileName);
  const Choice choice = co_await asking;
  // The screen can be destroyed while the question is open, so it is checked again before it is
  // used as a parent.
  if (choice == Choice::none || !guard) co_return;
  try {
    if (choice == Choice::save) {
      QCoro::Task<bool> saving = saveAs(guard, context, bytes, fileName);
      co_await saving;
    } else {
      shareFileProvider(context, guard)(bytes, fileName, mimeType);
    }
  } catch (...) {
    // With the screen gone there is nowhere to show the error, and it is dropped.
    if (guard) ui::showError(guard, context.texts(), std::current_exception());
  }
}

}  // namespace tamvio::features::sharing

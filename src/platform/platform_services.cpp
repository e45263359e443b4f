/*
 * Provides file dialogs, printing, PDF preview and sharing on top of Qt. The three file choices
 * meet in runFileDialog, and both print and printTo end in sendToCups. Preview and share show
 * their dialogs and return at once; the buttons later call back into the same QtPlatformServices,
 * which must therefore outlive those dialogs. Texts are fetched through texts_ for each dialog
 * rather than kept.
 */
#include "platform/platform_services.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryFile>
#include <QtGui/QDesktopServices>
#include <QtGui/QPainter>
#include <QtPdf/QPdfDocument>
#include <QtPdfWidgets/QPdfView>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <memory>

#include "l10n/areas/platform.h"
#include "platform/print_choice_dialog.h"

namespace tamvio::platform {
namespace {

// Counted in QChar units, extension included.
constexpr int kMaxFileName = 120;
constexpr qreal kMaxRenderDpi = 300;

QString q(const std::string& text) { return QString::fromStdString(text); }

// Builds Qt's filter syntax: a filter "PDF" with "*.pdf" gives "PDF (*.pdf)", then ";;" and the
// entry for all files. An empty list leaves that last entry alone.
QString filterText(const l10n::PlatformTexts& texts, const std::vector<FileFilter>& filters) {
  QStringList parts;
  for (const FileFilter& filter : filters) parts << filter.name + " (" + filter.patterns.join(' ') + ")";
  parts << q(texts.filesAllFiles()) + " (*)";
  return parts.join(";;");
}

// Qt's own dialog, so that its labels can be ours: the desktop's dialog would
// speak the desktop's language, not the one chosen in the application.
std::optional<QString> runFileDialog(QWidget* parent, const l10n::PlatformTexts& texts,
                                     QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode,
                                     const QString& title, const QString& accept, const QString& filters,
                                     const QString& suggestedName = {}, const QString& startFolder = {}) {
  QFileDialog dialog(parent, title);
  dialog.setObjectName("file-dialog");
  // Set before the other properties, as Qt asks for this option: it decides which dialog the later
  // settings act on.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(fileMode);
  if (fileMode == QFileDialog::Directory) dialog.setOption(QFileDialog::ShowDirsOnly);
  if (!filters.isEmpty()) dialog.setNameFilter(filters);
  // An empty start folder, or one that is no longer a directory, gives way to the user's documents
  // folder.
  dialog.setDirectory(startFolder.isEmpty() || !QFileInfo(startFolder).isDir()
                          ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                          : startFolder);
  // Comes after setDirectory because a bare name is taken relative to the dialog's folder.
  if (!suggestedName.isEmpty()) dialog.selectFile(suggestedName);
  dialog.setLabelText(QFileDialog::LookIn, q(texts.filesLookIn()));
  dialog.setLabelText(QFileDialog::FileName, q(texts.filesName()));
  dialog.setLabelText(QFileDialog::FileType, q(texts.filesType()));
  dialog.setLabelText(QFileDialog::Accept, accept);
  dialog.setLabelText(QFileDialog::Reject, q(texts.filesCancel()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

// The PDF as a document; its bytes go through a temporary file, which the
// document reads from for as long as it lives.
struct LoadedPdf {
  // Declared before document, so it is destroyed after it: the temporary file must not vanish
  // while the document can still read it.
  QTemporaryFile file;
  QPdfDocument document;
  bool ok = false;

  explicit LoadedPdf(const QByteArray& pdf) {
    // The flush matters because the document opens the file by name, through a handle of its own,
    // and would miss bytes still in this one's buffer. After any failure ok stays false, and
    // callers must check it before using document.
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush()) return;
    ok = document.load(file.fileName()) == QPdfDocument::Error::None && document.pageCount() > 0;
  }
};

// QSaveFile writes to a temporary file and replaces the target only in commit, so a failed or
// short write leaves an existing file at path as it was.
bool saveBytes(const QString& path, const QByteArray& content) {
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

// The parent owns the button. Without a kind the property is left unset.
QPushButton* button(const QString& text, const char* name, QWidget* parent, const char* kind = nullptr) {
  auto* result = new QPushButton(text, parent);
  result->setObjectName(name);
  if (kind != nullptr) result->setProperty("kind", kind);
  return result;
}

}  // namespace

// Makes a name that can be used as a single path component: "Bill 12/2024: A.pdf" becomes "Bill 12
// 2024 A.pdf". The result is never empty.
QString cleanFileName(const QString& name) {
  static const QString reserved = QStringLiteral("<>:\"/\\|?*");
  QString clean;
  for (const QChar c : name) {
    // Format characters such as the right-to-left override are invisible but change how a name
    // reads, so they go the same way as control characters.
    if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || reserved.contains(c)) {
      clean += ' ';
    } else {
      clean += c;
    }
  }
  // Collapses the runs of spaces the replacements left. The loops after it strip dots and spaces
  // from both ends, so a name of only dots, such as "..", ends empty and becomes "file".
  clean = clean.simplified();
  while (clean.startsWith('.') || clean.startsWith(' ')) clean.remove(0, 1);
  while (clean.endsWith('.') || clean.endsWith(' ')) clean.chop(1);
  if (clean.size() > kMaxFileName) {
    // Shortened in the name, not the extension.
    const int dot = clean.lastIndexOf('.');
    // An extension counts only up to ten characters with its dot; a longer tail is cut like the
    // rest of the name. A name of 130 characters ending in ".pdf" keeps its first 116 and the four
    // of the extension, 120 in all.
    const QString extension = dot > 0 && clean.size() - dot <= 10 ? clean.mid(dot) : QString();
    clean = clean.left(kMaxFileName - extension.size()).trimmed() + extension;
  }
  return clean.isEmpty() ? QStringLiteral("file") : clean;
}

// Creates the folder if needed and returns the absolute path written, or nothing on failure. A
// file already there under the cleaned name is replaced.
std::optional<QString> writeInto(const QString& folder, const QString& fileName, const QByteArray& content) {
  const QDir dir(folder);
  if (!dir.mkpath(".")) return std::nullopt;
  const QString path = QFileInfo(dir.filePath(cleanFileName(fileName))).absoluteFilePath();
  // A cleaned name has no separators; the check keeps it so.
  if (QFileInfo(path).absolutePath() != QFileInfo(dir.absolutePath()).absoluteFilePath()) return std::nullopt;
  if (!saveBytes(path, content)) return std::nullopt;
  return path;
}

// Prints each PDF page as an image on a printer page of its own. False can also come after some
// pages were already drawn.
bool printPdf(QPrinter& printer, const QByteArray& pdf) {
  LoadedPdf loaded(pdf);
  if (!loaded.ok) return false;
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const qreal dpi = printer.resolution();
  for (int page = 0; page < loaded.document.pageCount(); ++page) {
    // begin has already opened the first page; a newPage for it would put out an empty sheet.
    if (page > 0 && !printer.newPage()) return false;
    const QRect area = printer.pageLayout().paintRectPixels(static_cast<int>(dpi));
    // PDF sizes are in points, 72 to the inch: a width of 595 points at 600 dots an inch is about
    // 4958 dots.
    QSizeF size = loaded.document.pagePointSize(page) * dpi / 72.0;
    // Bounding the area by the page's own size is what rules out enlarging. A page of 600 by 800
    // dots in an area of 500 by 900 is bounded to 500 by 800 and scaled to 500 by 667.
    size.scale(QSizeF(area.size()).boundedTo(size), Qt::KeepAspectRatio);  // shrink to fit, never enlarge
    // Rendered at no more than 300 dots an inch: a whole page at a printer's
    // 1200 would be an image of half a gigabyte.
    const qreal renderScale = std::min<qreal>(1.0, kMaxRenderDpi / dpi);
    // At 1200 dots an inch renderScale is 0.25, so a page 9917 dots wide is rendered about 2479
    // pixels wide, and drawImage stretches it back to the full size. Up to 300 the scale is 1.
    const QImage image = loaded.document.render(page, (size * renderScale).toSize());
    painter.drawImage(QRectF(QPointF(0, 0), size), image);
  }
  return painter.end();
}

// An empty launcher means the desktop's own URL handling, and an empty share folder means
// "tamvio-share" in the temporary directory.
QtPlatformServices::QtPlatformServices(Texts texts, Launcher launcher, QString shareFolder)
    : texts_(std::move(texts)),
      launcher_(launcher ? std::move(launcher) : Launcher([](const QUrl& url) { return QDesktopServices::openUrl(url); })),
      shareFolder_(shareFolder.isEmpty()
                       ? QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).filePath("tamvio-share")
                       : std::move(shareFolder)) {}

std::optional<QString> QtPlatformServices::openFile(QWidget* parent, const std::vector<FileFilter>& filters) {
  const l10n::PlatformTexts& texts = texts_();
  return runFileDialog(parent, texts, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, q(texts.filesOpenTitle()),
                       q(texts.openDocument()), filterText(texts, filters));
}

std::optional<QString> QtPlatformServices::saveFile(QWidget* parent, const QString& suggestedName,
                                                    const std::vector<FileFilter>& filters,
                                                    const QString& startFolder) {
  const l10n::PlatformTexts& texts = texts_();
  // The name is cleaned before the dialog gets it, so a slash in a suggested title is not taken
  // for a folder.
  return runFileDialog(parent, texts, QFileDialog::AcceptSave, QFileDialog::AnyFile, q(texts.filesSaveTitle()),
                       q(texts.save()), filterText(texts, filters), cleanFileName(suggestedName), startFolder);
}

std::optional<QString> QtPlatformServices::pickFolder(QWidget* parent) {
  const l10n::PlatformTexts& texts = texts_();
  // The empty filter text leaves the dialog's name filter untouched, since only folders are
  // listed.
  return runFileDialog(parent, texts, QFileDialog::AcceptOpen, QFileDialog::Directory, q(texts.filesFolderTitle()),
                       q(texts.filesChoose()), {});
}

QStringList QtPlatformServices::printers() { return QPrinterInfo::availablePrinterNames(); }

PrintOutcome QtPlatformServices::print(QWidget* parent, const std::function<QByteArray()>& makePdf,
                                       const QString& jobName, const PrintPage& page) {
  // A dialog with nothing to choose could only be cancelled: the caller offers another way.
  const QStringList names = printers();
  if (names.isEmpty()) return PrintOutcome::noPrinter;
  PrintChoiceDialog dialog(names, QPrinterInfo::defaultPrinterName(), texts_(), parent);
  if (dialog.exec() != QDialog::Accepted || dialog.printer().isEmpty()) return PrintOutcome::cancelled;
  // makePdf runs only once a printer is chosen, so cancelling costs no document. A
  // PrintServiceError from sendToCups passes on to the caller.
  return sendToCups(dialog.printer(), makePdf(), jobName, page, dialog.copies());
}

PrintOutcome QtPlatformServices::printTo(const QString& printer, const QByteArray& pdf, const QString& jobName,
                                         const PrintPage& page) {
  // One copy, as no dialog asks for a number.
  return sendToCups(printer, pdf, jobName, page, 1);
}

void QtPlatformServices::previewPdf(QWidget* parent, const QByteArray& pdf, const QString& title) {
  const l10n::PlatformTexts& texts = texts_();
  auto* dialog = new QDialog(parent);
  dialog->setObjectName("pdf-preview");
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(title.isEmpty() ? q(texts.previewTitle()) : title);
  dialog->resize(900, 1000);
  auto* column = new QVBoxLayout(dialog);
  // Shared because the view only points at the document: the reference held by the keeper below
  // has to last after this method returns.
  auto loaded = std::make_shared<LoadedPdf>(pdf);
  if (loaded->ok) {
    auto* view = new QPdfView(dialog);
    view->setObjectName("pdf-preview-pages");
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    view->setDocument(&loaded->document);
    column->addWidget(view, 1);
  } else {
    auto* broken = new QLabel(q(texts.previewBroken()), dialog);
    broken->setObjectName("pdf-preview-broken");
    broken->setAlignment(Qt::AlignCenter);
    column->addWidget(broken, 1);
  }
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* close = button(q(texts.closeButton()), "pdf-preview-close", dialog, "text");
  row->addWidget(close);
  // A document that did not load offers only the close button.
  if (loaded->ok) {
    auto* save = button(q(texts.saveAs()), "pdf-preview-save", dialog, "outlined");
    auto* print = button(q(texts.print()), "pdf-preview-print", dialog);
    row->addWidget(save);
    row->addWidget(print);
    // The PDF and title are captured by value, since the caller's references may be gone by the
    // time of a click.
    QObject::connect(print, &QPushButton::clicked, dialog, [this, dialog, pdf, title] {
      // The explicit this is needed: the local button named print hides the method.
      this->print(dialog, [pdf] { return pdf; }, title);
    });
    QObject::connect(save, &QPushButton::clicked, dialog, [this, dialog, pdf, title] {
      const QString name = (title.isEmpty() ? QStringLiteral("document") : title) + ".pdf";
      if (const auto path = saveFile(dialog, name, {{"PDF", {"*.pdf"}}})) saveBytes(*path, pdf);
    });
  }
  QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::close);
  column->addLayout(row);
  // The document lives until the view that shows it is gone: children go in
  // the order they came, and this one came after the view.
  auto* keeper = new QObject(dialog);
  // The empty lambda exists only to own a reference to the PDF; Qt drops it together with the
  // keeper's connections.
  QObject::connect(keeper, &QObject::destroyed, [loaded] {});
  dialog->show();
}

// Every kind of file goes the same way here: the desktop opens it with the
// program it keeps for its type.
void QtPlatformServices::share(QWidget* parent, const QByteArray& content, const QString& fileName, const QString&) {
  const l10n::PlatformTexts& texts = texts_();
  // Written before the dialog is built, because the message and the buttons depend on the result:
  // without a path there is only an error text and the close button. The file stays after the
  // dialog closes, as the program it was opened with may still be reading it.
  const auto path = writeInto(shareFolder_, fileName, content);
  auto* dialog = new QDialog(parent);
  dialog->setObjectName("share-dialog");
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(q(texts.gridShare()));
  dialog->setWindowModality(Qt::WindowModal);
  auto* column = new QVBoxLayout(dialog);
  // The same cleaning as in writeInto, so the message shows the name the file has on disk.
  const QString name = cleanFileName(fileName);
  auto* message = new QLabel(path ? q(texts.shareReady(name.toStdString())) : q(texts.somethingWrong()), dialog);
  message->setObjectName("share-message");
  message->setTextFormat(Qt::PlainText);
  message->setWordWrap(true);
  column->addWidget(message);
  auto* row = new QHBoxLayout;
  auto* close = button(q(texts.closeButton()), "share-close", dialog, "text");
  row->addWidget(close);
  row->addStretch(1);
  QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::close);
  if (path) {
    auto* open = button(q(texts.openDocument()), "share-open", dialog);
    auto* folder = button(q(texts.openFolder()), "share-open-folder", dialog, "outlined");
    auto* saveAs = button(q(texts.saveAs()), "share-save-as", dialog, "outlined");
    row->addWidget(saveAs);
    row->addWidget(folder);
    row->addWidget(open);
    const QString file = *path;
    // Shared by both open buttons: success closes the dialog, while failure keeps it open with a
    // message, so the file can still be saved elsewhere. texts_ is captured by reference and
    // called at the click, not when the dialog is made.
    const auto opened = [dialog, message, &texts = texts_](bool ok) {
      if (ok) {
        dialog->close();
      } else {
        message->setText(q(texts().openFailed()));
      }
    };
    QObject::connect(open, &QPushButton::clicked, dialog, [this, file, opened] { opened(openUrl(QUrl::fromLocalFile(file))); });
    QObject::connect(folder, &QPushButton::clicked, dialog,
                     [this, file, opened] { opened(openFolder(QFileInfo(file).absolutePath())); });
    QObject::connect(saveAs, &QPushButton::clicked, dialog, [this, dialog, name, content] {
      // With no filters given, the dialog offers only the entry for all files.
      if (const auto target = saveFile(dialog, name, {})) {
        // A failed write leaves the dialog open, so another place can be chosen.
        if (saveBytes(*target, content)) dialog->close();
      }
    });
  }
  column->addLayout(row);
  dialog->show();
}

// openUrl and openFolder both go through launcher_, so a launcher passed to the constructor also
// receives what the share dialog opens.
bool QtPlatformServices::openUrl(const QUrl& url) { return launcher_(url); }

bool QtPlatformServices::openFolder(const QString& path) { return launcher_(QUrl::fromLocalFile(path)); }

}  // namespace tamvio::platform

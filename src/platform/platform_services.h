#pragma once
// What the application asks of the desktop: files chosen by the person,
// printing and the PDF preview, sharing a file, opening a link or a folder.
// QtPlatformServices talks to the desktop; FakePlatformServices answers tests
// from what they set and records what was asked.
//
// Linux has no share sheet: sharing writes the file into a folder of its own
// under the temporary folder and offers to open it, open its folder, or save
// it elsewhere.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

class QPrinter;
class QWidget;

namespace tamvio::l10n {
class PlatformTexts;
}

namespace tamvio::platform {

struct FileFilter {
  QString name;          // "PDF"
  QStringList patterns;  // {"*.pdf"}
};

// The paper a print job is for, in points; a height of 0 is a roll as long
// as each page of the document.
struct PrintPage {
  double width = 0;
  double height = 0;
  double margin = 0;  // on all four sides
  bool isRoll() const { return width > 0 && height <= 0; }
  friend bool operator==(const PrintPage&, const PrintPage&) = default;
};

enum class PrintOutcome {
  printed,     // the printing service took the job
  cancelled,   // the person closed the print dialog
  notPrinted,  // no such printer, or the service refused the job
  noPrinter,   // the computer has no printer to choose: no dialog, no document made
};

// The printing service itself failed (it could not be reached, or made no job).
class PrintServiceError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A file could not be written where the person chose.
class FileNotWritten : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class PlatformServices {
public:
  virtual ~PlatformServices() = default;

  // The chosen file or folder; nothing when the person cancels.
  virtual std::optional<QString> openFile(QWidget* parent, const std::vector<FileFilter>& filters) = 0;
  // The suggested name is cleaned first (it may come from a party's name);
  // the dialog starts in the folder when one is given.
  virtual std::optional<QString> saveFile(QWidget* parent, const QString& suggestedName,
                                          const std::vector<FileFilter>& filters, const QString& startFolder = {}) = 0;
  virtual std::optional<QString> pickFolder(QWidget* parent) = 0;

  virtual QStringList printers() = 0;
  // Asks for the printer and the copies, then makes the PDF and sends it
  // there for that paper; noPrinter at once when there is none to choose.
  // PrintServiceError when the service fails.
  virtual PrintOutcome print(QWidget* parent, const std::function<QByteArray()>& makePdf, const QString& jobName,
                             const PrintPage& page = {}) = 0;
  // Sends the PDF to the printer (its identifier, not a display name)
  // without asking. PrintServiceError when the service fails.
  virtual PrintOutcome printTo(const QString& printer, const QByteArray& pdf, const QString& jobName,
                               const PrintPage& page = {}) = 0;
  // A window showing the PDF's pages, with print and save.
  virtual void previewPdf(QWidget* parent, const QByteArray& pdf, const QString& title) = 0;

  // The MIME type says what the file is ("application/pdf", "text/csv").
  virtual void share(QWidget* parent, const QByteArray& content, const QString& fileName,
                     const QString& mimeType = {}) = 0;

  virtual bool openUrl(const QUrl& url) = 0;
  virtual bool openFolder(const QString& path) = 0;
};

// A name that is safe as one file name: no folder separators, no control or
// reserved characters, no leading dots or trailing spaces and dots, at most
// 120 characters; "file" when nothing is left.
QString cleanFileName(const QString& name);

// Writes the content as the cleaned name inside the folder (made when
// missing) and gives the file's path; nothing when it cannot be written.
std::optional<QString> writeInto(const QString& folder, const QString& fileName, const QByteArray& content);

// Prints each page of the PDF on the printer, shrunk to its printable area
// when larger; false when the PDF does not open or the printer refuses.
bool printPdf(QPrinter& printer, const QByteArray& pdf);

// The PDF itself handed to the CUPS queue of that name, for that paper and
// that many copies: no shell, no conversion on our side.
PrintOutcome sendToCups(const QString& queue, const QByteArray& pdf, const QString& jobName, const PrintPage& page,
                        int copies);

class QtPlatformServices : public PlatformServices {
public:
  using Texts = std::function<const l10n::PlatformTexts&()>;
  using Launcher = std::function<bool(const QUrl&)>;

  // The texts of the current language; the launcher opens links and files
  // (the desktop's by default); shared files go into the share folder
  // (a "tamvio-share" folder in the temporary folder by default).
  explicit QtPlatformServices(Texts texts, Launcher launcher = {}, QString shareFolder = {});

  std::optional<QString> openFile(QWidget* parent, const std::vector<FileFilter>& filters) override;
  std::optional<QString> saveFile(QWidget* parent, const QString& suggestedName,
                                  const std::vector<FileFilter>& filters, const QString& startFolder = {}) override;
  std::optional<QString> pickFolder(QWidget* parent) override;
  QStringList printers() override;
  PrintOutcome print(QWidget* parent, const std::function<QByteArray()>& makePdf, const QString& jobName,
                     const PrintPage& page = {}) override;
  PrintOutcome printTo(const QString& printer, const QByteArray& pdf, const QString& jobName,
                       const PrintPage& page = {}) override;
  void previewPdf(QWidget* parent, const QByteArray& pdf, const QString& title) override;
  void share(QWidget* parent, const QByteArray& content, const QString& fileName,
             const QString& mimeType = {}) override;
  bool openUrl(const QUrl& url) override;
  bool openFolder(const QString& path) override;

private:
  Texts texts_;
  Launcher launcher_;
  QString shareFolder_;
};

class FakePlatformServices : public PlatformServices {
public:
  struct Printed {
    QString printer;  // empty: chosen in the dialog
    QByteArray pdf;
    QString jobName;
    PrintPage page = {};
  };
  struct Shared {
    QByteArray content;
    QString fileName;
    QString mimeType = {};
  };
  struct SaveAsked {
    QString suggestedName;  // before cleaning
    std::vector<FileFilter> filters;
    QString startFolder;
  };

  // Answers.
  std::optional<QString> openFileAnswer, saveFileAnswer, pickFolderAnswer;
  QStringList printerNames;
  bool printAnswer = true;  // false: the print dialog is cancelled, a direct job refused
  bool noPrinter = false;   // the print dialog has no printer to offer
  // Answers of the next print jobs in turn (true: taken), before printAnswer.
  std::vector<bool> jobAnswers;
  // Thrown by every print while set.
  std::exception_ptr printFailure;
  // Run first by each direct job, on the thread that sends it: a printer
  // that does not answer blocks here.
  std::function<void()> printerWait;

  // What was asked.
  std::vector<std::vector<FileFilter>> openFileFilters;
  std::vector<QString> savedNames;  // as suggested, before cleaning
  std::vector<SaveAsked> saveAsked;
  std::vector<Printed> printed;     // the jobs taken
  int printJobs = 0;                // every job asked for, taken or not
  std::vector<std::pair<QString, QByteArray>> previewed;  // title, PDF
  std::vector<Shared> shared;
  std::vector<QUrl> openedUrls;
  std::vector<QString> openedFolders;

  std::optional<QString> openFile(QWidget* parent, const std::vector<FileFilter>& filters) override;
  std::optional<QString> saveFile(QWidget* parent, const QString& suggestedName,
                                  const std::vector<FileFilter>& filters, const QString& startFolder = {}) override;
  std::optional<QString> pickFolder(QWidget* parent) override;
  QStringList printers() override;
  PrintOutcome print(QWidget* parent, const std::function<QByteArray()>& makePdf, const QString& jobName,
                     const PrintPage& page = {}) override;
  PrintOutcome printTo(const QString& printer, const QByteArray& pdf, const QString& jobName,
                       const PrintPage& page = {}) override;
  void previewPdf(QWidget* parent, const QByteArray& pdf, const QString& title) override;
  void share(QWidget* parent, const QByteArray& content, const QString& fileName,
             const QString& mimeType = {}) override;
  bool openUrl(const QUrl& url) override;
  bool openFolder(const QString& path) override;

private:
  bool nextJobTaken();
};

}  // namespace tamvio::platform

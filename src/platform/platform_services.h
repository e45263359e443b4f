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
#include <vector>

class QPrinter;
class QWidget;

namespace tamvio::l10n {
class AppLocalizations;
}

namespace tamvio::platform {

struct FileFilter {
  QString name;          // "PDF"
  QStringList patterns;  // {"*.pdf"}
};

class PlatformServices {
public:
  virtual ~PlatformServices() = default;

  // The chosen file or folder; nothing when the person cancels.
  virtual std::optional<QString> openFile(QWidget* parent, const std::vector<FileFilter>& filters) = 0;
  // The suggested name is cleaned first (it may come from a party's name).
  virtual std::optional<QString> saveFile(QWidget* parent, const QString& suggestedName,
                                          const std::vector<FileFilter>& filters) = 0;
  virtual std::optional<QString> pickFolder(QWidget* parent) = 0;

  virtual QStringList printers() = 0;
  // Prints the PDF after the person chose a printer; false when cancelled or refused.
  virtual bool print(QWidget* parent, const QByteArray& pdf, const QString& jobName) = 0;
  // Prints the PDF on the named printer without asking; false when there is
  // no such printer or it refused.
  virtual bool printTo(const QString& printer, const QByteArray& pdf, const QString& jobName) = 0;
  // A window showing the PDF's pages, with print and save.
  virtual void previewPdf(QWidget* parent, const QByteArray& pdf, const QString& title) = 0;

  virtual void share(QWidget* parent, const QByteArray& content, const QString& fileName) = 0;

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

class QtPlatformServices : public PlatformServices {
public:
  using Texts = std::function<const l10n::AppLocalizations&()>;
  using Launcher = std::function<bool(const QUrl&)>;

  // The texts of the current language; the launcher opens links and files
  // (the desktop's by default); shared files go into the share folder
  // (a "tamvio-share" folder in the temporary folder by default).
  explicit QtPlatformServices(Texts texts, Launcher launcher = {}, QString shareFolder = {});

  std::optional<QString> openFile(QWidget* parent, const std::vector<FileFilter>& filters) override;
  std::optional<QString> saveFile(QWidget* parent, const QString& suggestedName,
                                  const std::vector<FileFilter>& filters) override;
  std::optional<QString> pickFolder(QWidget* parent) override;
  QStringList printers() override;
  bool print(QWidget* parent, const QByteArray& pdf, const QString& jobName) override;
  bool printTo(const QString& printer, const QByteArray& pdf, const QString& jobName) override;
  void previewPdf(QWidget* parent, const QByteArray& pdf, const QString& title) override;
  void share(QWidget* parent, const QByteArray& content, const QString& fileName) override;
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
  };
  struct Shared {
    QByteArray content;
    QString fileName;
  };

  // Answers.
  std::optional<QString> openFileAnswer, saveFileAnswer, pickFolderAnswer;
  QStringList printerNames;
  bool printAnswer = true;

  // What was asked.
  std::vector<std::vector<FileFilter>> openFileFilters;
  std::vector<QString> savedNames;  // as suggested, before cleaning
  std::vector<Printed> printed;
  std::vector<std::pair<QString, QByteArray>> previewed;  // title, PDF
  std::vector<Shared> shared;
  std::vector<QUrl> openedUrls;
  std::vector<QString> openedFolders;

  std::optional<QString> openFile(QWidget* parent, const std::vector<FileFilter>& filters) override;
  std::optional<QString> saveFile(QWidget* parent, const QString& suggestedName,
                                  const std::vector<FileFilter>& filters) override;
  std::optional<QString> pickFolder(QWidget* parent) override;
  QStringList printers() override;
  bool print(QWidget* parent, const QByteArray& pdf, const QString& jobName) override;
  bool printTo(const QString& printer, const QByteArray& pdf, const QString& jobName) override;
  void previewPdf(QWidget* parent, const QByteArray& pdf, const QString& title) override;
  void share(QWidget* parent, const QByteArray& content, const QString& fileName) override;
  bool openUrl(const QUrl& url) override;
  bool openFolder(const QString& path) override;
};

}  // namespace tamvio::platform

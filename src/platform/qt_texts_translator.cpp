/*
 * Answers Qt's requests for translated texts by searching a fixed table that pairs each English
 * source text with a getter of the catalogue. The catalogue is fetched anew for each match, so a
 * change of language shows at the next request without rebuilding the table. A text outside the
 * table gets a null string, on which Qt goes on to its other translators or the source text.
 */
#include "platform/qt_texts_translator.h"

#include <array>
#include <string_view>
#include <utility>

#include "l10n/areas/platform.h"

namespace tamvio::platform {
namespace {

using Text = const std::string& (l10n::PlatformTexts::*)() const noexcept;
using L = l10n::PlatformTexts;

// Qt's source texts as its dialogs ask for them, whatever their context.
constexpr std::array<std::pair<std::string_view, Text>, 36> kTexts{{
    {"Back", &L::qtBack},
    {"Forward", &L::qtForward},
    {"Parent Directory", &L::qtParentFolder},
    {"Create New Folder", &L::qtNewFolder},
    {"&New Folder", &L::qtNewFolder},
    {"New Folder", &L::qtNewFolder},
    {"List View", &L::qtListView},
    {"Detail View", &L::qtDetailView},
    {"Name", &L::qtName},
    {"Size", &L::qtSize},
    {"Type", &L::qtType},
    {"Kind", &L::qtType},
    {"Date Modified", &L::qtDateModified},
    {"&Rename", &L::qtRename},
    {"&Delete", &L::delete_},
    {"Show &hidden files", &L::qtShowHidden},
    {"Recent Places", &L::qtRecentPlaces},
    {"Computer", &L::qtComputer},
    {"My Computer", &L::qtComputer},
    {"Folder", &L::qtFolder},
    {"File Folder", &L::qtFolder},
    {"Drive", &L::qtDrive},
    {"Unknown", &L::qtUnknown},
    {"%1 already exists.\nDo you want to replace it?", &L::qtReplaceQuestion},
    {"Are you sure you want to delete '%1'?", &L::qtDeleteQuestion},
    {"Directory:", &L::qtFolderLabel},
    {"&Choose", &L::filesChoose},
    {"&Open", &L::qtOpen},
    {"Open", &L::qtOpen},
    {"&Save", &L::save},
    {"Save", &L::save},
    {"Cancel", &L::filesCancel},
    {"Close", &L::closeButton},
    {"&Yes", &L::qtYes},
    {"&No", &L::qtNo},
    {"OK", &L::qtOk},
}};

}  // namespace

// The function is kept and called later, so whatever it refers to must outlive this translator.
QtTextsTranslator::QtTextsTranslator(std::function<const l10n::PlatformTexts&()> texts, QObject* parent)
    : QTranslator(parent), texts_(std::move(texts)) {}

// The match is exact, including case, punctuation and the ampersand of a shortcut: "&Open" and
// "Open" need a row each. A %1 in the answer is left for Qt to fill in.
QString QtTextsTranslator::translate(const char*, const char* sourceText, const char*, int) const {
  // A string_view cannot be built from a null pointer.
  if (sourceText == nullptr) return {};
  const std::string_view source(sourceText);
  for (const auto& [qtText, ours] : kTexts)
    if (qtText == source) return QString::fromStdString((texts_().*ours)());
  return {};
}

}  // namespace tamvio::platform

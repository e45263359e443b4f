/*
 * Translates a caught exception into one sentence for the user and, separately, into a short
 * technical text for the error view. Exception pointers are opened by withError, which rethrows
 * them to reach the object; the exact class then decides the sentence, with the generic one as the
 * last resort. technicalDetail takes the error's own text and shortens it through technicalText.
 * showsTechnicalDetail keeps its own list of classes, so a new refusal with a complete sentence
 * may need an entry both there and in friendlyError.
 */
#include "display/friendly_error.h"

#include <stdexcept>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "core/api_exception.h"
#include "core/credential_store_unavailable.h"
#include "core/date_text.h"
#include "core/text.h"
#include "data/local/business_files.h"
#include "data/local/sql/connection.h"
#include "data/repositories/repository_errors.h"
#include "l10n/areas/display.h"
#include "l10n/date_texts.h"

namespace tamvio::display {
namespace {

namespace repo = data::repositories;
using core::ApiException;
using core::CredentialStoreUnavailable;
using core::DateText;
using core::forEachCodePoint;
using core::isWhiteSpace;

// typeid on a reference to a polymorphic object gives its dynamic class, so an object of a class
// derived from T yields null. The pointer returned refers to the caller's exception and must not
// outlive it.
template <typename T>
const T* exactly(const std::exception& error) {
  // None of these classes is extended: the exact class decides.
  return typeid(error) == typeid(T) ? static_cast<const T*>(&error) : nullptr;
}

std::string closedUntilText(const l10n::DisplayTexts& texts, const std::string& closedUntil) {
  try {
    return l10n::DateTexts(texts.localeName()).format(l10n::DatePattern::yearMonthDay, DateText::parse(closedUntil));
  } catch (const std::exception&) {
    return closedUntil;  // a date that does not read is shown as it came
  }
}

// An ApiException is described by its toString(), any other exception by what().
std::string ownText(const std::exception& error) {
  if (const auto* api = exactly<ApiException>(error)) return api->toString();
  return error.what();
}

using CatalogueText = const std::string& (l10n::DisplayTexts::*)() const noexcept;

// Refusals that carry a finished English sentence (an argument the screens
// never send, refused by the repository all the same): the one rule that
// turns each known sentence into its catalogue text, in the user's language.
constexpr std::pair<std::string_view, CatalogueText> kRefusalSentences[] = {
    {"A rate is TDS or TCS.", &l10n::DisplayTexts::setupTdsTcsKindOnly},
    {"A rate needs a name and a % above 0.", &l10n::DisplayTexts::setupRateNeedsNameAndPercent},
    {"A tax rate in this group does not exist.", &l10n::DisplayTexts::setupGroupPartMissing},
};

// Compares the complete sentence, so rewording it where it is thrown without changing the table
// leads to the generic text. The pointer refers to a string owned by the catalogue, not to a copy.
const std::string* refusalSentence(const l10n::DisplayTexts& texts, std::string_view sentence) {
  for (const auto& [english, text] : kRefusalSentences) {
    if (english == sentence) return &(texts.*text)();
  }
  return nullptr;
}

// Returns `other` for an empty pointer and for a thrown object that is not a std::exception.
// onError runs inside the handler, so its result must not refer to the exception.
template <typename F>
auto withError(const std::exception_ptr& error, F&& onError, decltype(onError(std::declval<std::exception&>())) other) {
  // std::rethrow_exception must not be given an empty pointer, hence the test before the try
  // block.
  if (!error) return other;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return onError(e);
  } catch (...) {
  }
  return other;
}

}  // namespace

std::string friendlyError(const l10n::DisplayTexts& texts, const std::exception& error) {
  if (const auto* api = exactly<ApiException>(error)) {
    // Status 0 means that no answer came, so there are no server words to show; this and 429 are
    // settled before the field messages are looked at.
    if (api->status() == 0) return texts.noInternet();
    if (api->status() == 429) return texts.tooManyTries();
    // The server's own words for the first field; a field without messages
    // falls back to the failure's message.
    const auto& fields = api->fieldErrors();
    if (!fields.empty() && !fields.front().second.empty()) return fields.front().second.front();
    return api->message();
  }
  if (exactly<CredentialStoreUnavailable>(error)) return texts.credentialStoreUnavailable();
  if (const auto* folder = exactly<data::local::BusinessFolderUnavailable>(error))
    return texts.businessFolderUnavailable(folder->folder());
  if (exactly<data::sql::DatabaseBusy>(error)) return texts.databaseBusy();
  if (exactly<data::sql::DiskFull>(error)) return texts.diskFull();
  if (exactly<repo::NotPositive>(error)) return texts.notPositive();
  if (exactly<repo::UnknownKind>(error)) return texts.unknownKind();
  if (exactly<repo::ReadOnlyDevice>(error)) return texts.readOnly();
  if (exactly<repo::NeedsInternetToNumber>(error)) return texts.sharedNeedsInternet();
  if (exactly<repo::WaitingForRestoreSync>(error)) return texts.waitForRestoreSync();
  if (exactly<repo::NotAllowed>(error)) return texts.notAllowed();
  if (exactly<repo::BarcodeTaken>(error)) return texts.barcodeTaken();
  if (exactly<repo::AccountHasBalance>(error)) return texts.accountHasBalance();
  if (exactly<repo::FirmsInUse>(error)) return texts.firmsInUse();
  if (exactly<repo::GodownsNeedFirms>(error)) return texts.godownsNeedFirms();
  if (exactly<repo::GodownsHoldStock>(error)) return texts.godownsHoldStock();
  if (const auto* returns = exactly<repo::BillHasReturns>(error))
    return returns->isDelete() ? texts.billHasReturnsDelete() : texts.billHasReturns();
  if (exactly<repo::SlipBilled>(error)) return texts.slipBilledDelete();
  // The cause picks the sentence; one other than "returned" or "billed" is told as a bill that
  // changed meanwhile.
  if (const auto* edit = exactly<repo::BillNotEditable>(error)) {
    if (edit->cause() == "returned") return texts.billEditReturned();
    if (edit->cause() == "billed") return texts.billEditBilled();
    return texts.billChangedMeanwhile();
  }
  if (exactly<repo::BecomesService>(error)) return texts.becomesService();
  if (exactly<repo::HasStockForVariants>(error)) return texts.variantsHasStock();
  if (const auto* closed = exactly<repo::PeriodClosed>(error))
    return texts.periodClosed(closedUntilText(texts, closed->closedUntil()));
  if (exactly<std::invalid_argument>(error)) {
    // An unknown sentence falls through to the generic text, so the exception's English wording is
    // not shown to the user here.
    if (const std::string* known = refusalSentence(texts, error.what())) return *known;
  }
  return texts.somethingWrong();
}

std::string friendlyError(const l10n::DisplayTexts& texts, const std::exception_ptr& error) {
  return withError(error, [&texts](const std::exception& e) { return friendlyError(texts, e); },
                   texts.somethingWrong());
}

// Counts code points, not bytes, and copies each one whole, so the cut cannot split a UTF-8
// sequence. White space at either end is reduced to one space, not removed.
std::string technicalText(std::string_view text) {
  constexpr std::size_t kLimit = 220;
  std::string result;
  std::size_t characters = 0;
  bool inSpace = false;
  bool cut = false;
  forEachCodePoint(text, [&](char32_t c, std::size_t start, std::size_t end) {
    if (cut) return;
    const bool space = isWhiteSpace(c);
    // Stands before the limit test so that the rest of a run costs nothing: "a", three spaces and
    // "b" count as 3 characters.
    if (space && inSpace) return;
    inSpace = space;
    // Tested before counting, so a text of exactly 220 characters stays whole and only a 221st
    // sets the cut. The walk goes on to the end of the text, and the flag makes the remaining
    // calls do nothing.
    if (characters == kLimit) {
      cut = true;
      return;
    }
    ++characters;
    if (space) {
      result += ' ';
    } else {
      result.append(text.substr(start, end - start));
    }
  });
  if (cut) result += "…";
  return result;
}

// An empty pointer or an object that is not a std::exception reads "unknown error".
std::string technicalDetail(const std::exception_ptr& error) {
  return technicalText(withError(error, [](const std::exception& e) { return ownText(e); }, std::string("unknown error")));
}

bool showsTechnicalDetail(const std::exception_ptr& error) {
  return withError(
      error,
      [](const std::exception& e) {
        // The listed classes hide the detail; everything else shows it, including an empty pointer
        // or a non-standard exception, through the `true` passed as the fallback.
        return !(exactly<ApiException>(e) || exactly<repo::NotAllowed>(e) || exactly<repo::ReadOnlyDevice>(e) ||
                 exactly<repo::BillNotEditable>(e) ||
                 exactly<repo::WaitingForRestoreSync>(e) || exactly<data::sql::DatabaseBusy>(e) ||
                 exactly<data::sql::DiskFull>(e));
      },
      true);
}

}  // namespace tamvio::display

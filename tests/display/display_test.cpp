/*
 * Checks how exceptions become sentences for a shop owner, and how typed form fields get their
 * error text. The fixture holds an English and a Hindi catalogue, and its helper wraps an error in
 * an exception pointer, the form in which friendlyError takes it. Expectations written as literals
 * pin the wording, while those that call the catalogue pin only which text is chosen. The form
 * checks are called directly with the field's text and return nullopt when the input is accepted.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/api_exception.h"
#include "core/credential_store_unavailable.h"
#include "l10n/areas/display_tests.h"
#include "display/form_checks.h"
#include "display/friendly_error.h"
#include "core/text.h"
#include "data/local/business_files.h"
#include "data/local/sql/connection.h"
#include "data/repositories/repository_errors.h"
#include "domain/tax/gstin.h"

namespace tamvio::display {
namespace {

namespace repo = data::repositories;
using core::ApiException;
using core::CredentialStoreUnavailable;
using core::DomainError;
using core::lowerCase;

// GoogleTest builds a fresh fixture for each test, so both catalogues are looked up anew and no
// test can affect another through them.
class Display : public ::testing::Test {
protected:
  l10n::OwnedTexts<l10n::DisplayTestsTexts> en = l10n::lookupAppLocalizations("en");
  l10n::OwnedTexts<l10n::DisplayTestsTexts> hi = l10n::lookupAppLocalizations("hi");

  // E must be the concrete exception type: make_exception_ptr copies the error as its static type,
  // so passing a base reference would slice it and friendlyError would see only the base class. A
  // null texts means English.
  template <typename E>
  std::string friendly(const E& error, const l10n::DisplayTestsTexts* texts = nullptr) {
    return friendlyError(texts ? *texts : *en, std::make_exception_ptr(error));
  }
};

// Appends the computed check character to the first fourteen, so the tests need no hand-worked
// fifteenth character.
std::string validGstin(std::string firstFourteen) {
  return firstFourteen + domain::tax::Gstin::checkDigit(firstFourteen);
}

// Status 0 and 429 are tried with field errors present, to show that the status wins over them.
TEST_F(Display, ServerFailuresSayWhatTheServerOrTheConnectionSaid) {
  const ApiException::FieldErrors twoFields = {{"phone", {"Phone is wrong.", "Second"}}, {"name", {"Name is wrong."}}};
  EXPECT_EQ(friendly(ApiException(0, "offline", twoFields)), en->noInternet());
  EXPECT_EQ(friendly(ApiException(429, "slow down", twoFields)), en->tooManyTries());
  // The first message of the first field is shown. "phone" sorts after "name", so this holds only
  // while the field errors keep the order they were given in.
  EXPECT_EQ(friendly(ApiException(422, "Invalid", twoFields)), "Phone is wrong.");
  // A field without messages falls back to the exception's own message.
  EXPECT_EQ(friendly(ApiException(422, "Invalid", {{"phone", {}}})), "Invalid");
  EXPECT_EQ(friendly(ApiException(500, "Server is down")), "Server is down");
}

// The three reasons share one sentence, since the user's remedy is the same; the reason code
// appears only in the technical detail.
TEST_F(Display, AKeyringThatCannotBeReachedSaysWhatToDoInEveryReason) {
  for (const char* reason : {"no_backend", "access_denied", "store_failed"}) {
    const CredentialStoreUnavailable failure(reason, "storing a secret failed: no answer");
    EXPECT_EQ(friendly(failure), "This computer's password store (keyring) is not running or is locked. "
                                 "Start or unlock it, then try again.") << reason;
    EXPECT_EQ(friendly(failure, hi.get()), hi->credentialStoreUnavailable()) << reason;
    // The store's own words stay for the error view's detail and the log.
    EXPECT_TRUE(showsTechnicalDetail(std::make_exception_ptr(failure))) << reason;
    // The detail joins reason and message, as in "no_backend: storing a secret failed: no answer".
    EXPECT_EQ(technicalDetail(std::make_exception_ptr(failure)),
              std::string(reason) + ": storing a secret failed: no answer");
  }
  // Without this, the Hindi checks above would also pass if the Hindi catalogue merely repeated
  // the English text.
  EXPECT_NE(hi->credentialStoreUnavailable(), en->credentialStoreUnavailable());
}

TEST_F(Display, RefusalsOfTheBooksHaveTheirOwnSentences) {
  EXPECT_EQ(friendly(repo::ReadOnlyDevice()), "View only: this device can't make changes.");
  EXPECT_EQ(friendly(repo::NotAllowed({"owner"})), en->notAllowed());
  EXPECT_EQ(friendly(repo::NeedsInternetToNumber()), en->sharedNeedsInternet());
  EXPECT_EQ(friendly(repo::WaitingForRestoreSync()), en->waitForRestoreSync());
  EXPECT_EQ(friendly(repo::BarcodeTaken()), en->barcodeTaken());
  EXPECT_EQ(friendly(repo::AccountHasBalance()), en->accountHasBalance());
  EXPECT_EQ(friendly(repo::FirmsInUse()), en->firmsInUse());
  EXPECT_EQ(friendly(repo::GodownsNeedFirms()), en->godownsNeedFirms());
  EXPECT_EQ(friendly(repo::GodownsHoldStock()), en->godownsHoldStock());
  // The flag picks the remedy in the sentence: true asks to delete the returns, false to cancel
  // them.
  EXPECT_EQ(friendly(repo::BillHasReturns(true)), "This bill has returns. Delete the returns first.");
  EXPECT_EQ(friendly(repo::BillHasReturns(false)), "This bill has returns. Cancel the returns first.");
  EXPECT_EQ(friendly(repo::SlipBilled()), en->slipBilledDelete());
  EXPECT_EQ(friendly(repo::BecomesService()), en->becomesService());
  EXPECT_EQ(friendly(repo::HasStockForVariants()), en->variantsHasStock());
  // Shows that the sentence comes from the catalogue passed in, not from a fixed English one.
  EXPECT_EQ(friendly(repo::ReadOnlyDevice(), hi.get()), hi->readOnly());
}

// The folder's path goes into the sentence, but the system's reason, "Not a directory", does not;
// it is left to the technical detail.
TEST_F(Display, AFolderThatCouldNotBeMadeIsNamedWithWhatToDo) {
  const data::local::BusinessFolderUnavailable refused("/home/asha/Documents", "Not a directory");
  EXPECT_EQ(friendly(refused),
            "Could not create the folder for your business files: /home/asha/Documents. Check that files can be saved "
            "there and the disk is not full, then try again.");
  EXPECT_EQ(friendly(refused, hi.get()), hi->businessFolderUnavailable("/home/asha/Documents"));
  EXPECT_TRUE(showsTechnicalDetail(std::make_exception_ptr(refused)));  // the system's own words help a helper
}

// The repository's refusals of nonsense amounts and kinds say what to fix, not "Something went wrong".
TEST_F(Display, ANonPositiveAmountAndAnUnknownKindSayWhatToFix) {
  // The internal field name is not shown: "amount_paise" here and "qty_milli" below lead to the
  // same catalogue text.
  EXPECT_EQ(friendly(repo::NotPositive("amount_paise")), "Enter an amount or a quantity above zero.");
  EXPECT_EQ(friendly(repo::UnknownKind("kind")), "The app does not know this choice. Pick one from the list.");
  EXPECT_EQ(friendly(repo::NotPositive("qty_milli"), hi.get()), hi->notPositive());
}

// SQLite's own words ("database is locked", "database or disk is full") mean
// nothing to a shop owner; the sentences say what to do, in every language.
TEST_F(Display, ABusyFileAndAFullDiskSayWhatToDo) {
  // 5 and 13 are SQLite's result codes for a busy and a full database.
  const data::sql::DatabaseBusy busy(5, "database is locked");
  const data::sql::DiskFull full(13, "database or disk is full");
  EXPECT_EQ(friendly(busy), "Another window is saving to this business's data. Wait a moment, then try again.");
  EXPECT_EQ(friendly(full),
            "The disk is full, so this could not be saved. Free some space on the disk, then try again.");
  EXPECT_EQ(friendly(busy, hi.get()), hi->databaseBusy());
  EXPECT_EQ(friendly(full, hi.get()), hi->diskFull());
  EXPECT_NE(hi->databaseBusy(), en->databaseBusy());
  // These two sentences already name the cause, so the detail would add only SQLite's wording.
  EXPECT_FALSE(showsTechnicalDetail(std::make_exception_ptr(busy)));
  EXPECT_FALSE(showsTechnicalDetail(std::make_exception_ptr(full)));
  // Any other failure of the file stays the generic sentence, with its detail.
  EXPECT_EQ(friendly(data::sql::SqlError(11, "database disk image is malformed")), en->somethingWrong());
}

TEST_F(Display, AClosedPeriodNamesItsDateInTheLanguage) {
  EXPECT_EQ(friendly(repo::PeriodClosed("2025-03-31")), en->periodClosed("Mar 31, 2025"));
  // Only the year and the absence of the English month are checked, so the test does not depend on
  // the exact Hindi date layout.
  const std::string hindi = friendly(repo::PeriodClosed("2025-03-31"), hi.get());
  EXPECT_NE(hindi.find("2025"), std::string::npos);
  EXPECT_EQ(hindi.find("Mar"), std::string::npos);
  // A date that does not read is shown as it came, never thrown.
  EXPECT_EQ(friendly(repo::PeriodClosed("soon")), en->periodClosed("soon"));
}

// A domain error without a sentence of its own must not leak its code, such as "prefix_in_use", to
// the user.
TEST_F(Display, EverythingElseIsTheGenericSentence) {
  const std::string generic = "Something went wrong. Please try again.";
  EXPECT_EQ(friendly(DomainError("prefix_in_use")), generic);
  EXPECT_EQ(friendly(repo::PrefixInUse("invoice")), generic);
  EXPECT_EQ(friendly(std::invalid_argument("bad")), generic);
  // Something thrown that is not a std::exception, here an int, must be caught as well.
  EXPECT_EQ(friendlyError(*en, std::make_exception_ptr(42)), generic);
  // Rethrowing a null exception pointer is undefined behaviour, so friendlyError has to deal with
  // null before it looks inside.
  EXPECT_EQ(friendlyError(*en, std::exception_ptr()), generic);
}

// The repository's finished English refusals are told in the user's language;
// the same words in another class, or other words, stay generic.
TEST_F(Display, KnownRefusalSentencesHaveTheirCatalogueTexts) {
  struct Row { const char* sentence; std::string english; std::string hindi; };
  const std::vector<Row> rows{
      {"A rate is TDS or TCS.", en->setupTdsTcsKindOnly(), hi->setupTdsTcsKindOnly()},
      {"A rate needs a name and a % above 0.", en->setupRateNeedsNameAndPercent(), hi->setupRateNeedsNameAndPercent()},
      {"A tax rate in this group does not exist.", en->setupGroupPartMissing(), hi->setupGroupPartMissing()},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.sentence);
    EXPECT_EQ(friendly(std::invalid_argument(r.sentence)), r.english);
    EXPECT_EQ(friendly(std::invalid_argument(r.sentence), hi.get()), r.hindi);
    EXPECT_NE(r.hindi, r.english);
    // The class is part of the match: a runtime_error with the very same words is not recognised.
    EXPECT_EQ(friendly(std::runtime_error(r.sentence)), en->somethingWrong());
  }
  // Only the final full stop is missing, so the whole sentence must match, not just its beginning.
  EXPECT_EQ(friendly(std::invalid_argument("A rate is TDS or TCS")), en->somethingWrong());
}

// Each run of whitespace becomes a single space, which keeps the detail on one line. The limit of
// 220 does not count the ellipsis, so a shortened text is 221 characters long.
TEST_F(Display, TechnicalDetailIsOneLineOfAtMost220Characters) {
  EXPECT_EQ(technicalText("a \n\t b  c"), "a b c");
  EXPECT_EQ(technicalText(std::string(220, 'x')), std::string(220, 'x'));
  EXPECT_EQ(technicalText(std::string(221, 'x')), std::string(220, 'x') + "…");
  // Characters, not bytes.
  std::string devanagari;
  for (int i = 0; i < 221; ++i) devanagari += "क";
  // This letter takes three bytes in UTF-8, so 220 characters are 660 bytes. A cut at byte 220
  // would fall inside the 74th letter and leave broken text.
  EXPECT_EQ(technicalText(devanagari), devanagari.substr(0, 220 * 3) + "…");
  // The detail of a DomainError is its message, not its code, with the line break turned into a
  // space.
  EXPECT_EQ(technicalDetail(std::make_exception_ptr(DomainError("period_closed", "closed\nuntil"))), "closed until");
  EXPECT_EQ(technicalDetail(std::make_exception_ptr(ApiException(500, "down"))), "ApiException(500, down)");
}

// Having a sentence of its own does not by itself hide an error's detail: BarcodeTaken has one and
// still shows the detail.
TEST_F(Display, TechnicalDetailIsLeftOutWhereTheSentenceSaysAll) {
  EXPECT_FALSE(showsTechnicalDetail(std::make_exception_ptr(ApiException(500, "down"))));
  EXPECT_FALSE(showsTechnicalDetail(std::make_exception_ptr(repo::NotAllowed({}))));
  EXPECT_FALSE(showsTechnicalDetail(std::make_exception_ptr(repo::ReadOnlyDevice())));
  EXPECT_FALSE(showsTechnicalDetail(std::make_exception_ptr(repo::WaitingForRestoreSync())));
  EXPECT_TRUE(showsTechnicalDetail(std::make_exception_ptr(repo::BarcodeTaken())));
  EXPECT_TRUE(showsTechnicalDetail(std::make_exception_ptr(DomainError("x"))));
}

TEST_F(Display, RequiredAndAmountFields) {
  EXPECT_EQ(requiredText(*en, std::nullopt), "Required");
  // The no-break space counts as blank too, so a field holding only such spaces is still empty.
  EXPECT_EQ(requiredText(*en, " \u00a0 "), "Required");
  EXPECT_EQ(requiredText(*en, " a "), std::nullopt);

  // allowZero changes the answer for "0" alone. An empty field is refused either way, unlike in
  // optionalAmountValidator below.
  const struct {
    std::optional<std::string_view> value;
    bool allowZero;
    bool accepted;
  } amounts[] = {{"120", false, true}, {"120.50", false, true}, {"0", false, false}, {"0", true, true},
                 {"", false, false},   {"", true, false},       {"abc", true, false}, {std::nullopt, true, false}};
  // An error text means refusal, so has_value() must be the opposite of accepted.
  for (const auto& row : amounts)
    EXPECT_EQ(amountText(*en, row.value, row.allowZero).has_value(), !row.accepted)
        << row.value.value_or("(none)") << " allowZero " << row.allowZero;
  EXPECT_EQ(amountText(*en, "abc"), "Enter an amount like 120 or 120.50");
}

// The shared form validators: a blank is refused only where the field is
// required; an optional amount may be empty or 0 but must read as an amount.
TEST_F(Display, RequiredAndOptionalAmountValidators) {
  // The two validators judge independently: "12.345" satisfies the required check, which looks
  // only for content, but fails as an amount for its third decimal. The rupee sign, the grouping
  // comma and outer spaces are tolerated, while thirteen digits are too many.
  const struct {
    std::optional<std::string_view> value;
    std::optional<std::string> required, optionalAmount;
  } rows[] = {
      {std::nullopt, "Required", std::nullopt},
      {"  ", "Required", std::nullopt},
      {"0", std::nullopt, std::nullopt},
      {" ₹1,200 ", std::nullopt, std::nullopt},
      {"12.345", std::nullopt, "Enter an amount like 120 or 120.50"},
      {"-5", std::nullopt, "Enter an amount like 120 or 120.50"},
      {"1234567890123", std::nullopt, "Enter an amount like 120 or 120.50"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.value.value_or("(none)")));
    EXPECT_EQ(requiredValidator(*en, row.value), row.required);
    EXPECT_EQ(optionalAmountValidator(*en, row.value), row.optionalAmount);
  }
}

// The checks run in a fixed order: blank, then the number itself, then whether a state is chosen,
// then whether it fits. A typo is therefore reported even when no state is chosen.
TEST_F(Display, GstinChecksInOrder) {
  const std::string good = validGstin("27ABCDE1234F1Z");
  std::string typo = good;
  // Picks a letter that differs from the real check character, whatever that is, so the typo can
  // never be valid by chance.
  typo.back() = typo.back() == 'A' ? 'B' : 'A';
  // Lower case and outer spaces must be accepted, as users may type or paste the number that way.
  const std::string spaced = "  " + lowerCase(good) + " ";
  // The good number begins with 27, so state "24" is a mismatch and "27" passes. A blank is an
  // error only when required is true.
  const struct {
    std::optional<std::string_view> value;
    std::optional<std::string_view> state;
    bool required;
    std::optional<std::string> expected;
  } rows[] = {
      {"", "27", false, std::nullopt},
      {std::nullopt, "27", true, en->invalidGstin()},
      {"27ABCDE1234F1Z", "27", false, en->invalidGstin()},
      {"27ABCDE1234F1Z-9", "27", false, en->invalidGstin()},
      {typo, std::nullopt, false, en->gstinTypo()},  // before any state test
      {good, std::nullopt, false, en->chooseStateFirst()},
      {good, "24", false, en->gstinStateMismatch()},
      {good, "27", true, std::nullopt},
      {spaced, "27", false, std::nullopt},
  };
  for (const auto& row : rows)
    EXPECT_EQ(gstinError(*en, row.value, row.state, row.required), row.expected) << row.value.value_or("(none)");
}

// A blank passes, so the field is optional. Outer spaces are ignored, and six digits are not
// enough if the first is 0.
TEST_F(Display, PinCodes) {
  for (const auto* accepted : {"", "  ", "400001", " 110011 "}) EXPECT_EQ(pincodeError(*en, accepted), std::nullopt) << accepted;
  for (const auto* refused : {"012345", "40001", "4000011", "40000a"})
    EXPECT_EQ(pincodeError(*en, refused), "A PIN code has 6 digits, like 123456") << refused;
}

}  // namespace
}  // namespace tamvio::display

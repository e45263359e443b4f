// One sweep over every key of every language file present: what each language
// must hold, and that the built catalogue gives exactly the stored texts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "l10n/app_localizations.h"
#include "whole_catalogue.h"

namespace tamvio::l10n {
namespace {

using Json = nlohmann::ordered_json;

// A file that is missing or malformed makes parse throw, so a test never runs on half a catalogue.
// TAMVIO_L10N_TEXTS is the directory, set by the build.
Json readTexts(std::string_view name) {
  std::ifstream in(std::string(TAMVIO_L10N_TEXTS) + "/" + std::string(name) + ".json");
  return Json::parse(in);
}

// Every stored form of a key: the text, or each plural form.
std::vector<std::string> forms(const Json& value) {
  // A plain text gives a list of one, so callers can loop over plain and plural keys alike.
  if (value.is_string()) return {value.get<std::string>()};
  std::vector<std::string> out;
  for (const auto& [form, text] : value.items()) out.push_back(text.get<std::string>());
  return out;
}

// Collects argument names over all forms of a key. A name counts once however often it appears,
// and its place in the sentence is lost, which lets languages order their arguments differently.
std::set<std::string> placeholders(const Json& value) {
  static const std::regex braces(R"(\{(\w+)\})");
  std::set<std::string> names;
  for (const std::string& text : forms(value)) {
    for (auto it = std::sregex_iterator(text.begin(), text.end(), braces); it != std::sregex_iterator(); ++it)
      names.insert((*it)[1]);
  }
  return names;
}

// The test's own way of filling a slot, kept apart from the catalogue's code so the two can be
// compared: "{n} days" with n as 45 gives "45 days".
std::string filled(std::string text, const std::string& name, const std::string& value) {
  const std::string slot = "{" + name + "}";
  // The search resumes after the inserted value, so a value that itself contains the slot is not
  // filled again and the loop ends.
  for (auto at = text.find(slot); at != std::string::npos; at = text.find(slot, at + value.size()))
    text.replace(at, slot.size(), value);
  return text;
}

// Holds the parsed JSON files for the whole suite. They are read once before the first test and
// only handed out as const, so no test can alter what the next one sees.
class CatalogueSweep : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    english_ = new Json(readTexts("en"));
    // The "keys" file describes the arguments of each key that takes some; the tests below read a
    // key's absence from it as "plain text".
    signatures_ = new Json(readTexts("keys"));
    languages_ = new std::map<std::string, Json>();
    for (std::string_view code : supportedLocales) languages_->emplace(code, readTexts(code));
  }
  // The pointers are owned by the suite, so the references from the accessors are valid only until
  // this runs.
  static void TearDownTestSuite() {
    delete english_;
    delete signatures_;
    delete languages_;
  }
  static const Json& english() { return *english_; }
  static const Json& signatures() { return *signatures_; }
  static const std::map<std::string, Json>& languages() { return *languages_; }

private:
  static inline Json* english_ = nullptr;
  static inline Json* signatures_ = nullptr;
  static inline std::map<std::string, Json>* languages_ = nullptr;
};

TEST_F(CatalogueSweep, TheBuiltCatalogueGivesEveryStoredPlainText) {
  // Constant data rather than a vector: a thousand-odd element constructions
  // cost the compiler far more than this whole test takes to run.
  struct PlainKey {
    // A pointer to a member function, so one loop can call each accessor on each language's
    // catalogue.
    const std::string& (AllTexts::*text)() const noexcept;
    const char* name;
  };
  // The included list expands to one row per plain key through the macro, which is defined just
  // for that include.
  static constexpr PlainKey keys[] = {
#define TAMVIO_L10N_PLAIN_KEY(member, name) {&AllTexts::member, name},
#include "l10n/app_localizations_plain_keys.inc"
#undef TAMVIO_L10N_PLAIN_KEY
  };
  for (const auto& [code, texts] : languages()) {
    const auto catalogue = wholeCatalogue(lookupAppLocalizations(code));
    // Unary * binds before .*, so this calls the accessor on the catalogue object. The expected
    // side is a JSON value, so a key stored as plural forms would not match, and at() throws if
    // the language lacks the key.
    for (const auto& [text, name] : keys) EXPECT_EQ((*catalogue.*text)(), texts.at(name)) << code << " " << name;
  }
}

TEST_F(CatalogueSweep, NoTextIsEmpty) {
  for (const auto& [code, texts] : languages()) {
    for (const auto& [key, value] : texts.items()) {
      // Looks at each plural form separately, so one empty form fails even if the others have
      // text.
      for (const std::string& text : forms(value)) EXPECT_FALSE(text.empty()) << code << " " << key;
    }
  }
}

TEST_F(CatalogueSweep, EveryLanguagePlacesTheSameArguments) {
  // The one key whose stored texts may spell its only value (100) instead.
  const std::set<std::string> mayLeaveOut{"variantsTooMany"};
  for (const auto& [code, texts] : languages()) {
    for (const auto& [key, value] : english().items()) {
      // Keys without a signature take no arguments, so there is nothing to compare.
      if (!signatures().contains(key)) continue;
      // at() throws when a language lacks a key that English has, which ends the test with an
      // error.
      const auto theirs = placeholders(texts.at(key));
      if (mayLeaveOut.count(key)) {
        EXPECT_TRUE(std::includes(placeholders(value).begin(), placeholders(value).end(), theirs.begin(), theirs.end()))
            << code << " " << key;
      } else {
        EXPECT_EQ(theirs, placeholders(value)) << code << " " << key;
      }
    }
  }
}

// Latin-letter words an Indic text may keep: tax and technical terms, units,
// codes, the product's and services' names, file names and samples.
const std::set<std::string>& latinTerms() {
  static const std::set<std::string> terms{
      "GST", "GSTIN", "GSTR-1", "GSTR-2", "GSTR-2B", "GSTR-3B", "IGST", "CGST", "SGST", "UTGST", "HSN", "SAC",
      "HSN/SAC", "TDS", "TCS", "PAN", "UPI", "QR", "PDF", "CSV", "ZIP", "JSON", "PNG", "JPG", "Excel", "A4", "A5",
      "MRP", "CS", "EA", "B2B", "B2C", "CDNR", "IMEI", "FSSAI", "IFSC", "ARN", "LR", "CA", "PIN", "ID", "FIFO", "H1",
      "194Q", "Form", "26AS", "mm", "km", "kg", "MM/YY", "WhatsApp", "Tamvio", "Google", "Drive", "bills.csv", "bill-lines.csv",
      "27PQRSX9876K1ZQ", "PQRSX9876K", "WXYZ0123456",
      "S/N", "CDNUR", "SMS", "xlsx", "xls", "csv",
      // A weighing scale's code of a product.
      "PLU",
      // The multiplication sign as the English texts write it ("quantity x price").
      "x"};
  return terms;
}

// Texts that a language keeps in English as a whole, and English words kept
// inside one text.
const std::map<std::string, std::set<std::string>>& keptInEnglish() {
  // Keyed by language, then text key. Bengali has no entry, so its versions of these texts go
  // through the word check.
  static const std::map<std::string, std::set<std::string>> keys{
      {"hi", {"posAssets", "posCapital", "posLiabilities"}},
      {"gu", {"posAssets", "posCapital", "posLiabilities"}},
      {"mr", {"posAssets", "posCapital", "posLiabilities"}},
  };
  return keys;
}
// Keyed by text, not by language: a word listed here passes in that text for each Indic language,
// and nowhere else.
const std::map<std::string, std::set<std::string>>& englishWordsOf() {
  static const std::map<std::string, std::set<std::string>> words{
      {"dnBillOfSupply", {"Bill", "of", "Supply"}},
      {"dnGstNote", {"Tax", "Invoice"}},
      {"dnBillOfSupplyHint", {"BILL", "OF", "SUPPLY"}},
      // Unit examples written as the unit list shows them.
      {"psSecondUnitHint", {"Bag", "Kg"}},
      {"psGranularUnitHint", {"Kg", "g"}},
      // The short name of a unit as it is typed and printed.
      {"unitShortName", {"thl"}},
      // Garment sizes as their labels print them.
      {"variantValuesHint", {"S", "M", "L", "XL"}},
      // A vehicle number as its number plate shows it.
      {"vehicleNoHint", {"MH12", "AB"}},
      // Hindi, Gujarati and Marathi keep the English word here.
      {"gstOffHint", {"Settings"}},
  };
  return words;
}

TEST_F(CatalogueSweep, IndicTextsKeepOnlyTheLatinTerms) {
  static const std::regex placeholder(R"(\{\w+\})");
  // A word starts and ends with a letter or digit and may hold . / @ - inside, so "GSTR-2B" and
  // "HSN/SAC" are one word each, while ".xlsx" is seen as "xlsx". The second alternative catches
  // single letters. Bytes of Indic letters match neither, so they end a word.
  static const std::regex word(R"([A-Za-z0-9][A-Za-z0-9./@-]*[A-Za-z0-9]|[A-Za-z])");
  static const std::regex hasLetter("[A-Za-z]");
  for (const auto& [code, texts] : languages()) {
    if (code == "en") continue;
    const auto kept = keptInEnglish().find(code);
    for (const auto& [key, value] : texts.items()) {
      // The whole text is exempt for this language.
      if (kept != keptInEnglish().end() && kept->second.count(key)) continue;
      const auto own = englishWordsOf().find(key);
      for (const std::string& form : forms(value)) {
        // Argument names are Latin letters too and would be reported as English. A space replaces
        // each one so that the words on either side don't run together.
        const std::string text = std::regex_replace(form, placeholder, " ");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it) {
          const std::string w = it->str();
          // The word pattern also matches numbers such as "16"; without a letter they are not
          // English words. The lookup is exact and minds case, which is why the terms hold both
          // "CSV" and "csv".
          if (!std::regex_search(w, hasLetter) || latinTerms().count(w)) continue;
          if (own != englishWordsOf().end() && own->second.count(w)) continue;
          ADD_FAILURE() << code << " " << key << ": English word \"" << w << "\" in " << form;
        }
      }
    }
  }
}

TEST_F(CatalogueSweep, PluralKeysChooseTheirFormForZeroOneAndTwo) {
  using Plural = std::string (AllTexts::*)(std::int64_t) const;
  // Pairs each accessor with its key in the JSON files. A plural accessor missing from this list
  // is not exercised by the loop below.
  const std::vector<std::pair<Plural, const char*>> plurals{
      {&AllTexts::peopleCount, "peopleCount"},       {&AllTexts::pendingChanges, "pendingChanges"},
      {&AllTexts::serialCount, "serialCount"},       {&AllTexts::actMoreFields, "actMoreFields"},
      {&AllTexts::itemsInBill, "itemsInBill"},       {&AllTexts::needsAttention, "needsAttention"},
      {&AllTexts::daysCount, "daysCount"},           {&AllTexts::billsCount, "billsCount"},
      {&AllTexts::importButton, "importButton"},     {&AllTexts::productsCount, "productsCount"},
      {&AllTexts::belowCostCount, "belowCostCount"}, {&AllTexts::docsCount, "docsCount"},
      {&AllTexts::billsMadeCount, "billsMadeCount"}, {&AllTexts::runningLowCount, "runningLowCount"},
      {&AllTexts::batchesExpireSoon, "batchesExpireSoon"},
      {&AllTexts::repeatBillsMade, "repeatBillsMade"},
      {&AllTexts::oldestBillDays, "oldestBillDays"},
  };
  // Keys whose text in a language is the count and a fixed word.
  const std::map<std::string, std::set<std::string>> oneForm{
      {"hi", {"productsCount", "batchesExpireSoon"}},
      {"gu", {"productsCount", "batchesExpireSoon"}},
      {"mr", {"productsCount", "batchesExpireSoon"}}};
  for (const auto& [code, texts] : languages()) {
    const auto catalogue = wholeCatalogue(lookupAppLocalizations(code));
    for (const auto& [plural, key] : plurals) {
      SCOPED_TRACE(code + " " + key);
      // The slot to fill is named after the key's first argument in the signatures.
      const std::string count = signatures().at(key).at(0).at("name");
      const Json& value = texts.at(key);
      const auto single = oneForm.find(code);
      if (single != oneForm.end() && single->second.count(key)) {
        // Stored as one string rather than an object of forms, so 0, 1 and 2 must all give that
        // same text with the number put in.
        ASSERT_TRUE(value.is_string());
        for (int n : {0, 1, 2}) EXPECT_EQ((*catalogue.*plural)(n), filled(value.get<std::string>(), count, std::to_string(n)));
        continue;
      }
      ASSERT_TRUE(value.is_object());
      // A zero form is optional, but a language must have one exactly where English does.
      EXPECT_EQ(value.contains("zero"), english().at(key).contains("zero"));
      const std::string other = value.at("other");
      EXPECT_NE(other.find("{" + count + "}"), std::string::npos);
      // The "one" form is compared below without filling anything in, so the digit has to be
      // written in the stored text.
      EXPECT_NE(value.at("one").get<std::string>().find('1'), std::string::npos);
      // Zero uses its own form if stored; otherwise the "other" form is filled with 0, as in "0
      // days".
      EXPECT_EQ((*catalogue.*plural)(0), value.contains("zero") ? value.at("zero").get<std::string>() : filled(other, count, "0"));
      EXPECT_EQ((*catalogue.*plural)(1), value.at("one").get<std::string>());
      EXPECT_EQ((*catalogue.*plural)(2), filled(other, count, "2"));
    }
  }
}

// The code points a font draws, from fontconfig's view of its character map.
std::set<char32_t> coverage(const std::string& font) {
  // Error output is dropped; a query that fails and prints nothing ends up as an empty set, which
  // the caller tests for.
  const std::string command = "fc-query --format '%{charset}' '" + font + "' 2>/dev/null";
  // The pipe closes itself on leaving the function; unique_ptr does not call pclose when popen
  // returned null.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string ranges;
  if (pipe) {
    char buffer[4096];
    // Chunks are joined before parsing, so a range cut at the edge of the buffer is still read
    // whole.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) ranges.append(buffer, n);
  }
  std::set<char32_t> points;
  // The output lists hexadecimal code points, single or as ranges with both ends included: "20-7e"
  // stands for 95 points, "a0" for one.
  static const std::regex range(R"(([0-9a-f]+)(?:-([0-9a-f]+))?)");
  for (auto it = std::sregex_iterator(ranges.begin(), ranges.end(), range); it != std::sregex_iterator(); ++it) {
    const auto first = static_cast<char32_t>(std::stoul((*it)[1], nullptr, 16));
    const auto last = (*it)[2].matched ? static_cast<char32_t>(std::stoul((*it)[2], nullptr, 16)) : first;
    for (char32_t c = first; c <= last; ++c) points.insert(c);
  }
  return points;
}

// Decodes UTF-8 and relies on well-formed input, since it does not check continuation bytes. The
// JSON parser rejects strings that are not valid UTF-8, so the stored texts meet this.
std::vector<char32_t> codePoints(const std::string& text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    // char may be signed; without the cast, bytes from 0x80 up could turn negative and pass for
    // ASCII.
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    // The mask keeps the payload bits of the first byte: 5, 4 or 3 for lengths 2, 3 and 4. Each
    // further byte adds six. E0 A4 95 starts as 0, becomes 0x24, then 0x915, the Devanagari letter
    // क.
    char32_t c = length == 1 ? lead : lead & (0x3f >> (length - 1));
    for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
    out.push_back(c);
    i += length;
  }
  return out;
}

TEST_F(CatalogueSweep, TheShippedFontsDrawEveryCharacter) {
  std::set<char32_t> drawn;
  // Noto Sans Symbols 2 draws the drag-handle sign "⠿" of one hint, which the
  // script fonts lack.
  for (const char* font : {"NotoSans-Regular.ttf", "NotoSansDevanagari-Regular.ttf", "NotoSansGujarati-Regular.ttf",
                           "NotoSansBengali-Regular.ttf", "NotoSansSymbols2-Regular.ttf"}) {
    const auto points = coverage(std::string(TAMVIO_FONT_DIR) + "/" + font);
    // Stops the test at once: going on with a font missing would report each character that only
    // this font draws.
    ASSERT_FALSE(points.empty()) << "cannot read the character map of " << font;
    // The sets are merged, so a character passes if any one of the fonts has it.
    drawn.insert(points.begin(), points.end());
  }
  for (const auto& [code, texts] : languages()) {
    for (const auto& [key, value] : texts.items()) {
      for (const std::string& text : forms(value)) {
        for (char32_t c : codePoints(text)) {
          // The cast makes the code point print as a hexadecimal number rather than as a
          // character.
          if (!drawn.count(c)) ADD_FAILURE() << code << " " << key << ": no font draws U+" << std::hex << std::uppercase
                                             << static_cast<std::uint32_t>(c) << " in " << text;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tamvio::l10n

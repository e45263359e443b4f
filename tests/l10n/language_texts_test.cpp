// Texts whose wording in each language is fixed, and the ways callers fill
// them: where each language puts its values, which form a count takes, and
// that the Latin terms and Western digits stay as they are.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "l10n/app_localizations.h"
#include "whole_catalogue.h"

namespace tamvio::l10n {
namespace {

// One catalogue per language, loaded when the object is made. Each test builds its own and owns
// it, so pointers taken from it must not outlive the test's local variable.
struct Catalogues {
  std::unique_ptr<const AllTexts> en = wholeCatalogue(lookupAppLocalizations("en"));
  std::unique_ptr<const AllTexts> hi = wholeCatalogue(lookupAppLocalizations("hi"));
  std::unique_ptr<const AllTexts> bn = wholeCatalogue(lookupAppLocalizations("bn"));
  std::unique_ptr<const AllTexts> gu = wholeCatalogue(lookupAppLocalizations("gu"));
  std::unique_ptr<const AllTexts> mr = wholeCatalogue(lookupAppLocalizations("mr"));
};

TEST(LanguageTexts, EachLanguageHoldsItsFixedWording) {
  const Catalogues t;
  // The label only names the row in a failure message, with the count added where a key appears
  // more than once.
  struct Row {
    const char* label;
    // Held by value, so a row works the same for accessors that return a reference to a stored
    // text and those that build a new string.
    std::string actual;
    const char* expected;
  };
  // The rows for one key show its forms side by side. Hindi billsMadeCount gives a sentence
  // without a number for 0, "1 बिल बना" for 1, and the plural verb for 4. Gujarati
  // batchesExpireSoon has the same words for 1 and 3, so only the number changes. Arguments such
  // as names, prices and file types are passed already formatted and appear in the text as they
  // are.
  const Row rows[] = {
      {"hi batchExpired", t.hi->batchExpired("03/27"), "03/27 को एक्सपायर"},
      {"hi lastPriceFor", t.hi->lastPriceFor("Ramesh", "₹40", "3 Mar"), "Ramesh का पिछला रेट: ₹40 · 3 Mar"},
      {"bn saveAsOwnPrice", t.bn->saveAsOwnPrice("Ramesh"), "Ramesh-এর দাম হিসেবে রাখুন"},
      {"mr sellAtLeast", t.mr->sellAtLeast("₹40"), "किमान ₹40 ला विका"},
      {"bn scheduleMonthly", t.bn->scheduleMonthly(5), "প্রতি মাসের 5 তারিখ"},
      {"en scheduleMonthly", t.en->scheduleMonthly(5), "Every month, day 5"},
      {"gu endsOn", t.gu->endsOn("31 Mar"), "31 Mar એ પૂરું"},
      {"hi madeOnCounter", t.hi->madeOnCounter("B"), "काउंटर B पर बनते हैं"},
      {"hi billsMadeCount 0", t.hi->billsMadeCount(0), "अभी कोई बिल नहीं"},
      {"hi billsMadeCount 1", t.hi->billsMadeCount(1), "1 बिल बना"},
      {"hi billsMadeCount 4", t.hi->billsMadeCount(4), "4 बिल बने"},
      {"mr docsCount 0", t.mr->docsCount(0), "काही नाही"},
      {"mr docsCount 1", t.mr->docsCount(1), "1 बिल"},
      {"mr docsCount 12", t.mr->docsCount(12), "12 बिले"},
      {"bn belowCostCount 1", t.bn->belowCostCount(1), "1টি জিনিস খরচের দামের নিচে"},
      {"bn belowCostCount 3", t.bn->belowCostCount(3), "3টি জিনিস খরচের দামের নিচে"},
      {"hi returnLate", t.hi->returnLate(), "यह बिल पिछले GST वर्ष का है। क्रेडिट नोट शायद अब न बने: अपने CA से पूछें।"},
      {"bn noGst", t.bn->noGst(), "GST নেই"},
      {"gu bpRoundOff", t.gu->bpRoundOff(), "રાઉન્ડ ઑફ"},
      {"hi codeSentTo", t.hi->codeSentTo("+919812345678"), "+919812345678 पर SMS से भेजा गया"},
      {"mr choosePin", t.mr->choosePin(), "4 अंकी PIN निवडा"},
      {"hi gstRegisteredHint", t.hi->gstRegisteredHint(), "अगर आपके पास GSTIN है तो चालू करें"},
      {"bn helloUser", t.bn->helloUser("Rina"), "নমস্কার, Rina"},
      {"gu batchesExpireSoon 1", t.gu->batchesExpireSoon(1), "1 બેચ જલ્દી એક્સપાયર થશે"},
      {"gu batchesExpireSoon 3", t.gu->batchesExpireSoon(3), "3 બેચ જલ્દી એક્સપાયર થશે"},
      {"gu runningLowCount 1", t.gu->runningLowCount(1), "1 માલ"},
      {"gu runningLowCount 0", t.gu->runningLowCount(0), "0 માલ"},
      {"bn repeatBillsMade 1", t.bn->repeatBillsMade(1), "1টি নিয়মিত বিল বানানো হয়েছে"},
      {"bn repeatBillsMade 2", t.bn->repeatBillsMade(2), "2টি নিয়মিত বিল বানানো হয়েছে"},
      {"hi reasonOther", t.hi->reasonOther("quota_exceeded"), "नहीं माना गया (quota_exceeded)"},
      {"mr bills", t.mr->bills(), "बिले"},
      {"hi pinMismatch", t.hi->pinMismatch(), "PIN मेल नहीं खाए। फिर से कोशिश करें।"},
      {"hi fileChoose", t.hi->fileChoose("CSV"), "CSV फ़ाइल में क्या हो"},
      {"bn fileChoose", t.bn->fileChoose("PDF"), "PDF ফাইলে কী থাকবে"},
      {"mr fileMake", t.mr->fileMake("Excel"), "Excel फाइल बनवा"},
      {"gu secExpiringWithin", t.gu->secExpiringWithin(60), "60 દિવસમાં એક્સપાયર"},
      {"bn historyProfitUnknown", t.bn->historyProfitUnknown("1"),
       "1টি বিলে কেনা খরচ ছাড়া প্রোডাক্ট আছে: সেগুলো লাভ থেকে বাদ।"},
      {"hi historyProfitUnknown", t.hi->historyProfitUnknown("3"),
       "3 बिलों में ऐसा सामान है जिसकी खरीद लागत नहीं है: वे मुनाफ़े में शामिल नहीं हैं।"},
      {"gu counterNamed", t.gu->counterNamed("A"), "કાઉન્ટર A"},
      {"hi gstr2bBadFile", t.hi->gstr2bBadFile(), "यह GSTR-2B JSON फ़ाइल नहीं है"},
      {"mr gstr2bHint", t.mr->gstr2bHint(),
       "GST पोर्टलवरून महिन्याचा GSTR-2B (JSON) डाउनलोड करा आणि इथे उघडा: प्रत्येक पुरवठादार बिल पुरवठादाराने भरलेल्याशी "
       "जुळवले जाते."},
      {"mr secCdnur", t.mr->secCdnur(), "इतरांना क्रेडिट नोट (CDNUR)"},
      {"bn colGstDue", t.bn->colGstDue(), "দিতে হবে GST"},
      {"gu colRate", t.gu->colRate(), "GST દર"},
      {"bn posGstCredit", t.bn->posGstCredit(), "কেনায় দেওয়া GST, নেওয়া GST-র চেয়ে বেশি"},
      {"mr xGstin", t.mr->xGstin(), "ग्राहकाचा GSTIN"},
      {"gu xByMode", t.gu->xByMode(), "રોકડ, UPI અને બેંક અલગ કૉલમમાં"},
      {"bn importXls", t.bn->importXls(), "এটা পুরোনো Excel ফাইল (.xls)। আগে Excel-এ খুলে .xlsx হিসেবে সেভ করুন।"},
      {"mr gstIssueLongNumber", t.mr->gstIssueLongNumber(), "बिल क्रमांक 16 अक्षरांपेक्षा मोठा आहे"},
      {"hi rSerialsHint", t.hi->rSerialsHint(), "हर सामान के स्टॉक वाले सीरियल / IMEI नंबर"},
  };
  // EXPECT rather than ASSERT, so one changed wording does not hide the rows after it.
  for (const Row& row : rows) EXPECT_EQ(row.actual, row.expected) << row.label;
}

TEST(LanguageTexts, EnglishCountsAndEmptyValues) {
  const Catalogues t;
  // The verb changes along with the noun, "is" to "are", so the forms are whole sentences and not
  // a noun with an ending added.
  EXPECT_EQ(t.en->belowCostCount(1), "1 item is below cost price");
  EXPECT_EQ(t.en->belowCostCount(3), "3 items are below cost price");
  // This text starts in lower case, unlike "None" for docsCount(0) below, so the two zero texts
  // are not interchangeable.
  EXPECT_EQ(t.en->billsMadeCount(0), "no bills yet");
  EXPECT_EQ(t.en->docsCount(0), "None");
  EXPECT_EQ(t.en->docsCount(1), "1 bill");
  EXPECT_EQ(t.en->docsCount(12), "12 bills");
  EXPECT_EQ(t.en->batchesExpireSoon(1), "1 batch expires soon");
  // No special wording for zero here: the number is shown with the plural noun.
  EXPECT_EQ(t.en->runningLowCount(0), "0 products");
  // No party: the name is left out and the rest stays.
  EXPECT_EQ(t.en->lastPriceFor("", "₹40", "3 Mar"), "Last price for : ₹40 · 3 Mar");
  EXPECT_EQ(t.en->fileChoose("CSV"), "What goes in the CSV file");
  // The value goes inside the brackets unchanged, with no translation or change of case.
  EXPECT_EQ(t.en->changeOther("stock transfer"), "Change (stock transfer)");
  EXPECT_EQ(t.en->readOnlyShort(), "View only");
  // The count is passed as text, not as a number, so no plural form is chosen and "1" gets the
  // same sentence as any other value.
  EXPECT_EQ(t.en->historyProfitUnknown("1"),
            "1 bills have a product with no purchase cost: they are left out of the profit.");
}

TEST(LanguageTexts, SerialNumbersAndExpiryDaysReadAlikeInEveryLanguage) {
  const Catalogues t;
  // The pointers are borrowed from t, which keeps the catalogues alive for the whole loop.
  for (const AllTexts* c : {t.en.get(), t.hi.get(), t.bn.get(), t.gu.get(), t.mr.get()}) {
    SCOPED_TRACE(c->localeName());
    // Several serial numbers are passed as one string, already joined with commas; the label adds
    // only its prefix. The prefix must be the same Latin letters in all five languages.
    EXPECT_EQ(c->imeiLabel("356938035643809, 356938035643817"), "IMEI 356938035643809, 356938035643817");
    EXPECT_EQ(c->serialLabel("SN-1, 356938035643809"), "S/N SN-1, 356938035643809");
    // The checks below describe the Indian languages' word order, which English does not share, so
    // it stops here.
    if (c->localeName() == "en") continue;
    // The Indian languages put the number first.
    for (int days : {30, 60, 90}) EXPECT_EQ(c->secExpiringWithin(days).rfind(std::to_string(days) + " ", 0), 0u);
    // Bengali alone joins its counting word to the number.
    const std::string unknown = c->historyProfitUnknown("7");
    // rfind from position 0 matches only at the start, so the sentence must open with the number.
    // The character after the digit matters too: a space in Hindi, Gujarati and Marathi, but in
    // Bengali the counting word follows directly, "7টি".
    EXPECT_EQ(unknown.rfind(c->localeName() == "bn" ? "7টি" : "7 ", 0), 0u) << unknown;
  }
}

}  // namespace
}  // namespace tamvio::l10n

/*
 * Holds the English wording for messages of a shop's billing program: refused actions, input
 * mistakes, GST checks and import errors. The members decide nothing; the caller detects the
 * condition and picks the text. Each returns a new string, and only two insert an argument. The
 * class sits in an unnamed namespace, so other code reaches it only as an AppLocalizations made by
 * the factory at the end.
 */
#include "l10n/app_localizations.h"

namespace tamvio::l10n {

namespace {

// Limits and samples are written into the sentences as plain words, so a text does not follow when
// the rule it describes changes elsewhere.
class AppLocalizationsEn final : public AppLocalizations {
public:
  std::string noInternet() const override {
    return "No internet. Your work is saved on this phone and will sync later.";
  }
  // The 5 an hour is fixed text and has to be kept equal to the limit that is really applied.
  std::string tooManyTries() const override {
    return "Too many tries for now. For safety, codes are limited to 5 an hour for each number. Please try again later.";
  }
  std::string readOnly() const override { return "View only: this device can't make changes."; }
  std::string sharedNeedsInternet() const override {
    return "This shop's bills are numbered online. Connect to the internet and save again; the bill stays as typed.";
  }
  std::string waitForRestoreSync() const override {
    return "This computer was restored from a backup. Bills can be made again once it has synced: connect to the internet.";
  }
  std::string notAllowed() const override { return "You don't have access to this. Ask the owner."; }
  std::string barcodeTaken() const override { return "Another product already has this barcode."; }
  std::string accountHasBalance() const override { return "Move the money out of this account first."; }
  // This text and the next describe one dependency from both sides: firms are switched on before
  // godowns, and godowns are switched off before firms.
  std::string firmsInUse() const override { return "Switch off all firms but one, and Multiple Godowns, first."; }
  std::string godownsNeedFirms() const override { return "Switch on Multiple Firms first."; }
  std::string godownsHoldStock() const override {
    return "A godown still holds stock. Move it to the main place first.";
  }
  // Differs from billHasReturns only in the remedy, delete or cancel, so choose the one that
  // matches what the user tried to do.
  std::string billHasReturnsDelete() const override { return "This bill has returns. Delete the returns first."; }
  std::string billHasReturns() const override { return "This bill has returns. Cancel the returns first."; }
  std::string slipBilledDelete() const override {
    return "This delivery slip has been made into a bill. Delete the bill first.";
  }
  std::string becomesService() const override {
    return "This product has been bought or sold, so it cannot become a service.";
  }
  std::string variantsHasStock() const override {
    return "This product has stock. Each variant keeps its own, so make variants for a product without stock (or bring its stock to zero first).";
  }
  std::string somethingWrong() const override { return "Something went wrong. Please try again."; }
  // The date is inserted exactly as given, so the caller formats it for display first; an empty
  // one would leave a gap before the full stop.
  std::string periodClosed(std::string_view date) const override {
    return "The books are closed up to " + std::string(date) + ". Choose a later date, or ask the owner to reopen the year.";
  }
  std::string required() const override { return "Required"; }
  std::string invalidAmount() const override { return "Enter an amount like 120 or 120.50"; }
  std::string invalidGstin() const override { return "A GSTIN has 15 characters, like 27ABCDE1234F1Z0"; }
  // The last of a GSTIN's 15 characters is a check character computed from the other 14, which is
  // how a typing mistake shows up. Wrong length or form is what invalidGstin describes.
  std::string gstinTypo() const override {
    return "This GSTIN has a typing mistake: its last character does not match. Please check it.";
  }
  std::string chooseStateFirst() const override { return "Choose your state first"; }
  // The first two digits of a GSTIN are the state code, so the number can be compared with the
  // chosen state.
  std::string gstinStateMismatch() const override { return "The GSTIN does not match the chosen state"; }
  std::string invalidPincode() const override { return "A PIN code has 6 digits, like 123456"; }
  std::string state() const override { return "State"; }
  std::string notSet() const override { return "Not set"; }
  std::string youllGet() const override { return "You'll get"; }
  std::string youllGive() const override { return "You'll give"; }
  std::string settled() const override { return "Settled"; }
  std::string gstIssueNoShopGstin() const override { return "The shop has no GSTIN: add it in Business profile"; }
  std::string gstIssueBadGstin() const override { return "The customer's GSTIN is not valid"; }
  // HSN codes classify goods and SAC codes services, so one text covers both kinds of line.
  std::string gstIssueNoHsn() const override { return "A line with GST has no HSN / SAC code"; }
  std::string gstIssueBadPlace() const override { return "The state of supply is missing or not valid"; }
  // A sale to another state bears IGST; one within the state bears CGST and SGST together.
  std::string gstIssueWrongTax() const override { return "IGST or CGST / SGST does not fit the state of supply"; }
  std::string gstIssueLongNumber() const override { return "The bill number is longer than 16 characters"; }
  std::string tgProblemZeroOnly() const override { return "A 0% group can only have 0% rates."; }
  std::string tgProblemHalves() const override { return "Pick one CGST rate and one SGST (or UTGST) rate."; }
  // The halves are equal by rule: an 18% group is 9% CGST plus 9% SGST. Here 9 with 6 would be
  // uneven, while 9 with 9 in a 12% group is the case for tgProblemSum.
  std::string tgProblemUneven() const override { return "CGST and SGST must be the same percentage."; }
  std::string tgProblemSum() const override { return "The group's percentage must be CGST plus SGST."; }
  // The percent sign is added here, so pass the number alone: "18" gives "IGST@18%", while "18%"
  // would show the sign twice.
  std::string tgProblemNoIgst(std::string_view percentage) const override {
    return "Add the tax rate IGST@" + std::string(percentage) + "% first, for sales to other states.";
  }
  std::string gstr2bBadFile() const override { return "That is not a GSTR-2B JSON file"; }
  // None of the ip texts takes an argument, so the row or value at fault has to be shown by the
  // caller.
  std::string ipNoName() const override { return "No name"; }
  std::string ipNameTwice() const override { return "Same name twice in the file"; }
  std::string ipBadNumber() const override { return "Not a number"; }
  std::string ipBadGstin() const override { return "Wrong GSTIN"; }
  std::string ipGstinState() const override { return "GSTIN of another state"; }
  std::string ipUnknownGst() const override { return "GST % not in your GST rates"; }
  std::string ipBarcodeTwice() const override { return "Same barcode twice in the file"; }
  std::string ipBarcodeTaken() const override { return "Barcode of another product"; }
  std::string ipBadPhone() const override { return "Not a 10-digit mobile number"; }
  std::string ipBadPincode() const override { return "Not a 6-digit PIN code"; }
  std::string ipUnknownState() const override { return "Unknown state"; }
  // A rate of exactly 1 is refused by this wording too. A rate that is absent has its own text,
  // ipUnitWithoutRate.
  std::string ipBadRate() const override { return "A unit rate must be more than 1"; }
  std::string ipUnitWithoutRate() const override { return "A unit without its rate"; }
  // The sample is a month and a two-digit year: 03/27 is March 2027.
  std::string ipBadExpiry() const override { return "Expiry is not a date (like 03/27)"; }
  std::string ipSerialTwice() const override { return "Same serial number twice"; }
  std::string ipStockAndSerials() const override { return "Stock now does not match its batches or serial numbers"; }
  std::string ipBatchesAndSerials() const override { return "A product takes batches or serial numbers, not both"; }
  std::string ipSerialTooLong() const override { return "Serial number longer than 40 characters"; }
};

}  // namespace

// The language code is not read, so "hi" and "" both give English. Each call makes a new
// catalogue, which the caller owns.
std::unique_ptr<AppLocalizations> localizationsFor(std::string_view) { return std::make_unique<AppLocalizationsEn>(); }

}  // namespace tamvio::l10n

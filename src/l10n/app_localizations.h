#pragma once
// The text catalogue: every visible text of the system, one implementation per
// language. Texts are looked up by member, never built from fragments; a text
// that holds a value takes it as an argument, so each language places it where
// its grammar needs it.
#include <memory>
#include <string>
#include <string_view>

namespace tamvio::l10n {

class AppLocalizations {
public:
  virtual ~AppLocalizations() = default;

  // Refusals and failures.
  virtual std::string noInternet() const = 0;
  virtual std::string tooManyTries() const = 0;
  virtual std::string readOnly() const = 0;
  virtual std::string sharedNeedsInternet() const = 0;
  virtual std::string waitForRestoreSync() const = 0;
  virtual std::string notAllowed() const = 0;
  virtual std::string barcodeTaken() const = 0;
  virtual std::string accountHasBalance() const = 0;
  virtual std::string firmsInUse() const = 0;
  virtual std::string godownsNeedFirms() const = 0;
  virtual std::string godownsHoldStock() const = 0;
  virtual std::string billHasReturnsDelete() const = 0;
  virtual std::string billHasReturns() const = 0;
  virtual std::string slipBilledDelete() const = 0;
  virtual std::string becomesService() const = 0;
  virtual std::string variantsHasStock() const = 0;
  virtual std::string somethingWrong() const = 0;
  // `date` is already formatted for the language.
  virtual std::string periodClosed(std::string_view date) const = 0;

  // Form checks.
  virtual std::string required() const = 0;
  virtual std::string invalidAmount() const = 0;
  virtual std::string invalidGstin() const = 0;
  virtual std::string gstinTypo() const = 0;
  virtual std::string chooseStateFirst() const = 0;
  virtual std::string gstinStateMismatch() const = 0;
  virtual std::string invalidPincode() const = 0;

  // Shared widgets.
  virtual std::string state() const = 0;
  virtual std::string notSet() const = 0;
  virtual std::string youllGet() const = 0;
  virtual std::string youllGive() const = 0;
  virtual std::string settled() const = 0;

  // GSTR-1 problems.
  virtual std::string gstIssueNoShopGstin() const = 0;
  virtual std::string gstIssueBadGstin() const = 0;
  virtual std::string gstIssueNoHsn() const = 0;
  virtual std::string gstIssueBadPlace() const = 0;
  virtual std::string gstIssueWrongTax() const = 0;
  virtual std::string gstIssueLongNumber() const = 0;

  // Tax group problems; `percentage` is the group's percentage text ("18").
  virtual std::string tgProblemZeroOnly() const = 0;
  virtual std::string tgProblemHalves() const = 0;
  virtual std::string tgProblemUneven() const = 0;
  virtual std::string tgProblemSum() const = 0;
  virtual std::string tgProblemNoIgst(std::string_view percentage) const = 0;

  virtual std::string gstr2bBadFile() const = 0;

  // Sheet import problems.
  virtual std::string ipNoName() const = 0;
  virtual std::string ipNameTwice() const = 0;
  virtual std::string ipBadNumber() const = 0;
  virtual std::string ipBadGstin() const = 0;
  virtual std::string ipGstinState() const = 0;
  virtual std::string ipUnknownGst() const = 0;
  virtual std::string ipBarcodeTwice() const = 0;
  virtual std::string ipBarcodeTaken() const = 0;
  virtual std::string ipBadPhone() const = 0;
  virtual std::string ipBadPincode() const = 0;
  virtual std::string ipUnknownState() const = 0;
  virtual std::string ipBadRate() const = 0;
  virtual std::string ipUnitWithoutRate() const = 0;
  virtual std::string ipBadExpiry() const = 0;
  virtual std::string ipSerialTwice() const = 0;
  virtual std::string ipStockAndSerials() const = 0;
  virtual std::string ipBatchesAndSerials() const = 0;
  virtual std::string ipSerialTooLong() const = 0;
};

// The catalogue for a language code ("en", "hi", ...); English for any other.
std::unique_ptr<AppLocalizations> localizationsFor(std::string_view languageCode);

}  // namespace tamvio::l10n

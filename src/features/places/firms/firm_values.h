#pragma once
// What the firm dialog checks and sends, without its widgets: the errors to
// show under the fields, and the values of a save (for an existing firm only
// those that differ from its stored ones).
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json_fields.h"
#include "data/local/tables/firms_table.h"
#include "domain/printing/more_details.h"

namespace tamvio::l10n {
class PlacesFirmsTexts;
}

namespace tamvio::features::firms {

struct FirmInput {
  std::string name;
  std::optional<std::string> stateCode;
  std::string gstin;  // as typed
  std::string address;
  std::string pincode;
  std::string phone;
  bool active = true;
  std::vector<domain::printing::MoreDetail> moreDetails;
};

struct FirmErrors {
  std::optional<std::string> name;
  std::optional<std::string> gstin;
  std::optional<std::string> phone;
  bool any() const { return name || gstin || phone; }
};

FirmErrors checkFirm(const l10n::PlacesFirmsTexts& texts, const FirmInput& input);

// The values of a save, snake_case keys:
//  1. name, gstin (upper-cased), state_code, address, pincode, phone, trimmed,
//     none when blank; is_active only for an existing firm;
//  2. more_details: for a new firm when a detail is given, for an existing one
//     when the details differ from the stored ones (none clears them);
//  3. for an existing firm the values equal to its stored ones are dropped.
core::JsonObject firmValues(const FirmInput& input, const std::optional<data::local::Firm>& existing);

// ---- The firms page

// A firm's card as it shows.
struct FirmCard {
  std::string id{};
  std::string name{};
  std::string gstin{};  // empty: no line
  bool inUse = true;
  bool editable = false;  // a tap opens its dialog

  friend bool operator==(const FirmCard&, const FirmCard&) = default;
};

struct FirmsPageSource {
  bool multiFirm = false;
  bool multiGodown = false;
  bool mayChange = false;  // the user may change the settings
  std::vector<data::local::Firm> firms;
  std::vector<std::string> myFirms;  // the user's firm ids, in their order
  std::optional<std::string> currentFirm;
};

// Everything the page shows, from the business row, the firms and the user's rights.
struct FirmsPageState {
  bool multiFirm = false;
  bool multiGodown = false;
  bool firmSwitchEnabled = false;
  bool godownSwitchEnabled = false;
  std::string godownHint;
  std::string stockLevel;
  std::vector<FirmCard> cards;  // only with multiple firms
  // This computer's firm: offered for two firms of the user or more.
  bool chooseComputerFirm = false;
  std::vector<std::pair<std::string, std::string>> computerFirms;  // id and name
  std::optional<std::string> computerFirm;
  bool showAdd = false;

  friend bool operator==(const FirmsPageState&, const FirmsPageState&) = default;
};

FirmsPageState firmsPageState(const l10n::PlacesFirmsTexts& texts, const FirmsPageSource& source);

}  // namespace tamvio::features::firms

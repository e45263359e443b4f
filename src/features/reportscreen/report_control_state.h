#pragma once
// The controls of a report screen (period, sale and stock filters, ticks,
// sort, the party and the bill field) as plain data: what each shows and
// allows for the report's definition, the person's current choices and the
// lists the controls offer. The screen makes one widget per key when the key
// first appears, shows each control from this state in place, and sends an
// action back through `chosen`; no widget decides anything itself.
#include <optional>
#include <string>
#include <vector>

#include "data/repositories/business_position.h"
#include "data/repositories/date_range.h"
#include "data/repositories/party_balance_rows.h"
#include "data/repositories/sale_filter.h"
#include "features/reportscreen/report_filter_rules.h"
#include "features/reportscreen/report_period.h"
#include "features/reportscreen/report_shape.h"

namespace tamvio::l10n {
class ReportscreenTexts;
}

namespace tamvio::features::reportscreen {

// The row a control sits in, top to bottom.
enum class ControlRow { period, sale, stock, choices, party, field };

enum class ControlKind {
  chip,         // a checkable chip; `on` is whether it is checked
  actionChip,   // a chip that only acts
  menuChip,     // a chip opening a menu of `choices`; `on` marks it active, `current` the ticked entry
  outlined,     // an outlined button
  textButton,   // a flat text button
  menuButton,   // a filled button opening a menu of `choices`
  stepButton,   // a small tool button with only an icon
  heading,      // a label
  chooser,      // a combo box of `unfiltered` then `choices`; `on` marks a set filter; `text` a label before it
  partyField,   // a line edit suggesting `choices`; `text` the chosen party's name, `current` its id
};

// What an action on the control changes; the first group changes the
// choices (see `chosen`), the rest only asks the screen to do something.
enum class ControlEffect {
  preset,  // the period of the preset named `value`
  monthBack,
  monthForward,
  saleFilter,  // the part `part` of the sale filter
  clearSaleFilter,
  lowOnly,
  firm,
  place,
  brand,
  category,
  tick,  // `value` turned on or off
  sort,
  party,
  billField,
  pickRange,
  pickDay,
  pickFrom,
  pickTo,
  refresh,
  share,  // the entry picked of the download menu
  openGstr2b,
};

struct ReportControlState {
  std::string key;  // the widget's object name (empty for none), unique among the controls
  ControlKind kind = ControlKind::chip;
  ControlRow row = ControlRow::period;
  ControlEffect effect = ControlEffect::refresh;
  std::string text;
  std::string tip;
  std::string glyph;                       // the icon, none when empty
  std::optional<std::string> value;        // what a chip sets
  std::optional<std::string> unfiltered;   // a chooser's first entry, which sets nothing
  std::vector<ChoiceEntry> choices;        // a chooser's or a menu's entries
  std::vector<std::string> choiceGlyphs;   // a menu's icons, by entry (none: no icons)
  std::string entryPrefix;                 // a menu entry's object name is this and its value
  std::optional<std::string> current;      // the chosen entry's value
  SaleControl part = SaleControl::kind;    // for `saleFilter`
  int width = 0;                           // a fixed width; 0 for its content's
  bool on = false;
  bool enabled = true;
  bool visible = true;

  friend bool operator==(const ReportControlState&, const ReportControlState&) = default;
};

// The person's current choices that the controls show and change.
struct ControlChoices {
  Preset preset = Preset::month;
  DateRange range{};
  bool lowOnly = false;
  std::optional<std::string> partyId{};
  std::vector<std::string> ticks{};  // in the order they were ticked
  std::string sort{};
  data::repositories::SaleFilter saleFilter{};
  std::optional<std::string> category{};
  std::optional<std::string> brand{};
  std::optional<std::string> place{};
  std::optional<std::string> firm{};
  std::optional<std::string> billFieldKey{};
};

// The lists the controls offer, as last read, and what the screen knows of its user.
struct ControlData {
  std::string today;
  FirmSight sight;
  std::optional<data::repositories::SaleFilterChoices> saleChoices;
  std::optional<std::string> seriesCode;  // this device's counter letter
  std::vector<data::repositories::MoneyAccountBalance> accounts;
  std::vector<std::string> brands;
  std::vector<std::string> categories;
  std::vector<ChoiceEntry> godowns;  // the godowns offered, by id and name
  bool godownsLoaded = false;
  std::vector<data::repositories::PartyBalance> parties;
  std::optional<std::string> billFieldsText;  // the business's bill fields as stored
  bool seesAll = false;                       // holds the reports right
  bool workbookWriter = false;                // this build writes workbooks
};

// Every control of the report, in the order shown within each row.
std::vector<ReportControlState> reportControls(const ReportShape& def, bool embedded, const ControlChoices& now,
                                               const ControlData& data, const l10n::ReportscreenTexts& texts);

// The choices after an action on `control` that gave `value`: a chooser's
// entry (none for its unfiltered one), a chip's own value, a toggled chip's
// value while it is on and none once off, a menu's entry. Effects that only
// ask the screen to act leave the choices as they are.
ControlChoices chosen(const ControlChoices& now, const ReportControlState& control,
                      const std::optional<std::string>& value, const ControlData& data);

// The value a click on a chip gives (`checked`: its state after the click):
// a chip that toggles gives its value only while on.
std::optional<std::string> chipValue(const ReportControlState& chip, bool checked);

// Whether the effect changes the period (and so goes through the shared period).
bool changesPeriod(ControlEffect effect);

}  // namespace tamvio::features::reportscreen

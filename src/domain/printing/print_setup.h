#pragma once
// A business's print setup (the `print_settings` JSON text, shared by all its
// devices): the page-size and roll designs with their print switches, the
// accent colour, space for letterhead paper, the bill table's columns, the
// labels of the printed copies and the name that heads a firm's bill.
// Reading never rejects a setup for an unknown name, a malformed colour or a
// value of the wrong shape or type: the text is shared with other computers
// and versions, and one odd value must not stop every bill from printing. A
// wrong value reads as its default, a "columns" or "copies" element that is
// not an object is passed over; only text that is not JSON raises (the JSON
// parser's error). Written back whole,
// with the members it does not know (a newer version's, another area's), at
// the top and inside "regular" and "thermal", kept as read after its own.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/enum_codes.h"
#include "core/json_object.h"
#include "domain/printing/table_column.h"
#include "domain/products/product_settings.h"

namespace tamvio::domain::printing {

// The codes of the enums below are their names as stored in the print
// settings or a device's preferences: a stored format, never rename.
enum class RegularDesign { classic, modern, simple, bold, compact, wide, typewriter, distributor };
inline constexpr core::EnumCodes<RegularDesign, 8> regularDesignCodes{
    {"classic", "modern", "simple", "bold", "compact", "wide", "typewriter", "distributor"}};

enum class ThermalDesign { standard, detailed, compact };
inline constexpr core::EnumCodes<ThermalDesign, 3> thermalDesignCodes{{"standard", "detailed", "compact"}};

// Which name heads the bill of a firm.
enum class BillName { firm, business, both };
inline constexpr core::EnumCodes<BillName, 3> billNameCodes{{"firm", "business", "both"}};

// The paper of one device; kept in the device's preferences, not the business.
enum class BillFormat { a4, a5, roll80, roll58 };
inline constexpr core::EnumCodes<BillFormat, 4> billFormatCodes{{"a4", "a5", "roll80", "roll58"}};

// The format with that code; a4 for none or any other text.
BillFormat billFormatFrom(std::optional<std::string_view> code);

// Print switch key to bool. Values are kept as stored and checked when a
// switch is read: one that is not a bool reads as the switch's default.
using PrintSwitches = core::JsonObject;

struct RegularSetupChange;
struct ThermalSetupChange;
struct PrintSetupChange;

struct RegularSetup {
  static constexpr std::uint32_t defaultColor = 0xFF1F3A93;

  RegularDesign design = RegularDesign::classic;
  std::uint32_t color = defaultColor;  // ARGB, alpha always 0xFF once read
  std::int64_t topSpaceMm = 0;         // letterhead space, not clamped on reading
  PrintSwitches show = PrintSwitches::object();
  std::optional<std::string> topNote;  // printed atop the distributor design
  core::JsonObject others = core::JsonObject::object();  // members not read here, as stored

  static RegularSetup fromJson(const core::JsonObject& object);
  core::JsonObject toJson() const;
  // A given blank note clears the note.
  RegularSetup copyWith(const RegularSetupChange& change) const;

  friend bool operator==(const RegularSetup&, const RegularSetup&) = default;
};

struct ThermalSetup {
  ThermalDesign design = ThermalDesign::standard;
  bool bold = true;
  std::int64_t extraLines = 0;  // blank lines fed after the receipt
  PrintSwitches show = PrintSwitches::object();
  core::JsonObject others = core::JsonObject::object();  // members not read here, as stored

  static ThermalSetup fromJson(const core::JsonObject& object);
  core::JsonObject toJson() const;
  ThermalSetup copyWith(const ThermalSetupChange& change) const;

  friend bool operator==(const ThermalSetup&, const ThermalSetup&) = default;
};

struct BillCopy {
  std::string label;  // empty when none
  bool on = false;

  core::JsonObject toJson() const;

  friend bool operator==(const BillCopy&, const BillCopy&) = default;
};

struct RegularSetupChange {
  std::optional<RegularDesign> design{};
  std::optional<std::uint32_t> color{};
  std::optional<std::int64_t> topSpaceMm{};
  std::optional<PrintSwitches> show{};
  std::optional<std::string> topNote{};
};

struct ThermalSetupChange {
  std::optional<ThermalDesign> design{};
  std::optional<bool> bold{};
  std::optional<std::int64_t> extraLines{};
  std::optional<PrintSwitches> show{};
};

// Parts not given stay as they were, so columns and copies cannot be cleared.
struct PrintSetupChange {
  std::optional<RegularSetup> regular{};
  std::optional<ThermalSetup> thermal{};
  std::optional<std::vector<TableColumn>> columns{};
  std::optional<std::vector<BillCopy>> copies{};
  std::optional<BillName> billName{};
};

struct PrintSetup {
  RegularSetup regular;
  ThermalSetup thermal;
  std::optional<std::vector<TableColumn>> columns;  // none chosen
  std::optional<std::vector<BillCopy>> copies;      // none chosen: defaultCopies
  BillName billName = BillName::firm;
  core::JsonObject others = core::JsonObject::object();  // members not read here, as stored

  // The members the setup reads and writes; any other is kept in `others`.
  static const std::vector<std::string_view>& ownMembers();
  // The copies used while none are chosen.
  static const std::vector<BillCopy>& defaultCopies();

  // The default setup for null or empty text.
  static PrintSetup parse(std::optional<std::string_view> text);
  // Keys in stored order; "columns" and "copies" only when chosen, "bill_name"
  // only when not firm; then the members kept in `others`.
  core::JsonObject toJson() const;
  PrintSetup copyWith(const PrintSetupChange& change) const;
  // The bill table's columns, from the page-size switches (used for rolls too).
  std::vector<TableColumn> tableColumns(const products::ProductSettings& items) const;
  // One label per page set to print; a null label is one copy without a label.
  std::vector<std::optional<std::string>> copyLabels(bool allCopies, bool showCopyLabel) const;

  friend bool operator==(const PrintSetup&, const PrintSetup&) = default;
};

}  // namespace tamvio::domain::printing

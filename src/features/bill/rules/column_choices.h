#pragma once
// The rules of the product table's columns dialog, without its widgets: which
// columns get a row, which of them the sample table shows, what each row's
// tick and heading field allow, how a drag reorders the columns, and the list
// handed back on Done. Columns the dialog does not offer or that hold no data
// keep their places and their switches.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/printing/table_column.h"
#include "domain/printing/table_columns.h"
#include "domain/products/product_settings.h"

namespace tamvio::l10n {
class BillRulesTexts;
}

namespace tamvio::features::billpage {

struct ColumnChoiceFacts {
  bool editable = false;
  bool gstShop = false;                                   // the business is GST-registered
  std::vector<std::optional<std::string>> fieldNames{};   // custom product field names, slot 1 first
  domain::products::ProductSettings items{};
};

// The line under a column's heading field.
enum class ColumnNote { none, needsSetting, alwaysOn, neededForGst };

struct ColumnRowState {
  bool ticked = false;
  bool tickable = false;       // the tick can be changed
  bool headingEditable = false;
  ColumnNote note = ColumnNote::none;

  friend bool operator==(const ColumnRowState&, const ColumnRowState&) = default;
};

// A cell of the sample table: its column and the heading it shows (marked
// as draggable when the columns can be moved), also its name for the keys.
struct SampleCell {
  std::string key;
  std::string heading;
  std::string accessibleName;

  friend bool operator==(const SampleCell&, const SampleCell&) = default;
};

class ColumnChoices {
public:
  ColumnChoices(std::vector<domain::printing::TableColumn> columns, ColumnChoiceFacts facts);

  const ColumnChoiceFacts& facts() const { return facts_; }
  const std::vector<domain::printing::TableColumn>& columns() const { return columns_; }

  // A custom field column only when its slot has a name; every other column.
  bool offered(std::string_view key) const;
  // The keys of a group that get a row, in the group's order.
  std::vector<std::string> rowsOf(domain::printing::ColumnGroup group) const;
  // The columns of the sample table, in the working order.
  std::vector<std::string> visibleKeys() const;
  // The sample table's cells, in the working order.
  std::vector<SampleCell> sampleCells(const l10n::BillRulesTexts& texts) const;
  ColumnRowState row(std::string_view key) const;

  // Switches a column; false (and nothing changed) when its tick cannot be changed.
  bool setOn(std::string_view key, bool on);
  // Moves the visible column at `from` so that it stands at `to` of the
  // visible list counted without it; at or past its end, after the last
  // visible column. False, and nothing moved, when not editable, `from` is no
  // visible column or the column would stay where it is.
  bool move(std::size_t from, std::size_t to);

  void setHeading(std::string_view key, std::string text);
  const std::string& heading(std::string_view key) const;
  // The heading typed for the column, trimmed; else its title.
  std::string shownHeading(const l10n::BillRulesTexts& texts, std::string_view key) const;

  // Every column in the working order, its label the heading typed, trimmed,
  // or none when blank.
  std::vector<domain::printing::TableColumn> result() const;

private:
  const domain::printing::TableColumn* find(std::string_view key) const;
  bool visible(const domain::printing::TableColumn& column) const;

  std::vector<domain::printing::TableColumn> columns_;
  ColumnChoiceFacts facts_;
  std::map<std::string, std::string, std::less<>> headings_;
};

// The title of a column key: the dialog's rows, the sample's heading when none
// is typed; a custom field by its name, else "Your product field N".
std::string columnTitle(const l10n::BillRulesTexts& texts, std::string_view key,
                        const std::vector<std::optional<std::string>>& fieldNames);
// The name of the product setting a column's data needs, as the settings show it.
std::string settingName(const l10n::BillRulesTexts& texts, std::string_view setting);
// What a column's sample cell shows.
std::string sampleValue(const l10n::BillRulesTexts& texts, std::string_view key);

}  // namespace tamvio::features::billpage

#pragma once
// The print setup page without its widgets: the setup being edited, the JSON
// of the one last loaded or saved (the page is changed when the current JSON
// differs from it, so an edit undone by hand is no change), which printer is
// being set up, and the rules of the ticks, the locks of a GST bill, the
// copies and the product table summary. Owned by the page; nothing is stored
// here.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/printing/print_setup.h"
#include "domain/products/product_settings.h"

namespace tamvio::features::setup {

// The groups of ticks, in the page's order; the table group has no ticks.
enum class ShowGroup { shop, customer, table, totals, footer };

// The keys a group ticks, in order (none for the table group).
const std::vector<std::string_view>& showKeysOf(ShowGroup group);

// The colour swatches, in order, as ARGB.
const std::array<std::uint32_t, 12>& swatchColours();

class PrintSetupDraft {
public:
  // `stored` is the business's print_settings; empty, not JSON or not an
  // object opens the default setup.
  PrintSetupDraft(std::optional<std::string_view> stored, bool gstShop);

  const domain::printing::PrintSetup& setup() const { return setup_; }
  bool changed() const { return json() != snapshot_; }
  // The current setup is now the stored one.
  void saved() { snapshot_ = json(); }
  // What to store over `storedNow` (the business's print_settings as it is at
  // the moment of saving): the stored setup with only what this page changed
  // since it loaded put in, member by member (and inside the page-size and
  // roll parts), so that a change stored meanwhile elsewhere (the columns
  // chosen on the bill page) is kept.
  domain::printing::PrintSetup merged(std::optional<std::string_view> storedNow) const;
  std::string json() const;

  bool thermal() const { return thermal_; }
  void setThermal(bool thermal) { thermal_ = thermal; }
  // "t" or "r" and the setup's JSON: a new key means a new preview.
  std::string previewKey() const { return (thermal_ ? "t" : "r") + json(); }

  void setRegularDesign(domain::printing::RegularDesign design);
  void setThermalDesign(domain::printing::ThermalDesign design);
  void setColour(std::uint32_t argb);
  // The whole number typed, 0 when it is none, kept within 0..80; gives what was set.
  std::int64_t setTopSpace(std::string_view typed);
  static std::int64_t topSpaceOf(std::string_view typed);
  // A note blank after trimming clears it.
  void setTopNote(std::string_view typed);
  void setBold(bool bold);
  void setExtraLines(std::int64_t lines);
  void setBillName(domain::printing::BillName name);
  void setColumns(std::vector<domain::printing::TableColumn> columns);

  // Whether the key prints for the printer being set up.
  bool shows(std::string_view key) const;
  // Always printed on a GST bill: not to be unticked.
  bool locked(std::string_view key) const;
  // Writes the key into the chosen printer's switches; false (nothing
  // changed) for a locked key.
  bool setShow(std::string_view key, bool on);

  // The copies as shown: the setup's, else the three defaults.
  std::vector<domain::printing::BillCopy> copies() const;
  // Replaces one entry and stores the whole list; false for no such entry.
  bool setCopy(std::size_t index, std::optional<bool> on, std::optional<std::string> label);

  // The keys of the product table's columns that print, in order.
  std::vector<std::string> printedColumns(const domain::products::ProductSettings& items,
                                          const std::vector<std::optional<std::string>>& fieldNames) const;

private:
  domain::printing::PrintSetup setup_;
  std::string snapshot_;
  bool gstShop_ = false;
  bool thermal_ = false;
};

}  // namespace tamvio::features::setup

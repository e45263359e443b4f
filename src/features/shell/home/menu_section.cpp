/*
 * Maps a route to the menu path it is listed under by scanning a fixed table of prefixes, where
 * the first match wins.
 */
#include "features/shell/home/menu_section.h"

#include <array>
#include <utility>

namespace tamvio::features::home {

namespace {

// Order matters: the godown settings come before the other settings, and the
// item barcodes before items ("/item" also starts "/items/...").
constexpr std::array<std::pair<std::string_view, std::string_view>, 20> sections{{
    {"/settings/godowns", "/settings/godowns"},
    {"/transfers", "/settings/godowns"},
    {"/items/barcodes", "/items/barcodes"},
    {"/party", "/parties"},
    {"/item", "/items"},
    {"/reports", "/reports"},
    {"/staff", "/staff"},
    {"/settings", "/settings"},
    {"/expenses", "/expenses"},
    {"/money-accounts", "/money-accounts"},
    {"/reminders", "/reminders"},
    {"/repeat-bills", "/repeat-bills"},
    {"/purchase/", "/documents/purchase"},
    {"/quotation/", "/documents/quotation"},
    {"/sale-order/", "/documents/sale_order"},
    {"/challan/", "/documents/delivery_challan"},
    {"/order/", "/documents/purchase_order"},
    {"/proforma/", "/documents/proforma"},
    {"/return/", "/documents/credit_note"},
    {"/bill/", "/documents/sale"},
}};

}  // namespace

std::string sideMenuSection(std::string_view path) {
  // "/items/barcodes" stops at its own entry, while "/item/7" runs on to "/item" and gives
  // "/items".
  for (const auto& [prefix, section] : sections) {
    if (path.starts_with(prefix)) return std::string(section);
  }
  // Menu paths such as "/parties" end here, since that does not start with "/party". So does
  // "/purchase" without its closing slash, which the table's prefix requires.
  return std::string(path);
}

}  // namespace tamvio::features::home

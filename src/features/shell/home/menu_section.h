#pragma once
// Which menu entry a route belongs to, so that the side menu highlights
// "Bills" while a bill is open and "Customers & Suppliers" on a party page.
#include <string>
#include <string_view>

namespace tamvio::features::home {

// The menu path of the first prefix (in a fixed order) that `path` starts
// with; a path matching no prefix is its own section. Takes the path without
// its query.
std::string sideMenuSection(std::string_view path);

}  // namespace tamvio::features::home

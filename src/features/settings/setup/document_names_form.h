#pragma once
// The document names dialog's rule, Qt-free: the heading a kind prints with
// when the business gives none of its own.
#include <string>
#include <string_view>

namespace tamvio::features::setup {

// One of the kinds of DocumentNames::kinds(); a sale is a TAX INVOICE only on regular GST.
std::string usualHeading(std::string_view kind, std::string_view gstMode);

}  // namespace tamvio::features::setup

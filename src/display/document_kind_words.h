#pragma once
// A document kind in words, in the user's language. Each wording set the
// screens show is written here once: the kind's own name in the lists of
// movements, activity and numbering, the heading of its list, and the
// button that makes a new one.
#include <optional>
#include <string>

#include "domain/documents/document_kind.h"

namespace tamvio::l10n {
class DisplayTexts;
}

namespace tamvio::display {

// "Sale bill", "Supplier bill", "Price quote", "Customer return", …
std::string documentKindName(const l10n::DisplayTexts& texts, domain::documents::DocumentKind kind);

// The heading of the kind's list: "Bills", "Supplier bills", "Delivery slips", …
std::string documentListTitle(const l10n::DisplayTexts& texts, domain::documents::DocumentKind kind);

// The button that starts one: "New bill", "New supplier order", and for a
// customer return "Return without bill"; none for a return to a supplier,
// which is only ever made from its bill.
std::optional<std::string> newDocumentLabel(const l10n::DisplayTexts& texts, domain::documents::DocumentKind kind);

}  // namespace tamvio::display

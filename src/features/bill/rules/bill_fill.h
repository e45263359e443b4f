#pragma once
// Filling a draft from a saved document: for editing that document, or for
// turning it into another one (a sale order into a bill, a delivery slip into
// a bill, a quote into an order). The page reads the document and the
// products its lines name; these rules put them on the draft. A line saved as
// a charge (shipping or an additional charge) goes back into the draft's
// shipping or charges, never into a row, so that it is neither billed as a
// product nor saved again on the goods' tax basis.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/local/tables/invoice_lines_table.h"
#include "data/local/tables/invoices_table.h"
#include "data/repositories/item_stock.h"
#include "domain/billing/additional_charge.h"
#include "domain/documents/document_kind.h"

namespace tamvio::features::billpage {

class BillDraft;

// The product of an item id; none when it is gone.
using ProductOf = std::function<std::optional<data::repositories::ItemStock>(const std::string& itemId)>;
// The additional charges the draft offers, with their positions in the set-up.
using ActiveCharges = std::vector<std::pair<std::size_t, domain::billing::AdditionalCharge>>;

// Whether a saved line was a shipping or charge line.
bool isChargeLine(const data::local::InvoiceLine& line);

// Editing: everything of the saved document but its party, its place of
// supply, its points and its lines. `number` is the printed number.
void fillEditing(BillDraft& draft, const data::local::Invoice& invoice, const std::string& number,
                 const std::vector<data::local::InvoiceLine>& lines);
// Editing, after the party was chosen (which clears them): the saved place of
// supply and redeemed points.
void keepSavedPlace(BillDraft& draft, const data::local::Invoice& invoice);
// Turning a document into the draft's kind: what carries over before the
// party is chosen (the cash customer's name and phone when it has none); its
// place of supply is set after the party, which clears it.
void fillFrom(BillDraft& draft, const data::local::Invoice& source, const std::vector<data::local::InvoiceLine>& lines);

struct RowsFrom {
  bool editing = false;  // rows edit the saved lines; else they are new rows made from the source
  std::optional<domain::documents::DocumentKind> sourceKind{};  // none for a stored code of no kind
  // A sale order's quantity still to bill by order line id; none for other sources.
  std::optional<std::map<std::string, std::int64_t>> pending{};
};

// The draft's rows, shipping and charges in place of what it held, from the
// saved lines in position order.
void fillRows(BillDraft& draft, const std::vector<data::local::InvoiceLine>& lines, const ProductOf& productOf,
              const ActiveCharges& charges, const RowsFrom& from);

// The item ids the goods lines name, each once, in line order: what the page reads.
std::vector<std::string> itemIdsOf(const std::vector<data::local::InvoiceLine>& lines);

}  // namespace tamvio::features::billpage

#pragma once
// Everything a printed bill shows, worked out from one saved bill: titles,
// shop and party blocks, details, the item table's columns and cells, totals,
// the GST summary and the closing lines. Every printed layout and the bill
// view's product table read their texts and amounts from here, so one bill
// reads the same in every design; layouts place, they never compute.
//
// A value: the inputs never change after construction, and the members that
// cost something (columns, goods lines, show switches, sums) are worked out on
// first use and kept in a cache that copies share. One thread only.
//
// It takes a BillDetail, so it sits above the repositories; nothing below
// includes it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json_object.h"
#include "data/repositories/bill_detail.h"
#include "domain/printing/print_money.h"
#include "domain/printing/print_setup.h"
#include "domain/printing/table_column.h"
#include "domain/products/product_settings.h"

namespace tamvio::data::print {

using LabelledValues = std::vector<std::pair<std::string, std::string>>;
using LabelledAmount = std::pair<std::string, std::int64_t>;  // paise
using LabelledAmounts = std::vector<LabelledAmount>;

// One row of the GST summary: the lines of one HSN or SAC code at one rate.
struct TaxRow {
  std::string hsn;  // empty for lines without a code
  std::int64_t rateBp = 0;
  std::int64_t taxable = 0;
  std::int64_t cgst = 0;
  std::int64_t sgst = 0;
  std::int64_t igst = 0;

  std::int64_t tax() const { return cgst + sgst + igst; }

  friend bool operator==(const TaxRow&, const TaxRow&) = default;
};

// The columns a layout of limited width puts in its table, and those it
// prints as lines under the item name instead.
struct TableLayout {
  std::vector<domain::printing::TableColumn> table;
  std::vector<domain::printing::TableColumn> extras;
};

// A line's quantity as printed: in the unit it was shown in on the bill.
struct SoldQuantity {
  std::int64_t qtyMilli = 0;
  std::string unit;

  friend bool operator==(const SoldQuantity&, const SoldQuantity&) = default;
};

struct CasesAndEach {
  std::int64_t cases = 0;
  std::int64_t restMilli = 0;  // thousandths of the stock unit

  friend bool operator==(const CasesAndEach&, const CasesAndEach&) = default;
};

class BillFacts {
public:
  using Line = local::InvoiceLine;

  // Without a setup, the shop's stored print settings (raises what
  // PrintSetup::parse raises for a text that is not JSON).
  BillFacts(repositories::BillDetail detail, bool thermal,
            std::optional<domain::printing::PrintSetup> setup = std::nullopt);

  const repositories::BillDetail& detail() const { return *input_; }
  bool thermal() const { return thermal_; }
  const domain::printing::PrintSetup& setup() const { return setup_; }

  // Members worked out once.
  const domain::printing::PrintMoney& money() const { return money_; }
  const domain::products::ProductSettings& product() const;
  const std::vector<domain::printing::TableColumn>& columns() const;
  const std::vector<std::optional<std::string>>& fieldNames() const;
  const std::vector<domain::printing::TableColumn>& printColumns() const;
  // Every line that is not an additional charge, in position order.
  const std::vector<Line>& goods() const;

  // Flags.
  const local::Invoice& inv() const { return input_->summary.invoice; }
  // None for a stored code of no kind, which prints as no particular kind.
  std::optional<domain::documents::DocumentKind> kind() const { return input_->summary.kind(); }
  bool cancelled() const;
  bool supplierSide() const;
  bool carriesMoney() const;
  // Prints as a registered shop: the shop is, or this bill of a firm without
  // a GSTIN charged GST all the same.
  bool gstShop() const { return gstShop_; }

  // Whether an element, or a group of table columns, is printed.
  bool show(std::string_view key) const;

  // Titles.
  std::string standardTitle() const;
  std::string title() const;
  // Shop name; title, "  No. " and number; "Date: " and the date.
  std::vector<std::string> pageHeading() const;

  // Shop block.
  std::string shopName() const;
  std::string signatoryName() const;
  std::vector<std::string> shopLines() const;

  // Party block.
  std::string partyName() const;
  std::string partyHeading() const;
  std::vector<std::string> partyLines() const;

  // Details block.
  LabelledValues details() const;
  LabelledValues customFields() const;
  // yyyy-MM-dd as dd/MM/yyyy.
  static std::string date(std::string_view isoDate);

  // Closing texts.
  std::optional<std::string> notes() const;
  std::optional<std::string> terms() const;
  std::vector<std::string> bankLines() const;
  std::optional<std::string> paidBy() const;
  std::optional<std::string> billedBy() const;
  std::optional<std::string> salesman() const;

  // Columns and cells.
  TableLayout tableLayout(bool hsnToExtras, std::size_t maxColumns) const;
  std::string heading(const domain::printing::TableColumn& column) const;
  std::string cell(std::string_view key, const Line& line, std::size_t row) const;
  std::vector<std::string> extrasFor(const Line& line, std::size_t row,
                                     const std::vector<domain::printing::TableColumn>& extras) const;
  // The sub-lines of a roll receipt.
  std::vector<std::string> lineExtras(const Line& line, bool hsnFlag) const;
  // The quantity of a roll receipt, with its unit when units are shown.
  std::string qty(const Line& line) const;
  std::optional<std::string> columnTotal(std::string_view key) const;
  // Whether a roll receipt prints each line's GST.
  bool gstColumn() const;
  CasesAndEach casesAndEach(const Line& line) const;

  static core::JsonObject lineDetails(const Line& line);
  static std::vector<std::string> serials(const Line& line);
  static SoldQuantity sold(const Line& line);
  static std::optional<std::int64_t> shownPer(const Line& line);
  static std::optional<std::int64_t> lineMrp(const Line& line);

  // Totals, GST summary and closing amounts.
  const LabelledAmounts& charges() const;
  LabelledAmounts totals() const;
  std::string stateTax() const;
  LabelledAmounts afterTotal() const;
  const std::vector<TaxRow>& taxSummary() const;
  std::string words() const;
  std::int64_t youSaved() const;
  std::int64_t totalDiscount() const;
  std::int64_t lineTax() const;
  std::int64_t totalQtyMilli() const;

  // What a roll receipt prints between its lines and its round off: every
  // charge, always, so that the receipt adds up to its total; then, for a GST
  // shop not printing the GST summary, the GST amounts of the bill.
  LabelledAmounts rollTotals() const;
  // The distributor bill's closing amount, "Payable" on supplier-side bills
  // and "Receivable" otherwise: what is still due on a final sale or purchase,
  // the total of any other kind of document, nothing on a cancelled bill.
  std::optional<LabelledAmount> receivable() const;

private:
  struct Cache;

  // The line's details, read once per line of this bill.
  const core::JsonObject& detailsOf(const Line& line) const;
  static SoldQuantity soldFrom(const Line& line, const core::JsonObject& details);
  bool hasAny(std::string_view key) const;
  bool shownColumn(const domain::printing::TableColumn& column) const;
  bool firmBill() const;
  std::int64_t invoiceTax() const;
  // CGST, the state tax and IGST of the bill, those above 0.
  LabelledAmounts taxAmounts() const;

  std::shared_ptr<const repositories::BillDetail> input_;
  bool thermal_ = false;
  domain::printing::PrintSetup setup_;
  domain::printing::PrintMoney money_;
  bool firmCharged_ = false;
  bool gstShop_ = false;
  bool firmName_ = false;
  bool bothNames_ = false;
  std::shared_ptr<Cache> cache_;
};

}  // namespace tamvio::data::print

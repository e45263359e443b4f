#pragma once
// Bills made in memory for the print read-model: a shop of a given GST mode,
// an invoice of a given kind, and lines with their stored amounts.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "data/print/bill_facts.h"
#include "domain/printing/print_setup.h"

namespace tamvio::data::print::testing {

inline local::InvoiceLine goodsLine(std::string name, std::int64_t qtyMilli, std::int64_t pricePaise,
                                    std::int64_t rateBp = 0, std::optional<std::string> hsn = std::nullopt) {
  static int next = 0;
  local::InvoiceLine line;
  line.id = "line-" + std::to_string(++next);
  line.invoiceId = "bill-1";
  line.itemId = "item-" + name;
  line.position = next;
  line.name = std::move(name);
  line.hsnSac = std::move(hsn);
  line.unit = "pcs";
  line.qtyMilli = qtyMilli;
  line.unitSizeMilli = 1000;
  line.unitPricePaise = pricePaise;
  line.taxRateBp = rateBp;
  line.taxablePaise = qtyMilli * pricePaise / 1000;
  // Within the state: the tax split in two halves.
  const std::int64_t tax = line.taxablePaise * rateBp / 10000;
  line.cgstPaise = tax / 2;
  line.sgstPaise = tax - tax / 2;
  line.totalPaise = line.taxablePaise + tax;
  return line;
}

inline local::InvoiceLine withDetails(local::InvoiceLine line, const char* details) {
  line.details = details;
  return line;
}

// An additional charge of a taxable amount, taxed at a rate.
inline local::InvoiceLine chargeLine(std::string name, std::int64_t taxablePaise, std::int64_t rateBp = 0,
                                     const char* details = R"({"charge":true})") {
  auto line = goodsLine(std::move(name), 1000, taxablePaise, rateBp);
  line.itemId.reset();
  line.details = details;
  return line;
}

// A final bill of the kind at a shop of the GST mode, its totals summed from
// its lines.
class Bill {
public:
  explicit Bill(std::string kind = "sale", std::string gstMode = "regular") {
    auto& shop = detail.shop;
    shop.id = "business-1";
    shop.name = "Sharma Stores";
    shop.gstMode = std::move(gstMode);
    if (shop.gstMode != "none") shop.gstin = "07AAACS1234F1Z5";
    shop.stateCode = "07";
    auto& inv = detail.summary.invoice;
    inv.id = "bill-1";
    inv.type = std::move(kind);
    inv.status = "final";
    inv.invoiceDate = "2026-03-09";
    inv.seriesId = "series-1";
    inv.number = 12;
    detail.summary.billNumber = "INV-0012";
  }

  Bill& add(local::InvoiceLine line) {
    auto& inv = detail.summary.invoice;
    inv.subtotalPaise += line.taxablePaise;
    inv.cgstPaise += line.cgstPaise;
    inv.sgstPaise += line.sgstPaise;
    inv.igstPaise += line.igstPaise;
    inv.totalPaise += line.totalPaise;
    detail.lines.push_back(std::move(line));
    return *this;
  }

  Bill& columns(const char* printSettings) {
    detail.shop.printSettings = printSettings;
    return *this;
  }

  BillFacts facts(bool thermal = false) const { return BillFacts(detail, thermal); }
  BillFacts facts(bool thermal, const domain::printing::PrintSetup& setup) const {
    return BillFacts(detail, thermal, setup);
  }

  local::Invoice& inv() { return detail.summary.invoice; }

  repositories::BillDetail detail;
};

inline domain::printing::PrintSetup setupOf(const char* json) { return domain::printing::PrintSetup::parse(json); }

}  // namespace tamvio::data::print::testing

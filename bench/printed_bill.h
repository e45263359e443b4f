/*
 * Builds one finished bill in memory, with no database or clock, so the same line count and
 * settings give the same bill on each run. The loop index decides each line's name, quantity and
 * price.
 */
#pragma once
// A saved sale of many lines for the printed-bill benchmarks: item names in
// Devanagari and Latin letters, quantities with fractions, 5% GST within the
// state, totals summed from the lines.
#include <string>
#include <utility>

#include "data/repositories/bill_detail.h"

namespace tamvio::bench {

inline data::repositories::BillDetail printedSale(int lineCount, const char* printSettings) {
  data::repositories::BillDetail bill;
  bill.shop.name = "सुरेश किराना स्टोर्स";
  bill.shop.gstMode = "regular";
  bill.shop.gstin = "07AAACS1234F1Z5";
  bill.shop.upiId = "suresh@upi";
  bill.shop.printSettings = printSettings;
  bill.summary.billNumber = "INV-0012";
  auto& inv = bill.summary.invoice;
  inv.type = "sale";
  inv.status = "final";
  inv.invoiceDate = "2026-03-09";
  for (int i = 0; i < lineCount; ++i) {
    data::local::InvoiceLine line;
    line.id = "line-" + std::to_string(i);
    line.itemId = "item-" + std::to_string(i);
    line.position = i + 1;
    line.name = std::string(i % 2 == 0 ? "बासमती चावल 5 kg " : "Sunflower oil 1 L ") + std::to_string(i + 1);
    line.hsnSac = i % 2 == 0 ? "1006" : "1512";
    line.unit = "pcs";
    // Seven quantities repeat, from 1000 to 2500 thousandths in steps of 250, so whole and broken
    // amounts both occur.
    line.qtyMilli = 1000 + 250 * (i % 7);
    line.unitSizeMilli = 1000;
    line.unitPricePaise = 1999 + 113 * i;
    line.taxRateBp = 500;
    line.taxablePaise = line.qtyMilli * line.unitPricePaise / 1000;
    // Each tax takes half the rate, hence 20000 and not 10000: for i = 1, 1250 milli at 2112 paise
    // gives 2640 taxable, 66 for each half and 2772 in total.
    line.cgstPaise = line.sgstPaise = line.taxablePaise * line.taxRateBp / 20000;
    line.totalPaise = line.taxablePaise + line.cgstPaise + line.sgstPaise;
    inv.subtotalPaise += line.taxablePaise;
    inv.cgstPaise += line.cgstPaise;
    inv.sgstPaise += line.sgstPaise;
    inv.totalPaise += line.totalPaise;
    bill.lines.push_back(std::move(line));
  }
  return bill;
}

}  // namespace tamvio::bench

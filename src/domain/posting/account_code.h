#pragma once
// The ledger accounts and their kinds. Every account has one stored code (the
// `account` column of the ledger) and one kind, which the business-position
// report reads to sum profit, equity and tax.
//
// The codes below are a stored format: never change one, never reorder.
#include <array>

#include "domain/posting/stored_codes.h"

namespace tamvio::domain::posting {

enum class AccountKind { asset, liability, income, expense, equity };

template <>
struct StoredCodes<AccountKind> {
  static constexpr bool parsed = true;
  static constexpr core::EnumCodes<AccountKind, 5> table{{"asset", "liability", "income", "expense", "equity"}};
};

// One receivables account serves customers and suppliers alike: a party's
// balance is its receivables debits minus credits (positive: the party owes).
// Cash and bank entries may name a money account; without one they belong to
// the main cash or the main bank.
enum class AccountCode {
  cash,
  bank,
  receivables,
  sales,
  gstOutCgst,
  gstOutSgst,
  gstOutIgst,
  roundOff,
  purchases,
  gstInCgst,
  gstInSgst,
  gstInIgst,
  openingEquity,
  salary,
  staffAdvance,
  expenses,
  discountGiven,
  discountReceived,
  balanceCorrection,
  commission,
  tdsReceivable,
  tcsPaid,
};

template <>
struct StoredCodes<AccountCode> {
  static constexpr bool parsed = true;
  static constexpr core::EnumCodes<AccountCode, 22> table{{
      "cash",
      "bank",
      "receivables",
      "sales",
      "gst_out_cgst",
      "gst_out_sgst",
      "gst_out_igst",
      "round_off",
      "purchases",
      "gst_in_cgst",
      "gst_in_sgst",
      "gst_in_igst",
      "opening_equity",
      "salary",
      "staff_advance",
      "expenses",
      "discount_given",
      "discount_received",
      "balance_correction",
      "commission",
      "tds_receivable",
      "tcs_paid",
  }};
  // The kind of each account, in the same order.
  static constexpr std::array<AccountKind, 22> kinds{{
      AccountKind::asset,  // cash
      AccountKind::asset,  // bank
      AccountKind::asset,  // receivables
      AccountKind::income,  // sales
      AccountKind::liability,  // gst_out_cgst
      AccountKind::liability,  // gst_out_sgst
      AccountKind::liability,  // gst_out_igst
      AccountKind::expense,  // round_off
      AccountKind::expense,  // purchases
      AccountKind::asset,  // gst_in_cgst
      AccountKind::asset,  // gst_in_sgst
      AccountKind::asset,  // gst_in_igst
      AccountKind::equity,  // opening_equity
      AccountKind::expense,  // salary
      AccountKind::asset,  // staff_advance
      AccountKind::expense,  // expenses
      AccountKind::expense,  // discount_given
      AccountKind::income,  // discount_received
      AccountKind::expense,  // balance_correction
      AccountKind::expense,  // commission
      AccountKind::asset,  // tds_receivable
      AccountKind::asset,  // tcs_paid
  }};
};

constexpr AccountKind kindOf(AccountCode account) {
  return StoredCodes<AccountCode>::kinds[static_cast<std::size_t>(account)];
}

}  // namespace tamvio::domain::posting

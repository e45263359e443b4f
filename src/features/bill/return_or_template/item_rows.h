#pragma once
// What the items step lists, row by row, as plain values: the products that
// match the search with what each shows (its card, its margin line, its
// batch and serial buttons and its quantity), then the extra lines, the quick
// item and the note. No Qt: the list only draws these rows, and a row that
// compares equal to the one shown is left as it is.
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/repositories/party_balance_rows.h"
#include "domain/billing/margins.h"
#include "features/common/margin_rules.h"
#include "features/bill/return_or_template/step_editor_model.h"

namespace tamvio::l10n {
class BillReturnOrTemplateTexts;
}

namespace tamvio::features::stepeditor {

// A text button under a product's card, with its icon's glyph.
struct RowButton {
  std::string text;
  std::string glyph;

  friend bool operator==(const RowButton&, const RowButton&) = default;
};

struct ItemRow {
  // Stored nowhere: the kinds only tell the list which look draws a row.
  enum class Kind { product, extra, quick, note };
  Kind kind = Kind::product;
  // The end of the row's part names: the product's name, the extra line's
  // place from 0, empty for the quick item and the note.
  std::string key{};
  std::string itemId{};  // products only
  std::string title{};
  std::string subtitle{};  // empty: none
  bool chosen = false;   // a product with a quantity: its controls show
  std::optional<margins::LineMarginWords> margin{};  // where margins show
  std::optional<RowButton> batch{};                  // chosen batch-tracked products
  std::optional<RowButton> serials{};                // chosen serial lines
  std::string quantity{};                            // the quantity button's text

  friend bool operator==(const ItemRow&, const ItemRow&) = default;
};

struct ItemRowsSource {
  const StepEditor& editor;
  const ItemStockList& products;
  std::string search{};
  BatchesOf batchesOf{};
  std::int64_t batchWarningDays = 0;
  std::string today{};  // the business date, "yyyy-MM-dd"
  // Where margins show: each chosen product's line margin (none where the
  // preview failed) and the stock units' costs. Null where they do not.
  const std::map<std::string, std::optional<domain::billing::LineMargin>>* margins = nullptr;
  const std::map<std::string, std::int64_t>* costs = nullptr;
};

std::vector<ItemRow> itemRows(const l10n::BillReturnOrTemplateTexts& texts, const ItemRowsSource& source);

// What the customer step lists: the parties found (or why they could not be
// read) and, where the page to add one exists, the button that adds one.
struct PartyRow {
  enum class Kind { party, error, add };
  Kind kind = Kind::party;
  std::string key{};  // the party's id; empty for the others
  std::string name{};  // the party's name, or the error's words
  std::string phone{};
  std::int64_t balancePaise = 0;
  bool balanceShows = false;  // the user's rights show party balances

  friend bool operator==(const PartyRow&, const PartyRow&) = default;
};

// `parties` null while they load; `failure` set when they could not be read.
std::vector<PartyRow> partyRows(const l10n::BillReturnOrTemplateTexts& texts,
                                const std::vector<data::repositories::PartyBalance>* parties,
                                const std::exception_ptr& failure, bool balancesShow, bool addOffered);

}  // namespace tamvio::features::stepeditor

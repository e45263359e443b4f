#pragma once
// The sheet import page's state and rules, Qt-free: the rows read, the
// column choice (each field on at most one column), the checked rows and
// their classes, the counts, the product switches an import needs, and the
// texts and files the page makes of them. The page only shows this and
// sends the person's choices back.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/hsn/hsn_index.h"
#include "domain/import/import_rules.h"

namespace tamvio::l10n {
class ImportTexts;
}

namespace tamvio::features::import {

using domain::import::ImportKind;
using domain::import::ImportRow;

// Each row is in exactly one class.
enum class RowClass { problems, continuation, fresh, existing };

RowClass classOf(const ImportRow& row);
// New, or existing while "update existing" is on.
bool isReady(const ImportRow& row, bool updateExisting);

struct ImportCounts {
  int ready = 0;  // the new rows, as the counts line names them
  int problems = 0;
  int existing = 0;
  int importable = 0;  // what the import takes: new, and existing when updating
};

struct ImportState {
  ImportKind kind = ImportKind::products;
  bool mayBuy = false;  // the right "purchases": the purchase price column is offered
  std::optional<domain::import::SheetRows> rows;  // the header row first
  std::string fileName;
  std::optional<std::string> error;
  domain::import::ColumnMap columns;
  domain::import::ImportContext context;
  std::vector<ImportRow> results;
  bool updateExisting = false;
  bool fillHsn = false;
  std::optional<int> progress;
  bool reading = false;    // a sheet is being read and checked
  bool stopAsked = false;  // the import stops after the batch under way
  struct Done {
    int added = 0;
    int updated = 0;
    bool stopped = false;  // stopped before the last batch: the rest were not imported
  };
  std::optional<Done> done;

  // The field keys of the column menu, in its order.
  std::vector<std::string_view> fields() const;
  // A sheet was read: its rows and the columns its header suggests (only the
  // page's fields); the error and the last result go.
  void read(domain::import::SheetRows sheet, std::string name, domain::import::ImportContext fetched);
  // The column gets the field (empty: "Leave out"); another column holding it loses it.
  void choose(int column, std::string_view field);
  bool hasName() const;
  // The rows checked again by the rules (none without a name column).
  void check();
  ImportCounts counts() const;
  // The rows the import takes: the ready ones, in sheet order.
  std::vector<ImportRow> readyRows() const;
  // Problems first, then all others, each in sheet order.
  std::vector<const ImportRow*> shownOrder() const;
  // Back to the start; the two switches stay.
  void forget();
};

// With "fill HSN" on, each good new product row without a code takes the
// list's best hit for its name when the shop uses that code or it is a
// usual one, with a note saying so.
void fillMissingHsn(ImportState& state, const domain::hsn::HsnIndex& index, const domain::hsn::ShopCodes& shop);

// The done view's sentence: what was recorded, and whether the rest was left.
std::string doneText(const l10n::ImportTexts& texts, const ImportState::Done& done);

// The product switches the new rows need that are off, in order
// (second_unit, granular_unit, batches, serials).
std::vector<std::string> switchesNeeded(const ImportState& state, const std::function<bool(std::string_view)>& isOn);
std::string switchLabel(const l10n::ImportTexts& texts, std::string_view key);
std::string fieldLabel(const l10n::ImportTexts& texts, std::string_view key);

// A column of the sheet with its menu: its place in the sheet, its header
// and the field chosen ("" for leave out). Blank headers get none.
struct ImportColumnMenu {
  int column = 0;
  std::string header{};
  std::string field{};

  friend bool operator==(const ImportColumnMenu&, const ImportColumnMenu&) = default;
};

// What the start and review views show of the state: each control's text
// and whether it shows. The menus' entries are the leave-out entry and the
// kind's fields, the same for every column.
struct ImportView {
  std::string chooseText;  // the file's name once one is read
  bool chooseEnabled = true;  // not while a sheet is read
  std::optional<std::string> error;
  bool review = false;
  std::vector<ImportColumnMenu> columns;
  bool needName = false;
  bool fillHsn = false;
  bool updateExisting = false;
  std::string counts;
  std::optional<std::string> switches;  // the switches the import turns on
  std::string goText;
  bool goEnabled = false;
  bool saveProblems = false;
};

// `needed`: switchesNeeded of the state.
ImportView importView(const l10n::ImportTexts& texts, const ImportState& state, const std::vector<std::string>& needed);

// The row's lines on the review list.
std::string rowTitle(const l10n::ImportTexts& texts, const ImportRow& row);
std::string rowDetail(const l10n::ImportTexts& texts, ImportKind kind, const ImportRow& row);

// The header with "Problem", then each row with problems as read, with its problem texts.
std::vector<std::vector<std::string>> problemRows(const l10n::ImportTexts& texts, const ImportState& state);
std::vector<std::vector<std::string>> sampleRows(ImportKind kind);
std::string sampleFileName(ImportKind kind);

}  // namespace tamvio::features::import

#pragma once
// The commands of items and stock: items, batches, stock adjustments,
// categories, variants, in-store barcodes, bulk edits and sheet imports.
// Item changes take only the item columns a screen may change (never the
// variant link, the id or clocks): any other key is an argument error. Cost
// columns need "purchases". Owned by the BillingRepository and reached
// through items().
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json_object.h"
#include "data/local/store/sync_op.h"
#include "data/repositories/item_inputs.h"
#include "domain/products/variants.h"

namespace tamvio::domain::import {
enum class ImportKind;
struct ImportContext;
struct ImportRow;
}  // namespace tamvio::domain::import
namespace tamvio::data::local {
struct Item;
}

namespace tamvio::data::repositories {

class RepositoryGate;

// A sheet import taken one batch at a time, so that the window answers
// between batches: ItemCommands::startImport makes it, and each
// importBatch records the next 200 ready rows in one transaction.
class ImportBatches {
public:
  ImportBatches(ImportBatches&&) noexcept;
  ImportBatches& operator=(ImportBatches&&) noexcept;
  ~ImportBatches();

  int taken() const;  // the ready rows, all batches together
  int done() const;   // the rows recorded so far
  bool finished() const { return done() >= taken(); }
  const ImportResult& result() const;

private:
  friend class ItemCommands;
  struct Run;
  explicit ImportBatches(std::unique_ptr<Run> run);
  std::unique_ptr<Run> run_;
};

class ItemCommands {
public:
  explicit ItemCommands(RepositoryGate& gate);
  ItemCommands(const ItemCommands&) = delete;
  ItemCommands& operator=(const ItemCommands&) = delete;

  // A new item with its opening stock; returns its id.
  std::string addItem(const NewItem& item);
  // Records the changed columns (and the new sale price, when it changed).
  void updateItem(const std::string& itemId, const core::JsonObject& changes);
  // Whether the item has moved other than by its opening stock.
  bool hasStockMovements(const std::string& itemId);
  // One stock movement of the item; its date is now.
  void adjustStock(const std::string& itemId, std::int64_t qtyDeltaMilli, const std::string& note,
                   const std::optional<std::string>& godownId, const std::optional<std::string>& batchId = std::nullopt,
                   const std::vector<std::string>& serials = {});
  // The batch of the item with that number (as every device names it); returns its id.
  std::string saveBatch(const std::optional<std::string>& expiryOn, const std::string& itemId,
                        const std::string& number);
  // To the recycle bin, with the item's live variants in the same
  // transaction: a variant left without its parent would still hold stock
  // while the lists and the product page hid it. Needs "items" and the grid's
  // "delete" on "items" in the current firm.
  void deleteItem(const std::string& itemId);
  // A null category clears it. Both need "items" and the grid's "edit" on "items".
  void moveToCategory(const std::vector<std::string>& itemIds, const std::optional<std::string>& category);
  void renameCategory(const std::string& oldName, const std::optional<std::string>& newName);
  // Splits a product into variants along one or two options; returns the
  // new variants' ids in request order. At most 100 new pairs per call.
  std::vector<std::string> makeVariants(const std::string& firstOption, const std::string& secondOption,
                                        const std::string& parentItemId,
                                        const std::vector<domain::products::VariantPair>& pairs);
  // In-store codes for the listed items that have none; returns how many got one.
  int makeBarcodes(const std::vector<std::string>& itemIds);
  // The code the item form proposes; records nothing.
  std::string nextInStoreBarcode();
  // Many items' changes in one transaction, in the order given.
  void bulkUpdateItems(const std::vector<std::pair<std::string, core::JsonObject>>& changes);
  // What the sheet rules need from the database.
  domain::import::ImportContext importContext(domain::import::ImportKind kind);
  // The good rows of a checked sheet, 200 rows per transaction; `progress`
  // gets the rows done after each one. Earlier chunks stay when a later one fails.
  ImportResult importRows(domain::import::ImportKind kind, const std::vector<domain::import::ImportRow>& rows,
                          const std::function<void(int)>& progress, bool updateExisting);
  // The same import, recorded by the caller batch by batch: the ready rows
  // are copied, and each batch checks the rights again.
  ImportBatches startImport(domain::import::ImportKind kind, const std::vector<domain::import::ImportRow>& rows,
                            bool updateExisting);
  // The next batch in one transaction; nothing once all are done.
  void importBatch(ImportBatches& batches);

private:
  void importRecords(ImportBatches::Run& run, const domain::import::ImportRow& row,
                     std::vector<local::SyncOp>& records);
  // NotAllowed ["purchases"] when the columns hold a cost column and the user may not set costs.
  void requireCostRight(const core::JsonObject& columns) const;
  // BarcodeTaken when another live item holds the barcode.
  void checkBarcode(const std::optional<std::string>& barcode, const std::string& itemId);
  // The item update and, for a new sale price, the price history record.
  void itemChangeRecords(const std::string& itemId, const core::JsonObject& changes, const std::string& effectiveAt,
                         std::vector<local::SyncOp>& records);
  core::JsonObject variantFields(const local::Item& parent) const;
  std::int64_t lastInStoreNumber();

  RepositoryGate& gate_;
};

}  // namespace tamvio::data::repositories

// The posting rules of stock events that are not bills: opening stock,
// transfers between godowns and container returns. They post no journal.
#include "core/deterministic_id.h"
#include "core/text.h"
#include "domain/posting/posting_rules.h"

namespace tamvio::domain::posting {

namespace {

// Builds two movements for each line: the first takes the quantity out of the source godown, the
// second puts it into the destination. The two deltas cancel out, so the firm's total of the item
// is unchanged. A line of 5000 milli gives -5000 and +5000; with `cancel` the signs flip to +5000
// and -5000 in the same two godowns.
std::vector<StockMovementDraft> transferMovements(const TransferDoc& doc, bool cancel, std::string_view date) {
  // The ids are derived from the kind's code and the line id, so the cancel kinds give a
  // cancellation its own id inputs. With the plain kinds it would ask for the same ids as the
  // transfer it reverses.
  const StockKind outKind = cancel ? StockKind::transferOutCancel : StockKind::transferOut;
  const StockKind inKind = cancel ? StockKind::transferInCancel : StockKind::transferIn;
  const std::int64_t sign = cancel ? -1 : 1;
  std::vector<StockMovementDraft> movements;
  movements.reserve(doc.lines.size() * 2);
  for (const TransferLineDoc& line : doc.lines) {
    auto movement = [&](StockKind kind, std::int64_t qtyDelta, const std::optional<std::string>& godownId) {
      return StockMovementDraft{
          .id = core::DeterministicId::stockMovement(code(kind), line.id),
          .itemId = line.itemId,
          .qtyDeltaMilli = qtyDelta,
          .kind = kind,
          .sourceId = core::lowerCase(line.id),
          .date = std::string(date),
          .batchId = line.batchId,
          .serialNumbers = line.serialNumbers,
          .godownId = godownId,
          .firmId = doc.firmId,
      };
    };
    // `sign` turns both deltas together, so a change to one of these calls needs the matching
    // change in the other, or a line would create or lose stock.
    movements.push_back(movement(outKind, -sign * line.qtyMilli, doc.fromGodownId));
    movements.push_back(movement(inKind, sign * line.qtyMilli, doc.toGodownId));
  }
  return movements;
}

}  // namespace

Posting PostingRules::openingStock(std::string_view itemId, std::int64_t qtyMilli, std::string_view date,
                                   const std::optional<std::string>& firmId,
                                   const std::optional<std::string>& godownId,
                                   const std::optional<std::string>& batchId,
                                   const std::optional<std::vector<std::string>>& serials) {
  // Nothing to open means no movement at all. A negative quantity is not stopped here and posts as
  // given.
  if (qtyMilli == 0) return Posting{};
  // The key keeps the unbatched opening and each opening batch apart; the
  // source id is the item id as given (a stored format: not lower-cased).
  const std::string key =
      batchId ? core::lowerCase(itemId) + ":" + core::lowerCase(*batchId) : std::string(itemId);
  // For item "IT7" with batch "B1" the id key is "it7:b1" while the source id stays "IT7"; without
  // a batch the key is "IT7" too, in its given case.
  return Posting{std::nullopt,
                 {StockMovementDraft{
                     .id = core::DeterministicId::stockMovement(code(StockKind::opening), key),
                     .itemId = std::string(itemId),
                     .qtyDeltaMilli = qtyMilli,
                     .kind = StockKind::opening,
                     .sourceId = std::string(itemId),
                     .date = std::string(date),
                     .batchId = batchId,
                     .serialNumbers = serials,
                     .godownId = godownId,
                     .firmId = firmId,
                 }}};
}

Posting PostingRules::stockTransfer(const TransferDoc& doc) {
  return Posting{std::nullopt, transferMovements(doc, false, doc.date)};
}

// The movements carry the cancel date, not the date of the transfer, so stock as of a day between
// the two still shows the goods moved.
Posting PostingRules::stockTransferCancelled(const TransferDoc& doc, std::string_view cancelDate) {
  return Posting{std::nullopt, transferMovements(doc, true, cancelDate)};
}

// The return id alone keys the movement, so one return id stands for one item; a second item under
// it would derive its id from the same inputs.
Posting PostingRules::containerReturn(std::string_view returnId, std::string_view itemId, std::int64_t qtyMilli,
                                      std::string_view date) {
  return Posting{std::nullopt,
                 {StockMovementDraft{
                     .id = core::DeterministicId::stockMovement(code(StockKind::containerIn), returnId),
                     .itemId = std::string(itemId),
                     .qtyDeltaMilli = qtyMilli,
                     .kind = StockKind::containerIn,
                     .sourceId = core::lowerCase(returnId),
                     .date = std::string(date),
                     .batchId = std::nullopt,
                     .serialNumbers = std::nullopt,
                     .godownId = std::nullopt,
                     .firmId = std::nullopt,
                 }}};
}

}  // namespace tamvio::domain::posting

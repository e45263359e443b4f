#pragma once
// Random but reproducible histories of a small business, as the operation
// records several devices would make: master records created (some ids on two
// devices), edited, deleted and restored with clashing stamps; sale bills
// finalized, edited, cancelled, binned and restored; payments against them.
// `deliveryOrder` shuffles one history the way a device may receive it: any
// order the server could relay (a row's create before its changes).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <utility>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/deterministic_id.h"
#include "data/local/store/sync_op.h"

namespace tamvio::data::local::testing {

struct History {
  // Creates of the items, which bills read (whether an item tracks stock):
  // every device applies these before any bill, as the server relays them first.
  std::vector<SyncOp> itemCreates;
  // Every other master record: applied in any order, with repeats.
  std::vector<SyncOp> masters;
  // Bills and payments in the one order the server relays them.
  std::vector<SyncOp> documents;

  std::vector<SyncOp> all() const {
    std::vector<SyncOp> ops = itemCreates;
    ops.insert(ops.end(), masters.begin(), masters.end());
    ops.insert(ops.end(), documents.begin(), documents.end());
    return ops;
  }
};

class HistoryGenerator {
public:
  explicit HistoryGenerator(std::uint64_t seed) : random_(seed) {}

  History generate(int bills = 6) {
    History history;
    for (int i = 0; i < 4; ++i) items_.push_back(id("item", i));
    for (int i = 0; i < 3; ++i) parties_.push_back(id("party", i));
    for (std::size_t i = 0; i < items_.size(); ++i) {
      tracked_.push_back(i % 2 == 0);
      history.itemCreates.push_back(make("item", items_[i], "create", itemCreate(i)));
    }
    masterRecords(history.masters);
    for (int b = 0; b < bills; ++b) bill(history.documents, b);
    return history;
  }

  // One device's view of the history: item creates first (shuffled, some
  // twice), then the other masters shuffled with repeats, interleaved with the
  // documents in relay order, with repeats and re-reads from the start.
  std::vector<SyncOp> deliveryOrder(const History& history) {
    std::vector<SyncOp> order = withRepeats(history.itemCreates);
    std::shuffle(order.begin(), order.end(), random_);
    std::vector<SyncOp> masters = causal(withRepeats(history.masters));
    std::vector<SyncOp> documents;
    for (std::size_t i = 0; i < history.documents.size(); ++i) {
      documents.push_back(history.documents[i]);
      if (chance(10)) documents.push_back(history.documents[pick(i + 1)]);
      if (chance(4)) {  // a re-read from cursor 0 delivers everything again
        documents.insert(documents.end(), history.documents.begin(), history.documents.begin() + i + 1);
      }
    }
    std::size_t m = 0, d = 0;
    while (m < masters.size() || d < documents.size()) {
      const bool takeMaster = d == documents.size() || (m < masters.size() && chance(50));
      order.push_back(takeMaster ? masters[m++] : documents[d++]);
    }
    return order;
  }

  // Goods in and goods out documents and stock transfers, made before the
  // computers go apart; call after generate().
  std::vector<SyncOp> goodsAndTransfers() {
    std::vector<SyncOp> ops;
    for (int g = 0; g < 3; ++g) {
      const std::string docId = id("goods", g);
      ops.push_back(make(g == 1 ? "goods_out" : "goods_in", docId, "create", goodsContent(docId, 1)));
    }
    for (int t = 0; t < 2; ++t) {
      const std::string transferId = id("transfer", t);
      Json lines = Json::array();
      for (int l = 0; l < 2; ++l) {
        lines.push_back({{"id", core::DeterministicId::uuid5(transferId + ":line:" + std::to_string(l))},
                         {"item_id", items_[pick(items_.size())]},
                         {"qty_milli", 1000 * std::int64_t(1 + pick(3))}});
      }
      ops.push_back(make("stock_transfer", transferId, "create",
                         {{"number", "TRF-A-000" + std::to_string(t + 1)}, {"transfer_date", "2026-04-03"},
                          {"from_godown_id", nullptr}, {"to_godown_id", "g1"}, {"lines", lines}}));
    }
    return ops;
  }

  // The whole document a goods record carries; lines keep their ids across
  // versions unless the version replaces them.
  Json goodsContent(const std::string& docId, int version) {
    Json lines = Json::array();
    std::int64_t total = 0;
    const int count = 1 + int(pick(2));
    for (int l = 0; l < count; ++l) {
      const std::int64_t qty = 1000 * std::int64_t(1 + pick(4));
      total += qty;
      // some line ids are used by other goods documents too: ids are unique within a document only
      const std::string lineName = chance(25) ? "shared:line:" + std::to_string(l)
                                              : docId + ":line:" + std::to_string(chance(60) ? l : 10 * version + l);
      lines.push_back({{"id", core::DeterministicId::uuid5(lineName)},
                       {"item_id", items_[pick(items_.size())]},
                       {"qty_milli", qty}});
    }
    return {{"lines", lines}, {"total_paise", total}, {"party_id", parties_[pick(parties_.size())]},
            {"invoice_date", "2026-04-0" + std::to_string(1 + pick(9))}, {"tcs_paise", chance(50) ? 100 : 0}};
  }

  std::size_t pick(std::size_t size) { return std::uniform_int_distribution<std::size_t>(0, size - 1)(random_); }
  bool chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(random_) < percent; }

private:
  static std::string id(const char* kind, int n) {
    return core::DeterministicId::uuid5(std::string("test:") + kind + ":" + std::to_string(n));
  }

  // A fresh stamp on a random device; never one handed out before.
  std::string stamp() {
    static constexpr const char* nodes[] = {"a", "b", "c"};
    for (;;) {
      const auto millis = std::uniform_int_distribution<long long>(1, 400)(random_);
      const int counter = std::uniform_int_distribution<int>(0, 2)(random_);
      char text[48];
      std::snprintf(text, sizeof text, "%016lld-%04d-%s", 1775000000000LL + millis, counter, nodes[pick(3)]);
      if (stamps_.insert(text).second) return text;
    }
  }

  SyncOp make(const std::string& entity, const std::string& entityId, const std::string& opType, Json payload) {
    const std::string hlc = stamp();
    return SyncOp{core::DeterministicId::uuid5("op:" + std::to_string(serial_++)), entity, entityId, opType,
                  std::move(payload), hlc, std::string("user-1")};
  }

  std::string word() {
    static constexpr const char* words[] = {"Ramesh", "Sita", "राम", "Store", "Kiran", "Asha & Co", "O'Neil"};
    return words[pick(std::size(words))];
  }

  Json itemCreate(std::size_t i) {
    Json p = {{"name", "Item " + std::to_string(i)}, {"unit", "pcs"}, {"sale_price_paise", 1000 * (int(i) + 1)},
              {"track_stock", bool(tracked_[i])}};
    if (tracked_[i]) {
      p["opening_stock_date"] = "2026-04-01";
      p["opening_stock_milli"] = 50000;
    }
    return p;
  }

  void masterRecords(std::vector<SyncOp>& ops) {
    // The first firm has a derived id: two devices may both create it.
    const std::string firm = core::DeterministicId::firstFirm("business-1");
    ops.push_back(make("firm", firm, "create", {{"name", "Main " + word()}, {"code", "A"}}));
    ops.push_back(make("firm", firm, "create", {{"name", "Main " + word()}}));
    for (int i = 0; i < 3; ++i) ops.push_back(make("firm", firm, "update", {{"name", word()}}));

    for (std::size_t i = 0; i < parties_.size(); ++i) {
      Json p = {{"name", word()}, {"type", "customer"}, {"phone", "+9198765432" + std::to_string(10 + i)}};
      if (i == 0) {
        p["opening_balance_paise"] = -50000;
        p["opening_balance_date"] = "2026-04-01";
      }
      ops.push_back(make("party", parties_[i], "create", p));
      for (int u = 0; u < 3; ++u) {
        Json change = Json::object();
        if (chance(60)) change["name"] = word();
        if (chance(50)) change["category"] = chance(30) ? Json(nullptr) : Json(word());
        if (chance(30)) change["credit_limit_paise"] = 100000;
        ops.push_back(make("party", parties_[i], "update", change));
      }
      for (int t = 0; t < 2; ++t) ops.push_back(make("party", parties_[i], chance(50) ? "delete" : "restore", {}));
    }
    for (std::size_t i = 0; i < items_.size(); ++i) {
      for (int u = 0; u < 3; ++u) {
        Json change = Json::object();
        if (chance(60)) change["name"] = word();
        if (chance(50)) change["sale_price_paise"] = 500 * (u + 1);
        if (chance(40)) change["custom_1"] = word();
        ops.push_back(make("item", items_[i], "update", change));
      }
      if (chance(50)) ops.push_back(make("item", items_[i], chance(50) ? "delete" : "restore", {}));
    }
    // A list price is addressed by a derived id on every device.
    const std::string list = id("list", 0);
    ops.push_back(make("price_list", list, "create", {{"name", "Wholesale"}}));
    for (int i = 0; i < 3; ++i) {
      const std::string item = items_[pick(items_.size())];
      ops.push_back(make("price_list_price", core::DeterministicId::listPrice(list, item), chance(50) ? "create" : "update",
                         {{"price_list_id", list}, {"item_id", item}, {"price_paise", 700 + 10 * i}}));
    }
    const std::string staff = id("staff", 0);
    ops.push_back(make("staff", staff, "create", {{"name", word()}, {"rate_paise", 1500000}, {"weekly_offs", {7, 1}}}));
    ops.push_back(make("staff", staff, "update", {{"rate_paise", 1600000}}));
    ops.push_back(make("staff", staff, chance(50) ? "delete" : "restore", {}));
  }

  Json lines(const std::string& billId, int version, std::int64_t& subtotal, std::int64_t& tax) {
    Json list = Json::array();
    const int count = 1 + int(pick(3));
    for (int l = 0; l < count; ++l) {
      const std::size_t item = pick(items_.size());
      const std::int64_t qty = 1000 * std::int64_t(1 + pick(4));
      const std::int64_t price = 1000 * std::int64_t(item + 1);
      const std::int64_t taxable = qty * price / 1000;
      const std::int64_t half = taxable * 9 / 100;
      subtotal += taxable;
      tax += 2 * half;
      // Lines keep their id across versions unless the edit replaces them.
      const std::string lineId = core::DeterministicId::uuid5(billId + ":line:" + std::to_string(chance(60) ? l : 10 * version + l));
      list.push_back({{"id", lineId}, {"item_id", items_[item]}, {"name", "Item"}, {"unit", "pcs"}, {"qty_milli", qty},
                      {"unit_price_paise", price}, {"discount_paise", 0}, {"price_includes_tax", false},
                      {"tax_rate_bp", 1800}, {"taxable_paise", taxable}, {"cgst_paise", half}, {"sgst_paise", half},
                      {"igst_paise", 0}, {"total_paise", taxable + 2 * half}});
    }
    return list;
  }

  Json billContent(const std::string& billId, int version) {
    std::int64_t subtotal = 0, tax = 0;
    Json p = {{"type", "sale"}, {"party_id", parties_[pick(parties_.size())]}, {"invoice_date", "2026-04-0" + std::to_string(1 + pick(9))}};
    p["lines"] = lines(billId, version, subtotal, tax);
    p["subtotal_paise"] = subtotal;
    p["cgst_paise"] = tax / 2;
    p["sgst_paise"] = tax / 2;
    p["igst_paise"] = 0;
    p["round_off_paise"] = 0;
    p["total_paise"] = subtotal + tax;
    return p;
  }

  void bill(std::vector<SyncOp>& ops, int b) {
    const std::string billId = id("bill", b);
    Json content = billContent(billId, 1);
    content["series_id"] = "series-a";
    content["number"] = b + 1;
    content["finalized_at"] = "2026-04-01T11:00:00+05:30";
    ops.push_back(make("invoice", billId, "finalize", content));
    std::string status = "final";
    int version = 1;
    std::int64_t total = content["total_paise"].get<std::int64_t>();
    for (int step = 0; step < 4 && status != "cancelled"; ++step) {
      const int roll = int(pick(100));
      // A stale base version now and then: the store must ignore it.
      const int base = chance(15) ? version - 1 : version;
      if (status == "final" && roll < 40) {
        Json edit = billContent(billId, version + 1);
        edit["base_version"] = base;
        edit["edited_at"] = "2026-04-10T10:00:00Z";
        edit["made_by_name"] = "Owner";
        ops.push_back(make("invoice", billId, "edit", edit));
        if (base == version) {
          ++version;
          total = edit["total_paise"].get<std::int64_t>();
        }
      } else if (status == "final" && roll < 60) {
        ops.push_back(make("invoice", billId, "delete", {{"base_version", base}, {"deleted_at", "2026-04-11T10:00:00Z"}}));
        if (base == version) {
          ++version;
          status = "deleted";
        }
      } else if (status == "deleted" && roll < 70) {
        ops.push_back(make("invoice", billId, "restore", {{"base_version", base}, {"restored_at", "2026-04-12T10:00:00Z"}}));
        if (base == version) {
          ++version;
          status = "final";
        }
      } else if (status == "final" && roll < 80) {
        ops.push_back(make("invoice", billId, "cancel", {{"cancelled_at", "2026-04-13T10:00:00Z"}, {"cancel_reason", "typo"}}));
        status = "cancelled";
      } else if (status == "final") {
        const std::string paymentId = id("payment", b * 10 + step);
        const std::int64_t amount = std::max<std::int64_t>(1, total / 2);
        ops.push_back(make("payment", paymentId, "create",
                           {{"direction", "in"}, {"mode", chance(50) ? "cash" : "upi"}, {"amount_paise", amount},
                            {"paid_on", "2026-04-05"}, {"party_id", content["party_id"]}, {"with_bill", true},
                            {"allocations", {{{"id", paymentId + ":a"}, {"invoice_id", billId}, {"amount_paise", amount}}}}}));
        if (chance(30)) ops.push_back(make("payment", paymentId, "cancel", {{"cancelled_at", "2026-04-06T10:00:00Z"}}));
      }
    }
  }

  // Shuffled, except that no change of a row comes before some create of it:
  // a device changes only rows it has, so the server always holds a create
  // before the changes of its row (an update of a row not there writes nothing).
  std::vector<SyncOp> causal(std::vector<SyncOp> ops) {
    std::shuffle(ops.begin(), ops.end(), random_);
    std::vector<SyncOp> order;
    std::set<std::string> created;
    std::map<std::string, std::vector<SyncOp>> waiting;
    for (SyncOp& op : ops) {
      const std::string row = op.entity + ":" + op.entityId;
      if (op.opType != "create" && !created.count(row)) {
        waiting[row].push_back(std::move(op));
        continue;
      }
      const bool first = created.insert(row).second;
      order.push_back(std::move(op));
      if (first) {
        for (SyncOp& held : waiting[row]) order.push_back(std::move(held));
        waiting.erase(row);
      }
    }
    for (auto& [row, held] : waiting) order.insert(order.end(), held.begin(), held.end());  // rows never created
    return order;
  }

  std::vector<SyncOp> withRepeats(const std::vector<SyncOp>& ops) {
    std::vector<SyncOp> copy = ops;
    for (const SyncOp& op : ops) {
      if (chance(20)) copy.push_back(op);
    }
    return copy;
  }

  std::mt19937_64 random_;
  std::set<std::string> stamps_;
  std::uint64_t serial_ = 0;
  std::vector<std::string> items_;
  std::vector<std::string> parties_;
  std::vector<bool> tracked_;
};

// A bill's content scaled by `factor`: every quantity and amount, so that it
// still adds up; the lines keep their ids.
inline Json scaledBill(Json content, std::int64_t factor, const std::string& date) {
  for (const char* key : {"subtotal_paise", "cgst_paise", "sgst_paise", "igst_paise", "total_paise"}) {
    content[key] = content[key].get<std::int64_t>() * factor;
  }
  for (Json& line : content["lines"]) {
    for (const char* key : {"qty_milli", "taxable_paise", "cgst_paise", "sgst_paise", "igst_paise", "total_paise"}) {
      line[key] = line[key].get<std::int64_t>() * factor;
    }
  }
  content["invoice_date"] = date;
  for (const char* key : {"series_id", "number", "finalized_at"}) content.erase(key);
  return content;
}

// A credit note against the bill: its first line returned whole, as the
// computer that makes the return records it.
inline Json returnOf(const Json& bill, const std::string& returnId, const std::string& billId, int number) {
  Json line = bill["lines"][0];
  line["source_line_id"] = line["id"];
  line["id"] = core::DeterministicId::uuid5(returnId + ":line");
  const std::int64_t taxable = line["taxable_paise"].get<std::int64_t>();
  const std::int64_t tax = line["cgst_paise"].get<std::int64_t>() + line["sgst_paise"].get<std::int64_t>();
  return {{"type", "credit_note"}, {"source_document_id", billId}, {"party_id", bill["party_id"]},
          {"invoice_date", "2026-04-15"}, {"series_id", "series-r"}, {"number", number},
          {"finalized_at", "2026-04-15T11:00:00+05:30"}, {"subtotal_paise", taxable},
          {"cgst_paise", tax / 2}, {"sgst_paise", tax - tax / 2}, {"igst_paise", 0}, {"round_off_paise", 0},
          {"total_paise", taxable + tax}, {"lines", Json::array({line})}};
}

// A goods document's content scaled by `factor`, quantities and total alike.
inline Json scaledGoods(Json content, std::int64_t factor) {
  content["total_paise"] = content["total_paise"].get<std::int64_t>() * factor;
  for (Json& line : content["lines"]) line["qty_milli"] = line["qty_milli"].get<std::int64_t>() * factor;
  return content;
}

// The documents the computers share before they go apart, and those they make meanwhile.
struct SharedDocuments {
  std::vector<SyncOp> finalizes;  // sale bills
  std::vector<std::string> payments;
  std::vector<std::string> returns;  // credit notes against the bills
  std::vector<SyncOp> goods;         // creates of goods in and goods out
  std::vector<std::string> transfers;
};

// What a computer holds of its documents, and how it records a change.
struct DocumentView {
  // The status and version of a row of "invoices", "payments" or
  // "stock_transfers", or of a "goods_in" or "goods_out" document; none when it lacks it.
  std::function<std::optional<std::pair<std::string, std::int64_t>>(const std::string& table, const std::string& id)>
      stateOf;
  std::function<void(const std::string& entity, const std::string& id, const std::string& opType, Json payload)> make;
};

// One change a computer makes, while apart from the others, to a bill (of
// `finalizes`) or a payment it holds, by the state it holds: an edit, a
// cancel, a move to the bin or back, a payment against the bill, or a
// payment's cancel, bin or restore. New payments join `payments`.
inline void changeSomething(const DocumentView& computer, SharedDocuments& shared, HistoryGenerator& random,
                            int serial) {
  const std::string day = "2026-04-1" + std::to_string(random.pick(10));
  if (!shared.goods.empty() && random.chance(20)) {
    const SyncOp& create = shared.goods[random.pick(shared.goods.size())];
    const auto state = computer.stateOf(create.entity, create.entityId);
    if (!state) return;
    const auto [status, version] = *state;
    Json content = create.payload;
    content["base_version"] = version;
    if (status == "deleted") {
      computer.make(create.entity, create.entityId, "restore", content);
    } else if (status == "final") {
      const int roll = static_cast<int>(random.pick(100));
      if (roll < 50) {
        computer.make(create.entity, create.entityId, "edit",
                      scaledGoods(content, 2 + static_cast<std::int64_t>(random.pick(3))));
      } else if (roll < 75) {
        computer.make(create.entity, create.entityId, "delete", content);
      } else {
        content.erase("base_version");
        content["cancelled_at"] = day + "T09:30:00Z";
        computer.make(create.entity, create.entityId, "cancel", content);
      }
    }
    return;
  }
  if (!shared.transfers.empty() && random.chance(10)) {
    const std::string& id = shared.transfers[random.pick(shared.transfers.size())];
    const auto state = computer.stateOf("stock_transfers", id);
    if (state && state->first == "final") {
      computer.make("stock_transfer", id, "cancel", {{"cancelled_at", day + "T09:45:00Z"}});
    }
    return;
  }
  if (!shared.returns.empty() && random.chance(15)) {
    // a return is cancelled, binned or restored, never edited
    const std::string& id = shared.returns[random.pick(shared.returns.size())];
    const auto state = computer.stateOf("invoices", id);
    if (!state) return;
    if (state->first == "deleted") {
      computer.make("invoice", id, "restore", {{"base_version", state->second}, {"restored_at", day + "T10:00:00Z"}});
    } else if (state->first == "final") {
      if (random.chance(50)) {
        computer.make("invoice", id, "cancel", {{"cancelled_at", day + "T11:00:00Z"}, {"cancel_reason", "typo"}});
      } else {
        computer.make("invoice", id, "delete", {{"base_version", state->second}, {"deleted_at", day + "T12:00:00Z"}});
      }
    }
    return;
  }
  std::vector<std::string>& payments = shared.payments;
  const std::vector<SyncOp>& finalizes = shared.finalizes;
  if (!payments.empty() && random.chance(25)) {
    const std::string id = payments[random.pick(payments.size())];
    const auto state = computer.stateOf("payments", id);
    if (!state) return;
    const Json base = {{"base_version", state->second}};
    if (state->first == "active") {
      if (random.chance(50)) {
        computer.make("payment", id, "cancel", {{"cancelled_at", day + "T09:00:00Z"}});
      } else {
        computer.make("payment", id, "delete", base);
      }
    } else if (state->first == "deleted") {
      computer.make("payment", id, "restore", base);
    }
    return;
  }
  const SyncOp& finalize = finalizes[random.pick(finalizes.size())];
  const auto state = computer.stateOf("invoices", finalize.entityId);
  if (!state) return;
  const auto [status, version] = *state;
  if (status == "deleted") {
    computer.make("invoice", finalize.entityId, "restore",
                                 {{"base_version", version}, {"restored_at", day + "T10:00:00Z"}});
    return;
  }
  if (status != "final") return;
  const int roll = static_cast<int>(random.pick(100));
  if (roll < 40) {
    Json edit = scaledBill(finalize.payload, 2 + static_cast<std::int64_t>(random.pick(3)), "2026-04-0" + std::to_string(1 + random.pick(9)));
    edit["base_version"] = version;
    edit["edited_at"] = day + "T08:00:00Z";
    edit["made_by_name"] = "Owner";
    computer.make("invoice", finalize.entityId, "edit", edit);
  } else if (roll < 55) {
    computer.make("invoice", finalize.entityId, "cancel",
                                 {{"cancelled_at", day + "T11:00:00Z"}, {"cancel_reason", "typo"}});
  } else if (roll < 75) {
    computer.make("invoice", finalize.entityId, "delete",
                                 {{"base_version", version}, {"deleted_at", day + "T12:00:00Z"}});
  } else if (roll < 88) {
    const std::string id = core::DeterministicId::uuid5("return:" + std::to_string(serial));
    computer.make("invoice", id, "finalize", returnOf(finalize.payload, id, finalize.entityId, serial));
    shared.returns.push_back(id);
  } else {
    const std::string id = core::DeterministicId::uuid5("payment:" + std::to_string(serial));
    const std::int64_t amount = 1000 + static_cast<std::int64_t>(random.pick(5000));
    computer.make("payment", id, "create",
                                 {{"direction", "in"}, {"mode", random.chance(50) ? "cash" : "upi"},
                                  {"amount_paise", amount}, {"paid_on", "2026-04-05"},
                                  {"party_id", finalize.payload["party_id"]}, {"with_bill", true},
                                  {"allocations", {{{"id", id + ":a"}, {"invoice_id", finalize.entityId},
                                                    {"amount_paise", amount}}}}});
    payments.push_back(id);
  }
}

}  // namespace tamvio::data::local::testing

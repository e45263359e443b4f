// SettingsCommands's tax groups, tax components and TDS/TCS rates.
#include <algorithm>
#include <array>
#include <set>
#include <stdexcept>

#include "core/text.h"
#include "data/local/tables/tax_rates_table.h"
#include "data/repositories/billing_repository_reads.h"
#include "data/repositories/item_changes.h"
#include "data/repositories/repository_errors.h"
#include "data/repositories/repository_gate.h"
#include "data/repositories/settings_commands.h"
#include "domain/tax/gst_states.h"
#include "domain/tax/tax_groups.h"

namespace tamvio::data::repositories {
namespace {

using Json = nlohmann::ordered_json;
using domain::tax::TaxGroups;
using domain::tax::TaxPart;

// Kinds addTaxComponent accepts; any other text is refused before a query runs.
constexpr auto componentKinds = std::to_array<std::string_view>({"igst", "cgst", "sgst", "utgst", "exempt"});

// The component ids of a group; none when its parts are not stored.
std::vector<std::string> partIdsOf(const local::TaxRate& group) {
  // A group without stored parts yields an empty list, so updateTaxComponent never counts it as
  // using a component. Text that is not valid JSON makes the parse below throw.
  if (!group.parts) return {};
  const Json parts = Json::parse(*group.parts);
  std::vector<std::string> ids;
  if (!parts.is_array()) return ids;
  for (const Json& id : parts) {
    // Entries that are not strings are skipped rather than failing the whole group.
    if (id.is_string()) ids.push_back(id.get<std::string>());
  }
  return ids;
}

// The built-in components of the group rates, each pair once at its first place.
std::vector<TaxPart> defaultParts(const std::set<std::int64_t>& ratesBp, bool unionTerritory) {
  // Rates come in as basis points and leave as thousandths of a percent, so the whole is rate * 10
  // and each half is rate * 5. A group at 1800 (18%) gives igst 18000, cgst 9000 and sgst or utgst
  // 9000. The exempt component is added even when there are no rates.
  std::vector<TaxPart> parts;
  const auto add = [&](TaxPart part) {
    if (std::find(parts.begin(), parts.end(), part) == parts.end()) parts.push_back(std::move(part));
  };
  for (const std::int64_t rate : ratesBp) {
    add({"igst", rate * 10});
    add({"cgst", rate * 5});
    add({unionTerritory ? "utgst" : "sgst", rate * 5});
  }
  add({"exempt", 0});
  return parts;
}

}  // namespace

// Checks a proposed set of components and returns the group's rate in basis points, which the
// callers store as rate_bp. It tests no permission itself: addTaxGroup and updateTaxGroup do that
// before calling. Throws when an id is unknown or TaxGroups reports a problem, so nothing is
// recorded for a refused group.
std::int64_t SettingsCommands::checkGroup(const std::vector<std::string>& componentIds) {
  sql::Connection& connection = gate_.database_.connection();
  // Repeated ids are folded first because the query returns one row per component; with the raw
  // list, an id given twice would look like a missing one in the count below.
  const std::set<std::string> distinct(componentIds.begin(), componentIds.end());
  std::vector<TaxPart> parts;
  {
    auto select = items::statement(connection,
                                   "SELECT kind, rate_milli_pct FROM tax_components "
                                   "WHERE id IN (SELECT value FROM json_each(?1))");
    // The ids travel as one JSON array in a single parameter, which json_each unpacks, so the
    // statement text stays the same for any number of ids.
    select->bind(1, Json(std::vector<std::string>(distinct.begin(), distinct.end())).dump());
    while (select->step()) parts.push_back({select->text(0), select->integer(1)});
  }
  if (parts.size() != distinct.size()) throw std::invalid_argument("A tax rate in this group does not exist.");
  const std::int64_t rate = TaxGroups::rateOf(parts);
  auto igst = items::statement(
      connection, "SELECT 1 FROM tax_components WHERE kind = 'igst' AND rate_milli_pct = ?1 AND is_active = 1 LIMIT 1");
  // The parts add up to the group rate, and the matching IGST component carries that whole rate in
  // thousandths of a percent: a group at 500 looks for 5000. Only an active one counts.
  igst->bind(1, rate * 10);
  const bool igstExists = igst->step();
  if (const auto problem = TaxGroups::problem(rate, parts, igstExists)) throw TaxGroupRefused(*problem);
  return rate;
}

std::string SettingsCommands::addTaxGroup(const std::string& label, const std::vector<std::string>& componentIds,
                                           const std::optional<std::string>& supplyKind) {
  gate_.require({"settings"});
  const std::int64_t rate = checkGroup(componentIds);
  const std::string id = gate_.newId();
  Json payload = Json::object();
  payload["label"] = core::trim(label);
  payload["rate_bp"] = rate;
  payload["parts"] = componentIds;
  // A supply kind is kept only for a group whose rate is zero; with a taxed group the argument is
  // dropped without an error.
  if (rate == 0 && supplyKind) payload["supply_kind"] = *supplyKind;
  gate_.store_.record(gate_.op("tax_rate", "create", id, std::move(payload)));
  return id;
}

void SettingsCommands::updateTaxGroup(const std::string& groupId, const TaxGroupChange& change) {
  gate_.require({"settings"});
  std::optional<std::int64_t> rate;
  // Runs before anything is recorded, and rate is set exactly when partIds is given, which the
  // dereference further down relies on.
  if (change.partIds) rate = checkGroup(*change.partIds);
  // An empty optional does not equal false, so this check runs only when the change switches the
  // group off, not when active is left out.
  if (change.active == false) {
    std::vector<std::string> names;
    auto select =
        items::statement(gate_.database_.connection(),
                         "SELECT name FROM items WHERE tax_rate_id = ?1 AND deleted_at IS NULL ORDER BY rowid");
    select->bind(1, groupId);
    while (select->step()) names.push_back(select->text(0));
    // Deleted items do not hold a group back; the names of the others go into the error, in row
    // order.
    if (!names.empty()) throw TaxGroupInUse(std::move(names));
  }
  Json payload = Json::object();
  if (change.label) payload["label"] = core::trim(*change.label);
  if (change.partIds) {
    // Parts and rate are written together so that the stored rate stays the one worked out from
    // the stored parts.
    payload["parts"] = *change.partIds;
    payload["rate_bp"] = *rate;
  }
  if (change.active) payload["is_active"] = *change.active;
  // A given supply kind wins over clearSupplyKind. Clearing writes an explicit null, since a
  // column left out of the payload is one left alone.
  if (change.supplyKind || change.clearSupplyKind) {
    payload["supply_kind"] = change.supplyKind ? Json(*change.supplyKind) : Json(nullptr);
  }
  gate_.store_.record(gate_.op("tax_rate", "update", groupId, std::move(payload)));
}

std::string SettingsCommands::addTaxComponent(const std::string& kind, const std::string& label,
                                               std::int64_t rateMilliPct) {
  gate_.require({"settings"});
  // Exempt is a kind with no tax of its own, so it is accepted only at rate 0.
  if (std::find(componentKinds.begin(), componentKinds.end(), kind) == componentKinds.end() ||
      (kind == "exempt" && rateMilliPct != 0)) {
    throw std::invalid_argument("Not a tax rate kind: " + kind);
  }
  {
    // Only active components count as duplicates, so a kind and rate that exist only switched off
    // can be added again. The error carries the label of the earliest match.
    auto existing = items::statement(gate_.database_.connection(),
                                     "SELECT label FROM tax_components WHERE kind = ?1 AND rate_milli_pct = ?2 "
                                     "AND is_active = 1 ORDER BY rowid LIMIT 1");
    existing->bind(1, kind);
    existing->bind(2, rateMilliPct);
    if (existing->step()) throw TaxRateExists(existing->text(0));
  }
  const std::string id = gate_.newId();
  Json payload = Json::object();
  payload["label"] = core::trim(label);
  payload["kind"] = kind;
  payload["rate_milli_pct"] = rateMilliPct;
  gate_.store_.record(gate_.op("tax_component", "create", id, std::move(payload)));
  return id;
}

void SettingsCommands::updateTaxComponent(const std::string& componentId, std::optional<bool> active,
                                           const std::optional<std::string>& label) {
  gate_.require({"settings"});
  if (active == false) {
    std::vector<std::string> labels;
    // Parts are stored as JSON text, so each active group is read and searched here. Groups
    // already switched off do not keep a component in use.
    for (const local::TaxRate& group :
         sql::selectRows<local::TaxRate>(gate_.database_.connection(), "WHERE is_active = 1 ORDER BY rowid")) {
      const auto ids = partIdsOf(group);
      if (std::find(ids.begin(), ids.end(), componentId) != ids.end()) labels.push_back(group.label);
    }
    if (!labels.empty()) throw TaxRateInUse(std::move(labels));
  }
  Json payload = Json::object();
  if (label) payload["label"] = core::trim(*label);
  if (active) payload["is_active"] = *active;
  gate_.store_.record(gate_.op("tax_component", "update", componentId, std::move(payload)));
}

bool SettingsCommands::ensureTaxParts() {
  // Returns false instead of throwing, so a caller without write access or the settings permission
  // simply gets no change.
  if (!gate_.canWrite_ || !gate_.can("settings")) return false;
  sql::Connection& connection = gate_.database_.connection();
  {
    auto any = items::statement(connection, "SELECT 1 FROM tax_components LIMIT 1");
    // Any component at all, even an inactive one, means the business is already set up and nothing
    // is added.
    if (any->step()) return false;
  }
  const auto business = BillingRepositoryReads::business(connection);
  const domain::tax::GstState* state =
      business && business->stateCode ? domain::tax::GstStates::of(*business->stateCode) : nullptr;
  // Without a business row, a state code or a known state this is false, and the state half
  // becomes SGST.
  const bool unionTerritory = state && state->unionTerritory;
  const auto groups = sql::selectRows<local::TaxRate>(connection, "ORDER BY rowid");
  std::set<std::int64_t> rates;
  // The set folds groups that share a rate, and inactive groups are included, so the parts given
  // to any group below exist.
  for (const local::TaxRate& group : groups) rates.insert(group.rateBp);

  std::vector<local::SyncOp> records;
  for (const TaxPart& part : defaultParts(rates, unionTerritory)) {
    Json payload = Json::object();
    payload["label"] = TaxGroups::label(part.kind, part.rateMilliPct);
    payload["kind"] = part.kind;
    payload["rate_milli_pct"] = part.rateMilliPct;
    // The id is derived from business, kind and rate, which lets the groups below name their
    // components without looking them up.
    records.push_back(gate_.op("tax_component", "create",
                               TaxGroups::defaultId(gate_.businessId_, part.kind, part.rateMilliPct),
                               std::move(payload)));
  }
  for (const local::TaxRate& group : groups) {
    // Groups that already store parts keep them.
    if (group.parts) continue;
    Json payload = Json::object();
    // Must use the same halves and state kind as defaultParts, or the ids would point at
    // components never made. A group at 500 gets the cgst and state components of 2500 each.
    payload["parts"] = Json::array({TaxGroups::defaultId(gate_.businessId_, "cgst", group.rateBp * 5),
                                    TaxGroups::defaultId(gate_.businessId_, unionTerritory ? "utgst" : "sgst",
                                                         group.rateBp * 5)});
    records.push_back(gate_.op("tax_rate", "update", group.id, std::move(payload)));
  }
  gate_.store_.recordAll(records);
  return true;
}

std::string SettingsCommands::saveTdsTcsRate(const std::optional<std::string>& id, bool active,
                                              const std::string& kind, std::int64_t rateMilliPct,
                                              const std::string& name) {
  gate_.require({"settings"});
  if (kind != "tds" && kind != "tcs") throw std::invalid_argument("A rate is TDS or TCS.");
  const std::string trimmed = core::trim(name);
  // The name is tested after trimming, so blanks alone are refused. The rate runs from 1 to 100000
  // thousandths of a percent, that is up to 100%.
  if (trimmed.empty() || rateMilliPct <= 0 || rateMilliPct > 100000) {
    throw std::invalid_argument("A rate needs a name and a % above 0.");
  }
  const std::string rateId = id ? *id : gate_.newId();
  Json payload = Json::object();
  // The kind is sent only when the rate is created; an update checks the argument but leaves the
  // stored kind as it is.
  if (!id) payload["kind"] = kind;
  payload["name"] = trimmed;
  payload["rate_milli_pct"] = rateMilliPct;
  payload["is_active"] = active;
  gate_.store_.record(gate_.op("tds_tcs_rate", id ? "update" : "create", rateId, std::move(payload)));
  return rateId;
}

}  // namespace tamvio::data::repositories

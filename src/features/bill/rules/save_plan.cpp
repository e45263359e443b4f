/*
 * Turns a draft and the facts gathered for it into the questions and refusals that stand before a
 * save. savePlan goes through kSaveChecks and hands each check to saveSteps, which picks one
 * helper; a helper that finds nothing to ask gives back an empty list. The helpers share no state
 * and take the draft and facts as const: they word what the check functions, the margins and the
 * serial warnings find. The lookups a check uses must be set before it runs, since calling an
 * empty std::function throws.
 */
#include "features/bill/rules/save_plan.h"

#include <map>

#include "core/money.h"
#include "core/quantity.h"
#include "core/text.h"
#include "domain/batches/batch_rules.h"
#include "domain/units/unit_conversion.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/rules/serial_warnings.h"
#include "l10n/areas/bill_rules.h"

namespace tamvio::features::billpage {

namespace {

// The warnings about stock the user may save over: a list, "keep editing" or
// "save anyway".
SaveQuestion stockQuestion(const l10n::BillRulesTexts& texts, const std::string& key, const std::string& prefix,
                           std::string title, std::vector<std::string> lines) {
  // The prefix "godown" names the parts "godown-line", "godown-keep-editing" and
  // "godown-save-anyway". The key comes separately because it does not follow the prefix. The
  // paragraph text stays empty, as the findings take its place.
  return {.key = key,
          .title = std::move(title),
          .tone = "negative",
          .lines = std::move(lines),
          .linesName = prefix + "-line",
          .no = texts.keepEditing(),
          .noName = prefix + "-keep-editing",
          .yes = texts.saveAnyway(),
          .yesName = prefix + "-save-anyway"};
}

std::vector<SaveStep> unpricedSteps(const l10n::BillRulesTexts& texts, const BillDraft& draft) {
  if (draft.kind == DocumentKind::deliveryChallan) return {};
  std::vector<std::string> names;
  for (const BillRow* row : draft.filled()) {
    // A typed row has no item to take a name from, so its trimmed text stands in. Two rows with
    // the same name are both listed.
    if (row->pricePaise == 0) names.push_back(row->item ? row->item->item.name : core::trim(row->typedName));
  }
  if (names.empty()) return {};
  return {SaveQuestion{.key = "unpriced",
                       .title = texts.unpricedTitle(),
                       .tone = "warning",
                       .text = texts.unpricedBody(core::join(names, ", ")),
                       .textName = "unpriced-body",
                       .no = texts.keepEditing(),
                       .noName = "unpriced-keep-editing",
                       .yes = texts.saveAnyway(),
                       .yesName = "unpriced-save-anyway"}};
}

std::vector<SaveStep> creditSteps(const l10n::BillRulesTexts& texts, const BillDraft& draft, const SaveFacts& facts) {
  // The saved total goes along so that creditExcess can tell which part of the balance is this
  // bill's own; a new draft passes 0.
  const std::int64_t held = draft.editing ? draft.editing->totalPaise : 0;
  const auto excess = creditExcess(draft, facts.parties, facts.totalPaise, facts.paidNowPaise, held);
  if (!excess) return {};
  return {SaveQuestion{.key = "credit-limit",
                       .title = texts.overCreditLimit(),
                       .tone = "warning",
                       .text = texts.overCreditLimitAsk(excess->name, core::Money(excess->owesPaise).format(),
                                                        core::Money(excess->excessPaise).format(),
                                                        core::Money(excess->limitPaise).format()),
                       .textName = "credit-limit-body",
                       .no = texts.keepEditing(),
                       .noName = "credit-keep-editing",
                       .yes = texts.saveAnyway(),
                       .yesName = "credit-save-anyway"}};
}

std::vector<SaveStep> belowCostSteps(const BillDraft& draft, const SaveFacts& facts) {
  // Tested before the lookup, so costs are not read at all while margins are hidden.
  if (!draft.showsMargin() || !facts.marginsShown) return {};
  // The margins are tied to the lines by position only. lineMargins must give one entry per line,
  // an empty one where the cost is unknown; leaving such a line out would shift the later entries
  // and the question would name the wrong products.
  const auto margin = domain::billing::BillMargin::of(facts.lineMargins(facts.lines));
  if (margin.belowCost.empty()) return {};
  BelowCostQuestion question;
  for (const std::size_t at : margin.belowCost) question.names.push_back(facts.lines.at(at).name);
  return {std::move(question)};
}

// What the edited bill's saved lines took out of the draft's place, by item:
// nothing when the edit moves the bill to another godown.
std::map<std::string, std::int64_t> heldInPlace(const BillDraft& draft, const SaveFacts& facts) {
  std::map<std::string, std::int64_t> held;
  // A new draft has taken nothing yet, and a bill that changes godown gives its stock back
  // elsewhere, so both return the empty map.
  if (!draft.editing || draft.editing->godownId != draft.godownId) return held;
  for (const auto& line : facts.savedLinesOf(draft.editing->id)) {
    if (!line.itemId) continue;
    // The try stands inside the loop so that one line that cannot be converted leaves the sums of
    // the others intact.
    try {
      // A new key starts at 0, so lines of the same item add up whatever unit each was sold in:
      // stock quantities of 2000 and 3000 give 5000.
      held[*line.itemId] += domain::units::UnitConversion::stockQty(line.qtyMilli, line.unitSizeMilli);
    } catch (const domain::units::UnitArgumentError&) {
      // a saved line too large to convert gives nothing back
    }
  }
  return held;
}

std::vector<SaveStep> placeSteps(const l10n::BillRulesTexts& texts, const BillDraft& draft, const SaveFacts& facts) {
  if (!checksPlace(draft, facts.multiFirm, facts.hasGodowns)) return {};
  // Without the held quantities, an edited bill would compete with its own saved lines: 5 pieces
  // sold from a stock of 5 leave 0 here, and saving the same 5 again would look short.
  const auto shortages = placeShortages(draft, heldInPlace(draft, facts), facts.placeStockOf);
  if (shortages.empty()) return {};
  // A name is looked up only when a godown is set; a draft without one is worded as the shop.
  const std::string place = draft.godownId ? facts.godownNameOf(*draft.godownId) : texts.godownShop();
  std::vector<std::string> found;
  for (const auto& low : shortages) {
    found.push_back(texts.lowInGodown(core::Quantity::format(low.hereMilli), place,
                                      core::Quantity::format(low.allMilli), low.name));
  }
  return {stockQuestion(texts, "godown-check", "godown", texts.lowInGodownTitle(), std::move(found))};
}

std::vector<SaveStep> reservedSteps(const l10n::BillRulesTexts& texts, const BillDraft& draft,
                                    const SaveFacts& facts) {
  // The document the draft was made from is passed as the exception, so that billing an order is
  // not warned about by the order's own reservation. Reservations of 2000 and 1500 by other
  // documents add up to 3500, and an item with none gives 0.
  const auto reserved = reservedShortages(draft, [&](const std::string& itemId) {
    std::int64_t milli = 0;
    for (const auto& reservation : facts.reservationsOf(itemId, draft.fromDocumentId)) milli += reservation.qtyMilli;
    return milli;
  });
  if (reserved.empty()) return {};
  std::vector<std::string> found;
  for (const auto& low : reserved) {
    found.push_back(texts.reservedWarnLine(low.name, core::Quantity::format(low.freeMilli),
                                           core::Quantity::format(low.reservedMilli)));
  }
  return {stockQuestion(texts, "reserved-check", "reserved", texts.reservedWarnTitle(), std::move(found))};
}

std::vector<SaveStep> batchSteps(const l10n::BillRulesTexts& texts, const BillDraft& draft, const SaveFacts& facts) {
  std::vector<SaveStep> steps;
  for (const BatchFinding& batch : batchFindings(draft, facts.batchesOf, facts.today)) {
    if (batch.missing) {
      steps.emplace_back(SaveRefusal{texts.chooseBatch() + ": " + batch.name});
      // Findings after the first missing batch are not looked at. Steps already added stay in
      // front of the refusal, which keeps it last as savePlan expects.
      break;
    }
    // Each expired batch gets its own question, yet they all share this key and these button
    // names; only the body tells one from another.
    steps.emplace_back(SaveQuestion{
        .key = "sell-expired-check",
        .title = texts.sellExpiredTitle(),
        .tone = "negative",
        .text = texts.sellExpiredBody(batch.name, batch.number, domain::batches::BatchRules::monthYear(batch.expiryOn)),
        .no = texts.filesCancel(),
        .noName = "sell-expired-cancel",
        .yes = texts.sellAnyway(),
        .yesName = "sell-expired"});
  }
  return steps;
}

std::vector<SaveStep> serialSteps(const l10n::BillRulesTexts& texts, const BillDraft& draft, const SaveFacts& facts) {
  std::vector<std::string> findings;
  for (const BillRow* row : draft.filled()) {
    // The item is read just below without a test, so serialRow must be false for a row that holds
    // none.
    if (!serialRow(draft, *row)) continue;
    const std::string& name = row->item->item.name;
    const SerialCheck check = serialCheck(*row);
    if (check.state == SerialCheck::State::notEntered) {
      // With no numbers there is nothing to compare with the stock, so the row adds this one
      // finding and skips the warnings.
      findings.push_back(name + ": " + texts.serialsAddLater());
      continue;
    }
    if (check.state == SerialCheck::State::countMismatch) {
      // Returning here drops the findings of earlier rows: a mismatch on the third row means the
      // first row's warnings are not shown until the count is put right.
      return {SaveRefusal{texts.serialsCountMismatch(name, check.pieces)}};
    }
    const SerialFlow flow = draft.supplierSide() ? SerialFlow::into : SerialFlow::out;
    for (std::string& warning : serialWarnings(texts, row->serials, facts.serialsInStockOf(row->item->item.id), flow)) {
      findings.push_back(std::move(warning));
    }
  }
  if (findings.empty()) return {};
  return {SaveQuestion{.key = "serials-check",
                       .title = texts.serialsCheckTitle(),
                       .tone = "negative",
                       .lines = std::move(findings),
                       .linesName = "serials-line",
                       .no = texts.filesCancel(),
                       .noName = "serials-check-cancel",
                       .yes = texts.saveAnyway(),
                       .yesName = "serials-save-anyway"}};
}

}  // namespace

std::vector<SaveStep> saveSteps(SaveCheck check, const l10n::BillRulesTexts& texts, const BillDraft& draft,
                                const SaveFacts& facts) {
  // There is no default case, so a compiler can warn about a check without a branch. A new check
  // also has to be added to kSaveChecks, or savePlan will not run it.
  switch (check) {
    case SaveCheck::unpriced: return unpricedSteps(texts, draft);
    case SaveCheck::creditLimit: return creditSteps(texts, draft, facts);
    case SaveCheck::belowCost: return belowCostSteps(draft, facts);
    case SaveCheck::place: return placeSteps(texts, draft, facts);
    case SaveCheck::reserved: return reservedSteps(texts, draft, facts);
    case SaveCheck::batches: return batchSteps(texts, draft, facts);
    case SaveCheck::serials: return serialSteps(texts, draft, facts);
  }
  // Reached only by a value outside the enumerators.
  return {};
}

std::vector<SaveStep> savePlan(const l10n::BillRulesTexts& texts, const BillDraft& draft, const SaveFacts& facts) {
  std::vector<SaveStep> plan;
  for (const SaveCheck check : kSaveChecks) {
    // All checks run here one after another with no answer in between. A caller that wants later
    // checks to see data changed during a question calls saveSteps for one check at a time.
    for (SaveStep& step : saveSteps(check, texts, draft, facts)) {
      const bool refused = std::holds_alternative<SaveRefusal>(step);
      plan.push_back(std::move(step));
      // The refusal is already in the plan at this point. The checks after it do not run, so their
      // lookups are not called.
      if (refused) return plan;
    }
  }
  return plan;
}

}  // namespace tamvio::features::billpage

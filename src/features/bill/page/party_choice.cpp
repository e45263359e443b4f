/*
 * Puts a party on a bill draft and fills in what follows from it. The draft is reset and its rows
 * refreshed at once; the party's name, withholding rate and addresses come after the reads are
 * awaited. The page, the draft or its party may change during a wait, so the code checks again
 * before it writes an answer. The reads are passed in as functions, and booksReads supplies the
 * ones backed by the provider graph.
 */
#include "features/bill/page/party_choice.h"

#include <algorithm>

#include <QtCore/QUrl>
#include <QCoro/QCoroFuture>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/text.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/queries.h"
#include "domain/tax/tax_switches.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/rules/customer_rules.h"
#include "features/bill/rules/open_bills.h"
#include "features/bill/rules/row_rules.h"
#include "features/bill/page/bill_page_host.h"

namespace tamvio::features::billpage {

namespace {

// Compares addresses only and never looks inside the draft, so it can be asked about one that has
// since been closed.
bool isOpen(BillPageHost& host, const BillDraft& draft) {
  const auto& open = host.bills().drafts();
  return std::any_of(open.begin(), open.end(), [&](const auto& each) { return each.get() == &draft; });
}

// An answer still counts while the page shows and the draft is open with the same party.
bool stillFor(BillPageHost& host, const BillDraft& draft, const std::string& partyId) {
  // The order matters: partyId is read only once the draft is known to be open.
  return host.shown() && isOpen(host, draft) && draft.partyId == partyId;
}

}  // namespace

std::string newPartyPath(const std::string& typedName) {
  const std::string name = core::trim(typedName);
  if (name.empty()) return "/party/new";
  // Encoded so the name stays one query value: " Ram & Co " gives name=Ram%20%26%20Co.
  return "/party/new?name=" + QUrl::toPercentEncoding(QString::fromStdString(name)).toStdString();
}

QCoro::Task<void> addNewParty(BillPageHost& host, BillDraft& draft) {
  auto pushed = host.context().router().pushForValue(newPartyPath(draft.nameText));
  const std::optional<std::string> partyId = co_await pushed;
  if (!partyId || !host.shown() || !isOpen(host, draft)) co_return;
  co_await setParty(host, draft, *partyId);
}

// The functions hold the graph by reference, so it must outlive them.
PartyReads booksReads(app::ProviderGraph& graph) {
  PartyReads reads;
  reads.party = [&graph](std::string partyId) -> QCoro::Task<std::optional<data::local::Party>> {
    std::optional<data::local::Party> row;
    graph.queries().parties().party(std::move(partyId)).subscribe(
        [&row](const std::optional<data::local::Party>& found) { row = found; });
    co_return row;
  };
  reads.activeRate = [&graph](std::string rateId) -> QCoro::Task<std::optional<data::local::TdsTcsRate>> {
    const auto& rates = graph.views().tdsTcsRates()->value().value();
    // Rates that are not there yet give the same answer as an unknown or inactive rate: none.
    if (rates) {
      for (const auto& rate : *rates) {
        if (rate.id == rateId && rate.isActive) co_return rate;
      }
    }
    co_return std::nullopt;
  };
  reads.tdsOn = [&graph] {
    const auto& business = graph.views().business()->value().value();
    // Empty at either level, no value yet or no business in it, counts as withholding off.
    if (!business || !*business) return false;
    return domain::tax::TaxSwitches::of((*business)->gstMode, (*business)->taxSettings).tds();
  };
  return reads;
}

QCoro::Task<void> setParty(BillPageHost& host, BillDraft& draft, std::optional<std::string> partyId) {
  co_await setParty(host, draft, std::move(partyId), booksReads(host.context().graph));
}

QCoro::Task<void> setParty(BillPageHost& host, BillDraft& draft, std::optional<std::string> partyId,
                           PartyReads reads) {
  resetForParty(draft, partyId);
  // Started before the rows are priced again; its answer is awaited after.
  std::optional<QCoro::Task<std::optional<data::local::Party>>> read;
  if (partyId) read.emplace(reads.party(*partyId));
  if (host.draft() == &draft) {
    const RowContext context = host.rowContext();
    for (BillRow* row : draft.filled()) RowRules::refresh(*row, context);
  }
  host.touch();
  // Clearing the party ends here, with the draft reset and nothing to read.
  if (!read) co_return;

  const std::optional<data::local::Party> party = co_await std::move(*read);
  if (!party || !stillFor(host, draft, *partyId)) co_return;
  draft.nameText = party->name;
  if (const auto rateId = presetRateId(draft, *party, reads.tdsOn())) {
    const auto rate = co_await reads.activeRate(*rateId);
    // Checked again after the second wait; a withholding choice made meanwhile wins over the
    // party's preset.
    if (rate && stillFor(host, draft, *partyId) && !draft.withholdChosen) {
      draft.withholdRateId = rate->id;
      draft.withholdMilliPct = rate->rateMilliPct;
    }
  }
  // If party B was picked while A's rate was being read, draft.partyId no longer matches and A's
  // addresses are dropped.
  if (!stillFor(host, draft, *partyId)) co_return;
  fillAddresses(draft, *party);
  host.touch();
}

}  // namespace tamvio::features::billpage

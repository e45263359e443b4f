/*
 * Builds the party page and two of its dialogs over sample data, one function for each picture.
 * Each function makes a new ShotBusiness, looks up or alters a party in its books, adds a
 * PartyScreen to the page's column and returns the page or what embedded gives back. The books are
 * changed before the screen is constructed, and a dialog is asked for after the screen is in the
 * column.
 */
#include "party_page_shots.h"

#include "app/providers/live_views.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/money_commands.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/queries.h"
#include "features/partypage/party_dialogs.h"
#include "features/partypage/party_screen.h"
#include "shot_business.h"

namespace tamvio::shots {
namespace {

// The search may bring back other parties too, so a row counts when its name matches exactly. With
// no match the id is empty, so the name must be spelled as in the sample shop.
std::string partyNamed(ShotBusiness& page, const std::string& name) {
  for (const auto& row : app::runOnce(page.graph().queries().parties().parties(name))) {
    if (row.party.name == name) return row.party.id;
  }
  return {};
}

// The sample shop's busiest customer, with a limit it has gone past.
std::string overLimit(ShotBusiness& page) {
  const std::string id = partyNamed(page, "Shree Ganesh Traders");
  // The limit is in paise, so 400000 is Rs. 4,000.
  page.graph().repository()->parties().updateParty(id, {{"credit_limit_paise", 400000}});
  return id;
}

}  // namespace

QWidget* partyOverLimitShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->column()->addWidget(new features::partypage::PartyScreen(page->context(), overLimit(*page), page));
  return page;
}

// A supplier with its bill and a payment made to it.
QWidget* partySupplierShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  std::string id;
  // Each row overwrites the id, so the last match is the one shown.
  for (const auto& row : app::runOnce(page->graph().queries().parties().parties("(supplier)"))) id = row.party.id;
  page->graph().repository()->parties().updateParty(id, {{"type", "supplier"}});
  page->column()->addWidget(new features::partypage::PartyScreen(page->context(), id, page));
  return page;
}

QWidget* partyPricesShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  const std::string id = partyNamed(*page, "Hotel Sai Palace");
  auto* screen = new features::partypage::PartyScreen(page->context(), id, page);
  page->column()->addWidget(screen);
  screen->showPrices();
  return embedded(page, "party-prices-dialog", 480);
}

QWidget* partyPeriodSheetShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* screen = new features::partypage::PartyScreen(page->context(), overLimit(*page), page);
  page->column()->addWidget(screen);
  screen->shareStatement();
  return embedded(page, "party-period-sheet", 420);
}

}  // namespace tamvio::shots

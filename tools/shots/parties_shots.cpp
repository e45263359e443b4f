/*
 * Shows the parties list, the party form in several states and the party chooser over the sample
 * shop. fullParty adds one customer and one supplier before a screen that needs them is made. The
 * screens are then driven as a user would, by finding fields and buttons by object name, typing
 * and clicking. The two dialogs, leaving a form and choosing a party, are opened by the feature's
 * own code and then shown with the page.
 */
#include "parties_shots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>

#include "app/errors/error_hooks.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/party_commands.h"
#include "features/common/party_choice.h"
#include "features/parties/parties_screen.h"
#include "features/parties/party_form_screen.h"
#include "shot_business.h"

namespace tamvio::shots {
namespace {

// A customer with everything filled in (who owes nothing), and a supplier the shop owes.
std::string fullParty(ShotBusiness& page) {
  data::repositories::PartyOptions options;
  options.address = "Shop 14, Laxmi Road, Pune";
  options.pincode = "411030";
  options.stateCode = "27";
  options.shippingAddress = "Godown 2, Hadapsar";
  // In paise: 2,500,000 is 25,000 rupees.
  options.creditLimitPaise = 2'500'000;
  options.gstin = "27AAACR5055K1Z7";
  auto& parties = page.graph().repository()->parties();
  data::repositories::PartyOptions supplier;
  supplier.type = "supplier";
  // The amount counts what the shop is to get, so a minus sign means the shop owes: here 12,500
  // rupees.
  supplier.openingYouGetPaise = -1'250'000;
  parties.addParty("Kothari Distributors", "98500 11223", supplier);
  // The customer's id is what callers get, for opening the form on it; the supplier's id is not
  // kept.
  return parties.addParty("Rathi Medical & General Stores", "98220 45678", options);
}

// A null side leaves the list on the segment it opens with, and an empty search leaves the field
// alone. A side is the end of a button's object name: "suppliers" clicks "segment-suppliers".
QWidget* listShot(ShotContext& shot, const char* side, const QString& search) {
  auto* page = new ShotBusiness(shot);
  fullParty(*page);
  auto* screen = new features::parties::PartiesScreen(page->context(), page);
  page->column()->addWidget(screen);
  if (side != nullptr) {
    if (auto* segment = screen->findChild<QAbstractButton*>(QString("segment-") + side)) segment->click();
  }
  if (!search.isEmpty()) screen->findChild<QLineEdit*>("parties-search")->setText(search);
  return page;
}

}  // namespace

QWidget* partiesListShot(ShotContext& shot) { return listShot(shot, nullptr, {}); }
QWidget* partiesSuppliersShot(ShotContext& shot) { return listShot(shot, "suppliers", {}); }
QWidget* partiesEmptyShot(ShotContext& shot) { return listShot(shot, nullptr, "zzzz"); }

QWidget* partyFormNewShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->column()->addWidget(
      new features::parties::PartyFormScreen(page->context(), std::nullopt, std::string("Nisha Verma"), page));
  return page;
}

// An edit whose GSTIN has a typing mistake, saved: the error under the field.
QWidget* partyFormEditErrorShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  // fullParty runs while the arguments are worked out, so the customer is stored before the form
  // opens on its id.
  auto* form = new features::parties::PartyFormScreen(page->context(), fullParty(*page), std::nullopt, page);
  page->column()->addWidget(form);
  // Differs from the stored GSTIN in its last character alone, 8 for 7. That is the check
  // character, so length and pattern still hold and the mistake shows up just by working out the
  // check.
  if (auto* gstin = form->findChild<QLineEdit*>("party-gstin")) gstin->setText("27AAACR5055K1Z8");
  // Five digits starting with 0, where an Indian PIN code has six and does not start with 0.
  if (auto* pincode = form->findChild<QLineEdit*>("party-pincode")) pincode->setText("01103");
  form->save();
  return page;
}

// A new customer with a name and phone typed, left by its back arrow: the form asks first.
QWidget* partyLeaveShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* form = new features::parties::PartyFormScreen(page->context(), std::nullopt, std::nullopt, page);
  page->column()->addWidget(form);
  // The page is shown before anything is typed, so the name and phone count as changes made to an
  // open form when back is clicked.
  showFirst(page, {800, 700});
  form->findChild<QLineEdit*>("party-name")->setText("Nisha Verma");
  if (auto* phone = form->findChild<QLineEdit*>("party-phone")) phone->setText("98220 45678");
  if (auto* back = form->findChild<QAbstractButton*>("back")) back->click();
  return askedOver(page, "party-leave-dialog");
}

QWidget* partyChooserShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  fullParty(*page);
  app::detached(
      [](QWidget* parent, app::PageContext& context) -> QCoro::Task<void> {
        // The page and context come in as parameters, not captures: parameters are kept in the
        // coroutine's frame, while captures would go with the temporary lambda at the first
        // suspension. The task starts at once, so the chooser can be looked for below while its
        // answer is still awaited.
        co_await features::pickParty(parent, context, true, {});
      }(page, page->context()),
      [](std::exception_ptr) {});
  QWidget* shown = embedded(page, "party-choice", 440);
  // A list takes no height for its width: the chooser at the size it opens with.
  if (auto* dialog = page->findChild<QDialog*>("party-choice"); dialog != nullptr && dialog->height() < 200) {
    // A chooser under 200 high is set to 440 by 520, and the page to 488 by 568, leaving 48 each
    // way for the space around it.
    dialog->resize(440, 520);
    page->resize(440 + 48, 520 + 48);
  }
  return shown;
}

}  // namespace tamvio::shots

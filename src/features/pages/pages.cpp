/*
 * Fills the router's page factory with the pages of each feature area and then, when the context
 * has a shell, fills the shell's slots: the dialogs, the search, the payment shortcut and the
 * widgets of the top bar and the phone header. The slots hold the context by reference and run
 * long after addPages has returned, so the context must outlive the shell. Slots that start a
 * coroutine detach it and send what escapes it to ui::reportUnhandled. Building the top bar or the
 * phone status also starts the background work.
 */
#include "features/pages/pages.h"

#include <QtCore/QPointer>

#include "app/errors/error_hooks.h"
#include "app/root/page_context.h"
#include "app/root/shell_slots.h"
#include "app/router/router_view.h"
#include "app/providers/background_work.h"
#include "app/providers/provider_graph.h"
#include "features/shell/search/search_dialog.h"
#include "features/shell/frame_rights.h"
#include "features/signin/business_chooser.h"
#include "features/shell/topbar/phone_firm_choice.h"
#include "features/shell/topbar/status_controls.h"
#include "features/shell/topbar/top_bar.h"
#include "features/signin/signin_pages.h"
#include "features/shell/shell_pages.h"
#include "features/shell/home/home_pages.h"
#include "features/bill/page/bill_page_pages.h"
#include "features/bill/view/billview_pages.h"
#include "features/documents/documents_pages.h"
#include "features/bill/repeat/repeat_pages.h"
#include "features/bill/returns/return_pages.h"
#include "features/bill/return_or_template/stepeditor_pages.h"
#include "features/items/items_pages.h"
#include "features/reportscreen/reports_pages.h"
#include "features/places/godowns/godowns_pages.h"
#include "features/partypage/party_pages.h"
#include "features/staff/staff_pages.h"
#include "features/parties/parties_pages.h"
#include "features/pricing/pricing_pages.h"
#include "features/payments/payments_pages.h"
#include "features/common/payments/record_payment.h"
#include "features/reminders/reminders_pages.h"
#include "features/money/money_pages.h"
#include "features/expenses/expenses_pages.h"
#include "features/common/expenses/add_expense.h"
#include "features/files/file_pages.h"
#include "features/import/import_pages.h"
#include "features/settings/setup/setup_pages.h"
#include "features/settings/admin_pages.h"
#include "features/settings/settings_pages.h"
#include "features/settings/safety_pages.h"
#include "l10n/app_localizations.h"
#include "ui/busy_run.h"

#include <QHBoxLayout>

namespace tamvio::features {

// One line per screen area; each area's own function knows its page names.
void addPages(app::PageFactory& pages, app::PageContext& context) {
  addSigninPages(pages, context);
  addShellPages(pages, context);
  // The home area gets the parties list as a function from parent to widget; each call builds a
  // new PartiesScreen.
  addHomePages(pages, context, [&context](QWidget* parent) { return makePartiesList(context, parent); });
  addItemsPages(pages, context);
  addBillPagePages(pages, context);
  addBillViewPages(pages, context, context.graph.billPdfMakers());
  addDocumentsPages(pages, context);
  addRepeatPages(pages, context);
  addReturnPages(pages, context);
  addStepEditorPages(pages, context);
  addReportsPages(pages, context);
  addGodownsPages(pages, context);
  addPartyPages(pages, context);
  addStaffPages(pages, context);
  addPartiesPages(pages, context);
  addPricingPages(pages, context);
  addPaymentsPages(pages, context);
  addRemindersPages(pages, context);
  addMoneyPages(pages, context);
  addExpensesPages(pages, context);
  addFilePages(pages, context);
  addImportPages(pages, context);
  addSetupPages(pages, context);
  addAdminPages(pages, context);
  addSettingsPages(pages, context);
  addSafetyPages(pages, context);
  // Without a shell the pages are still registered; the slots below need context.shell to be set.
  if (context.shell == nullptr) return;
  app::ShellSlots& shell = *context.shell;
  shell.showSwitchBusiness = [&context](QWidget* parent) {
    // The dialog tells its own refusals; anything else reaches the application's handler like any failed action.
    app::detached(signin::showSwitchBusiness(parent, context), ui::reportUnhandled);
  };
  shell.showAddExpense = [&context](QWidget* parent) {
    app::detached(showAddExpense(parent, context), ui::reportUnhandled);
  };
  shell.openSearch = [&context](QWidget* parent) { search::openSearch(context, parent); };
  // F3 and F4: the payment shows its own failures; a saved one opens its page.
  shell.recordPayment = [&context](QWidget* parent, bool incoming) {
    // The lambda captures nothing and takes what it needs as parameters: a coroutine keeps its
    // parameters in its frame, while captures would die with the temporary lambda at the first
    // suspension.
    app::detached(
        [](app::PageContext& page, QPointer<QWidget> from, bool in) -> QCoro::Task<void> {
          QCoro::Task<std::optional<std::string>> recording = payments::recordPayment(from, page, in);
          const auto id = co_await recording;
          // The widget may be gone by the time the payment is done, which the QPointer shows as
          // null, and there may be no id. Only with both is a page opened: id "41" goes to
          // "/payment/41".
          if (from && id) page.router().push("/payment/" + *id);
        }(context, parent, incoming),
        ui::reportUnhandled);
  };
  // The status controls start the business's background work once they are shown, as the sync does.
  const auto startWork = [&context] {
    // Runs whenever a top bar or a phone status is built, so start() is called again when either
    // is rebuilt; a context without background work is passed over.
    if (context.background != nullptr) context.background->start();
  };
  // startWork is captured by copy, as the local one ends with addPages; the copy still refers to
  // the same context.
  shell.topBar = [&context, startWork](QWidget* parent) -> QWidget* {
    auto* bar = new topbar::TopBar(context, parent);
    // Read from the shell when the bar is built, so the slot has to be filled by then.
    bar->setSwitchBusiness(context.shell->showSwitchBusiness);
    bar->setShowShortcuts(
        [&context](QWidget* from) { showShortcuts(from, context.texts(), frameRightsOf(context.graph, context.shell)); });
    startWork();
    return bar;
  };
  shell.phoneFirmChoice = [&context](QWidget* parent) -> QWidget* {
    return new topbar::PhoneFirmChoice(context, parent);
  };
  shell.phoneStatus = [&context, startWork](QWidget* parent) -> QWidget* {
    auto* controls = new QWidget(parent);
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new topbar::RefreshButton(context, controls));
    row->addWidget(new topbar::SyncBadge(context, controls));
    startWork();
    return controls;
  };
}

}  // namespace tamvio::features

// Every screen that exists so far. A new screen adds one entry here.
#include "screens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "adjust_shots.h"
#include "bill_page_shots.h"
#include "item_form_shots.h"
#include "app/errors/error_box.h"
#include "app/errors/error_report_screen.h"
#include "app/errors/guarded_part.h"
#include "app/startup/already_open_page.h"
#include "app/startup/bootstrap_gate.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/brand_mark.h"
#include "core/error_log.h"
#include "documents_shots.h"
#include "frame_shots.h"
#include "home_screen_shots.h"
#include "home_shots.h"
#include "l10n/areas/tools_shots.h"
#include "line_dialog_shots.h"
#include "hsn_shots.h"
#include "bulk_update_shots.h"
#include "items_list_shots.h"
#include "picker_shots.h"
#include "places_shots.h"
#include "product_shots.h"
#include "repeat_shots.h"
#include "reports_shots.h"
#include "file_pages_shots.h"
#include "admin_shots.h"
#include "settings_shots.h"
#include "setup_shots.h"
#include "bill_setup_shots.h"
#include "print_setup_shots.h"
#include "safety_shots.h"
#include "return_shots.h"
#include "step_editor_shots.h"
#include "signin_shots.h"
#include "party_page_shots.h"
#include "pricing_shots.h"
#include "staff_shots.h"
#include "sticker_shots.h"
#include "parties_shots.h"
#include "payments_shots.h"
#include "reminders_shots.h"
#include "money_shots.h"
#include "expenses_shots.h"
#include "topbar_shots.h"
#include "ui/balance_text.h"
#include "ui/busy_indicator.h"
#include "ui/card.h"
#include "ui/category_field.h"
#include "ui/empty_state.h"
#include "ui/error_view.h"
#include "ui/floating_action_button.h"
#include "ui/message_bar.h"
#include "ui/qt_text.h"
#include "ui/segmented_switch.h"
#include "ui/state_picker.h"

namespace tamvio::shots {

namespace {

// The texts this file shows itself.
const l10n::ToolsShotsTexts& shotTexts(const ShotContext& c) { return c.texts; }

app::BootstrapGate* gate(ShotContext& context, app::BootstrapGate::State state) {
  auto* made = new app::BootstrapGate(context.texts);
  auto* pages = new QLabel(ui::qtext(shotTexts(context).appName()));
  pages->setAlignment(Qt::AlignCenter);
  made->setChild(pages);
  made->setState(state, std::make_exception_ptr(std::runtime_error("no business row 3f2a9c1e-0000-4000-8000-000000000001")));
  return made;
}

// The widget kit in the royal look: card with balances, switch, buttons, field,
// state picker, category field, error view, empty state, message bar, FAB.
QWidget* widgetKit(ShotContext& c) {
  auto* page = new QWidget;
  page->setObjectName("page");
  (c.dark ? ui::theme::AppTheme::dark(ui::theme::AppLook::royal) : ui::theme::AppTheme::light(ui::theme::AppLook::royal)).applyTo(*page);
  auto* column = new QVBoxLayout(page);
  column->addWidget(new ui::theme::BrandLogo(46, c.dark), 0, Qt::AlignLeft);
  auto* card = new ui::Card;
  const domain::rights::UserGrid everything;
  for (const auto& [party, paise] : {std::pair{"Ramesh Traders", std::int64_t{1234550}}, {"Sita Stores", std::int64_t{-150}}}) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(party));
    row->addStretch(1);
    row->addWidget(new ui::BalanceText(c.texts, paise, false, everything));
    card->content()->addLayout(row);
  }
  column->addWidget(card);
  column->addWidget(new ui::SegmentedSwitch({{"today", "1"}, {"week", "7"}, {"month", "30"}}));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(new QPushButton(ui::qtext(shotTexts(c).save())));
  auto* outlined = new QPushButton(ui::qtext(shotTexts(c).filesCancel()));
  outlined->setProperty("kind", "outlined");
  buttons->addWidget(outlined);
  buttons->addWidget(new ui::BusyIndicator);
  buttons->addStretch(1);
  column->addLayout(buttons);
  column->addWidget(new ui::StatePicker(c.texts, std::string("27"), true, {}));
  column->addWidget(new ui::CategoryField(c.texts, {"Grocery"}, std::nullopt, 50));
  column->addWidget(new ui::ErrorView(shotTexts(c),
                                      std::make_exception_ptr(std::runtime_error("row 12 could not be read")),
                                      {new QPushButton(ui::qtext(shotTexts(c).retry()))}));
  column->addWidget(new ui::EmptyState(ui::qtext(shotTexts(c).somethingWrong()), "receipt_long"));
  column->addStretch(1);
  new ui::FloatingActionButton("+", ui::qtext(shotTexts(c).save()), page);
  auto* bar = new ui::MessageBarHost(page);
  bar->show(ui::qtext(shotTexts(c).shareReady("Sales March.csv")), ui::qtext(shotTexts(c).closeButton()),
            ui::MessageBarAction{ui::qtext(shotTexts(c).openDocument()), {}});
  return page;
}

}  // namespace

std::vector<Screen> screens() {
  return {
      {"already-open", {560, 360}, [](ShotContext& c) { return new app::AlreadyOpenPage(c.texts); }},
      {"error-box-in-a-page", {720, 480},
       [](ShotContext& c) {
         auto* page = new QWidget;
         auto* column = new QVBoxLayout(page);
         auto* title = new QLabel(ui::qtext(shotTexts(c).appName()));
         column->addWidget(title);
         column->addWidget(new app::GuardedPart(
             c.errorLog,
             []() -> QWidget* {
               throw std::runtime_error("the list of bills for 98765 43210 could not be read: total \u20b91,23,456.78");
             },
             &c.texts, [](const QByteArray&, const QString&) {}));
         column->addStretch(1);
         return page;
       }},
      {"error-box-small-slot", {300, 120},
       [](ShotContext& c) {
         return new app::FitBox(new app::ErrorBox(c.errorLog, std::nullopt,
                                                  {"std::runtime_error: the chart could not be drawn", ""}, &c.texts,
                                                  {nullptr, [] {}}));
       }},
      {"error-report", {720, 520},
       [](ShotContext& c) {
         c.errorLog.setCurrentPage([] { return std::optional<std::string>("/items"); });
         for (int i = 0; i < 3; ++i) c.errorLog.record("std::runtime_error: the stock of item 4471902 went below zero");
         c.errorLog.setCurrentPage(nullptr);
         c.errorLog.record("tamvio::core::FormatError: a bill date is not a date", "", "page");
         return new app::ErrorReportScreen(c.errorLog, c.texts, nullptr, nullptr);
       }},
      {"error-report-empty", {720, 360},
       [](ShotContext& c) { return new app::ErrorReportScreen(c.errorLog, c.texts, nullptr, nullptr); }},
      {"bootstrap-running", {800, 500},
       [](ShotContext& c) { return gate(c, app::BootstrapGate::State::runningFirstTime); }},
      {"bootstrap-failed", {800, 500}, [](ShotContext& c) { return gate(c, app::BootstrapGate::State::failed); }},
      {"bootstrap-completed", {800, 500},
       [](ShotContext& c) { return gate(c, app::BootstrapGate::State::completedOnce); }},
      {"widget-kit", {800, 1000}, widgetKit},
      {"home-dashboard-wide", {1248, 720}, homeDashboardShot},
      {"home-dashboard-narrow", {648, 1680}, homeDashboardShot},
      // The sign-in pages.
      {"login-number", {480, 640}, loginNumberShot},
      {"login-code", {480, 700}, loginCodeShot},
      {"pin-setup-mismatch", {480, 720}, pinMismatchShot},
      {"lock-list", {480, 640}, lockListShot},
      {"lock-wrong-pin", {480, 720}, lockWrongPinShot},
      {"start-first-business", {720, 760}, startFormShot},
      {"start-businesses", {720, 600}, startListShot},
      // Dialogs at the size they take themselves.
      {"switch-business", {}, switchBusinessShot},
      {"switch-business-form", {}, switchBusinessFormShot},
      // The frame around the signed-in pages: side menu wide, phone shell narrow.
      {"frame-wide", {1366, 768}, frameShot},
      {"frame-narrow", {420, 860}, phoneShellShot},
      {"phone-menu", {420, 860}, phoneMenuShot},
      // The home screen, wide and narrow, and the phone's dashboard tab.
      {"home-wide", {1248, 1400}, homeScreenShot},
      {"home-narrow", {420, 1100}, homeScreenShot},
      {"home-backup-not-made", {420, 1100}, homeBackupNotMadeShot},
      {"home-phone-dashboard", {420, 1600}, phoneDashboardShot},
      {"documents-wide", {1100, 720}, documentsShot},
      {"documents-narrow", {380, 720}, documentsShot},
      {"documents-due", {1100, 720}, documentsDueShot},
      {"documents-empty", {380, 600}, documentsEmptyShot},
      // The top bar, the global search and the refused changes over the sample shop.
      {"top-bar", {1200, 160}, topBarShot},
      {"top-bar-1280x720", {1280, 720}, topBarShot},
      {"top-bar-1366x768", {1366, 768}, topBarShot},
      {"top-bar-long-name-1280x720", {1280, 720}, topBarLongNameShot},
      {"top-bar-long-name-1366x768", {1366, 768}, topBarLongNameShot},
      {"search-dialog", {1000, 680}, searchDialogShot},
      {"search-dialog-1280x720", {1280, 720}, searchDialogShot},
      {"needs-attention", {640, 560}, needsAttentionShot},
      {"bill-page-sale-wide", {1280, 800}, billPageSaleShot},
      {"bill-page-sale-900", {900, 900}, billPageSaleShot},
      {"bill-page-sale-1280x720", {1280, 720}, billPageSaleShot},
      {"bill-page-sale-1366x768", {1366, 768}, billPageSaleShot},
      {"bill-page-dozens-1280x720", {1280, 720}, billPageDozensShot},
      {"bill-page-dozens-1366x768", {1366, 768}, billPageDozensShot},
      {"bill-page-purchase-wide", {1280, 800}, billPagePurchaseShot},
      {"bill-page-purchase-narrow", {760, 1000}, billPagePurchaseShot},
      {"bill-page-full-sale-wide", {1280, 900}, billPageFullSaleShot},
      {"bill-page-full-sale-900", {900, 1100}, billPageFullSaleShot},
      {"bill-page-full-purchase-wide", {1280, 900}, billPageFullPurchaseShot},
      {"bill-page-full-purchase-900", {900, 1100}, billPageFullPurchaseShot},
      {"bill-page-edit-wide", {1280, 900}, billPageEditShot},
      {"bill-page-edit-900", {900, 1100}, billPageEditShot},
      {"bill-page-unpriced", {}, billPageUnpricedShot},
      {"bill-view-wide", {1248, 1200}, billViewShot},
      {"bill-view-narrow", {420, 1500}, billViewShot},
      {"bill-view-1280x720", {1280, 720}, billViewShot},
      {"bill-view-1366x768", {1366, 768}, billViewShot},
      {"bill-view-cancelled", {720, 1000}, billViewCancelledShot},
      {"bill-view-binned", {720, 1000}, billViewBinnedShot},
      {"bill-view-no-printer", {}, billViewNoPrinterShot},
      // The return screen of a party's sale, a walk-in sale and a supplier bill.
      {"return-wide", {1248, 1000}, returnShot},
      {"return-narrow", {420, 1300}, returnShot},
      {"return-walk-in", {720, 1100}, returnWalkInShot},
      {"return-refund-account", {720, 1100}, returnRefundAccountShot},
      {"return-supplier-narrow", {420, 1300}, returnToSupplierShot},
      // The step editor's line dialogs, at the size they take themselves.
      {"line-dialog", {}, lineDialogShot},
      {"custom-line-dialog", {}, customLineDialogShot},
      // The step editor: returns without a bill and repeat-bill templates, wide and narrow.
      {"step-return-wide", {1100, 900}, stepReturnShot},
      {"step-return-narrow", {380, 900}, stepReturnShot},
      {"step-return-party", {720, 900}, stepReturnPartyShot},
      {"step-repeat-customers", {720, 800}, stepRepeatCustomersShot},
      {"step-repeat-wide", {1100, 900}, stepRepeatShot},
      {"step-repeat-narrow", {380, 900}, stepRepeatShot},
      {"step-leave", {}, stepLeaveShot},
      // The repeat bills, wide and narrow, and their schedule dialog at the size it takes itself.
      {"repeat-bills-wide", {1248, 720}, repeatBillsShot},
      {"repeat-bills-narrow", {420, 900}, repeatBillsShot},
      {"repeat-bills-owed-wide", {1248, 820}, repeatBillsOwedShot},
      {"repeat-bills-owed-narrow", {420, 1100}, repeatBillsOwedShot},
      {"repeat-schedule", {}, scheduleDialogShot},
      // The pickers of serial numbers, batches and units, at the size they take themselves.
      {"serial-picker", {}, serialPickerShot},
      {"batch-picker", {}, batchPickerShot},
      {"unit-picker", {}, unitPickerShot},
      {"units-screen", {900, 1400}, unitsScreenShot},
      // The items list wide, narrow, ticking for deleting and with nothing found; the categories.
      {"items-list-wide", {1280, 800}, itemsListShot},
      {"items-list-narrow", {420, 860}, itemsListShot},
      {"items-list-640", {640, 800}, itemsDeletingShot},
      {"items-list-deleting-narrow", {420, 860}, itemsDeletingShot},
      {"items-list-empty", {420, 600}, itemsEmptyShot},
      {"categories-wide", {1280, 800}, categoriesShot},
      {"categories-narrow", {420, 860}, categoriesShot},
      // The bulk update table wide and narrow, filtered, with edited cells and with a refused one.
      {"bulk-update-wide", {1100, 760}, bulkUpdateShot},
      {"bulk-update-narrow", {420, 860}, bulkUpdateShot},
      {"bulk-update-filtered-wide", {1100, 760}, bulkUpdateFilteredShot},
      {"bulk-update-edited-wide", {1100, 760}, bulkUpdateEditedShot},
      {"bulk-update-edited-narrow", {420, 860}, bulkUpdateEditedShot},
      {"bulk-update-error-wide", {1100, 760}, bulkUpdateErrorShot},
      // The HSN / SAC search at its fixed size.
      {"hsn-search", {}, hsnSearchShot},
      {"adjust-stock", {}, adjustStockShot},
      // The product page, wide and narrow, its stock over firms, places and batches, and the variants dialog.
      {"product-wide", {1280, 1500}, productScreenShot},
      {"product-narrow", {420, 2200}, productScreenShot},
      {"product-stock-640", {640, 1300}, productStockShot},
      {"make-variants", {}, makeVariantsShot},
      // The item form: a new product with every section, and an edit, wide and narrow.
      {"item-form-new-wide", {1280, 2600}, itemFormNewShot},
      {"item-form-new-medium", {640, 1400}, itemFormNewShot},
      {"item-form-new-medium-end", {640, 1400}, itemFormNewEndShot},
      {"item-form-new-narrow", {420, 1400}, itemFormNewShot},
      {"item-form-new-narrow-end", {420, 1400}, itemFormNewEndShot},
      {"item-form-edit-wide", {1280, 1800}, itemFormEditShot},
      {"item-form-edit-narrow", {420, 1400}, itemFormEditShot},
      {"item-leave", {}, itemLeaveShot},
      // The reports list with the sales report embedded and while searching; reports on their own page.
      {"reports-menu-wide", {1100, 1200}, reportsMenuShot},
      {"reports-menu-640", {640, 1400}, reportsMenuShot},
      {"reports-search-wide", {1100, 900}, reportsSearchShot},
      {"reports-search-640", {640, 1000}, reportsSearchShot},
      {"report-stock-wide", {1100, 1200}, reportStockShot},
      {"report-stock-640", {640, 1400}, reportStockShot},
      {"report-sales-640", {640, 1400}, reportSalesShot},
      {"report-staff-wide", {1100, 900}, reportStaffShot},
      {"report-workbook-options", {}, workbookOptionsShot},
      // Firms, godowns and stock transfers, wide and narrow, and their dialogs at the size they take.
      {"firms-wide", {1100, 900}, firmsShot},
      {"firms-narrow", {420, 1000}, firmsShot},
      {"firm-dialog", {}, firmDialogShot},
      {"godowns-wide", {1100, 900}, godownsShot},
      {"godowns-narrow", {420, 1100}, godownsShot},
      {"godowns-empty", {640, 700}, godownsEmptyShot},
      {"godown-form", {}, godownFormShot},
      {"transfers-wide", {1100, 700}, transfersShot},
      {"transfers-narrow", {420, 800}, transfersShot},
      {"transfer-view", {}, transferViewShot},
      {"transfer-form-wide", {1100, 900}, transferFormShot},
      {"transfer-form-narrow", {420, 1000}, transferFormShot},
      {"transfer-form-empty", {640, 600}, transferFormEmptyShot},
      // The customers-and-suppliers list wide and narrow, the party form, and the chooser at its own size.
      {"parties-list-wide", {1100, 720}, partiesListShot},
      {"parties-list-narrow", {420, 900}, partiesListShot},
      {"parties-suppliers-narrow", {420, 720}, partiesSuppliersShot},
      {"parties-list-empty", {420, 600}, partiesEmptyShot},
      {"party-form-new-wide", {1100, 1300}, partyFormNewShot},
      {"party-form-new-narrow", {420, 1500}, partyFormNewShot},
      {"party-form-edit-error", {640, 1400}, partyFormEditErrorShot},
      {"party-chooser", {}, partyChooserShot},
      {"party-leave", {}, partyLeaveShot},
      // The party page wide and narrow (a customer over its limit, a supplier), and its dialogs.
      {"party-over-limit-wide", {1100, 1100}, partyOverLimitShot},
      {"party-over-limit-narrow", {420, 1300}, partyOverLimitShot},
      {"party-supplier-wide", {1100, 700}, partySupplierShot},
      {"party-supplier-narrow", {420, 900}, partySupplierShot},
      {"party-prices", {}, partyPricesShot},
      {"party-period-sheet", {}, partyPeriodSheetShot},
      // The payment reminders wide and narrow, and with nobody owing.
      {"reminders-wide", {1100, 800}, remindersShot},
      {"reminders-narrow", {420, 900}, remindersShot},
      {"reminders-empty", {640, 600}, remindersEmptyShot},
      // Party prices by customer and by product, the import preview, and the price lists.
      {"party-prices-customer-wide", {1100, 820}, partyPricesByCustomerShot},
      {"party-prices-customer-narrow", {420, 900}, partyPricesByCustomerShot},
      {"party-prices-product-wide", {1100, 720}, partyPricesByProductShot},
      {"party-prices-product-narrow", {420, 900}, partyPricesByProductShot},
      {"party-prices-import", {}, partyPricesImportShot},
      {"price-lists-wide", {1100, 720}, priceListsShot},
      {"price-lists-narrow", {420, 900}, priceListsShot},
      {"price-lists-empty", {640, 600}, priceListsEmptyShot},
      {"price-list-wide", {1100, 820}, priceListShot},
      {"price-list-narrow", {420, 900}, priceListShot},
      // The staff pages wide and narrow, and their dialogs at the size they take themselves.
      {"staff-list-wide", {1100, 720}, staffListShot},
      {"staff-list-narrow", {420, 900}, staffListShot},
      {"staff-list-weekly-off", {640, 720}, staffOffDayShot},
      {"staff-form-new-wide", {1100, 1100}, staffFormNewShot},
      {"staff-form-new-narrow", {420, 1300}, staffFormNewShot},
      {"staff-form-edit-640", {640, 1300}, staffFormEditShot},
      {"staff-month-wide", {1100, 1300}, staffMonthShot},
      {"staff-month-narrow", {420, 1500}, staffMonthShot},
      {"staff-salary-dialog", {}, salaryDialogShot},
      {"staff-advance-dialog", {}, advanceDialogShot},
      {"staff-mark-day", {}, markDaySheetShot},
      {"staff-delete", {}, deleteStaffShot},
      // Price stickers at the dialog's own size, the barcode labels wide and narrow.
      {"sticker-dialog", {}, stickerDialogShot},
      {"sticker-dialog-own-size", {}, stickerOwnSizeShot},
      {"barcode-screen-wide", {1100, 760}, barcodeScreenShot},
      {"barcode-screen-narrow", {420, 1100}, barcodeScreenShot},
      // Money in and out: the payment dialog and its chooser at their own size, the pages wide and narrow.
      {"payment-dialog-bills", {}, paymentDialogBillsShot},
      {"payment-dialog-no-bills", {}, paymentDialogNoBillsShot},
      {"payment-dialog-discount", {}, paymentDialogDiscountShot},
      {"payment-party-choice", {}, paymentPartyChoiceShot},
      {"payment-page-wide", {1100, 900}, paymentPageShot},
      {"payment-page-narrow", {420, 1100}, paymentPageShot},
      {"money-in-wide", {1100, 800}, moneyInShot},
      {"money-in-narrow", {420, 900}, moneyInShot},
      {"money-out-wide", {1100, 800}, moneyOutShot},
      {"money-out-empty", {1100, 700}, moneyEmptyShot},
      {"money-out-empty-narrow", {420, 800}, moneyEmptyShot},
      // The money accounts wide and narrow, with only the plain cash and bank, their dialogs and a passbook.
      {"money-accounts-wide", {1100, 800}, moneyAccountsShot},
      {"money-accounts-narrow", {420, 1000}, moneyAccountsShot},
      {"money-accounts-plain", {1100, 600}, moneyAccountsOneShot},
      {"money-add-account", {}, addAccountDialogShot},
      {"money-move", {}, moveMoneyDialogShot},
      {"money-correct", {}, correctBalanceDialogShot},
      {"money-remove-account", {}, removeAccountDialogShot},
      {"passbook-wide", {1100, 800}, passbookShot},
      {"passbook-narrow", {420, 900}, passbookShot},
      {"passbook-empty", {1100, 600}, passbookEmptyShot},
      // The shop's spending by month and the services falling due, wide and narrow; the sheet at its own size.
      {"expenses-wide", {1100, 1200}, expensesShot},
      {"expenses-narrow", {420, 1400}, expensesShot},
      {"expenses-empty", {640, 600}, expensesEmptyShot},
      {"add-expense-sheet", {}, addExpenseShot},
      {"service-due-wide", {1100, 800}, serviceDueShot},
      {"service-due-narrow", {420, 1000}, serviceDueShot},
      {"service-due-empty", {640, 600}, serviceDueEmptyShot},
      // The pages of files in and out: the GSTR-2B check, the period export, the sheet import, the activity log.
      {"gstr2b-start-wide", {900, 600}, gstr2bStartShot},
      {"gstr2b-result-wide", {900, 1000}, gstr2bResultShot},
      {"gstr2b-result-narrow", {420, 1100}, gstr2bResultShot},
      {"export-wide", {900, 600}, exportShot},
      {"export-narrow", {420, 700}, exportShot},
      {"import-start-wide", {900, 600}, importStartShot},
      {"import-review-wide", {1100, 1300}, importReviewShot},
      {"import-review-640", {640, 1500}, importReviewShot},
      {"import-review-narrow", {420, 1700}, importReviewShot},
      {"import-done", {900, 500}, importDoneShot},
      {"import-stopped", {640, 500}, importStoppedShot},
      {"activity-wide", {1100, 1000}, activityShot},
      {"activity-narrow", {420, 1300}, activityShot},
      {"activity-offline", {900, 600}, activityOfflineShot},
      // The business's people and devices, with their dialogs.
      {"users-wide", {1100, 900}, usersShot},
      {"users-640", {640, 1000}, usersShot},
      {"users-narrow", {480, 1100}, usersShot},
      {"users-failed", {900, 600}, usersFailedShot},
      {"user-add-dialog", {}, userAddDialogShot},
      {"user-edit-dialog-narrow", {}, userEditDialogShot},
      {"roles-dialog", {}, rolesDialogShot},
      {"your-name-dialog", {}, yourNameDialogShot},
      {"devices-wide", {1100, 800}, devicesShot},
      {"devices-640", {640, 1000}, devicesShot},
      {"devices-narrow", {480, 1000}, devicesShot},
      {"remove-device-dialog", {}, removeDeviceShot},
      // The bill setup: the taxes page at three widths around its 1100 line, its dialogs, the extra details editor.
      {"taxes-wide", {1280, 1100}, taxesShot},
      {"taxes-1099", {1099, 2600}, taxesShot},
      {"taxes-narrow", {640, 2900}, taxesShot},
      {"gstin-dialog", {}, gstinDialogShot},
      {"tax-rate-dialog", {}, taxRateDialogShot},
      {"rename-rate-dialog", {}, renameRateDialogShot},
      {"tax-group-dialog", {}, taxGroupDialogShot},
      {"tds-rate-dialog", {}, tdsRateDialogShot},
      {"more-details-editor", {640, 520}, moreDetailsShot},
      {"transactions-wide", {1000, 1500}, transactionsShot},
      {"transactions-narrow", {420, 2300}, transactionsShot},
      {"transactions-shared-narrow", {420, 700}, transactionsSharedShot},
      {"loyalty", {800, 700}, loyaltyShot},
      // The settings page and its own pages and dialogs.
      {"settings-wide", {1100, 2300}, settingsShot},
      {"settings-640", {640, 2500}, settingsShot},
      {"settings-narrow", {480, 2700}, settingsShot},
      {"settings-search", {640, 700}, settingsSearchShot},
      {"settings-search-nothing", {480, 600}, settingsNothingShot},
      {"theme-wide", {1100, 800}, themeShot},
      {"theme-640", {640, 1000}, themeShot},
      {"theme-narrow", {480, 1000}, themeShot},
      {"profile-dialog", {1000, 900}, profileDialogShot},
      {"scale-dialog", {1000, 800}, scaleDialogShot},
      {"payment-terms-dialog", {1000, 700}, paymentTermsDialogShot},
      // The item settings (page and the item form's drawer), charges, document names, this computer's printing.
      {"product-settings", {800, 2000}, productSettingsShot},
      {"product-settings-narrow", {420, 2600}, productSettingsShot},
      {"item-settings-drawer", {1100, 900}, itemSettingsDrawerShot},
      {"item-settings-leave", {}, itemSettingsLeaveShot},
      {"charges-dialog", {}, chargesDialogShot},
      {"document-names-dialog", {}, documentNamesShot},
      {"printer-tile", {480, 140}, printerTileShot},
      {"printer-dialog", {}, printerDialogShot},
      // The print setup page wide and narrow with its preview, the roll printer, the product table dialog.
      {"print-setup-wide", {1280, 900}, printSetupShot},
      {"print-setup-narrow", {640, 1100}, printSetupShot},
      {"print-setup-thermal", {1280, 900}, printSetupThermalShot},
      {"print-setup-columns", {1100, 800}, printSetupColumnsShot},
      // Keeping the books safe: backup and restore, the bin, closing the year, the GST filed months.
      {"backup-wide", {900, 800}, backupShot},
      {"backup-narrow", {420, 1000}, backupShot},
      {"backup-password-dialog", {}, backupPasswordShot},
      {"recycle-bin-wide", {900, 800}, recycleBinShot},
      {"recycle-bin-narrow", {420, 900}, recycleBinShot},
      {"recycle-bin-empty", {640, 600}, recycleBinEmptyShot},
      {"close-year-wide", {900, 700}, closeYearShot},
      {"close-year-narrow", {420, 800}, closeYearShot},
      {"close-year-confirm", {}, closeYearConfirmShot},
      {"gst-filed-wide", {900, 700}, gstFiledShot},
      {"gst-filed-narrow", {420, 800}, gstFiledShot},
      {"gst-filed-empty", {640, 600}, gstFiledEmptyShot},
      {"gst-mark-dialog", {}, gstMarkShot},
  };
}

}  // namespace tamvio::shots

#include "setup_shots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>

#include <memory>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "data/repositories/billing_repository.h"
#include "data/local/sql/connection.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/queries.h"
#include "data/repositories/settings_commands.h"
#include "features/common/pickers/tds_tcs_rate_dialog.h"
#include "features/settings/setup/loyalty_screen.h"
#include "features/common/more_details_editor.h"
#include "features/settings/setup/tax_dialogs.h"
#include "features/settings/setup/taxes_screen.h"
#include "features/settings/setup/transactions_screen.h"
#include "data/repositories/settings_reads.h"
#include "l10n/areas/tools_shots.h"
#include "picker_shots.h"
#include "shot_business.h"

namespace tamvio::shots {
namespace {

// TDS and TCS on, with a rate each and one switched off.
void withTdsTcs(ShotBusiness& page) {
  auto repository = page.graph().repository();
  repository->settings().saveTaxSettings({{"tds", true}, {"tcs", true}});
  repository->settings().saveTdsTcsRate(std::nullopt, true, "tds", 10000, "Professional fees (194J)");
  repository->settings().saveTdsTcsRate(std::nullopt, false, "tds", 2000, "Contractors (194C)");
  repository->settings().saveTdsTcsRate(std::nullopt, true, "tcs", 100, "Purchase of goods (206C(1H))");
}

// Waits out a dialog's task; the shot is taken while it is open.
template <typename T>
QCoro::Task<> opened(QCoro::Task<T> task) {
  co_await std::move(task);
}

// The dialog the task opened over the page, drawn inside it.
template <typename T>
QWidget* dialogOf(ShotBusiness* page, QCoro::Task<T> task, const char* name) {
  app::detached(opened(std::move(task)), [](std::exception_ptr) {});
  QApplication::processEvents();
  auto* dialog = page->findChild<QDialog*>(name);
  if (dialog != nullptr) placeDialog(*page, dialog);
  return page;
}

std::string idOf(ShotBusiness& page, const char* sql) {
  data::sql::Statement statement(page.graph().database()->connection(), sql);
  return statement.step() ? statement.text(0) : std::string();
}

}  // namespace

QWidget* taxesShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  withTdsTcs(*page);
  page->column()->addWidget(new features::setup::TaxesScreen(page->context()));
  return page;
}

// Regular GST chosen for a shop without a GSTIN: one typed with a mistake.
QWidget* gstinDialogShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  dialogOf(page, features::setup::askGstin(page, shot.texts, "27PQRSX9876K1ZA", "27"), "gstin-dialog");
  if (auto* save = page->findChild<QWidget*>("gstin-save")) static_cast<QAbstractButton*>(save)->click();
  // The refusal under the field makes the dialog taller: drawn again at its new height.
  if (auto* dialog = page->findChild<QDialog*>("gstin-dialog")) placeDialog(*page, dialog);
  return page;
}

QWidget* taxRateDialogShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  dialogOf(page, features::setup::askTaxComponent(page, shot.texts), "tax-rate-dialog");
  if (auto* percent = page->findChild<QLineEdit*>("tax-rate-percent")) percent->setText("2.5");
  return page;
}

QWidget* renameRateDialogShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  return dialogOf(page, features::setup::askComponentLabel(page, shot.texts, "CGST@9%"), "rename-rate-dialog");
}

// The 18 % group open for a change, with SGST 9 % unticked: its problem shows.
QWidget* taxGroupDialogShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  const auto components = app::runOnce(page->graph().queries().settings().taxComponents());
  const auto groups = app::runOnce(page->graph().queries().settings().taxRates());
  std::optional<data::local::TaxRate> group;
  for (const auto& g : groups) {
    if (g.label == "GST 18%") group = g;
  }
  dialogOf(page, features::setup::askTaxGroup(page, shot.texts, components, group), "tax-group-dialog");
  const std::string sgst = idOf(*page, "SELECT id FROM tax_components WHERE label = 'SGST@9%'");
  if (auto* tick = page->findChild<QCheckBox*>(QString::fromStdString("tax-group-part-" + sgst))) tick->click();
  return page;
}

QWidget* tdsRateDialogShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  dialogOf(page, features::pickers::showTdsTcsRateDialog(page, page->context(), "tds"), "tds-rate-dialog");
  if (auto* percent = page->findChild<QLineEdit*>("tds-rate-percent")) percent->setText("0");
  return page;
}

// Three details, one of them a PAN typed a letter short, checked.
QWidget* moreDetailsShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto rows = std::make_shared<features::setup::MoreDetailsRows>(
      R"([{"name":"PAN No.","value":"PQRSX9876"},{"name":"FSSAI No.","value":"12345678901234"},)"
      R"({"name":"Drug Licence No.","value":"MH-20B-4411","print":false}])");
  auto* editor = new features::setup::MoreDetailsEditor(
      shot.texts, *rows, QString::fromStdString(l10n::ToolsShotsTexts::of(shot.texts).moreDetailsHint()));
  // The rows live as long as the editor.
  QObject::connect(editor, &QObject::destroyed, [rows] {});
  editor->validate();
  page->column()->setContentsMargins(24, 24, 24, 24);
  page->column()->addWidget(editor);
  page->column()->addStretch(1);
  return page;
}

// Quotations from 401; the sale series has started, so its first number is fixed.
QWidget* transactionsShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->graph().repository()->documents().saveTransactionPrefixes({{"quotation", "QT"}}, {{"quotation", 401}});
  page->column()->addWidget(new features::setup::TransactionsScreen(page->context()));
  return page;
}

// The owner chose shared numbers: one series for every computer, given by the server.
QWidget* transactionsSharedShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->graph().repository()->settings().saveSharedNumbering(true);
  page->column()->addWidget(new features::setup::TransactionsScreen(page->context()));
  return page;
}

// Points on, earning one per 200 rupees.
QWidget* loyaltyShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  domain::loyalty::LoyaltySettings settings;
  settings.on = true;
  settings.since = "2026-04-01";
  settings.spendPerPointPaise = 20000;
  settings.minPoints = 10;
  page->graph().repository()->settings().saveLoyalty(settings);
  page->column()->addWidget(new features::setup::LoyaltyScreen(page->context()));
  return page;
}

}  // namespace tamvio::shots

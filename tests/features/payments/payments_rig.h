#pragma once
// Payments in the whole application over the sample shop on a database
// file: a customer and a supplier of the test's own with credit bills,
// driven by object names as a person would; with what the books say after.
#include <gtest/gtest.h>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtTest/QTest>

#include <string>
#include <vector>

#include "../page_rig.h"
#include "app/providers/live_views.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/money_commands.h"
#include "data/repositories/money_reads.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/queries.h"

namespace tamvio::features::testing {

class PaymentPages : public PageRig {
protected:
  void SetUp() override {
    PageRig::SetUp();
    // The party list stays live, as the frame's screens keep it: the chooser
    // reads it as it stands.
    parties = graph->views().parties("");
  }

  data::repositories::BillingRepository& books() { return *graph->repository(); }

  std::string customer(const std::string& name = "Meena Traders") {
    return books().parties().addParty(name, std::nullopt, {.type = "customer"});
  }
  std::string supplier(const std::string& name = "Gupta Wholesale") {
    return books().parties().addParty(name, std::nullopt, {.type = "supplier"});
  }
  // A bill on credit of one typed line worth `paise`, dated `date`.
  std::string creditBill(const std::string& partyId, std::int64_t paise, const std::string& date,
                         const std::string& kind = "sale") {
    data::repositories::BillLine line;
    line.name = "Rice";
    line.unit = "kg";
    line.qtyMilli = 1000;
    line.unitPricePaise = paise;
    data::repositories::BillRequest request;
    request.type = kind;
    request.partyId = partyId;
    request.date = date;
    request.roundOff = false;
    if (kind == "purchase") request.supplierBillNumber = "SB-" + date;
    return books().documents().createBill({line}, request);
  }
  std::int64_t dueOf(const std::string& billId) {
    return graph->queries().documents().billNow(billId)->summary.duePaise();
  }
  std::string numberOf(const std::string& billId) {
    return graph->queries().documents().billNow(billId)->summary.billNumber;
  }
  std::int64_t balanceOf(const std::string& partyId) {
    for (const auto& row : app::runOnce(graph->queries().parties().parties())) {
      if (row.party.id == partyId) return row.balancePaise;
    }
    return -1;
  }
  // The payments of the direction, newest first; those of one party when given.
  std::vector<data::repositories::PaymentSummary> payments(const std::string& direction,
                                                           const std::optional<std::string>& partyId = {}) {
    std::vector<data::repositories::PaymentSummary> found;
    for (auto& row : app::runOnce(graph->queries().money().payments(direction))) {
      if (!partyId || row.payment.partyId == partyId) found.push_back(std::move(row));
    }
    return found;
  }
  // The sample shop's payments of the direction go to the recycle bin.
  void binPayments(const std::string& direction) {
    for (const auto& row : payments(direction)) books().money().deletePayment(row.payment.id);
  }
  std::optional<data::repositories::PaymentDetail> paymentDetail(const std::string& id) {
    return app::runOnce(graph->queries().money().payment(id));
  }

  QDialog* paymentDialog() { return dialog("payment-dialog"); }
  // A label's text in the payment dialog, "(not shown)" when hidden.
  std::string dialogText(const char* name) {
    auto* label = inDialog<QLabel>(paymentDialog(), name);
    return label ? label->text().toStdString() : "(not shown)";
  }
  void typeAmount(const QString& text) {
    auto* field = inDialog<QLineEdit>(paymentDialog(), "payment-amount");
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    letItSettle();
  }
  void pressInDialog(const char* name) {
    auto* button = inDialog<QAbstractButton>(paymentDialog(), name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    letItSettle();
  }
  // The dialog's bills as shown: "ticked" or "-" and the line, one per row.
  std::vector<std::string> billRows() {
    std::vector<std::string> rows;
    auto* list = inDialog<QListView>(paymentDialog(), "payment-bills");
    if (list == nullptr) return rows;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
      const QModelIndex at = list->model()->index(row, 0);
      const bool ticked = at.data(Qt::CheckStateRole).toInt() == Qt::Checked;
      rows.push_back(std::string(ticked ? "ticked " : "- ") + at.data().toString().toStdString());
    }
    return rows;
  }
  // A click on the tick of the bill's row, as a person would.
  void tickRow(int row) {
    auto* list = inDialog<QListView>(paymentDialog(), "payment-bills");
    ASSERT_NE(list, nullptr);
    const QModelIndex at = list->model()->index(row, 0);
    list->setCurrentIndex(at);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Space);
    letItSettle();
  }

  app::ViewPtr<std::vector<data::repositories::PartyBalance>> parties;
};

}  // namespace tamvio::features::testing

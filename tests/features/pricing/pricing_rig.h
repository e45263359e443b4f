#pragma once
// The pricing pages in the whole application over a database file: a candy
// with a barcode and a customer, the window active as a window system makes
// it, and the price a new bill for the customer gives the candy.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <string>

#include "../root_rig.h"
#include "data/local/sql/connection.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/party_commands.h"

namespace tamvio::features::testing {

class PricingRig : public RootRig {
protected:
  PricingRig() : RootRig(Books::onFile) {}

  void show(int width, const char* path) {
    RootRig::show(width, path);
    QApplication::setActiveWindow(root.get());  // as a window system does for a window it shows
    letItSettle();
  }
  void show(int width, const std::string& path) { show(width, path.c_str()); }

  void SetUp() override {
    RootRig::SetUp();
    auto& books = *graph->repository();
    data::repositories::NewItem candy;
    candy.name = "Kesar candy";
    candy.salePricePaise = 2500;
    candy.barcode = candyBarcode;
    candyId = books.items().addItem(candy);
    hotelId = books.parties().addParty("Hotel Sagar", std::nullopt);
  }

  std::string text(const std::string& sql) const {
    data::sql::Statement select(graph->database()->connection(), sql);
    return select.step() && !select.isNull(0) ? select.text(0) : "(none)";
  }

  // A new bill for the hotel, the candy scanned into its first row: the price that row starts at.
  std::string hotelsCandyPrice() {
    show(1280, "/bill/new?party=" + hotelId);
    auto* product = find<QLineEdit>("bp-product-0");
    if (product == nullptr) return "(no bill row)";
    product->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(product, candyBarcode);
    QTest::keyClick(product, Qt::Key_Return);
    letItSettle();
    auto* price = find<QLineEdit>("bp-price-0");
    return price != nullptr ? price->text().toStdString() : "(no price)";
  }

  static constexpr const char* candyBarcode = "8901000000011";
  std::string candyId;
  std::string hotelId;
};

}  // namespace tamvio::features::testing

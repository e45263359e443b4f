#pragma once
// The expenses and service pages in the whole application over the sample
// shop on a database file (2026-04-15; this month's rent, electricity,
// phone, transport and tea), driven by object names and clicks.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtTest/QTest>

#include <string>

#include "../root_rig.h"
#include "../screen_driver.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/money_commands.h"
#include "ui/look_list.h"

namespace tamvio::features::testing {

class ExpensesRig : public RootRig, public ScreenDriver {
protected:
  ExpensesRig() : RootRig(Books::onFile) {}
  using ScreenDriver::find;
  QWidget* searchArea() const override { return root.get(); }
  std::string pageName() const override { return shownPage(); }

  data::repositories::BillingRepository& books() { return *graph->repository(); }
  std::int64_t balance(const std::string& kind, const std::optional<std::string>& accountId) {
    return books().money().moneyBalance(kind, accountId);
  }
  std::string where() const { return root->router().location().path; }
  void open(const std::string& path, int width = 1100) {
    show(width, path.c_str());
    QApplication::setActiveWindow(root.get());
    letItSettle();
  }
  std::string textOf(const char* name) const {
    if (auto* label = find<QLabel>(name)) return label->text().toStdString();
    if (auto* button = find<QAbstractButton>(name)) return button->text().toStdString();
    return "(not shown)";
  }
  // The dialog of that name now open (window-modal dialogs are windows of their own).
  QDialog* dialog(const char* name) const {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == name && top->isVisible()) return qobject_cast<QDialog*>(top);
    }
    return nullptr;
  }
  // A click on the part of a drawn list's row that the key names, where it is drawn.
  void tap(const char* listName, const std::string& key) {
    auto* list = find<ui::LookList>(listName);
    ASSERT_NE(list, nullptr) << listName;
    const auto place = list->placeOf(QString::fromStdString(key));
    ASSERT_TRUE(place.has_value()) << key;
    ASSERT_TRUE(list->viewport()->rect().contains(place->center())) << key;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place->center());
    letItSettle();
  }
  // What the part of a drawn list's row shows, "(not shown)" when no row shows it.
  std::string partText(const char* listName, const std::string& key) {
    auto* list = find<ui::LookList>(listName);
    if (list == nullptr) return "(no list)";
    const auto text = list->textOf(QString::fromStdString(key));
    return text ? text->toStdString() : "(not shown)";
  }
};

}  // namespace tamvio::features::testing

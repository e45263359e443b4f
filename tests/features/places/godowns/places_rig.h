#pragma once
// The sample shop on a database file with its root shown, for the firm,
// godown and transfer pages: set-ups of firms and godowns through the
// repository, the dialogs the pages open, and what the outbox recorded.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "app/providers/live_views.h"
#include "core/deterministic_id.h"
#include "data/local/sql/connection.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/place_commands.h"
#include "../../root_rig.h"

namespace tamvio::features::testing {

class PlacesRig : public RootRig {
protected:
  PlacesRig() : RootRig(Books::onFile) {}

  data::repositories::BillingRepository& books() { return *graph->repository(); }
  std::string firstFirm() const { return core::DeterministicId::firstFirm(shopId); }

  // Two firms (the first from the profile, "Asha Medicals"), godowns on, and
  // "Back room" and "Van" of the first firm, "Depot" of the second.
  void twoFirmsAndGodowns() {
    books().places().setMultiFirm(true);
    second = books().places().saveFirm({{"name", "Asha Medicals"}, {"state_code", "27"}, {"phone", "9876543210"}},
                                       std::nullopt);
    books().places().setMultiGodown(true);
    back = books().places().saveGodown({{"name", "Back room"}, {"kind", "godown"}, {"firm_id", firstFirm()}},
                                       std::nullopt);
    van = books().places().saveGodown({{"name", "Delivery van"}, {"kind", "van"}, {"firm_id", firstFirm()}},
                                      std::nullopt);
    depot = books().places().saveGodown({{"name", "Depot"}, {"kind", "godown"}, {"firm_id", second}}, std::nullopt);
    letItSettle();
  }

  // The visible dialog of that name, once it shows; null when it never does.
  static QDialog* dialog(const char* name) {
    QDialog* found = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
          for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == name && top->isVisible()) found = qobject_cast<QDialog*>(top);
          }
          return found != nullptr;
        },
        5000);
    return shown ? found : nullptr;
  }
  static bool gone(const char* name) {
    return QTest::qWaitFor(
        [&] {
          for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == name && top->isVisible()) return false;
          }
          return true;
        },
        5000);
  }
  template <typename T = QWidget>
  static T* in(QWidget* top, const char* name) {
    for (T* found : top->findChildren<T*>(name)) {
      if (found->isVisible()) return found;
    }
    return nullptr;
  }
  static void press(QWidget* top, const char* name) {
    auto* button = in<QAbstractButton>(top, name);
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->isEnabled()) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    letItSettle();
  }
  static void typeInto(QWidget* top, const char* name, const QString& text) {
    auto* field = in<QLineEdit>(top, name);
    ASSERT_NE(field, nullptr) << name;
    field->setFocus();
    QTest::keyClicks(field, text);
  }
  // Picks the entry with that text as a person would: opens the list, walks to it, Enter.
  static void choose(QComboBox* box, const QString& text) {
    ASSERT_NE(box, nullptr);
    const int at = box->findText(text);
    ASSERT_GE(at, 0) << text.toStdString();
    box->setFocus();
    box->setCurrentIndex(at);
    emit box->activated(at);
    letItSettle();
  }
  static std::vector<std::string> entries(const QComboBox* box) {
    std::vector<std::string> made;
    for (int i = 0; i < box->count(); ++i) made.push_back(box->itemText(i).toStdString());
    return made;
  }

  std::string itemId(const std::string& name) {
    for (const auto& row : **graph->views().sellableItems()->value().value()) {
      if (row.item.name == name) return row.item.id;
    }
    return {};
  }

  std::int64_t outboxCount() {
    data::sql::Statement select(graph->database()->connection(), "SELECT count(*) FROM outbox");
    return select.step() ? select.integer(0) : 0;
  }
  std::string lastPayload(const char* entity, const char* type) {
    data::sql::Statement select(graph->database()->connection(),
                                "SELECT payload FROM outbox WHERE entity = ?1 AND op_type = ?2 ORDER BY seq DESC LIMIT 1");
    const std::string kind(entity), op(type);  // bound texts must outlive the statement's run
    select.bind(1, kind).bind(2, op);
    return select.step() ? select.text(0) : std::string();
  }

  std::string second, back, van, depot;
};

}  // namespace tamvio::features::testing

#pragma once
// The party screens in the whole application over the sample shop on a
// database file, driven by object names and keys; with the records they
// leave in the outbox.
#include <gtest/gtest.h>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtTest/QTest>

#include <string>

#include "../root_rig.h"
#include "data/local/sql/connection.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/party_commands.h"
#include "features/common/party_rows.h"

namespace tamvio::features::testing {

class PartiesRig : public RootRig {
protected:
  PartiesRig() : RootRig(Books::onFile) {}

  data::repositories::BillingRepository& books() { return *graph->repository(); }
  std::string where() const { return root->router().location().path; }

  void open(const std::string& path, int width = 1100) {
    root->resize(width, 820);
    root->show();
    root->router().go(path);
    letItSettle();
    QApplication::setActiveWindow(root.get());  // as a window system does for a window it shows
    letItSettle();
  }
  std::int64_t count(const std::string& sql) const {
    data::sql::Statement select(graph->database()->connection(), sql);
    select.step();
    return select.integer(0);
  }
  std::string text(const std::string& sql, const std::string& argument = {}) const {
    data::sql::Statement select(graph->database()->connection(), sql);
    if (!argument.empty()) select.bind(1, data::sql::SqlValue(argument));
    return select.step() ? select.text(0) : "(none)";
  }
  // The newest record's payload of the entity, and how many the outbox holds.
  std::string lastPayload(const std::string& entity) const {
    return text("SELECT payload FROM outbox WHERE entity = ? ORDER BY rowid DESC LIMIT 1", entity);
  }
  std::int64_t outboxRows() const { return count("SELECT count(*) FROM outbox"); }
  std::string partyIdNamed(const std::string& name) const {
    return text("SELECT id FROM parties WHERE name = ?", name);
  }

  // Where a key goes: an open popup takes the keyboard, as the window system gives it.
  static QWidget* focused() {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    return QApplication::focusWidget();
  }
  static std::string focusedName() {
    QWidget* widget = QApplication::focusWidget();
    return widget != nullptr ? widget->objectName().toStdString() : "(none)";
  }
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* widget = focused();
    ASSERT_NE(widget, nullptr) << "no control has the keyboard";
    QTest::keyClick(widget, key, modifiers);
    letItSettle();
  }
  void typeText(const QString& text) {
    QWidget* widget = focused();
    ASSERT_NE(widget, nullptr) << "no control has the keyboard";
    QTest::keyClicks(widget, text);
    letItSettle();
  }
  void typeInto(const char* name, const QString& text) {
    auto* edit = find<QLineEdit>(name);
    ASSERT_NE(edit, nullptr) << name;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    letItSettle();
  }
  void press(const char* name) {
    auto* button = find<QAbstractButton>(name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    letItSettle();
  }
  std::string labelText(const char* name) const {
    auto* label = find<QLabel>(name);
    return label != nullptr ? label->text().toStdString() : "(not shown)";
  }
  static QDialog* dialog(const char* name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == name && top->isVisible()) return qobject_cast<QDialog*>(top);
    }
    return nullptr;
  }

  // The rows a list of parties shows: "name | phone | amount caption", one a line.
  static std::string rowsOf(QListView* list) {
    if (list == nullptr || !list->isVisible()) return "(no list)";
    std::string out;
    const QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex at = model->index(row, 0);
      const auto part = [&at](int role) { return at.data(role).toString().toStdString(); };
      std::string line = part(Qt::DisplayRole) + " | " + part(PartyRowsModel::phoneRole) + " |";
      if (!part(PartyRowsModel::amountRole).empty()) line += " " + part(PartyRowsModel::amountRole);
      line += " " + part(PartyRowsModel::captionRole);
      out += line + "\n";
    }
    return out;
  }
};

}  // namespace tamvio::features::testing

#pragma once
// The sample shop on a database file with a bill setup page shown on its
// own, at a width the test chooses, and what those tests read back: the
// business updates recorded since a mark, rows by SQL, the message bar, and
// texts cut off anywhere on the page.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <string>
#include <vector>

#include "../../common/pickers/picker_rig.h"
#include "data/local/sql/connection.h"
#include "data/repositories/settings_commands.h"
#include "ui/elided_label.h"
#include "ui/message_bar.h"

namespace tamvio::features::setup::testing {

class SetupRig : public pickers::testing::PickerRig {
protected:
  SetupRig() { column_ = new QVBoxLayout(&page); column_->setContentsMargins(0, 0, 0, 0); }

  // A few rounds: what a resumed dialog task draws is shown by a queued call of its own.
  static void settle() {
    for (int round = 0; round < 4; ++round) PickerRig::settle();
  }
  // Sets business columns as another device or page would: through the repository, so the page hears of it.
  void business(const std::string& json) {
    books().settings().updateBusiness(nlohmann::ordered_json::parse(json));
    settle();
  }

  template <typename Screen>
  Screen* open(int width) {
    page.resize(width, 900);
    auto* screen = new Screen(*context, &page);
    column_->addWidget(screen);
    settle();
    settle();
    return screen;
  }

  std::string text(const std::string& sql, const std::vector<data::sql::SqlValue>& values = {}) {
    data::sql::Statement statement(graph->database()->connection(), sql);
    statement.bindAll(values);
    return statement.step() ? statement.text(0) : std::string("(none)");
  }
  void run(const std::string& sql, const std::vector<data::sql::SqlValue>& values = {}) {
    data::sql::Statement statement(graph->database()->connection(), sql);
    statement.bindAll(values);
    statement.step();
  }
  // Business updates are counted from here.
  void mark() { mark_ = std::stoll(text("SELECT coalesce(max(seq), 0) FROM outbox")); }
  std::vector<std::string> businessUpdates() {
    data::sql::Statement select(graph->database()->connection(),
                                "SELECT payload FROM outbox WHERE entity = 'business' AND seq > ?1 ORDER BY seq");
    select.bind(1, mark_);
    std::vector<std::string> payloads;
    while (select.step()) payloads.push_back(select.text(0));
    return payloads;
  }
  std::int64_t recordsSinceMark() {
    return std::stoll(text("SELECT count(*) FROM outbox WHERE seq > ?", {mark_}));
  }
  static QString barText(QWidget* screen) {
    auto* host = ui::MessageBarHost::of(screen);
    return host != nullptr && host->current() != nullptr ? host->current()->text() : QString();
  }
  template <typename T = QWidget>
  static T* visible(QWidget* in, const QString& name) {
    for (T* found : in->findChildren<T*>(name)) {
      if (found->isVisible()) return found;
    }
    return nullptr;
  }
  static void click(QWidget* in, const QString& name) {
    auto* button = visible<QAbstractButton>(in, name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }
  static void retype(QWidget* in, const QString& name, const QString& typed) {
    auto* box = visible<QLineEdit>(in, name);
    ASSERT_NE(box, nullptr) << name.toStdString();
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, typed);
    settle();
  }
  QDialog* dialogNamed(const char* name) {
    runUntil([name] { return shown<QDialog>(name) != nullptr; });
    return shown<QDialog>(name);
  }

  // Texts a person cannot read whole: a button or a one-line label narrower
  // than its text, a wrapped label lower than its lines, a label that had to
  // end its lines in an ellipsis.
  static std::vector<std::string> cutTexts(QWidget* top) {
    std::vector<std::string> cut;
    for (QWidget* widget : top->findChildren<QWidget*>()) {
      if (!widget->isVisibleTo(top) || widget->width() <= 0) continue;
      // A label that shortens its text to its lines is cut only when it had to shorten it.
      if (auto* lines = qobject_cast<ui::ElidedLabel*>(widget)) {
        if (lines->elided()) cut.push_back(lines->objectName().toStdString() + " \"" + lines->fullText().toStdString() + "\"");
        continue;
      }
      if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && !label->text().isEmpty()) {
        const bool fits = label->wordWrap() ? label->height() >= label->heightForWidth(label->width())
                                            : label->width() >= label->sizeHint().width();
        if (!fits) cut.push_back(label->objectName().toStdString() + " \"" + label->text().toStdString() + "\"");
      } else if (auto* button = qobject_cast<QAbstractButton*>(widget);
                 button != nullptr && !button->text().isEmpty() && button->width() < button->sizeHint().width()) {
        cut.push_back(button->objectName().toStdString() + " \"" + button->text().toStdString() + "\"");
      }
    }
    return cut;
  }
  // The texts of pages opened from now on.
  void speak(const std::string& language) { texts = l10n::localizationsFor(language); }

private:
  QVBoxLayout* column_ = nullptr;
  std::int64_t mark_ = 0;
};

}  // namespace tamvio::features::setup::testing

#pragma once
// What a person does at the screen, by object names: find a visible control,
// click it, type into it, press Enter, tap the PIN keys, and wait for the
// server's answers to arrive.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>

#include <functional>
#include <string>

namespace tamvio::features::testing {

// Lets the posted work run (deferred deletions, layouts).
inline void settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

class ScreenDriver {
public:
  virtual ~ScreenDriver() = default;

  // Where controls are looked for unless another widget is given.
  virtual QWidget* searchArea() const = 0;
  // What is shown now, for the failure messages.
  virtual std::string pageName() const = 0;

  // Waits for the server's answers until the condition holds.
  static bool until(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 20000); }

  template <typename T = QWidget>
  T* find(const char* name, QWidget* in = nullptr) const {
    for (T* found : (in != nullptr ? in : searchArea())->template findChildren<T*>(name)) {
      if (found->isVisible()) return found;
    }
    return nullptr;
  }
  bool shows(const char* name) const { return find(name) != nullptr; }

  void click(const char* name, QWidget* in = nullptr) {
    auto* button = find<QAbstractButton>(name, in);
    ASSERT_NE(button, nullptr) << name << " is not shown on " << pageName();
    ASSERT_TRUE(button->isEnabled()) << name << " is disabled";
    // A check box takes clicks on its box and text only: it is toggled from the keyboard.
    if (qobject_cast<QCheckBox*>(button) != nullptr) QTest::keyClick(button, Qt::Key_Space);
    else QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }
  void type(const char* name, const QString& text) {
    auto* field = find<QLineEdit>(name);
    ASSERT_NE(field, nullptr) << name << " is not shown on " << pageName();
    QTest::keyClicks(field, text);
  }
  void enter(const char* name) {
    auto* field = find<QWidget>(name);
    ASSERT_NE(field, nullptr) << name << " is not shown on " << pageName();
    QTest::keyClick(field, Qt::Key_Return);
  }
  void pin(const std::string& digits) {
    for (const char digit : digits) click(("pin-" + std::string(1, digit)).c_str());
  }
};

}  // namespace tamvio::features::testing

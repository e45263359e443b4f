#pragma once
// What the file pages are checked for at every width and in every
// language: no text shown cut (a button's words wider than the button, a
// one-line label wider than its room), and every control reachable by Tab.
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace tamvio::features::testing {

inline std::vector<std::string> cutPageTexts(QWidget* top) {
  std::vector<std::string> cut;
  const auto name = [](QWidget* w, const QString& text) {
    return w->objectName().toStdString() + " \"" + text.toStdString() + "\"";
  };
  for (auto* button : top->findChildren<QAbstractButton*>()) {
    if (!button->isVisibleTo(top) || button->text().isEmpty()) continue;
    if (button->width() < button->minimumSizeHint().width()) cut.push_back(name(button, button->text()));
  }
  for (auto* label : top->findChildren<QLabel*>()) {
    if (!label->isVisibleTo(top) || label->text().isEmpty() || label->wordWrap()) continue;
    if (label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width() + 1) {
      cut.push_back(name(label, label->text()));
    }
  }
  for (auto* box : top->findChildren<QComboBox*>()) {
    if (box->isVisibleTo(top) && box->width() < box->minimumSizeHint().width()) cut.push_back(name(box, box->currentText()));
  }
  return cut;
}

// The window of that object name now shown (a dialog), or null.
inline QWidget* shownDialog(const char* name) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() == name && top->isVisible()) return top;
  }
  return nullptr;
}

// Presses Tab (Shift+Tab backwards) until the control of that name has the focus; false when a
// whole round of the focus chain never reaches it. The walk starts in the
// page (the frame's side menu keeps Tab among its own rows).
inline bool tabTo(QWidget* page, const QString& name, bool backwards = false, int most = 200) {
  QApplication::setActiveWindow(page->window());
  QWidget* window = page->window();
  if (QApplication::focusWidget() == nullptr || !page->isAncestorOf(QApplication::focusWidget())) {
    // The page's first control, as the first Tab into it would give it.
    QWidget* next = page;
    for (int i = 0; i < 5000; ++i) {
      next = next->nextInFocusChain();
      if (next == page) break;
      if (page->isAncestorOf(next) && next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)) {
        next->setFocus(Qt::TabFocusReason);
        break;
      }
    }
  }
  QStringList walked;
  for (int i = 0; i < most; ++i) {
    QWidget* focused = QApplication::focusWidget();
    if (focused != nullptr && focused->objectName() == name) return true;
    walked << (focused != nullptr ? focused->objectName() : QStringLiteral("(none)"));
    QTest::keyClick(focused != nullptr ? focused : window, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
  }
  qWarning("Tab never reached %s; it went %s", qPrintable(name), qPrintable(walked.mid(0, 40).join(' ')));
  return false;
}

// The controls of `top` a person could use that Tab never gives the focus:
// from its first control, Tab is pressed until the focus comes back round
// (or stays put, a field keeping Tab for itself); every visible, enabled
// button, field, choice and list must have had it on the way.
inline std::vector<std::string> untabbed(QWidget* top, int most = 400) {
  const auto usable = [top](QWidget* widget) {
    if (!widget->isVisibleTo(top) || !widget->isEnabled()) return false;
    // Parts of a compound control (a field's clear button, a choice's line) go with their owner.
    for (QWidget* up = widget->parentWidget(); up != nullptr && up != top; up = up->parentWidget()) {
      if (qobject_cast<QLineEdit*>(up) || qobject_cast<QComboBox*>(up) || qobject_cast<QAbstractSpinBox*>(up))
        return false;
    }
    return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
           qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractItemView*>(widget) ||
           qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QAbstractSpinBox*>(widget);
  };
  QApplication::setActiveWindow(top->window());
  QWidget* first = nullptr;
  for (QWidget* next = top->nextInFocusChain(); next != top && first == nullptr; next = next->nextInFocusChain()) {
    if (top->isAncestorOf(next) && next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus))
      first = next;
  }
  std::set<QWidget*> reached;
  if (first != nullptr) {
    first->setFocus(Qt::TabFocusReason);
    QWidget* focused = QApplication::focusWidget();
    for (int i = 0; i < most && focused != nullptr; ++i) {
      reached.insert(focused);
      QTest::keyClick(focused, Qt::Key_Tab);
      QWidget* now = QApplication::focusWidget();
      if (now == focused || reached.contains(now)) break;
      focused = now;
    }
  }
  std::vector<std::string> never;
  for (QWidget* control : top->findChildren<QWidget*>()) {
    if (!usable(control)) continue;
    const bool got = std::any_of(reached.begin(), reached.end(), [control](QWidget* had) {
      // A part that takes no focus of its own is worked by the keys of the control holding it.
      return had == control || control->isAncestorOf(had) || control->focusProxy() == had ||
             (had->isAncestorOf(control) && !(control->focusPolicy() & Qt::TabFocus));
    });
    if (!got) never.push_back(control->objectName().toStdString() + " (" + control->metaObject()->className() + ")");
  }
  return never;
}

}  // namespace tamvio::features::testing

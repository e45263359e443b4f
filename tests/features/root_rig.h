#pragma once
// The application's root over the sample shop (BusinessRig), with every
// screen registered and the frame's parts plugged in as the program does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>

#include <memory>

#include "app/root/billing_root.h"
#include "app/root/shell_slots.h"
#include "app/router/router_view.h"
#include "ui/theme/app_theme.h"
#include "business_rig.h"
#include "held_timers.h"
#include "data/session/session.h"
#include "features/pages/pages.h"

namespace tamvio::features::testing {

inline void letItSettle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

class RootRig : public ::testing::Test, public BusinessRig {
protected:
  RootRig() = default;
  // Over a database file rather than one in memory.
  explicit RootRig(Books where) : BusinessRig(where) {}

  void SetUp() override {
    session.change([](app::SessionView& view) {
      view.rights = data::session::Rights::all();
      view.visibleRights = view.rights;
    });
    rootContext = std::make_unique<app::PageContext>(app::PageContext{
        *graph, *notifier, services, preferences, clock,
        [this]() -> const l10n::AppLocalizations& { return root ? root->texts() : *texts; },
        [this]() -> app::Router& { return root->router(); }});
    rootContext->shell = &shellSlots;
    rootContext->syncStatus = syncStatus.get();
    rootContext->versionNotice = versionNotice.get();
    rootContext->typingPauses = typingPauses.factory();
    rootContext->api = api.get();
    addPages(pages, *rootContext);
    root = std::make_unique<app::BillingRoot>(*graph, pages, clock);
    ui::theme::AppTheme::light(ui::theme::AppLook::royal).applyTo(*root);
  }
  void TearDown() override {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (qobject_cast<QDialog*>(top) != nullptr) top->close();
    }
    root.reset();
    letItSettle();
  }

  void show(int width, const char* path) {
    root->resize(width, 820);
    root->show();
    root->router().go(path);
    letItSettle();
  }
  void speak(const std::string& language) {
    session.change([&](app::SessionView& view) { view.locale = language; });
    letItSettle();
  }
  std::string shownPage() const {
    QWidget* page = root->findChild<app::RouterView*>()->currentPage();
    return page ? page->objectName().toStdString() : "";
  }
  template <typename T = QWidget>
  T* find(const char* name) const {
    for (T* found : root->findChildren<T*>(name)) {
      if (found->isVisible()) return found;
    }
    return nullptr;
  }
  // A click on the shown button of that name, which must be enabled.
  void press(const char* name) {
    auto* button = find<QAbstractButton>(name);
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->isEnabled()) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    letItSettle();
  }
  // The shown dialog of that name, a window of its own or inside the root.
  QDialog* dialog(const char* name) const {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == name && top->isVisible()) return qobject_cast<QDialog*>(top);
    }
    for (auto* found : root->findChildren<QDialog*>(name)) {
      if (found->isVisible()) return found;
    }
    return nullptr;
  }
  // A shown control of the dialog; none without a dialog.
  template <typename T = QWidget>
  static T* inDialog(QDialog* top, const char* name) {
    if (top == nullptr) return nullptr;
    for (T* found : top->findChildren<T*>(name)) {
      if (found->isVisible()) return found;
    }
    return nullptr;
  }

  app::ShellSlots shellSlots;
  // Pauses in typing end only when the test fires them.
  HeldTimers typingPauses;
  std::unique_ptr<app::PageContext> rootContext;
  app::PageFactory pages;
  std::unique_ptr<app::BillingRoot> root;
};

}  // namespace tamvio::features::testing

#pragma once
// The whole application over the sample shop on a database file, driven as a
// person drives it by object names: open a path, press a button, read a
// label, find a dialog and what it shows, read the message bar.
#include <gtest/gtest.h>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtTest/QTest>

#include <string>

#include "root_rig.h"
#include "ui/message_bar.h"

namespace tamvio::features::testing {

class PageRig : public RootRig {
protected:
  PageRig() : RootRig(Books::onFile) {}

  // Where the application's router is.
  std::string where() const { return root->router().location().path; }
  // The page the router shows.
  QWidget* page() const { return root->findChild<app::RouterView*>()->currentPage(); }

  void open(const std::string& path, int width = 1100) {
    root->resize(width, 900);
    root->show();
    QApplication::setActiveWindow(root.get());
    root->router().go(path);
    letItSettle();
  }
  using RootRig::press;
  void press(const std::string& name) { press(name.c_str()); }
  std::string textOf(const std::string& name) const {
    if (auto* label = find<QLabel>(name.c_str())) return label->text().toStdString();
    if (auto* button = find<QAbstractButton>(name.c_str())) return button->text().toStdString();
    return "(not shown)";
  }
  // Answers Share to the share-or-save question now open: the files handed
  // over since, or none when it is not open.
  std::size_t shareAsked() {
    QDialog* ask = dialog("share-or-save");
    EXPECT_NE(ask, nullptr);
    if (ask == nullptr) return 0;
    QTest::mouseClick(inDialog<QAbstractButton>(ask, "share-or-save-share"), Qt::LeftButton);
    letItSettle();
    return services.shared.size();
  }
  // The message bar now shown on the page, if any.
  std::string barText() {
    for (auto* bar : root->findChildren<ui::MessageBar*>()) {
      if (bar->isVisible()) return bar->text().toStdString();
    }
    return "";
  }
};

}  // namespace tamvio::features::testing

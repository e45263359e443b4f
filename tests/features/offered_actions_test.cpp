// What the application offers is only what leads somewhere. Over the sample
// shop, with the pages and the frame wired as the application wires them:
// every shortcut of the shortcut list does something, and the menu entries,
// tiles, tabs and new-document options open their pages (the barcode labels
// among them).
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <map>

#include "app/providers/look_notifier.h"
#include "app/root/billing_root.h"
#include "app/root/shell_slots.h"
#include "app/router/router_view.h"
#include "business_rig.h"
#include "data/session/session.h"
#include "features/pages/pages.h"
#include "signin/signin_rig.h"

namespace tamvio::features::testing {
namespace {

class OfferedActions : public ::testing::Test, public BusinessRig {
protected:
  void SetUp() override {
    signInAs(data::session::Rights::all(), nullptr, "user-1");
    look.build();
    context->look = &look;
    context->shell = &shellSlots;
    context->router = [this]() -> app::Router& { return root->router(); };
    addPages(pages, *context);
    root = std::make_unique<app::BillingRoot>(*graph, pages, clock);
    root->resize(1280, 800);
    root->show();
    QApplication::setActiveWindow(root.get());
    settle();
  }

  void TearDown() override {
    closeDialogs();
    root.reset();
    settle();
  }

  // The dialogs and sheets open over the window.
  std::vector<QDialog*> openDialogs() const {
    std::vector<QDialog*> open;
    for (QDialog* dialog : root->findChildren<QDialog*>()) {
      if (dialog->isVisible()) open.push_back(dialog);
    }
    return open;
  }

  void closeDialogs() {
    for (QDialog* open : openDialogs()) open->close();
    settle();
  }

  std::string at() const { return root->router().location().path; }

  template <typename T = QWidget>
  T* shown(const QString& name) const {
    for (T* found : root->findChildren<T*>(name)) {
      if (found->isVisibleTo(root.get())) return found;
    }
    return nullptr;
  }

  QDialog* dialog(const char* name) const {
    for (QDialog* open : openDialogs()) {
      if (open->objectName() == name) return open;
    }
    return nullptr;
  }

  // The key texts of the shortcut list now open, which is then closed.
  std::vector<QString> listedKeys() {
    QDialog* list = dialog("shortcuts");
    EXPECT_NE(list, nullptr);
    if (list == nullptr) return {};
    std::vector<QString> keys;
    for (auto* label : list->findChildren<QLabel*>("shortcut-key")) keys.push_back(label->text());
    QTest::mouseClick(list->findChild<QPushButton*>("shortcuts-close"), Qt::LeftButton);
    settle();
    return keys;
  }

  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QApplication::setActiveWindow(root.get());
    QTest::keyClick(root.get(), key, modifiers);
    settle();
  }

  app::LookNotifier look{preferences};
  app::ShellSlots shellSlots;
  app::PageFactory pages;
  std::unique_ptr<app::BillingRoot> root;
};

TEST_F(OfferedActions, EveryShortcutOfTheListDoesSomething) {
  const QString sizes = QString::fromUtf8("Ctrl++ / Ctrl+\u2212");
  const std::vector<QString> expected{"Ctrl+N", "F2", "Ctrl+K", "F3", "F4", "Esc", sizes, "Ctrl+0", "F1"};
  press(Qt::Key_F1);
  ASSERT_EQ(listedKeys(), expected);
  // The top bar's keyboard button lists the same.
  auto* keyboard = shown<QToolButton>("keyboard-shortcuts");
  ASSERT_NE(keyboard, nullptr);
  QTest::mouseClick(keyboard, Qt::LeftButton);
  settle();
  EXPECT_EQ(listedKeys(), expected);

  // Each listed key, pressed on a report opened above the reports, and what it did.
  const std::map<QString, std::function<bool()>> does{
      {"Ctrl+N", [&] { press(Qt::Key_N, Qt::ControlModifier); return at() == "/bill/new"; }},
      {"F2", [&] { press(Qt::Key_F2); return at() == "/counter"; }},
      {"Ctrl+K", [&] { press(Qt::Key_K, Qt::ControlModifier); return dialog("search-dialog") != nullptr; }},
      // Money in and out ask first whom the money is from or for.
      {"F3", [&] { press(Qt::Key_F3); return dialog("party-choice") != nullptr; }},
      {"F4", [&] { press(Qt::Key_F4); return dialog("party-choice") != nullptr; }},
      {"Esc", [&] { press(Qt::Key_Escape); return at() == "/reports"; }},
      {sizes, [&] {
         press(Qt::Key_Equal, Qt::ControlModifier);
         const bool bigger = look.value().textScale > 1.0;
         press(Qt::Key_Minus, Qt::ControlModifier);
         return bigger && look.value().textScale == 1.0;
       }},
      {"Ctrl+0", [&] {
         look.save(std::nullopt, std::nullopt, 1.3);
         press(Qt::Key_0, Qt::ControlModifier);
         return look.value().textScale == 1.0;
       }},
      {"F1", [&] { press(Qt::Key_F1); return dialog("shortcuts") != nullptr; }},
  };
  for (const QString& key : expected) {
    SCOPED_TRACE(key.toStdString());
    root->router().go("/reports");
    root->router().push("/reports/sales");
    settle();
    EXPECT_TRUE(does.at(key)());
    closeDialogs();
  }
}

TEST_F(OfferedActions, TheBarcodeEntryLeadsToTheBarcodeScreen) {
  const auto opensBarcodes = [&](const char* where, const QString& key) {
    auto* entry = shown<QAbstractButton>(key);
    ASSERT_NE(entry, nullptr) << where;
    QTest::mouseClick(entry, Qt::LeftButton);
    settle();
    EXPECT_EQ(at(), "/items/barcodes") << where;
    ASSERT_NE(shown("BarcodeGeneratorScreen"), nullptr) << where;
    root->router().go("/");
    settle();
  };
  ASSERT_EQ(at(), "/");
  auto* products = shown<QAbstractButton>("nav-group-products");
  ASSERT_NE(products, nullptr);
  QTest::mouseClick(products, Qt::LeftButton);
  settle();
  opensBarcodes("side menu", "nav-items-barcodes");
  // Money in has its list in the sale group, and whom to remind beside it.
  EXPECT_NE(shown("nav-money-in"), nullptr);
  EXPECT_NE(shown("nav-reminders"), nullptr);
  // The menu search finds the barcode labels by their words.
  auto* search = shown<QLineEdit>("menu-search");
  ASSERT_NE(search, nullptr);
  for (const char* word : {"barcode", "sticker", "label"}) {
    search->clear();
    QTest::keyClicks(search, word);
    settle();
    EXPECT_NE(shown("nav-items-barcodes"), nullptr) << word;
  }
  search->clear();
  settle();

  // What customers owe and what the shop owes open the parties.
  for (const auto& [tile, path] : {std::pair{"tile-get", "/parties"}, std::pair{"tile-give", "/parties"}}) {
    SCOPED_TRACE(tile);
    QWidget* card = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (card = shown(tile)) != nullptr; }, 5000));
    QTest::mouseClick(card, Qt::LeftButton);
    settle();
    EXPECT_EQ(at(), path);
    root->router().go("/");
    settle();
  }
  // Cash and bank open the money accounts.
  QTest::mouseClick(shown("tile-cash-bank"), Qt::LeftButton);
  settle();
  EXPECT_EQ(at(), "/money-accounts");
  root->router().go("/");
  settle();
  QTest::mouseClick(shown("tile-stock"), Qt::LeftButton);
  settle();
  EXPECT_EQ(at(), "/reports/stock");  // a tile whose page there is still opens it
  root->router().go("/");
  settle();

  // The new-document menu offers documents, and the expense sheet.
  auto* newButton = shown<QPushButton>("new-bill");
  ASSERT_NE(newButton, nullptr);
  QTest::mouseClick(newButton, Qt::LeftButton);
  settle();
  QWidget* sheet = dialog("new-menu");
  ASSERT_NE(sheet, nullptr);
  EXPECT_NE(sheet->findChild<QWidget*>("menu-sale"), nullptr);
  auto* expense = sheet->findChild<QAbstractButton*>("menu-expense");
  ASSERT_NE(expense, nullptr);
  QTest::mouseClick(expense, Qt::LeftButton);
  settle();
  QWidget* expenseSheet = dialog("add-expense-dialog");
  ASSERT_NE(expenseSheet, nullptr) << "the option opens the add-expense sheet";
  expenseSheet->close();
  settle();

  // The phone shell: the customers tab, and the parties in the home's second
  // segment; the reminders bell opens its page.
  root->resize(600, 800);
  settle();
  ASSERT_NE(shown("phone-tab-bar"), nullptr);
  EXPECT_NE(shown("tab-3"), nullptr);
  EXPECT_NE(shown("tab-4"), nullptr);
  ASSERT_NE(shown("home-view"), nullptr);
  EXPECT_EQ(shown("parties-list"), nullptr);
  QTest::mouseClick(shown<QPushButton>("segment-parties"), Qt::LeftButton);
  settle();
  EXPECT_NE(shown("parties-list"), nullptr);
  QTest::mouseClick(shown<QPushButton>("tab-0"), Qt::LeftButton);
  settle();
  ASSERT_EQ(at(), "/menu");
  EXPECT_NE(shown("menu-nav-documents-sale"), nullptr);
  auto* bell = shown<QAbstractButton>("phone-reminders");
  ASSERT_NE(bell, nullptr);
  QTest::mouseClick(bell, Qt::LeftButton);
  settle();
  EXPECT_EQ(at(), "/reminders");
  // The phone menu's products section opens the barcode labels too.
  root->router().go("/menu");
  settle();
  ASSERT_EQ(at(), "/menu");
  opensBarcodes("phone menu", "menu-nav-items-barcodes");
}

}  // namespace
}  // namespace tamvio::features::testing

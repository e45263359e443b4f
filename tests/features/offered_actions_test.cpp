// What the application offers is only what leads somewhere. Over the sample
// shop, with the pages and the frame wired as the application wires them:
// every shortcut of the shortcut list does something, and no menu entry,
// shortcut, tile, tab or new-document option leads to the areas this
// application leaves out (pricing and labels; parties, payments and money
// accounts).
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

TEST_F(OfferedActions, EveryShortcutOfTheListDoesSomethingAndMoneyKeysAreNotListed) {
  const QString sizes = QString::fromUtf8("Ctrl++ / Ctrl+\u2212");
  const std::vector<QString> expected{"Ctrl+N", "F2", "Ctrl+K", "Esc", sizes, "Ctrl+0", "F1"};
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

  // Money in and out have no dialog in this application: their keys do nothing.
  for (const Qt::Key key : {Qt::Key_F3, Qt::Key_F4}) {
    root->router().go("/reports");
    root->router().push("/reports/sales");
    press(key);
    EXPECT_EQ(at(), "/reports/sales");
    EXPECT_EQ(root->router().stack().size(), 2u);
    EXPECT_TRUE(openDialogs().empty());
  }
}

TEST_F(OfferedActions, NothingLeadsToTheAreasLeftOut) {
  const char* leftOut[] = {"money-in", "money-out", "reminders", "items-barcodes", "parties", "money-accounts"};
  const auto noneShown = [&](const char* where) {
    for (const char* key : leftOut) {
      EXPECT_EQ(shown(QString("nav-") + key), nullptr) << where << ": " << key;
      EXPECT_EQ(shown(QString("menu-nav-") + key), nullptr) << where << ": " << key;
    }
  };
  ASSERT_EQ(at(), "/");
  noneShown("side menu");
  // Nor does the menu search find them by their words.
  auto* search = shown<QLineEdit>("menu-search");
  ASSERT_NE(search, nullptr);
  for (const char* word : {"customer", "payment", "reminder", "barcode", "expense", "cash", "bank"}) {
    search->clear();
    QTest::keyClicks(search, word);
    settle();
    noneShown(word);
  }
  search->clear();
  settle();

  // Home keeps what customers owe, what the shop owes and cash and bank as
  // figures; with no parties or money accounts pages a tap leads nowhere.
  for (const char* tile : {"tile-get", "tile-give", "tile-cash-bank"}) {
    SCOPED_TRACE(tile);
    QWidget* card = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (card = shown(tile)) != nullptr; }, 5000));
    QTest::mouseClick(card, Qt::LeftButton);
    settle();
    EXPECT_EQ(at(), "/");
    EXPECT_EQ(root->router().stack().size(), 1u);
  }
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

  // The phone shell: no customers tab, no reminders bell, no parties on home or the menu page.
  root->resize(600, 800);
  settle();
  ASSERT_NE(shown("phone-tab-bar"), nullptr);
  EXPECT_NE(shown("tab-3"), nullptr);
  EXPECT_EQ(shown("tab-4"), nullptr);
  EXPECT_EQ(shown("phone-reminders"), nullptr);
  EXPECT_EQ(shown("home-view"), nullptr);
  QTest::mouseClick(shown<QPushButton>("tab-0"), Qt::LeftButton);
  settle();
  ASSERT_EQ(at(), "/menu");
  EXPECT_NE(shown("menu-nav-documents-sale"), nullptr);
  noneShown("phone menu");
}

}  // namespace
}  // namespace tamvio::features::testing

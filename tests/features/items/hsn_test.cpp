// The HSN suggestions under a code field and the search dialog, over the
// sample shop (whose products carry codes) and the shipped code list.
#include <gtest/gtest.h>

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "../common/pickers/picker_rig.h"
#include "app/providers/hsn_table.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/item_inputs.h"
#include "features/items/hsn_search.h"
#include "features/items/hsn_suggestions.h"

namespace tamvio::features::items {
namespace {

// A name field, a code field and the suggestions under it, wired as the
// item form wires them.
class HsnSuggestionsTest : public pickers::testing::PickerRig {
protected:
  HsnSuggestionsTest() {
    auto* column = new QVBoxLayout(&page);
    name = new QLineEdit(&page);
    name->setObjectName("item-name");
    code = new QLineEdit(&page);
    code->setObjectName("item-hsn");
    suggestions = new HsnSuggestions(*context, [this](const std::string& picked) { code->setText(qtext(picked)); }, &page);
    column->addWidget(name);
    column->addWidget(code);
    column->addWidget(suggestions);
    QObject::connect(name, &QLineEdit::textChanged, &page, [this] { refresh(); });
  }
  void refresh() { suggestions->setInputs(name->text().toStdString(), service, storedName); }
  static QString qtext(const std::string& text) { return QString::fromStdString(text); }

  // Types the name as a person would and waits for the list to be ready.
  void typeName(const QString& text) {
    name->clear();
    QTest::keyClicks(name, text);
    if (text.trimmed().size() >= 3) runUntil([this] { return !graph->hsnTable().index().loading(); });
    settle();
  }
  // The chips shown, in order, as their object names.
  std::vector<std::string> chips() const {
    std::vector<std::string> names;
    if (!suggestions->isVisibleTo(&page)) return names;
    for (auto* chip : suggestions->findChildren<QPushButton*>()) {
      if (chip->isVisibleTo(suggestions)) names.push_back(chip->objectName().toStdString());
    }
    return names;
  }
  QPushButton* chip(const char* name) { return suggestions->findChild<QPushButton*>(name); }

  QLineEdit* name = nullptr;
  QLineEdit* code = nullptr;
  HsnSuggestions* suggestions = nullptr;
  bool service = false;
  std::optional<std::string> storedName;
};

TEST_F(HsnSuggestionsTest, ThreeCharactersBringTheUsualCodeAndAChipFillsTheField) {
  typeName("ch");
  EXPECT_TRUE(chips().empty());
  EXPECT_FALSE(suggestions->isVisibleTo(&page));
  typeName("chawal");
  const auto shown = chips();
  EXPECT_LE(shown.size(), 3u);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "hsn-chip-1006"), shown.end());
  QPushButton* rice = chip("hsn-chip-1006");
  ASSERT_NE(rice, nullptr);
  EXPECT_TRUE(rice->text().startsWith("1006 · ")) << rice->text().toStdString();
  EXPECT_TRUE(rice->toolTip().endsWith("\nUsual code: check with your CA")) << rice->toolTip().toStdString();
  EXPECT_EQ(suggestions->findChild<QLabel*>("hsn-suggested")->text(), "Suggested:");
  QTest::mouseClick(rice, Qt::LeftButton);
  EXPECT_EQ(code->text(), "1006");
}

TEST_F(HsnSuggestionsTest, TheShopsOwnCodeComesFirstButNotTheEditedProductsOwn) {
  // The sample shop sells "Tea 250 g" under 0902.
  typeName("tea masala");
  ASSERT_FALSE(chips().empty());
  EXPECT_EQ(chips().front(), "hsn-chip-0902");
  EXPECT_TRUE(chip("hsn-chip-0902")->toolTip().endsWith("\nAs on your other products"));

  storedName = "Tea 250 g";
  refresh();
  settle();
  // Tea is an everyday word of heading 0902: offered again, but as the usual code, not the shop's.
  QPushButton* again = chip("hsn-chip-0902");
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->isVisibleTo(suggestions));
  EXPECT_TRUE(again->toolTip().endsWith("\nUsual code: check with your CA")) << again->toolTip().toStdString();
}

TEST_F(HsnSuggestionsTest, AServiceIsOfferedOnlyServiceCodesAndGoodsOnlyGoods) {
  for (const bool asService : {false, true}) {
    SCOPED_TRACE(asService);
    service = asService;
    typeName("repair of mobile phones");
    ASSERT_FALSE(chips().empty());
    const auto& codes = (*graph->hsnTable().index().value())->codes();
    for (const std::string& shown : chips()) {
      const std::string digits = shown.substr(std::string("hsn-chip-").size());
      const auto listed = std::find_if(codes.begin(), codes.end(), [&](const auto& c) { return c.code == digits; });
      ASSERT_NE(listed, codes.end());
      EXPECT_EQ(listed->service, asService) << digits;
    }
  }
}

void addProduct(data::repositories::BillingRepository& books, const std::string& name, const std::string& code) {
  data::repositories::NewItem item;
  item.name = name;
  item.salePricePaise = 1000;
  item.hsnSac = code;
  books.items().addItem(item);
}

// The chips are made once: new codes, a product saved meanwhile and a name
// too short all reuse the same three buttons.
TEST_F(HsnSuggestionsTest, TheChipsAreMadeOnceAndSetToTheCodesFound) {
  typeName("chawal");
  const auto made = suggestions->findChildren<QPushButton*>();
  EXPECT_EQ(made.size(), 3);
  addProduct(books(), "Chawal Sona Masoori", "1006");
  settle();
  typeName("tea masala");
  EXPECT_EQ(chips().front(), "hsn-chip-0902");
  typeName("ch");
  EXPECT_TRUE(chips().empty());
  typeName("chawal");
  EXPECT_EQ(chips().front(), "hsn-chip-1006");
  EXPECT_TRUE(chip("hsn-chip-1006")->toolTip().endsWith("\nAs on your other products"));
  EXPECT_EQ(suggestions->findChildren<QPushButton*>(), made);
}

class HsnSearchTest : public pickers::testing::PickRig<std::string> {
protected:
  HsnSearchTest() : PickRig("hsn-search") {}
  QDialog* openSearch(const std::string& text, bool service = false) {
    start(showHsnSearch(&page, *context, text, service));
    runUntil([this] { return !graph->hsnTable().index().loading(); });
    settle();
    return dialog;
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> names;
    for (QWidget* row : dialog->findChildren<QWidget*>()) {
      if (row->objectName().startsWith("hsn-row-") && row->isVisibleTo(dialog)) names.push_back(row->objectName().toStdString());
    }
    return names;
  }
  void typeText(const QString& text) {
    auto* field = part<QLineEdit>(dialog, "hsn-search-field");
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    settle();
  }
};

TEST_F(HsnSearchTest, ShowsAtMostTwentyFiveAndATapClosesWithTheCode) {
  openSearch("rice");
  EXPECT_EQ(dialog->windowTitle(), "Find HSN / SAC");
  EXPECT_EQ(dialog->size(), QSize(560, 420));
  auto* field = part<QLineEdit>(dialog, "hsn-search-field");
  EXPECT_EQ(field->text(), "rice");
  EXPECT_TRUE(field->hasFocus());
  typeText("oil");  // very many codes name oil
  EXPECT_EQ(rows().size(), 25u);

  typeText("10 06");
  const auto& codes = (*graph->hsnTable().index().value())->codes();
  std::vector<std::string> expected;
  for (const auto& listed : codes) {
    if (!listed.service && listed.code.starts_with("1006") && expected.size() < 25) expected.push_back("hsn-row-" + listed.code);
  }
  EXPECT_EQ(rows(), expected);

  QWidget* row = part<QWidget>(dialog, "hsn-row-1006");
  QTest::mouseClick(row, Qt::LeftButton);
  EXPECT_EQ(closedWith(), std::optional<std::string>("1006"));
}

TEST_F(HsnSearchTest, NothingFoundSaysSoAndCancelGivesNoCode) {
  openSearch("zzqx");
  EXPECT_TRUE(rows().empty());
  auto* none = part<QLabel>(dialog, "hsn-search-empty");
  EXPECT_EQ(none->text(), "No codes found: try other words");
  typeText("tea");
  EXPECT_FALSE(rows().empty());
  EXPECT_EQ(rows().front(), "hsn-row-0902");  // the shop's own, whole map
  QTest::mouseClick(part<QPushButton>(dialog, "hsn-search-cancel"), Qt::LeftButton);
  EXPECT_EQ(closedWith(), std::nullopt);
}

// A product saved meanwhile changes the shop's own codes under the list: the
// rows whose codes stay listed are the same widgets, the focus stays on the
// one it was on, and a row's source line follows.
TEST_F(HsnSearchTest, RowsStayWithTheFocusWhileTheShopsCodesChangeUnderneath) {
  openSearch("tea");
  QWidget* own = part<QWidget>(dialog, "hsn-row-0902");
  ASSERT_NE(own, nullptr);
  own->setFocus();
  QWidget* premix = part<QWidget>(dialog, "hsn-row-2101");
  ASSERT_NE(premix, nullptr);
  const auto sourceOf = [](QWidget* row) { return row->findChildren<QLabel*>().back()->text(); };
  EXPECT_NE(sourceOf(premix), "As on your other products");
  addProduct(books(), "Tea Premix", "2101");
  runUntil([&] { return sourceOf(premix) == "As on your other products"; });
  EXPECT_EQ(part<QWidget>(dialog, "hsn-row-2101"), premix);
  EXPECT_EQ(part<QWidget>(dialog, "hsn-row-0902"), own);
  EXPECT_EQ(dialog->focusWidget(), own);
  QTest::keyClick(own, Qt::Key_Return);
  EXPECT_EQ(closedWith(), std::optional<std::string>("0902"));
}

}  // namespace
}  // namespace tamvio::features::items

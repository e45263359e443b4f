// The HSN list of the run: read once on a worker, failures kept, and the
// shop's codes by product name.
#include "app/providers/hsn_table.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <atomic>
#include <chrono>
#include <stdexcept>

#include "../../widget_test_application.h"
#include "core/domain_error.h"
#include "data/repositories/item_stock.h"

namespace tamvio::app {
namespace {

// Runs Qt events in slices of up to 20 ms until done() holds, for at most ten seconds. It returns
// void because ASSERT_TRUE can only be used in a void function.
void runHsnLoopUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(done()) << "timed out";
}

TEST(HsnTable, ReadsOnceAtFirstUseAndTellsWhenReady) {
  tamvio::testing::offscreenApplication();
  // Atomic, since the loader counts on a worker while the test reads the number here.
  std::atomic<int> calls = 0;
  HsnTable table([&calls] {
    ++calls;
    return domain::hsn::HsnIndex::fromTsv("G\t1006\tRICE\n");
  });
  EXPECT_EQ(table.reads(), 0);  // nothing read before a screen asks
  int told = 0;
  const Listening listening = table.changed.listen([&told] { ++told; });
  // This first call to index() starts the read and answers with the loading state at once, without
  // waiting.
  EXPECT_TRUE(table.index().loading());
  runHsnLoopUntil([&] { return table.index().hasValue(); });
  EXPECT_EQ(told, 1);
  EXPECT_EQ((*table.index().value())->codes().size(), 1u);
  table.index();
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(table.reads(), 1);
}

TEST(HsnTable, AFailedReadIsKeptAndNotTriedAgain) {
  tamvio::testing::offscreenApplication();
  std::atomic<int> calls = 0;
  HsnTable table([&calls]() -> domain::hsn::HsnIndex {
    ++calls;
    throw core::FormatError("The HSN list is damaged");
  });
  // The condition asks for the index on every pass, so a table that retried after a failure would
  // push calls above 1.
  runHsnLoopUntil([&] { return !table.index().loading(); });
  EXPECT_FALSE(table.index().hasValue());
  // require() throws the loader's own exception type, so a caller can still tell a damaged list
  // from other errors.
  EXPECT_THROW(table.index().require(), core::FormatError);
  table.index();
  QCoreApplication::processEvents();
  EXPECT_EQ(calls.load(), 1);
}

TEST(HsnTable, TheReadingOutlivesATableThatWentMeanwhile) {
  tamvio::testing::offscreenApplication();
  // Declared outside the block because the loader may set it after the table is gone.
  std::atomic<bool> finished = false;
  {
    HsnTable table([&finished] {
      finished = true;
      return domain::hsn::HsnIndex::fromTsv("");
    });
    table.index();
  }
  runHsnLoopUntil([&] { return finished.load(); });
  QCoreApplication::processEvents();  // lands nowhere, and nothing crashes
}

data::repositories::ItemStock shopItem(const std::string& name, std::optional<std::string> code) {
  data::repositories::ItemStock row;
  row.item.name = name;
  row.item.hsnSac = std::move(code);
  return row;
}

// Sugar and plain Tea drop out. "Tea 250 g" comes twice, and its 0902 is replaced by 09023010, so
// six rows leave three entries.
TEST(ShopHsnCodes, KeepsCodedProductsAndTheLaterOfOneName) {
  const domain::hsn::ShopCodes codes = shopHsnCodes({
      shopItem("Basmati Rice", "1006"),
      shopItem("Sugar", std::nullopt),
      shopItem("Tea", ""),
      shopItem("Tea 250 g", "0902"),
      shopItem("Tea 250 g", "09023010"),
      shopItem("Toor Dal", "0713"),
  });
  const domain::hsn::ShopCodes expected{{"Basmati Rice", "1006"}, {"Tea 250 g", "09023010"}, {"Toor Dal", "0713"}};
  EXPECT_EQ(codes, expected);
}

}  // namespace
}  // namespace tamvio::app

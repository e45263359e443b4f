// The transfer slip: from the transfer view to a PDF handed to the share,
// named after the transfer's number cleaned to one file name (numbers come
// from synced data), checked by qpdf, with a Gujarati godown name and the
// lines coming back as text.
#include "features/places/godowns/transfer_slip.h"

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "data/repositories/place_commands.h"
#include "features/places/godowns/transfers_screen.h"
#include "pdf_tools.h"
#include "places_rig.h"

namespace tamvio::features::testing {
namespace {

class TransferSlipTest : public PlacesRig {};

// Slashes inside the number become spaces, and the dots and slashes in front are dropped, so
// "../../etc/passwd" gives "etc passwd.pdf". From ".." nothing is left, and the name falls back to
// "file".
TEST(TransferSlipName, ANumberFromSyncedDataNamesOneFileInItsFolder) {
  const struct {
    const char* number;
    const char* name;
  } cases[] = {{"TRF-A-0001", "TRF-A-0001.pdf"},
               {"TRF/A/0002", "TRF A 0002.pdf"},
               {"../../etc/passwd", "etc passwd.pdf"},
               {"..", "file.pdf"}};
  for (const auto& c : cases) {
    const QString name = godowns::transferSlipFileName(c.number);
    EXPECT_EQ(name.toStdString(), c.name) << c.number;
    EXPECT_FALSE(name.contains('/')) << c.number;
    EXPECT_FALSE(name.startsWith('.')) << c.number;
    EXPECT_TRUE(name.endsWith(".pdf")) << c.number;
  }
}

TEST_F(TransferSlipTest, TheViewsSlipIsAPdfOfTheTransferSharedUnderItsNumber) {
  SKIP_WITHOUT_TOOL("qpdf");
  SKIP_WITHOUT_TOOL("pdftotext");
  twoFirmsAndGodowns();
  const std::string gujarati =
      books().places().saveGodown({{"name", "પાછળનો ગોડાઉન"}, {"firm_id", firstFirm()}}, std::nullopt);
  // No source means the main godown, which the slip has to name. The quantity is in thousandths:
  // 2500 is printed as 2.5 kg.
  const std::string id = books().places().createTransfer("2026-04-12", std::nullopt, {{itemId("Sugar"), 2500}},
                                                std::string("Shelf 3"), gujarati);
  // A number as another device might have synced it.
  data::sql::Statement rename(graph->database()->connection(), "UPDATE stock_transfers SET number = '../TRF/7' WHERE id = ?1");
  // The update goes straight to the table and has to run before the transfers are read below, as
  // the file name is expected to come from this number.
  rename.bind(1, id);
  rename.step();
  show(1100, "/transfers");
  letItSettle();
  const auto& transfers = *graph->views().transfers()->value().value();
  // Stops the test here, as front() on an empty list is undefined.
  ASSERT_FALSE(transfers.empty());
  // Started without waiting for its end, because the test itself has to press the buttons of the
  // dialog it opens. The handler drops an exception, so a failure to open shows up only as the
  // missing view below.
  app::detached(godowns::showTransfer(root->findChild<QWidget*>("transfers-screen"), *rootContext,
                                      transfers.front().transfer),
                [](std::exception_ptr) {});
  QDialog* view = dialog("transfer-view");
  ASSERT_NE(view, nullptr);
  press(view, "transfer-view-slip");
  QDialog* ask = dialog("share-or-save");
  ASSERT_NE(ask, nullptr);
  press(ask, "share-or-save-share");
  // The share may arrive some time after the press, so the test waits up to ten seconds before it
  // reads the last entry.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !services.shared.empty(); }, 10000));
  const auto& shared = services.shared.back();
  // "../TRF/7" loses its leading dots and slash, and the inner slash becomes a space.
  EXPECT_EQ(shared.fileName.toStdString(), "TRF 7.pdf");
  EXPECT_FALSE(shared.fileName.contains('/'));
  EXPECT_EQ(shared.mimeType, "application/pdf");
  const std::string pdf = shared.content.toStdString();
  EXPECT_EQ(print::testing::runOnPdf(pdf, {"qpdf", "--check", "{}"}).status, 0);
  // Spaces are taken out of the page text, so the result does not depend on how the extraction
  // spaces the words. The expected texts are therefore written without them too: "Shelf 3" is
  // looked for as "Shelf3", and the two words of the Gujarati name are looked for one by one.
  const std::string text = print::testing::withoutSpaces(print::testing::pageText(pdf));
  for (const char* expected : {"TRANSFERSLIP", "12/04/2026", "MainGodown", "પાછળનો", "ગોડાઉન", "Sugar", "2.5kg",
                               "Shelf3"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in " << text;
  }
}

}  // namespace
}  // namespace tamvio::features::testing

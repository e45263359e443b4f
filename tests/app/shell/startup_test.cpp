/*
 * Drives the start-up widgets from outside and checks what they show and which signals they send.
 * The gate's tests wrap a plain label as the pages, move the gate through its states with setState
 * and read the result from child widgets found by object name. The notice and the window are
 * tested on the bare shell fixture, the window by closing one and opening another on the same
 * preferences.
 */
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTimer>

#include "app/startup/already_open_page.h"
#include "app/startup/bootstrap_gate.h"
#include "app/startup/main_window.h"
#include "ui/theme/app_theme.h"
#include "l10n/areas/app_shell_tests.h"
#include "display/friendly_error.h"
#include "platform/preferences.h"
#include "ui/busy_indicator.h"
#include "shell_test_support.h"

namespace tamvio::app {
namespace {

using testing::ShellTest;

class BootstrapGateTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    gate_ = std::make_unique<BootstrapGate>(*texts_);
    auto* pages = new QLabel("pages");
    pages->setObjectName("router-pages");
    gate_->setChild(pages);
    gate_->resize(800, 600);
    // isVisible() is true only when every ancestor is shown too, so on an unshown gate both
    // helpers below would say false in every state.
    gate_->show();
  }
  // The label is looked up on each call and dereferenced at once, so the gate has to keep its
  // pages as hidden children, not delete them.
  bool pagesShown() const { return gate_->findChild<QLabel*>("router-pages")->isVisible(); }
  bool progressShown() const { return gate_->findChild<QWidget*>("bootstrap-progress")->isVisible(); }

  // Declared before gate_, so the gate is destroyed before the texts it was built from.
  l10n::OwnedTexts<l10n::AppShellTestsTexts> texts_ = l10n::localizationsFor("en");
  std::unique_ptr<BootstrapGate> gate_;
};

TEST_F(BootstrapGateTest, HidesThePagesOnlyUntilTheFirstRunCompletes) {
  EXPECT_TRUE(pagesShown());  // no business open
  gate_->setState(BootstrapGate::State::runningFirstTime);
  EXPECT_FALSE(pagesShown());
  EXPECT_TRUE(progressShown());
  // The kit's turning indicator, not the toolkit's striped bar.
  EXPECT_NE(gate_->findChild<QWidget*>("bootstrap-progress")->findChild<ui::BusyIndicator*>(), nullptr);
  EXPECT_EQ(gate_->findChild<QProgressBar*>(), nullptr);
  gate_->setState(BootstrapGate::State::completedOnce);
  EXPECT_TRUE(pagesShown());
  EXPECT_FALSE(progressShown());
  gate_->setState(BootstrapGate::State::noBusiness);
  EXPECT_TRUE(pagesShown());
}

TEST_F(BootstrapGateTest, AFailedFirstRunOffersTryAgainAndYourBusinesses) {
  QSignalSpy retried(gate_.get(), &BootstrapGate::retry);
  QSignalSpy left(gate_.get(), &BootstrapGate::yourBusinesses);
  const auto failure = std::make_exception_ptr(std::runtime_error("disk full"));
  gate_->setState(BootstrapGate::State::failed, failure);
  EXPECT_FALSE(pagesShown());
  EXPECT_EQ(find<QLabel>(*gate_, "error-view-message")->text().toStdString(),
            display::friendlyError(*texts_, failure));
  EXPECT_EQ(find<QLabel>(*gate_, "error-view-detail")->text().toStdString(), display::technicalDetail(failure));
  QPushButton* again = find(*gate_, "bootstrap-retry");
  EXPECT_EQ(again->text(), "Try again");
  QTest::mouseClick(again, Qt::LeftButton);
  QPushButton* businesses = find(*gate_, "bootstrap-your-businesses");
  EXPECT_EQ(businesses->text(), "Your businesses");
  QTest::mouseClick(businesses, Qt::LeftButton);
  EXPECT_EQ(retried.count(), 1);
  EXPECT_EQ(left.count(), 1);

  gate_->setState(BootstrapGate::State::runningFirstTime);  // trying again shows the progress, not the old failure
  // A widget given to deleteLater() remains a child until its deferred delete is delivered;
  // delivering it here keeps findChild below from still meeting such a widget.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(progressShown());
  EXPECT_EQ(gate_->findChild<QWidget*>("bootstrap-failure"), nullptr);
}

TEST_F(BootstrapGateTest, TheFailureStandsTogetherInTheMiddleOfThePage) {
  ui::theme::AppTheme::light(ui::theme::AppLook::royal).applyTo(*gate_);  // the sizes of the theme's texts and buttons
  gate_->setState(BootstrapGate::State::failed, std::make_exception_ptr(std::runtime_error("disk full")));
  QCoreApplication::processEvents();
  const auto top = [this](QWidget* widget) { return widget->mapTo(gate_.get(), QPoint(0, 0)).y(); };
  QWidget* message = find<QLabel>(*gate_, "error-view-message");
  QWidget* actions = gate_->findChild<QWidget*>("error-view-actions");
  // The room above the block is `from`, the room below is the gate's height less `to`: in a gate
  // 600 high, 230 and 390 leave 230 above and 210 below, 20 apart and within the 24 allowed.
  const int from = top(message);
  const int to = top(actions) + actions->height();
  // A wrapped text's height depends on the width it was given, which sizeHint() does not take into
  // account.
  const auto needed = [](QWidget* widget) {
    return widget->hasHeightForWidth() ? widget->heightForWidth(widget->width()) : widget->sizeHint().height();
  };
  // The sentence, its detail and the buttons one under the other, only as tall as they need...
  EXPECT_LE(to - from, needed(message) + needed(find<QLabel>(*gate_, "error-view-detail")) + needed(actions) + 48);
  // ...with as much room above them as below.
  EXPECT_NEAR(from, gate_->height() - to, 24);
}

TEST_F(ShellTest, TheAlreadyOpenNoticeEndsWithCodeZeroOnClose) {
  const l10n::OwnedTexts<l10n::AppShellTestsTexts> texts = l10n::localizationsFor("hi");
  AlreadyOpenPage page(*texts);
  EXPECT_EQ(find<QLabel>(page, "already-open")->text().toStdString(), texts->alreadyOpen());
  EXPECT_EQ(find<QLabel>(page, "already-open-hint")->text().toStdString(), texts->alreadyOpenHint());
  QSignalSpy closing(&page, &AlreadyOpenPage::closeRequested);
  QTest::mouseClick(find(page, "already-open-close"), Qt::LeftButton);
  EXPECT_EQ(closing.count(), 1);

  // The whole notice, in its own window, as a second copy runs it.
  QTimer::singleShot(0, [] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      // Queued beforehand because the call below holds the test until the notice is closed. The
      // page made above was never shown, so the isVisible() check passes over its button.
      if (auto* close = window->findChild<QPushButton*>("already-open-close"); close && window->isVisible()) {
        QTest::mouseClick(close, Qt::LeftButton);
      }
    }
  });
  EXPECT_EQ(runAlreadyOpenApp(tamvio::testing::offscreenApplication()), 0);
}

TEST_F(ShellTest, TheWindowOpensWhereItWasClosed) {
  platform::InMemoryPreferences preferences;
  {
    // The inner scope destroys the first window before the second is made; only the preferences,
    // declared outside, carry the size across.
    MainWindow first("Tamvio", preferences, new QWidget);
    EXPECT_EQ(first.windowTitle(), "Tamvio");
    EXPECT_EQ(first.size(), QSize(1280, 720));
    first.show();
    first.resize(900, 640);
    first.close();
  }
  // Ends the test here if nothing was stored. A fresh window is 1280 x 720, so the 900 x 640
  // expected next has to come from the stored geometry.
  ASSERT_TRUE(preferences.value(MainWindow::geometryKey).has_value());
  MainWindow second("Tamvio", preferences, new QWidget);
  EXPECT_EQ(second.size(), QSize(900, 640));
  EXPECT_FALSE(second.windowIcon().isNull());
}

}  // namespace
}  // namespace tamvio::app

#include "app/providers/after_drawing.h"

#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

#include <string>
#include <vector>

#include "../../widget_test_application.h"

namespace tamvio::app {
namespace {

class Drawn : public QWidget {
public:
  explicit Drawn(std::vector<std::string>& log) : log_(log) {}

protected:
  void paintEvent(QPaintEvent*) override { log_.push_back("drawn"); }

private:
  std::vector<std::string>& log_;
};

void runEvents() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// A save hands its recomputes over inside its commit, before the page asks
// for its reply to be drawn: the reply is drawn first, then they run. A task
// whose runner is gone is dropped.
TEST(AfterDrawing, RecomputesHandedOverBeforeTheReplyRunAfterItIsDrawn) {
  tamvio::testing::offscreenApplication();
  std::vector<std::string> log;
  Drawn page(log);
  page.resize(200, 100);
  page.show();
  runEvents();
  log.clear();

  AfterDrawing afterDrawing;
  const data::repositories::Later later = afterDrawing.later();
  later([&] { log.push_back("recomputed"); });
  page.update();  // the reply
  runEvents();
  EXPECT_EQ(log, (std::vector<std::string>{"drawn", "recomputed"}));

  log.clear();
  data::repositories::Later orphan;
  {
    AfterDrawing gone;
    orphan = gone.later();
    orphan([&] { log.push_back("ran while waiting"); });
  }
  orphan([&] { log.push_back("ran after"); });
  runEvents();
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace tamvio::app

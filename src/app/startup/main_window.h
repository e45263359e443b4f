#pragma once
// The application's one window: titled with the catalogue's app name, with
// the brand mark as icon, opening where and as large as it was last closed
// (1280 × 720 at (10, 10) the first time). Qt scales logical pixels for the
// screen by itself.
#include <QMainWindow>

namespace tamvio::platform {
class Preferences;
}

namespace tamvio::app {

class MainWindow : public QMainWindow {
public:
  static constexpr const char* geometryKey = "window_geometry";

  // `preferences` must outlive the window; the window takes `page`.
  MainWindow(const QString& title, platform::Preferences& preferences, QWidget* page, QWidget* parent = nullptr);

  // The window's inner size in logical pixels, for error reports.
  std::pair<int, int> logicalSize() const { return {width(), height()}; }

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  platform::Preferences& preferences_;
};

}  // namespace tamvio::app

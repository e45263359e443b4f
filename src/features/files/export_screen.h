#pragma once
// The period export ("/reports/export"): the period, the "Everything"
// switch and one button that asks where to save the ZIP file and then makes
// it, document by document, with a progress bar and a cancel button. A
// cancelled export, or one whose page closed, leaves no file behind; a
// failure is said in the message bar. Only for users with "reports".
#include <cstddef>
#include <optional>
#include <string>

#include <QCoro/QCoroTask>
#include <QtWidgets/QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::files {

class ExportScreen : public QWidget {
  Q_OBJECT
public:
  explicit ExportScreen(app::PageContext& context, QWidget* parent = nullptr);

  const std::string& from() const { return from_; }
  const std::string& to() const { return to_; }
  bool running() const { return progress_.has_value(); }
  // The button's work: the save dialog, then the export.
  QCoro::Task<void> start();

private:
  void redraw();
  QCoro::Task<void> pickPeriod();

  app::PageContext& context_;
  std::string from_;
  std::string to_;
  bool everything_ = false;
  bool cancelled_ = false;
  std::optional<std::pair<std::size_t, std::size_t>> progress_;
  QPushButton* period_ = nullptr;
  QCheckBox* everythingBox_ = nullptr;
  QPushButton* make_ = nullptr;
  QWidget* working_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QLabel* workingText_ = nullptr;
};

}  // namespace tamvio::features::files

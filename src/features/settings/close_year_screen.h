#pragma once
// The close-the-year page ("/settings/close-year"): shows whether the books
// are closed and up to which day, lets the user pick another day, close the
// books up to it or reopen them, and opens the year-end summary of the year
// that ends on that day. The closing day is the business record's; the page
// keeps only the day picked since it opened.
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>
#include <string>

#include <QCoro/QCoroTask>

#include "app/providers/cells.h"
#include "data/local/tables/business_table.h"

class QLabel;
class QPushButton;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::settings {

class CloseYearScreen : public QWidget {
  Q_OBJECT
public:
  explicit CloseYearScreen(app::PageContext& context, QWidget* parent = nullptr);
  ~CloseYearScreen() override;

private:
  void watch();
  void fill();
  void pick();
  QCoro::Task<void> set(std::optional<std::string> day);
  std::optional<std::string> stored() const;
  std::string shown() const;
  QString show(const std::string& day) const;

  app::PageContext& context_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::shared_ptr<app::LiveView<std::optional<data::local::BusinessData>>> business_;
  app::Listening businessListening_;
  app::Listening repositoryListening_;
  app::Listening rightsListening_;
  std::optional<std::string> chosen_;
  QWidget* loading_ = nullptr;
  QWidget* scroll_ = nullptr;
  QLabel* statusIcon_ = nullptr;
  QLabel* statusTitle_ = nullptr;
  QLabel* statusLine_ = nullptr;
  QLabel* dayLine_ = nullptr;
  QPushButton* day_ = nullptr;
  QPushButton* yearEnd_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* reopen_ = nullptr;
};

}  // namespace tamvio::features::settings

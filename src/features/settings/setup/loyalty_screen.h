#pragma once
// The loyalty page ("/settings/loyalty"): points on or off, what earns a
// point, what a point is worth and the fewest used at once. The page works on
// its own copy, read once from the business record, and stores it on Save.
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

#include "app/providers/cells.h"
#include "data/local/tables/business_table.h"
#include "domain/loyalty/loyalty_settings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::setup {

class LoyaltyScreen : public QWidget {
  Q_OBJECT
public:
  explicit LoyaltyScreen(app::PageContext& context, QWidget* parent = nullptr);
  ~LoyaltyScreen() override;

private:
  void businessChanged();
  void fill();
  void showBoxes();
  bool check();
  void save();
  bool mayEdit() const;

  app::PageContext& context_;
  std::shared_ptr<app::LiveView<std::optional<data::local::BusinessData>>> business_;
  app::Listening businessListening_;
  app::Listening repositoryListening_;
  std::optional<domain::loyalty::LoyaltySettings> settings_;
  QWidget* loading_ = nullptr;
  QWidget* form_ = nullptr;
  QWidget* scroll_ = nullptr;
  QWidget* boxes_ = nullptr;
  QCheckBox* on_ = nullptr;
  QLineEdit* spend_ = nullptr;
  QLineEdit* value_ = nullptr;
  QLineEdit* minimum_ = nullptr;
  QLabel* spendError_ = nullptr;
  QLabel* valueError_ = nullptr;
  QLabel* minimumError_ = nullptr;
  QPushButton* save_ = nullptr;
};

}  // namespace tamvio::features::setup

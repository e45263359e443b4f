#pragma once
// The taxes page ("/settings/taxes"): the GST registration and its switches,
// TDS and TCS with their rates, the tax rates (components) and the tax groups
// built from them, and the taxes not offered yet. One scrolling column below
// 1100 pixels, three columns from 1100. It follows the business record and
// the three rate lists; every write runs through one guarded action, which
// tells the known refusals in one short message each.
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>

#include "app/providers/cells.h"
#include "data/local/tables/business_table.h"
#include "data/local/tables/tax_components_table.h"
#include "data/local/tables/tax_rates_table.h"
#include "data/local/tables/tds_tcs_rates_table.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::setup {

class TaxesScreen : public QWidget {
  Q_OBJECT
public:
  static constexpr int kWideFrom = 1100;

  explicit TaxesScreen(app::PageContext& context, QWidget* parent = nullptr);
  ~TaxesScreen() override;

  // Runs a write; a failure is told (the page stays as it was) and goes no further.
  void guarded(const std::function<void()>& action, std::int64_t groupRateBp = 0);

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void watch();
  void redraw();
  bool canEdit() const;
  void fillGst(QVBoxLayout* column);
  void fillTdsTcs(QVBoxLayout* column);
  void fillRates(QVBoxLayout* column);
  void fillGroups(QVBoxLayout* column);
  QWidget* otherTaxes();
  void setSwitch(const char* key, bool on);
  QCoro::Task<void> chooseMode(std::string mode);
  QCoro::Task<void> changeGstin();
  QCoro::Task<void> addComponent();
  QCoro::Task<void> renameComponent(data::local::TaxComponent component);
  QCoro::Task<void> editGroup(std::optional<data::local::TaxRate> group);
  QCoro::Task<void> editTdsTcsRate(std::string kind, std::optional<data::local::TdsTcsRate> rate);

  app::PageContext& context_;
  std::shared_ptr<app::LiveView<std::optional<data::local::BusinessData>>> business_;
  std::shared_ptr<app::LiveView<std::vector<data::local::TaxComponent>>> components_;
  std::shared_ptr<app::LiveView<std::vector<data::local::TaxRate>>> groups_;
  std::shared_ptr<app::LiveView<std::vector<data::local::TdsTcsRate>>> tdsTcsRates_;
  app::Listening businessListening_;
  app::Listening componentsListening_;
  app::Listening groupsListening_;
  app::Listening tdsTcsListening_;
  app::Listening repositoryListening_;
  QLabel* title_ = nullptr;
  QWidget* body_ = nullptr;
  std::vector<QScrollArea*> scrolls_;
  bool wide_ = false;
  bool firstShown_ = false;
};

}  // namespace tamvio::features::setup

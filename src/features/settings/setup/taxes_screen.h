#pragma once
// The taxes page ("/settings/taxes"): the GST registration and its switches,
// TDS and TCS with their rates, the tax rates (components) and the tax groups
// built from them, and the taxes not offered yet. One scrolling column below
// 1100 pixels, three columns from 1100. It follows the business record and
// the three rate lists; every write runs through one guarded action, which
// tells the known refusals in one short message each. Its sections are made
// once, when the business first reads, and set in place on every change; a
// width past 1100 moves them from the one column to the three.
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
#include "ui/kept_rows_fwd.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::ui {
class SegmentedSwitch;
}

namespace tamvio::features::setup {

struct TaxListRow;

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
  using Rows = ui::KeptRows<TaxListRow, std::string>;
  // TDS or TCS: its switch, and while it is on its rates with the add button.
  struct TdsTcsPart {
    std::string kind;
    QCheckBox* toggle = nullptr;
    QWidget* rows = nullptr;
    QLabel* empty = nullptr;
    QPushButton* add = nullptr;
    std::unique_ptr<Rows> list;
  };

  void watch();
  void redraw();
  bool canEdit() const;
  void build();
  void arrange();
  QWidget* gstSection();
  QWidget* tdsTcsSection();
  QWidget* ratesSection();
  QWidget* groupsSection();
  QWidget* otherTaxes();
  void setSwitch(const char* key, bool on);
  void editRate(const std::string& list, const std::string& id);
  void toggleRate(const std::string& list, const std::string& id);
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
  QWidget* waiting_ = nullptr;
  // The two arrangements of the same sections: one scrolling column, or three side by side.
  QScrollArea* narrow_ = nullptr;
  QVBoxLayout* narrowColumn_ = nullptr;
  QWidget* wideRow_ = nullptr;
  std::vector<QScrollArea*> wideScrolls_;
  std::vector<QVBoxLayout*> wideColumns_;
  QWidget* gstBox_ = nullptr;
  QWidget* tdsTcsBox_ = nullptr;
  QWidget* ratesBox_ = nullptr;
  QWidget* groupsBox_ = nullptr;
  QWidget* otherBox_ = nullptr;
  ui::SegmentedSwitch* mode_ = nullptr;
  QLabel* compositionHint_ = nullptr;
  QWidget* gstinRow_ = nullptr;
  QPushButton* gstinChange_ = nullptr;
  QLabel* gstinTitle_ = nullptr;
  QLabel* gstinSubtitle_ = nullptr;
  QLabel* hsnLock_ = nullptr;
  QLabel* hsnLockedLine_ = nullptr;
  QCheckBox* hsn_ = nullptr;
  QCheckBox* place_ = nullptr;
  std::vector<TdsTcsPart> parts_;
  QPushButton* addRate_ = nullptr;
  QPushButton* addGroup_ = nullptr;
  std::unique_ptr<Rows> rateRows_;
  std::unique_ptr<Rows> groupRows_;
  bool editable_ = false;  // as the rows were last set
  bool wide_ = false;
  bool firstShown_ = false;
};

}  // namespace tamvio::features::setup

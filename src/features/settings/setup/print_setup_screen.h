#pragma once
// The print setup page ("/settings/print-setup"): the designs of the page-size
// and the roll printer, colour and letterhead space, what a bill prints, the
// copies, the product table and the name atop a firm's bill, with a live PDF
// preview of a sample bill in the setup being edited. The page edits its own
// copy (read once from the business record) and stores it on Save; the
// preview is drawn again a moment after the last change, never per keystroke.
#include <QtWidgets/QWidget>

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "app/providers/cells.h"
#include "data/local/tables/business_table.h"
#include "data/local/tables/firms_table.h"
#include "data/repositories/bill_detail.h"
#include "features/settings/setup/print_setup_draft.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class DismissTimer;
class ElidedLabel;
class SegmentedSwitch;
class TapCard;
}  // namespace tamvio::ui

namespace tamvio::features::setup {

class PrintSetupScreen : public QWidget {
  Q_OBJECT
public:
  static constexpr int kWideFrom = 900;
  static constexpr int kControlsWidth = 440;
  // The pause after the last change before the preview is drawn again.
  static constexpr int kPreviewPauseMs = 250;

  explicit PrintSetupScreen(app::PageContext& context, QWidget* parent = nullptr);
  ~PrintSetupScreen() override;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  struct Tick {
    QCheckBox* box = nullptr;
    QLabel* locked = nullptr;
  };
  struct CopyRow {
    QCheckBox* on = nullptr;
    QLineEdit* label = nullptr;
  };

  void watch();
  void loaded();
  void build();
  QWidget* designTiles(bool thermal);
  QWidget* colours();
  QWidget* tickGroup(ShowGroup group);
  QWidget* copies();
  QWidget* tableTile();
  void refresh();
  void changed();
  void placePanes();
  void makeSample();
  void drawPreview();
  QCoro::Task<void> chooseColumns();
  void save();
  bool mayEdit() const;
  bool gstShop() const;
  std::vector<std::optional<std::string>> fieldNames() const;

  app::PageContext& context_;
  std::shared_ptr<app::LiveView<std::optional<data::local::BusinessData>>> business_;
  std::shared_ptr<app::LiveView<std::vector<data::local::Firm>>> firms_;
  app::Listening businessListening_;
  app::Listening firmsListening_;
  app::Listening repositoryListening_;
  std::optional<data::local::BusinessData> row_;  // as first loaded
  std::optional<PrintSetupDraft> draft_;
  std::optional<data::repositories::BillDetail> sample_;
  std::exception_ptr sampleFailure_;
  bool samplePending_ = true;
  std::string previewShown_;
  std::unique_ptr<ui::DismissTimer> previewPause_;

  QPushButton* save_ = nullptr;
  QWidget* loading_ = nullptr;
  QWidget* body_ = nullptr;
  QBoxLayout* panes_ = nullptr;
  QScrollArea* controls_ = nullptr;
  QFrame* divider_ = nullptr;
  QWidget* previewPane_ = nullptr;
  QWidget* previewHolder_ = nullptr;
  QWidget* preview_ = nullptr;
  ui::SegmentedSwitch* printer_ = nullptr;
  QWidget* regularDesigns_ = nullptr;
  QWidget* thermalDesigns_ = nullptr;
  QWidget* regularOnly_ = nullptr;
  QWidget* thermalOnly_ = nullptr;
  QWidget* topNoteRow_ = nullptr;
  QLineEdit* topSpace_ = nullptr;
  QLineEdit* topNote_ = nullptr;
  QCheckBox* bold_ = nullptr;
  QComboBox* extraLines_ = nullptr;
  QComboBox* billName_ = nullptr;
  QWidget* copies_ = nullptr;
  ui::ElidedLabel* tableSummary_ = nullptr;
  ui::TapCard* table_ = nullptr;
  std::map<std::string, ui::TapCard*> designTiles_;  // "r:" or "t:" and the design's code
  std::map<std::uint32_t, QToolButton*> swatches_;
  std::map<std::string, Tick, std::less<>> ticks_;
  std::vector<CopyRow> copyRows_;
  std::vector<QWidget*> editors_;  // disabled without the right to change the setup
};

}  // namespace tamvio::features::setup

#pragma once
// The firms page ("/settings/firms"): the two structural switches of the
// business (multiple firms, multiple godowns), how the business counts its
// stock, its firms with their dialog, and this computer's firm. It keeps no
// state: it shows the business row, the firm lists, the current firm and the
// user's rights as they are, so a switch moves only once its change is
// recorded.
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>
#include <string>

#include <QCoro/QCoroTask>

#include "app/providers/cells.h"
#include "data/local/tables/firms_table.h"
#include "features/places/firms/firm_values.h"
#include "ui/kept_rows_fwd.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class FloatingActionButton;
}  // namespace tamvio::ui

namespace tamvio::features::firms {

class FirmsScreen : public QWidget {
  Q_OBJECT
public:
  explicit FirmsScreen(app::PageContext& context, QWidget* parent = nullptr);
  ~FirmsScreen() override;

protected:
  void changeEvent(QEvent* event) override;

private:
  void redraw();
  void tapped(const std::string& id);
  void setSwitch(bool firms, bool on);
  void edit(const std::optional<data::local::Firm>& firm);

  app::PageContext& context_;
  QLabel* title_ = nullptr;
  QCheckBox* multiFirm_ = nullptr;
  QLabel* multiFirmHint_ = nullptr;
  QCheckBox* multiGodown_ = nullptr;
  QLabel* multiGodownHint_ = nullptr;
  QLabel* stockLevel_ = nullptr;
  QWidget* firmCards_ = nullptr;
  // One card per firm, kept by its id while the firms change underneath.
  std::unique_ptr<ui::KeptRows<FirmCard, std::string>> cards_;
  FirmsPageState shown_;
  QWidget* computerFirm_ = nullptr;
  QLabel* computerFirmTitle_ = nullptr;
  QLabel* computerFirmHint_ = nullptr;
  QComboBox* computerFirmChoice_ = nullptr;
  ui::FloatingActionButton* add_ = nullptr;
  std::vector<app::Listening> listenings_;
};

// The firm dialog: a new firm when none is given. Completes once it is
// closed; on a refused save it stays open with what was typed.
QCoro::Task<void> showFirmDialog(QWidget* view, app::PageContext& context, std::optional<data::local::Firm> firm);

}  // namespace tamvio::features::firms

#pragma once
// The sheet import ("/import/:kind"): products, or customers and suppliers,
// from an XLSX or CSV file. Four views, the first that applies: done (a
// result), working (an import under way), start (no sheet) and review (the
// columns, the switches, the counts, the import button and the rows). The
// rules live in ImportState; the page reads files, shows it and calls the
// repository.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QCoro/QCoroTask>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include "app/providers/cells.h"
#include "app/providers/live_views.h"
#include "features/import/import_state.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::import {

class ImportRowsModel;

class ImportScreen : public QWidget {
  Q_OBJECT
public:
  // The largest sheet file the page reads.
  static constexpr std::int64_t maxFileBytes = 64 << 20;

  ImportScreen(app::PageContext& context, ImportKind kind, QWidget* parent = nullptr);
  ~ImportScreen() override;

  // The sheet is read and checked off the window's thread.
  void chooseFile();
  // Batch by batch, the window answering between batches; Stop ends it after the batch under way.
  void runImport();
  QCoro::Task<void> saveProblems();
  QCoro::Task<void> saveSample();
  const ImportState& state() const { return state_; }

signals:
  // Rows recorded so far, after each batch of an import.
  void importProgressed(int done);

private:
  QCoro::Task<void> readSheet(QString path);
  QCoro::Task<void> importBatches();
  void buildStart(QVBoxLayout* column);
  void buildReview(QVBoxLayout* column);
  void recheck();
  void fillMissingHsn();
  // The shop's products, for the HSN codes it already uses: watched from the
  // page's opening, and again after an import let them go.
  void watchShopCodes();
  domain::hsn::ShopCodes shopCodes();
  void redraw();
  // The column menus: made for a sheet's header, then set in place.
  void showColumns(const std::vector<ImportColumnMenu>& menus);
  bool holds(const char* right) const;

  app::PageContext& context_;
  ImportState state_;
  std::vector<app::Listening> listenings_;
  // The shop's products, for the HSN codes it already uses (products only).
  app::ViewPtr<std::vector<data::repositories::ItemStock>> items_;
  QStackedWidget* views_ = nullptr;
  QWidget* doneView_ = nullptr;
  QWidget* workingView_ = nullptr;
  QWidget* mainView_ = nullptr;
  QLabel* doneText_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QLabel* workingText_ = nullptr;
  QPushButton* stop_ = nullptr;
  QPushButton* choose_ = nullptr;
  QLabel* error_ = nullptr;
  QWidget* review_ = nullptr;
  QWidget* columns_ = nullptr;
  std::vector<std::pair<int, std::string>> shownHeaders_;  // the columns the menus were made for
  std::vector<QComboBox*> menus_;
  QLabel* needName_ = nullptr;
  QCheckBox* fillHsn_ = nullptr;
  QCheckBox* update_ = nullptr;
  QLabel* counts_ = nullptr;
  QLabel* switches_ = nullptr;
  QPushButton* go_ = nullptr;
  QPushButton* saveProblems_ = nullptr;
  QListView* list_ = nullptr;
  ImportRowsModel* model_ = nullptr;
};

}  // namespace tamvio::features::import

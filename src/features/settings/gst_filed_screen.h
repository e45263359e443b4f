#pragma once
// The GST filed months page ("/settings/gst-filed"): the marks of the
// monthly returns filed with the tax portal, newest month first, and for the
// owner on a device that may write, marking a month filed and taking a mark
// back. The marks are synced records; the page keeps no state of its own.
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "app/providers/cells.h"
#include "data/local/tables/gst_filings_table.h"
#include "features/settings/gst_filed_rules.h"
#include "ui/kept_rows_fwd.h"

class QLabel;
class QVBoxLayout;

namespace tamvio::ui {
class FloatingActionButton;
}
namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::settings {

// What the mark dialog closes with.
struct FiledMark {
  std::string period;      // "yyyy-MM"
  std::string returnType;  // "gstr1" or "gstr3b"
  std::string filedOn;     // "yyyy-MM-dd", the calendar day picked
  std::string arn;         // as typed
};

class GstFiledScreen : public QWidget {
  Q_OBJECT
public:
  explicit GstFiledScreen(app::PageContext& context, QWidget* parent = nullptr);
  ~GstFiledScreen() override;

private:
  void watch();
  void fill();
  QWidget* makeCard(const FiledRow& row);
  bool mayChange() const;
  QCoro::Task<void> mark();
  QCoro::Task<void> unmark(std::string id, std::string month);

  app::PageContext& context_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::shared_ptr<app::LiveView<std::vector<data::local::GstFiling>>> filings_;
  app::Listening filingsListening_;
  app::Listening repositoryListening_;
  app::Listening rightsListening_;
  app::Listening sessionListening_;
  QLabel* none_ = nullptr;
  QWidget* list_ = nullptr;
  QVBoxLayout* listRows_ = nullptr;
  ui::FloatingActionButton* add_ = nullptr;
  FiledPage shown_;  // what the cards show now; an undo takes its mark from here
  std::unique_ptr<ui::KeptRows<FiledRow, std::string>> cards_;
};

// The mark dialog: the month, the return, the day it was filed and the ARN.
// None when dismissed.
QCoro::Task<std::optional<FiledMark>> askFiledMark(QWidget* screen, app::PageContext& context);

}  // namespace tamvio::features::settings

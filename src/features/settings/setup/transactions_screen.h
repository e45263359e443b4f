#pragma once
// The numbering page ("/settings/transactions"): the numbering mode, the
// prefix and "Start from" of each of the eleven numbered kinds (edited here,
// written on Save), and four switches of the bill page that write at once.
// The page is made once, when the business first reads, and every change
// sets it in place: a box being typed in is never written over.
#include <QtWidgets/QWidget>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <QCoro/QCoroTask>

#include "app/providers/cells.h"
#include "data/local/tables/business_table.h"
#include "features/settings/setup/numbering_draft.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::setup {

class BillFieldsSection;

class TransactionsScreen : public QWidget {
  Q_OBJECT
public:
  explicit TransactionsScreen(app::PageContext& context, QWidget* parent = nullptr);
  ~TransactionsScreen() override;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  // One numbered kind's widgets and the offers its menu holds.
  struct KindCell {
    QWidget* cell = nullptr;
    QPushButton* prefix = nullptr;
    QMenu* menu = nullptr;
    std::vector<PrefixOffer> offers;
    QLabel* note = nullptr;
    QLineEdit* start = nullptr;
    QLabel* startNote = nullptr;
  };

  void businessChanged();
  void build();
  KindCell makeCell(const std::string& kind);
  void placeCells();
  void showOffers(const std::string& kind, KindCell& cell, std::vector<PrefixOffer> offers);
  void redraw();
  void refreshRows();
  void refreshSave();
  bool mayEdit() const;
  void recomputeStarted(bool withEdits);
  void save();
  QCoro::Task<void> ownPrefix(std::string kind);
  void setSwitch(const std::string& key, bool on);

  app::PageContext& context_;
  std::shared_ptr<app::LiveView<std::optional<data::local::BusinessData>>> business_;
  app::Listening businessListening_;
  app::Listening repositoryListening_;
  std::optional<NumberingDraft> draft_;
  std::set<std::string> started_;
  std::map<std::string, std::string> startTexts_;  // what the person typed in each box
  std::map<std::string, KindCell> cells_;
  std::map<std::string, QCheckBox*> switches_;
  QWidget* list_ = nullptr;
  QWidget* waiting_ = nullptr;
  QWidget* content_ = nullptr;  // made when the business first reads
  QVBoxLayout* contentColumn_ = nullptr;
  QGridLayout* grid_ = nullptr;
  QLabel* modeText_ = nullptr;
  QCheckBox* sharedSwitch_ = nullptr;
  BillFieldsSection* billFields_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  bool twoAcross_ = false;
};

}  // namespace tamvio::features::setup

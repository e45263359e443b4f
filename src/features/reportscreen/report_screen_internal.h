#pragma once
// The state and the widgets of one report screen, shared by its two source
// files (the screen and its controls). Only they include it.
#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableView>

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/providers/cells.h"
#include "app/providers/live_views.h"
#include "app/providers/pool_work.h"
#include "data/repositories/sale_filter.h"
#include "features/reportscreen/report_catalogue_link.h"
#include "features/reportscreen/report_control_state.h"
#include "features/reportscreen/report_filter_rules.h"
#include "features/reportscreen/report_period.h"
#include "features/reportscreen/report_screen.h"
#include "features/reportscreen/report_table_model.h"

class QMenu;
class QStringListModel;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::reportscreen {

// One drawn table: its model, its view and the line under it.
struct ShownTable {
  std::string title;
  ReportTableModel* model = nullptr;
  QTableView* view = nullptr;
  QLabel* more = nullptr;
};

// One control on screen: the state it was last shown from and its widgets,
// kept for as long as its key stays among the report's controls.
struct ShownControl {
  ReportControlState state;
  QWidget* widget = nullptr;  // the control (the party field's: the box holding it and its label)
  QLabel* lead = nullptr;     // the label before a chooser
  QLineEdit* field = nullptr;
  QStringListModel* suggestions = nullptr;
  std::shared_ptr<std::vector<std::string>> suggestedIds;  // the parties of the suggestions, in order
  QMenu* menu = nullptr;
};

struct ReportScreen::Parts {
  Parts(app::PageContext& c, SharedPeriod& s, ReportScreenInputs i) : context(c), shared(s), in(std::move(i)) {}

  app::PageContext& context;
  SharedPeriod& shared;
  ReportScreenInputs in;
  std::optional<ReportShape> def;  // none: the key names no report
  bool allowed = false;

  // The period.
  std::optional<ReportPeriod> sharedAtStart;
  Preset preset = Preset::month;
  DateRange range;

  // The filters and choices.
  bool lowOnly = false;
  std::optional<std::string> partyId;
  std::vector<std::string> ticks;  // in the order they were ticked
  std::string sort;
  data::repositories::SaleFilter saleFilter;
  std::optional<std::string> category;
  std::optional<std::string> brand;
  std::optional<std::string> place;
  std::optional<std::string> firm;
  std::optional<std::string> billFieldKey;
  std::optional<data::repositories::SaleFilterChoices> saleChoices;
  bool choicesAsked = false;

  // The lists the choosers offer, as last read.
  std::vector<data::repositories::MoneyAccountBalance> accounts;
  std::vector<std::string> brands;
  std::vector<std::string> categories;
  std::vector<data::repositories::PartyBalance> parties;
  std::vector<data::local::Godown> godowns;
  std::vector<data::local::Godown> allGodowns;
  std::optional<std::string> billFieldsText;
  bool godownsLoaded = false;

  // The runs.
  bool running = false;  // a run for the current choices was started
  std::string runLocale;
  RunNumbers runs;
  int started = 0;
  bool scheduled = false;
  Gate gate;
  Builder builder;
  std::shared_ptr<const Doc> doc;
  std::vector<std::shared_ptr<const RowTexts>> rowTexts;  // of doc's sections, in their order
  std::exception_ptr failure;
  bool hasResult = false;
  std::shared_ptr<app::ReadStop> runStop;      // of the latest run: stopped when it is overtaken or the screen goes
  std::shared_ptr<app::ReadStop> choicesStop;  // of the sale filters' choices

  // The searches.
  QString searchAll;
  std::map<std::string, QString> sectionSearch;

  // Watching the lists.
  std::vector<app::Listening> listenings;
  data::repositories::Subscription categoriesWatch;

  // Widgets.
  std::map<std::string, ShownControl> controls;  // by key
  QLabel* title = nullptr;
  QWidget* periodHolder = nullptr;
  QWidget* saleHolder = nullptr;  // the embedded page's filter row
  QWidget* stockHolder = nullptr;
  QWidget* choicesHolder = nullptr;
  QWidget* partyHolder = nullptr;
  QWidget* fieldHolder = nullptr;
  QLabel* syncLine = nullptr;
  QStackedWidget* result = nullptr;
  QWidget* busy = nullptr;
  QWidget* rerunning = nullptr;  // beside the sync line while a run replaces the shown result
  QWidget* shown = nullptr;  // the document or the error view
  QLineEdit* search = nullptr;
  std::vector<ShownTable> tables;
  QWidget* cards = nullptr;  // the summary cards, laid out again on resize
  std::vector<QWidget*> cardItems;
};

// Whether the screen's language is the run's.
std::string languageOf(const app::PageContext& context);

}  // namespace tamvio::features::reportscreen

#pragma once
// A report of the catalogue as its screen sees it, in one language: texts,
// rights, period shape, filters, ticks and sort choices. Plain data, so that
// the rules of the screen's controls read it without the catalogue.
#include <string>
#include <vector>

#include "features/reportscreen/report_period.h"

namespace tamvio::features::reportscreen {

struct ScreenTick {
  std::string key;
  std::string label;
  bool needsReportsRight = false;
};
struct ScreenChoice {
  std::string key;
  std::string label;
};

// A choice of the workbook export's options dialog.
struct ScreenOption {
  std::string key;
  std::string label;
  bool always = false;  // always in the file: shown ticked, cannot be unticked
};

// One report of the catalogue with its texts in one language.
struct ReportShape {
  std::string key{};
  std::string title{};
  std::string hint{};
  std::string icon{};
  std::vector<std::string> rights{};
  PeriodShape period = PeriodShape::range;
  bool stockFilters = false;
  bool needsParty = false;
  bool needsBillField = false;
  bool saleFilters = false;
  bool accountFilter = false;
  bool categoryBrandChoices = false;
  bool firstPart = false;  // its first screenful can be read apart, before the whole document
  bool workbook = false;  // a workbook export of its own
  std::vector<ScreenOption> workbookOptions{};  // its options, in the order offered
  std::vector<ScreenTick> ticks{};
  std::vector<ScreenChoice> sortChoices{};
};

}  // namespace tamvio::features::reportscreen

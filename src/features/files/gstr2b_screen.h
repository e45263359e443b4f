#pragma once
// The GSTR-2B check ("/gstr2b?from&to"): the person opens the portal's
// GSTR-2B file; the page matches it with the period's purchase bills and
// lists the four sections, and shares them as a CSV in its own language.
// It writes nothing; the match lives as long as the page.
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>
#include <QtWidgets/QWidget>

#include "data/repositories/date_range.h"
#include "domain/tax/gstr2b.h"

class QPushButton;
class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::reports {

class Gstr2bList;

class Gstr2bScreen : public QWidget {
  Q_OBJECT
public:
  // The largest GSTR-2B file the page reads.
  static constexpr std::int64_t maxFileBytes = 32 << 20;

  Gstr2bScreen(app::PageContext& context, data::repositories::DateRange period, QWidget* parent = nullptr);
  ~Gstr2bScreen() override;

  // The open button's work: pick, read, match, show; a bad file says so.
  void openFile();
  QCoro::Task<void> shareCsv();

private:
  void redraw();

  app::PageContext& context_;
  const data::repositories::DateRange period_;
  std::optional<std::vector<domain::tax::InvoiceMatch>> matches_;
  QPushButton* share_ = nullptr;
  // The sections' headings and entries; a part's name is its kind's
  // ("gstr2b-heading-", "gstr2b-entry-", "gstr2b-first-", "gstr2b-second-")
  // followed by the line's key.
  Gstr2bList* sections_ = nullptr;
};

}  // namespace tamvio::features::reports

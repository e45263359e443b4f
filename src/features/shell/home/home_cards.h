#pragma once
// What the home cards say, worked out without widgets: the person's own day
// at work, the batches about to expire and a recent bill. Each card is made
// once and shown again in place from its state.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/repositories/batch_serial.h"
#include "data/repositories/bill_summary.h"
#include "data/repositories/staff_rows.h"
#include "domain/rights/user_grid.h"

namespace tamvio::l10n {
class DateTexts;
class ShellHomeTexts;
}

namespace tamvio::features::home {

// Which of the shop's figures home shows the person. The takings (the sales
// tile and the dashboard) and what all parties owe and are owed are figures
// of the whole business, so they follow the right to its reports, and the
// party totals the grid's party balances too; a person limited to their own
// documents sees no tiles at all.
struct FiguresShown {
  bool tiles = false;
  bool business = false;
  bool partyTotals = false;
};

FiguresShown figuresShown(const std::vector<std::string>& rights, const domain::rights::UserGrid& grid);

struct MyDayState {
  enum class Offer { none, clockIn, clockOut };
  std::string staffId;
  std::string title;  // the day's mark, or the ask to mark it
  std::string times;  // in and out, none when empty
  std::uint32_t badge = 0x8A8A8A;  // the badge's colour (RGB), by the mark
  Offer offer = Offer::none;
};

MyDayState myDayState(const l10n::ShellHomeTexts& texts, const data::repositories::StaffDayRow& row);

struct ExpiringState {
  std::string title;
  std::string firstThree;
};

// None without a batch to tell.
std::optional<ExpiringState> expiringState(const l10n::ShellHomeTexts& texts,
                                           const std::vector<data::repositories::ExpiringBatch>& batches);

struct BillCardState {
  std::string id;
  std::string name;  // the party, the cash customer, or walk-in
  bool cancelled = false;
  std::string badge;
  std::string number;
  std::string date;
  std::string total;
  std::string due;
  bool owes = false;  // something is still due
};

BillCardState billCardState(const l10n::ShellHomeTexts& texts, const l10n::DateTexts& dates,
                            const data::repositories::BillSummary& bill);

}  // namespace tamvio::features::home

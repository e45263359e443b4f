#pragma once
// What the error report page shows of the log, Qt-free: one card per entry,
// newest first, each under a key that stays while the entry stays, so that
// the page keeps a card (open or closed, with the keys on it) while the log
// changes around it.
#include <string>
#include <vector>

#include "core/error_log.h"

namespace tamvio::app {

struct ErrorCardRow {
  // The failure and how many of the same failure are older: a repeated
  // failure that comes back later is a card of its own.
  std::string key{};
  std::string name{};  // "error-entry-0" for the newest: the card's name goes by its place
  std::string glyph{};
  std::string message{};
  std::string subtitle{};
  std::string report{};

  friend bool operator==(const ErrorCardRow&, const ErrorCardRow&) = default;
};

// "2025-03-07 09:05 · /items · ×3": the entry's local time, its page when
// known and its count when above 1.
std::string errorSubtitle(const core::ErrorEntry& entry);

// The log's entries (newest first) as cards; none when the log is empty.
std::vector<ErrorCardRow> errorCards(const core::ErrorLog& log, const std::vector<core::ErrorEntry>& entries);

}  // namespace tamvio::app

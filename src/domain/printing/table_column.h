#pragma once
// One stored choice for a column of a printed bill's item table: its key (one
// of the catalogue's keys), whether the business switched it on, and its own
// heading (none means the standard heading). Stored as {"key", "on", "label"}
// inside the print settings.
#include <optional>
#include <string>

#include "core/json_object.h"

namespace tamvio::domain::printing {

struct TableColumn {
  std::string key;
  bool on = true;
  std::optional<std::string> label;  // never blank when read

  // The entry, or nothing when "key" is not a text among the catalogue's keys.
  // "on" missing or null reads as true; a blank or missing "label" as none.
  // "label" that is not text or null, or "on" that is not a bool or null,
  // raises nlohmann's type error.
  static std::optional<TableColumn> fromJson(const core::JsonObject& object);
  // "label" only when not blank, and then trimmed.
  core::JsonObject toJson() const;
  // The same key with the switch and the label replaced when given; clearLabel
  // drops the label whatever `newLabel` says.
  TableColumn copyWith(std::optional<bool> newOn = std::nullopt, std::optional<std::string> newLabel = std::nullopt,
                       bool clearLabel = false) const;

  friend bool operator==(const TableColumn&, const TableColumn&) = default;
};

}  // namespace tamvio::domain::printing

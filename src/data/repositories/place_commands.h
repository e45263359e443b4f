#pragma once
// The commands of places: firms, godowns, stock transfers between them and
// the multiple-firm and multiple-godown switches. Owned by the
// BillingRepository and reached through places().
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_object.h"
#include "data/repositories/masters_input.h"

namespace tamvio::data::repositories {

class RepositoryGate;

class PlaceCommands {
public:
  explicit PlaceCommands(RepositoryGate& gate);
  PlaceCommands(const PlaceCommands&) = delete;
  PlaceCommands& operator=(const PlaceCommands&) = delete;

  std::string saveFirm(const core::JsonObject& values, const std::optional<std::string>& firmId);
  std::string saveGodown(const core::JsonObject& values, const std::optional<std::string>& godownId);
  // GodownsNeedFirms (on without multiple firms), GodownsHoldStock (off while a godown holds stock).
  void setMultiGodown(bool on);
  // On makes the first firm; off: FirmsInUse while multiple godowns are on or two firms are active.
  void setMultiFirm(bool on);
  // Start-up: a business with godowns but multiple godowns off hands its
  // godowns without a firm to the first firm and switches both flags on, once
  // per business on this device; does nothing for a user without "settings".
  void moveGodownShopToFirms();
  // A null godown is the main place; returns the transfer's id.
  std::string createTransfer(const std::string& date, const std::optional<std::string>& fromGodownId,
                             const std::vector<TransferLineInput>& lines, const std::optional<std::string>& note,
                             const std::optional<std::string>& toGodownId);
  void cancelTransfer(const std::string& transferId);

private:
  void ensureFirstFirm();
  void recordBusinessFlag(std::string_view flag, bool on);

  RepositoryGate& gate_;
};

}  // namespace tamvio::data::repositories

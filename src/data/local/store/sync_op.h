#pragma once
// An operation record: the unit of every change to a business's books. Made
// by the repository (own changes) or read from the server (pulled changes),
// applied by the local store, and queued in the outbox when it is our own.
// Its JSON form is what the server receives on push and returns on pull.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/domain_error.h"

namespace tamvio::data::local {

using Json = nlohmann::ordered_json;

struct SyncOp {
  std::string opId;      // UUID v7, unique in the outbox
  std::string entity;    // "party", "item", "invoice", ...
  std::string entityId;  // the row or document changed
  std::string opType;    // "create", "update", "delete", "restore", "cancel", "finalize", "edit"
  Json payload = Json::object();  // always an object
  std::string hlc;       // clock stamp; stamps order changes as plain text
  std::optional<std::string> userId;

  // Keys in a fixed order; "user_id" only when there is a user.
  Json toJson() const;
  // Strict on the five text fields and "user_id" (core::FormatError); a payload that
  // is not an object reads as empty; other keys are ignored.
  static SyncOp fromJson(const Json& json);

  // A record derived inside the store: same identity and stamp, its own op
  // type and payload. Applied at once, never stored or sent.
  SyncOp derived(std::string newOpType, Json newPayload) const;

  friend bool operator==(const SyncOp&, const SyncOp&) = default;
};

}  // namespace tamvio::data::local

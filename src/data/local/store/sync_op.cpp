/*
 * Turns an operation record into JSON and back, refusing fields of the wrong type with a
 * FormatError, and makes altered copies of a record.
 */
#include "data/local/store/sync_op.h"

#include "core/json_object.h"

namespace tamvio::data::local {

namespace {

std::string requiredString(const Json& json, const char* key) {
  const auto found = json.find(key);
  if (found == json.end() || !found->is_string()) {
    throw core::FormatError(std::string("operation record: \"") + key + "\" must be a string");
  }
  return found->get<std::string>();
}

}  // namespace

Json SyncOp::toJson() const {
  Json json = Json::object();
  json["op_id"] = opId;
  json["entity"] = entity;
  json["entity_id"] = entityId;
  json["op_type"] = opType;
  json["payload"] = payload;
  json["hlc"] = hlc;
  // Left out rather than written as null; fromJson reads a missing and a null user_id alike as no
  // user.
  if (userId) json["user_id"] = *userId;
  return json;
}

SyncOp SyncOp::fromJson(const Json& json) {
  if (!json.is_object()) throw core::FormatError("operation record: not a JSON object");
  SyncOp op;
  op.opId = requiredString(json, "op_id");
  op.entity = requiredString(json, "entity");
  op.entityId = requiredString(json, "entity_id");
  op.opType = requiredString(json, "op_type");
  const auto payload = json.find("payload");
  // A record without a payload is read as having an empty one.
  op.payload = payload == json.end() ? Json::object() : core::jsonObject(*payload);
  op.hlc = requiredString(json, "hlc");
  const auto user = json.find("user_id");
  if (user != json.end() && !user->is_null()) {
    if (!user->is_string()) throw core::FormatError("operation record: \"user_id\" must be a string or null");
    op.userId = user->get<std::string>();
  }
  return op;
}

// Keeps the op id, entity, user and clock: markDay merges its trimmed payload under the clock of
// the original operation.
SyncOp SyncOp::derived(std::string newOpType, Json newPayload) const {
  SyncOp op = *this;
  op.opType = std::move(newOpType);
  op.payload = std::move(newPayload);
  return op;
}

}  // namespace tamvio::data::local

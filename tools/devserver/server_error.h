#pragma once
// A refusal of the stand-in server: the HTTP status and the JSON error body
// that the client reads ("message", and "errors" by field, each field with a
// list of texts). Thrown by the endpoint code, turned into the answer by the
// dispatcher.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace tamvio::devserver {

using Json = nlohmann::ordered_json;

class ServerError : public std::runtime_error {
public:
  ServerError(int status, const std::string& message, Json fieldErrors = Json::object())
      : std::runtime_error(message), status_(status), fieldErrors_(std::move(fieldErrors)) {}

  int status() const noexcept { return status_; }

  // {"message": ..., "errors": {...}}; "errors" only when a field is named.
  Json body() const {
    Json body = {{"message", what()}};
    if (!fieldErrors_.empty()) body["errors"] = fieldErrors_;
    return body;
  }

private:
  int status_;
  Json fieldErrors_;
};

// A 422 answer naming one field and its one text.
inline ServerError invalidField(const std::string& field, const std::string& text) {
  return ServerError(422, text, Json{{field, Json::array({text})}});
}

}  // namespace tamvio::devserver

#pragma once
// How an answer of the server becomes a result or a failure, apart from the
// transport: the body is decoded with the charset its content type names
// (UTF-8 when it names none: JSON is UTF-8), parsed as JSON when it is, and
// read by its status. Pure functions, so every kind of body can be shown
// without a server.
#include <QByteArray>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/api_exception.h"

namespace tamvio::data::remote {

using Json = nlohmann::ordered_json;

// The charset parameter of a Content-Type value, lower case; empty when none.
std::string charsetOf(std::string_view contentType);
// The body as UTF-8 text. An unknown charset is read as UTF-8; bytes that do
// not decode become U+FFFD.
std::string decodedBody(const QByteArray& body, std::string_view contentType);
// The JSON of a body text; none for an empty text or one that is not JSON.
std::optional<Json> bodyJson(std::string_view text);

// A 2xx answer: its JSON when that is an object, else an empty object.
Json successObject(const std::optional<Json>& json);
// Any other answer: its "message" (else "Something went wrong (<status>).")
// and its "errors", each field with its values as texts.
core::ApiException failureOf(int status, const std::optional<Json>& json);

}  // namespace tamvio::data::remote

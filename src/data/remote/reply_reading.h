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

// The deepest nesting of lists and objects an answer may hold. Our records
// nest a handful of levels; the parser stops at the first level beyond, so a
// hostile answer never reaches the recursive copies and dumps of the tree.
inline constexpr int maxAnswerDepth = 64;

// Why a successful answer is refused: its body is not the JSON it claims to be.
inline constexpr const char* answerNotJson = "The server's answer is not JSON.";
inline constexpr const char* answerUnknownCharset = "The server's answer is in a charset this program cannot read.";
inline constexpr const char* answerUndecodable = "The server's answer does not decode in its charset.";
inline constexpr const char* answerTooDeep = "The server's answer nests too deeply.";

// The charset parameter of a Content-Type value, lower case; empty when none.
std::string charsetOf(std::string_view contentType);
// Whether a Content-Type value may hold JSON: none stated, application/json or a "+json" type.
bool isJsonType(std::string_view contentType);
// The body of a failure as UTF-8 text, leniently: an unknown charset is read
// as UTF-8 and bytes that do not decode become U+FFFD (only its message is
// shown; a successful answer is read strictly by successAnswer).
std::string decodedBody(const QByteArray& body, std::string_view contentType);
// The JSON of a body text; none for an empty text, one that is not JSON, or
// one nested deeper than maxAnswerDepth.
std::optional<Json> bodyJson(std::string_view text);

// A 2xx answer: its JSON when that is an object, else an empty object.
Json successObject(std::optional<Json> json);
// A 2xx answer read from its bytes: an empty body, or JSON that is not an
// object, gives an empty object. A body that is not of a JSON type, names an
// unknown charset, does not decode, does not parse, or nests too deeply is a
// failure of the server: throws core::ApiException with the answer's status
// and one of the reasons above, so that no caller takes it for an empty answer.
Json successAnswer(int status, const QByteArray& body, std::string_view contentType);
// Any other answer: its "message" (else "Something went wrong (<status>).")
// and its "errors", each field with its values as texts.
core::ApiException failureOf(int status, const std::optional<Json>& json);

}  // namespace tamvio::data::remote

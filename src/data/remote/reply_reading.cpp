/*
 * Turns the raw bytes of an answer into JSON or an ApiException. A 2xx answer goes through
 * successAnswer, which is strict: a body it can't fully decode and parse throws with the status.
 * Any other status goes through decodedBody, bodyJson and failureOf in turn, which are lenient,
 * because the status is worth reporting even when the body can't be read. Both routes share one
 * depth-limited parser, and nothing is kept between calls.
 */
#include "data/remote/reply_reading.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cctype>
#include <cstddef>

namespace tamvio::data::remote {

namespace {

// The result points into the caller's text, so that text must outlive it.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::string lower(std::string_view text) {
  std::string out(text);
  // The cast matters: tolower is undefined for a negative char, which a byte above 127 can be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The tree builder of the JSON library, refusing to open a list or an object
// beyond maxAnswerDepth: the parse stops there, before the tree grows deeper.
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
  using Base = nlohmann::detail::json_sax_dom_parser<Json>;
  // The false turns off the library's exceptions, so a syntax error comes back as a failed parse.
  explicit DepthLimitedBuilder(Json& result) : Base(result, false) {}

  // The depth is checked first, so a refused container is never opened, and the false returned
  // stops the parser.
  bool start_object(std::size_t elements) { return deeper() && Base::start_object(elements); }
  bool start_array(std::size_t elements) { return deeper() && Base::start_array(elements); }
  bool end_object() {
    --depth_;
    return Base::end_object();
  }
  bool end_array() {
    --depth_;
    return Base::end_array();
  }
  bool tooDeep() const { return tooDeep_; }

private:
  // Counts open containers, the outermost as 1: [[1],[2]] peaks at 2, since each end lowers the
  // count again.
  bool deeper() {
    if (++depth_ <= maxAnswerDepth) return true;
    tooDeep_ = true;
    return false;
  }

  int depth_ = 0;
  bool tooDeep_ = false;
};

enum class Parsed { json, notJson, tooDeep };

// Parses UTF-8 text in place (the library checks the UTF-8 of every string).
Parsed parseInto(const char* begin, const char* end, Json& result) {
  DepthLimitedBuilder builder(result);
  const bool parsed = Json::sax_parse(begin, end, &builder);
  // Asked before the parse result, because a refusal for depth also makes sax_parse return false
  // and would pass for broken JSON.
  if (builder.tooDeep()) return Parsed::tooDeep;
  return parsed ? Parsed::json : Parsed::notJson;
}

bool isBlank(std::string_view text) { return trimmed(text).empty(); }

bool isUtf8(const std::string& charset) { return charset.empty() || charset == "utf-8" || charset == "utf8"; }

// A field error value as the user reads it: texts as they are, numbers in decimals.
std::string textOf(const Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

}  // namespace

// Walks the parameters between semicolons and takes the first charset: text/html; Charset="UTF-8"
// gives utf-8. Empty when none is named.
std::string charsetOf(std::string_view contentType) {
  std::size_t start = contentType.find(';');
  while (start != std::string_view::npos) {
    const std::size_t end = contentType.find(';', start + 1);
    const std::string_view parameter =
        trimmed(contentType.substr(start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1));
    const std::size_t equals = parameter.find('=');
    if (equals != std::string_view::npos && lower(trimmed(parameter.substr(0, equals))) == "charset") {
      std::string_view value = trimmed(parameter.substr(equals + 1));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      return lower(value);
    }
    start = end;
  }
  return {};
}

// A missing type counts as JSON, and so does application/problem+json; text/json does not.
bool isJsonType(std::string_view contentType) {
  const std::string type = lower(trimmed(contentType.substr(0, contentType.find(';'))));
  return type.empty() || type == "application/json" ||
         (type.starts_with("application/") && type.ends_with("+json"));
}

// Never fails: an unknown charset is read as UTF-8, and bytes that don't decode become replacement
// characters.
std::string decodedBody(const QByteArray& body, std::string_view contentType) {
  const std::string charset = charsetOf(contentType);
  QStringDecoder decoder(QStringDecoder::Utf8);
  if (!charset.empty() && charset != "utf-8" && charset != "utf8") {
    QStringDecoder named(charset.c_str());
    if (named.isValid()) decoder = std::move(named);
  }
  const QString text = decoder.decode(body);
  return text.toStdString();
}

// Empty, malformed and too deeply nested text all give nullopt; the text null gives a JSON null
// instead.
std::optional<Json> bodyJson(std::string_view text) {
  if (text.empty()) return std::nullopt;
  Json json;
  if (parseInto(text.data(), text.data() + text.size(), json) != Parsed::json) return std::nullopt;
  return json;
}

Json successObject(std::optional<Json> json) {
  return json && json->is_object() ? std::move(*json) : Json::object();
}

Json successAnswer(int status, const QByteArray& body, std::string_view contentType) {
  const std::string_view bytes(body.constData(), static_cast<std::size_t>(body.size()));
  // Comes before the type check, so an empty body passes whatever its Content-Type.
  if (isBlank(bytes)) return Json::object();
  if (!isJsonType(contentType)) throw core::ApiException(status, answerNotJson);
  const std::string charset = charsetOf(contentType);
  Json json;
  Parsed parsed = Parsed::notJson;
  if (isUtf8(charset)) {
    parsed = parseInto(bytes.data(), bytes.data() + bytes.size(), json);
  } else {
    // Qt replaces what does not decode without always saying so: a body is
    // taken only when its text encodes back to the very same bytes.
    const auto flags = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;
    // ConvertInitialBom keeps a byte order mark as a character; dropped, it would be missing from
    // the re-encoded bytes and the comparison would fail.
    QStringDecoder decoder(charset.c_str(), flags);
    if (!decoder.isValid()) throw core::ApiException(status, answerUnknownCharset);
    // Decoding runs on conversion to QString, so hasError means something only after this line.
    const QString decoded = decoder.decode(body);
    QStringEncoder encoder(charset.c_str(), QStringConverter::Flag::Stateless);
    if (decoder.hasError() || QByteArray(encoder.encode(decoded)) != body) {
      throw core::ApiException(status, answerUndecodable);
    }
    const QByteArray text = decoded.toUtf8();
    parsed = parseInto(text.constData(), text.constData() + text.size(), json);
  }
  if (parsed == Parsed::tooDeep) throw core::ApiException(status, answerTooDeep);
  if (parsed == Parsed::notJson) throw core::ApiException(status, answerNotJson);
  return json.is_object() ? std::move(json) : Json::object();
}

// Without a usable object the exception carries the status alone. An errors object of
// {"phone":["taken",3],"name":"short"} gives phone the texts taken and 3, and name the text short.
core::ApiException failureOf(int status, const std::optional<Json>& json) {
  const Json object = successObject(json);
  std::string message;
  if (const auto found = object.find("message"); found != object.end() && found->is_string()) {
    message = found->get<std::string>();
  }
  core::ApiException::FieldErrors errors;
  if (const auto found = object.find("errors"); found != object.end() && found->is_object()) {
    for (const auto& [field, values] : found->items()) {
      std::vector<std::string> texts;
      if (values.is_array()) {
        for (const Json& value : values) texts.push_back(textOf(value));
      } else {
        texts.push_back(textOf(values));  // one value where a list belongs
      }
      errors.emplace_back(field, std::move(texts));
    }
  }
  return core::ApiException(status, std::move(message), std::move(errors));
}

}  // namespace tamvio::data::remote

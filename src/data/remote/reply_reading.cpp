#include "data/remote/reply_reading.h"

#include <QStringDecoder>

#include <cctype>

namespace tamvio::data::remote {

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A field error value as the user reads it: texts as they are, numbers in decimals.
std::string textOf(const Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

}  // namespace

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

std::optional<Json> bodyJson(std::string_view text) {
  if (text.empty()) return std::nullopt;
  Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) return std::nullopt;
  return json;
}

Json successObject(const std::optional<Json>& json) {
  return json && json->is_object() ? *json : Json::object();
}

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

#include "data/remote/reply_reading.h"

#include <gtest/gtest.h>

namespace tamvio::data::remote {
namespace {

TEST(ReplyReading, CharsetIsTheContentTypeParameter) {
  struct Row {
    const char* label;
    const char* contentType;
    const char* charset;
  };
  const std::vector<Row> rows = {
      {"plain", "application/json; charset=utf-8", "utf-8"},
      {"quoted, upper case, no space", "application/json;charset=\"UTF-8\"", "utf-8"},
      {"after another parameter", "text/html; boundary=x;  Charset = ISO-8859-1 ", "iso-8859-1"},
      {"none named", "application/json", ""},
      {"no content type", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(charsetOf(row.contentType), row.charset);
  }
}

// JSON is UTF-8: a body whose type names no charset must not be read as Latin-1,
// or Indian names and the rupee sign are stored garbled.
TEST(ReplyReading, BodyWithoutCharsetIsUtf8AndNamedCharsetsAreHonoured) {
  struct Row {
    const char* label;
    QByteArray body;
    const char* contentType;
    std::string text;
  };
  const std::vector<Row> rows = {
      {"no charset", QByteArray("{\"n\":\"\xe0\xa4\xb0\xe0\xa4\xbe\xe0\xa4\xae \xe2\x82\xb9\"}"), "application/json",
       "{\"n\":\"\xe0\xa4\xb0\xe0\xa4\xbe\xe0\xa4\xae \xe2\x82\xb9\"}"},
      {"latin-1 named", QByteArray("caf\xe9"), "text/plain; charset=ISO-8859-1", "caf\xc3\xa9"},
      {"unknown charset reads as UTF-8", QByteArray("\xe2\x82\xb9"), "application/json; charset=x-nothing",
       "\xe2\x82\xb9"},
      {"broken UTF-8 becomes the replacement character", QByteArray("a\xff"), "application/json",
       "a\xef\xbf\xbd"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(decodedBody(row.body, row.contentType), row.text);
  }
}

TEST(ReplyReading, SuccessIsTheObjectOrEmpty) {
  struct Row {
    const char* label;
    const char* text;
    Json result;
  };
  const std::vector<Row> rows = {
      {"object", "{\"a\":1}", Json{{"a", 1}}},
      {"empty body", "", Json::object()},
      {"not JSON", "<html>ok</html>", Json::object()},
      {"a list", "[1,2]", Json::object()},
      {"a number", "42", Json::object()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(successObject(bodyJson(row.text)), row.result);
  }
}

TEST(ReplyReading, FailureCarriesMessageAndFieldErrorsAsTexts) {
  using Errors = core::ApiException::FieldErrors;
  struct Row {
    const char* label;
    int status;
    const char* text;
    std::string message;
    Errors errors;
  };
  const std::vector<Row> rows = {
      {"HTML body", 500, "<html><body>Bad gateway</body></html>", "Something went wrong (500).", {}},
      {"empty body", 503, "", "Something went wrong (503).", {}},
      {"message and fields in order, numbers as decimals", 422,
       R"({"message":"Check the form.","errors":{"phone":["Enter a valid number.",10],"name":["Too long."]}})",
       "Check the form.",
       Errors{{"phone", {"Enter a valid number.", "10"}}, {"name", {"Too long."}}}},
      {"message that is not a text", 400, R"({"message":5})", "Something went wrong (400).", {}},
      {"errors that are not an object", 422, R"({"message":"No.","errors":["x"]})", "No.", {}},
      {"one value where a list belongs", 422, R"({"errors":{"code":"Wrong code."}})",
       "Something went wrong (422).", Errors{{"code", {"Wrong code."}}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const core::ApiException failure = failureOf(row.status, bodyJson(row.text));
    EXPECT_EQ(failure.status(), row.status);
    EXPECT_EQ(failure.message(), row.message);
    EXPECT_EQ(failure.fieldErrors(), row.errors);
    EXPECT_EQ(failure.toString(), "ApiException(" + std::to_string(row.status) + ", " + row.message + ")");
  }
}

}  // namespace
}  // namespace tamvio::data::remote

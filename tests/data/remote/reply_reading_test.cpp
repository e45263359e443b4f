/*
 * Checks, with no server, how the bytes of an answer become JSON or an ApiException. Two ways of
 * reading are covered. The lenient one goes from text through bodyJson, which may give nothing, to
 * successObject or failureOf, and these have to cope with that nothing. The strict one,
 * successAnswer, takes the status, raw bytes and content type together and throws where the
 * lenient one would settle for an empty object. The tests share no state, and the table-driven
 * ones put each row's label in the trace, so a failure names its row.
 */
#include "data/remote/reply_reading.h"

#include <gtest/gtest.h>

namespace tamvio::data::remote {
namespace {

// The name comes back ready to compare: lower case, without quotes or the spaces around it, so
// `Charset = ISO-8859-1 ` gives iso-8859-1. Where none is named the result is empty, not a
// default, which lets a caller tell "none" from "utf-8".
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
  // In Latin-1 the single byte e9 is an accented e, which takes the two bytes c3 a9 in UTF-8. The
  // byte ff can never occur in UTF-8, so it comes out as ef bf bd, the replacement character, and
  // the "a" before it survives.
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

// Anything but an object, whether a list, a number or text that does not parse, ends as an empty
// object, so looking up a key in the result never meets another type.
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

// A successful status over a body that is not the JSON it claims to be is
// refused, so that no caller takes it for an answer holding nothing.
TEST(ReplyReading, ASuccessfulAnswerIsReadStrictly) {
  // nested(2) is "[[]]". The object wrapped around it in the rows below counts as a level too, so
  // maxAnswerDepth - 1 lists inside it reach the limit exactly and maxAnswerDepth lists pass it by
  // one.
  const auto nested = [](int levels) {
    return QByteArray("[").repeated(levels) + QByteArray("]").repeated(levels);
  };
  struct Row {
    const char* label;
    const char* contentType;
    QByteArray body;
    Json result;        // when read
    std::string refusal;  // when refused
  };
  // The UTF-16 bodies state their size because a plain C string would end at its first zero byte.
  // The two UTF-32 rows differ in length: {"ab":1} is 8 bytes, two whole units of four, while
  // {"a":1} is 7 and stops inside the second unit. A list is valid JSON, so even the strict
  // reading takes it, as an empty object.
  const std::vector<Row> rows = {
      {"an object", "application/json; charset=utf-8", R"({"a":1})", Json{{"a", 1}}, ""},
      {"no content type", "", R"({"a":1})", Json{{"a", 1}}, ""},
      {"a JSON type of its own", "application/problem+json", R"({"a":1})", Json{{"a", 1}}, ""},
      {"an empty body", "application/json", "", Json::object(), ""},
      {"an empty body without a type", "", "", Json::object(), ""},
      {"a list", "application/json", "[1,2]", Json::object(), ""},
      {"Latin-1 named and sent", "application/json; charset=ISO-8859-1", "{\"n\":\"caf\xe9\"}",
       Json{{"n", "caf\xc3\xa9"}}, ""},
      {"UTF-16 named and sent", "application/json; charset=utf-16le", QByteArray("{\0}\0", 4), Json::object(), ""},
      {"UTF-16 with its byte order mark", "application/json; charset=utf-16", QByteArray("\xff\xfe{\0}\0", 6),
       Json::object(), ""},
      {"nested to the most allowed", "application/json", "{\"a\":" + nested(maxAnswerDepth - 1) + "}",
       Json{{"a", Json::parse(nested(maxAnswerDepth - 1).toStdString())}}, ""},
      {"nested one level more", "application/json", "{\"a\":" + nested(maxAnswerDepth) + "}", Json(),
       answerTooDeep},
      {"a web page", "text/html", "<html>ok</html>", Json(), answerNotJson},
      {"plain text", "text/plain", R"({"a":1})", Json(), answerNotJson},
      {"not JSON", "application/json", "<html>ok</html>", Json(), answerNotJson},
      {"broken UTF-8", "application/json", "{\"n\":\"a\xff\"}", Json(), answerNotJson},
      {"an unknown charset", "application/json; charset=x-nothing", R"({"a":1})", Json(), answerUnknownCharset},
      {"UTF-8 labelled UTF-32", "application/json; charset=utf-32", R"({"ab":1})", Json(), answerUndecodable},
      {"UTF-8 labelled UTF-32, cut between units", "application/json; charset=utf-32", R"({"a":1})", Json(),
       answerUndecodable},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    try {
      // The status is 201 rather than the usual 200, so the check in the catch block shows that a
      // refusal carries the status it was given.
      const Json read = successAnswer(201, row.body, row.contentType);
      // Reached only when nothing was thrown: a row that names a refusal fails here, and the
      // message shows what was read instead.
      EXPECT_EQ(row.refusal, "") << "read as " << read.dump();
      EXPECT_EQ(read, row.result);
    } catch (const core::ApiException& refused) {
      EXPECT_EQ(refused.status(), 201);
      EXPECT_EQ(refused.message(), row.refusal);
    }
  }
}

// bodyJson has to give nothing here rather than throw or run out of stack, because failureOf is
// handed its result directly and then falls back to the general message with the status.
TEST(ReplyReading, DeepNestingGivesNoJson) {
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  EXPECT_EQ(bodyJson(deep), std::nullopt);
  EXPECT_EQ(failureOf(502, bodyJson(deep)).message(), "Something went wrong (502).");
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
  // Field errors are compared in order: phone stays before name as sent, though sorting would swap
  // them. The number 10 becomes the text "10", and a lone text becomes a list of one. A missing or
  // unusable message does not discard the field errors, and unusable errors do not discard the
  // message.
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

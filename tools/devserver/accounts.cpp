/*
 * Signs people in by phone with one-time codes and keeps the token sessions that later calls are
 * checked against. A code is stored by requestCode, then checked and spent by checkCode, on behalf
 * of verifyCode, which trades it for a token, or spendCode, which confirms a person already signed
 * in. All lasting state is in the database tables for codes, code requests, users and tokens, and
 * ages are measured with the injected clock.
 */
#include "devserver/accounts.h"

#include "core/uuid.h"
#include "data/local/sql/connection.h"
#include "devserver/random_text.h"

namespace tamvio::devserver {

namespace {

using data::sql::Statement;

constexpr std::int64_t hourMs = 60 * 60 * 1000;
constexpr std::int64_t codeLifeMs = 10 * 60 * 1000;
constexpr int codesPerHour = 5;
// A shop asks for a few codes a day; a caller asking for many numbers is trying them.
constexpr int codesPerClientHour = 30;
constexpr int triesPerCode = 5;
// A token works for thirty days from its sign-in; then the person signs in again.
constexpr std::int64_t tokenLifeMs = 30 * 24 * hourMs;

const char* const wrongCode = "The code is wrong or has expired. Ask for a new one.";

}  // namespace

Accounts::Accounts(data::sql::Connection& db, core::Clock clock, CodeSink codeSink)
    : db_(db), clock_(std::move(clock)), codeSink_(std::move(codeSink)) {}

// The length is checked first, so phone[3] and the characters after it exist. The prefix takes 3
// of the 13 characters: "+916000000000" passes, "+915000000000" fails on its first digit.
bool Accounts::isPhone(const std::string& phone) {
  if (phone.size() != 13 || phone.compare(0, 3, "+91") != 0 || phone[3] < '6' || phone[3] > '9') return false;
  for (std::size_t i = 3; i < phone.size(); ++i) {
    if (phone[i] < '0' || phone[i] > '9') return false;
  }
  return true;
}

std::string Accounts::requestCode(const std::string& phone, const std::string& client) {
  if (!isPhone(phone)) throw invalidField("phone", "Enter a 10-digit mobile number.");
  const std::int64_t now = core::toMillis(clock_());
  Statement recent(db_, "SELECT count(*) FROM otp_codes WHERE phone = ?1 AND issued_ms > ?2");
  recent.bind(1, phone).bind(2, now - hourMs).step();
  // The count covers codes already stored, so the sixth request within a rolling hour is the one
  // refused.
  if (recent.integer(0) >= codesPerHour) {
    throw ServerError(429, "Too many codes were sent to this number. Try again in an hour.");
  }
  Statement asked(db_, "SELECT count(*) FROM otp_requests WHERE client = ?1 AND issued_ms > ?2");
  asked.bind(1, client).bind(2, now - hourMs).step();
  if (asked.integer(0) >= codesPerClientHour) {
    throw ServerError(429, "Too many codes were asked for from this computer. Try again in an hour.");
  }
  // Logged only once both limits have passed, so a refused call does not lengthen the wait.
  Statement(db_, "INSERT INTO otp_requests (client, issued_ms) VALUES (?1, ?2)").bind(1, client).bind(2, now).run();
  std::string code = randomDigits(6);
  Statement(db_, "INSERT INTO otp_codes (phone, code, issued_ms) VALUES (?1, ?2, ?3)")
      .bind(1, phone).bind(2, code).bind(3, now).run();
  if (codeSink_) codeSink_(phone, code);
  return code;
}

void Accounts::checkCode(const std::string& phone, const std::string& code) {
  // Only the newest code is looked at, so asking again makes the earlier ones useless. The id
  // decides between codes issued in the same millisecond.
  Statement newest(db_,
                   "SELECT id, code, issued_ms, wrong_tries, used FROM otp_codes WHERE phone = ?1 "
                   "ORDER BY issued_ms DESC, id DESC LIMIT 1");
  newest.bind(1, phone);
  // The columns may be read only after step() has found a row. A missing, spent, expired or wrong
  // code gives the same message, so the answer does not tell which it was.
  if (!newest.step() || newest.integer(4) != 0 || newest.integer(2) + codeLifeMs < core::toMillis(clock_())) {
    throw invalidField("code", wrongCode);
  }
  const std::int64_t id = newest.integer(0);
  // The right-hand sides in the update read the old row: with 4 wrong tries stored, 4 + 1 >= 5
  // sets used, so the fifth wrong guess spends the code.
  if (newest.text(1) != code) {
    // Each code takes only a few guesses; after them it is spent.
    Statement(db_, "UPDATE otp_codes SET wrong_tries = wrong_tries + 1, used = (wrong_tries + 1 >= ?2) WHERE id = ?1")
        .bind(1, id).bind(2, std::int64_t{triesPerCode}).run();
    throw invalidField("code", wrongCode);
  }
  Statement(db_, "UPDATE otp_codes SET used = 1 WHERE id = ?1").bind(1, id).run();
}

Caller Accounts::verifyCode(const std::string& phone, const std::string& code, const std::string& installId) {
  if (!isPhone(phone)) throw invalidField("phone", "Enter a 10-digit mobile number.");
  if (installId.empty()) throw invalidField("install_id", "The installation id is missing.");
  // Must come before userForPhone, or a person would be made for a phone nobody has proved to
  // hold.
  checkCode(phone, code);
  return openSession(userForPhone(phone, std::nullopt), installId);
}

void Accounts::spendCode(const std::string& userId, const std::string& code) {
  Statement phone(db_, "SELECT phone FROM users WHERE id = ?1");
  phone.bind(1, userId);
  if (!phone.step()) throw ServerError(401, "Please sign in again.");
  checkCode(phone.text(0), code);
}

Caller Accounts::authenticate(const std::optional<std::string>& authorization) const {
  static const std::string scheme = "Bearer ";
  if (!authorization || authorization->compare(0, scheme.size(), scheme) != 0) {
    throw ServerError(401, "Please sign in again.");
  }
  const std::string token = authorization->substr(scheme.size());
  // Age is judged here at each call, so a lapsed token is refused even though its row is still
  // stored.
  Statement session(db_, "SELECT user_id, install_id FROM tokens WHERE token = ?1 AND created_ms > ?2");
  session.bind(1, token).bind(2, core::toMillis(clock_()) - tokenLifeMs);
  if (token.empty() || !session.step()) throw ServerError(401, "Please sign in again.");
  return Caller{token, session.text(0), session.text(1)};
}

void Accounts::endSession(const std::string& token) {
  Statement(db_, "DELETE FROM tokens WHERE token = ?1").bind(1, token).run();
}

Caller Accounts::openSession(const std::string& userId, const std::string& installId) {
  Caller caller{randomHex(32), userId, installId};
  Statement(db_, "INSERT INTO tokens (token, user_id, install_id, created_ms) VALUES (?1, ?2, ?3, ?4)")
      .bind(1, caller.token).bind(2, userId).bind(3, installId).bind(4, core::toMillis(clock_())).run();
  return caller;
}

std::string Accounts::userForPhone(const std::string& phone, const std::optional<std::string>& name) {
  Statement found(db_, "SELECT id FROM users WHERE phone = ?1");
  found.bind(1, phone);
  // For a known phone the given name is ignored; addUser fills in a missing one itself.
  if (found.step()) return found.text(0);
  const std::string id = core::uuidV7(core::toMillis(clock_()));
  Statement insert(db_, "INSERT INTO users (id, phone, name) VALUES (?1, ?2, ?3)");
  insert.bind(1, id).bind(2, phone);
  // Left unbound, the name is stored as NULL, which userJson reports as null.
  if (name) insert.bind(3, *name);
  insert.run();
  return id;
}

Json Accounts::userJson(const std::string& userId) const {
  Statement user(db_, "SELECT name FROM users WHERE id = ?1");
  user.bind(1, userId);
  Json json = {{"id", userId}, {"name", nullptr}};
  if (user.step() && !user.isNull(0)) json["name"] = user.text(0);
  return json;
}

std::optional<std::string> Accounts::lastCode(const std::string& phone) const {
  // The same order as in checkCode, so this is the code that a sign-in would be compared with.
  Statement newest(db_, "SELECT code FROM otp_codes WHERE phone = ?1 ORDER BY issued_ms DESC, id DESC LIMIT 1");
  newest.bind(1, phone);
  if (!newest.step()) return std::nullopt;
  return newest.text(0);
}

}  // namespace tamvio::devserver

#pragma once
// People of the stand-in server and how they sign in: one-time codes (at most
// five an hour per phone, valid ten minutes, five wrong tries each), and the
// bearer tokens handed out for them. A token names a person and the
// installation (computer) that signed in with it; every protected call is
// checked against it. A token lapses thirty days after its sign-in.
#include <functional>
#include <optional>
#include <string>

#include "core/clock.h"
#include "devserver/server_error.h"

namespace tamvio::data::sql {
class Connection;
}

namespace tamvio::devserver {

// Where a new one-time code goes (the console of the program, a test's log).
using CodeSink = std::function<void(const std::string& phone, const std::string& code)>;

// The signed-in person of a request.
struct Caller {
  std::string token;
  std::string userId;
  std::string installId;
};

class Accounts {
public:
  Accounts(data::sql::Connection& db, core::Clock clock, CodeSink codeSink);

  // "+91" and ten digits, the first 6 to 9.
  static bool isPhone(const std::string& phone);

  // Issues a code for the phone and hands it to the sink. 422 for a phone
  // that is not one, 429 when five codes were issued in the last hour.
  // `client` is the asking computer's address: codes are limited per number and per client.
  std::string requestCode(const std::string& phone, const std::string& client = "");
  // Checks and spends the newest code of the phone (422 when wrong or
  // expired), makes the person when new and opens a session.
  Caller verifyCode(const std::string& phone, const std::string& code, const std::string& installId);
  // The same check for a person already signed in (the take-over of a device).
  void spendCode(const std::string& userId, const std::string& code);

  // The live session named by an "Authorization: Bearer ..." header; 401 otherwise.
  Caller authenticate(const std::optional<std::string>& authorization) const;
  void endSession(const std::string& token);
  // A session without a code, for tests that need a signed-in person.
  Caller openSession(const std::string& userId, const std::string& installId);

  // The person with that phone, made (with the name, when given) when new.
  std::string userForPhone(const std::string& phone, const std::optional<std::string>& name);
  // {"id", "name"} (name null when none).
  Json userJson(const std::string& userId) const;

  // The newest code issued for the phone, spent or not.
  std::optional<std::string> lastCode(const std::string& phone) const;

private:
  void checkCode(const std::string& phone, const std::string& code);

  data::sql::Connection& db_;
  core::Clock clock_;
  CodeSink codeSink_;
};

}  // namespace tamvio::devserver

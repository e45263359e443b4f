/*
 * Builds the table that ties each method and path to a small function, which reads the request,
 * calls the accounts, businesses or operation log, and shapes the JSON answer. Two shared helpers
 * do the checking: one turns the bearer token into a person, the other goes on to check the
 * business and the device. Each endpoint that needs a signed-in person runs one of them before it
 * changes anything. Failures leave as exceptions, so the code here builds successful answers only.
 */
#include "devserver/api_routes.h"

#include <httplib.h>

#include "core/date_text.h"
#include "core/domain_error.h"
#include "core/text.h"

namespace tamvio::devserver {

namespace {

// Keeps a header that was not sent apart from one sent empty, which get_header_value alone would
// not. Businesses::access answers differently when the device header is absent.
std::optional<std::string> header(const httplib::Request& request, const char* name) {
  if (!request.has_header(name)) return std::nullopt;
  return request.get_header_value(name);
}

std::optional<std::string> param(const httplib::Request& request, const char* name) {
  if (!request.has_param(name)) return std::nullopt;
  return request.get_param_value(name);
}

// Absent gives nullopt, so the endpoint can choose its default; text that is not a number, or is
// below zero, is an error. Zero is accepted: "limit=0" reaches the query as 0 and is not replaced
// by the default.
std::optional<std::int64_t> integerParam(const httplib::Request& request, const char* name) {
  const auto text = param(request, name);
  if (!text) return std::nullopt;
  const std::optional<std::int64_t> value = core::parseWholeNumber(*text);
  if (!value || *value < 0) throw invalidField(name, std::string(name) + " must be a whole number.");
  return value;
}

// The parsed date is thrown away: parsing only proves the format, and the text goes on as it was
// sent.
std::optional<std::string> dateParam(const httplib::Request& request, const char* name) {
  auto text = param(request, name);
  if (!text) return std::nullopt;
  try {
    core::DateText::parse(*text);
  } catch (const core::FormatError&) {
    throw invalidField(name, std::string(name) + " must be a date written yyyy-MM-dd.");
  }
  return text;
}

// A missing key and a value of another type get the same message. An empty text passes, so a
// method that cannot work with one has to check it itself, as verifyCode does for the installation
// id.
std::string requiredText(const Json& body, const char* key, const char* problem) {
  const auto found = body.find(key);
  if (found == body.end() || !found->is_string()) throw invalidField(key, problem);
  return found->get<std::string>();
}

}  // namespace

// The returned functions hold references to accounts, businesses and opLog, so these three must
// outlive the table. The settings are copied, so changing them later does not alter the answers.
std::vector<Route> apiRoutes(Accounts& accounts, Businesses& businesses, OpLog& opLog, const ApiSettings& settings) {
  // Every call but the sign-in and the version check names a signed-in person.
  auto caller = [&accounts](const httplib::Request& request) {
    return accounts.authenticate(header(request, "Authorization"));
  };
  // A business call: the person, the business and the device, all checked.
  auto business = [&businesses, caller](const httplib::Request& request) {
    // With tenantOnly left at its default, a request without the device header is refused.
    return businesses.access(caller(request), header(request, "X-Tenant-Id"), header(request, "X-Device-Id"));
  };
  const Json empty = Json::object();

  return {
      {"POST", "/auth/otp/request",
       [&accounts, settings](const httplib::Request& request, const Json& body) {
         const std::string code = accounts.requestCode(requiredText(body, "phone", "Enter a 10-digit mobile number."),
                                                       request.remote_addr);
         Json reply = {{"sent", true}};
         // The code is put in the reply only when the setting asks for it; the sink has been given
         // it either way.
         if (settings.sendDevCode) reply["dev_code"] = code;
         return reply;
       }},
      {"POST", "/auth/otp/verify",
       [&accounts, &businesses](const httplib::Request&, const Json& body) {
         // Comes first because the business entries depend on it: they look up the device by the
         // installation id of the new session.
         const Caller signedIn =
             accounts.verifyCode(requiredText(body, "phone", "Enter a 10-digit mobile number."),
                                 requiredText(body, "code", "Enter the code."),
                                 requiredText(body, "install_id", "The installation id is missing."));
         return Json{{"token", signedIn.token},
                     {"user", accounts.userJson(signedIn.userId)},
                     {"businesses", businesses.entriesFor(signedIn)}};
       }},
      {"POST", "/auth/logout",
       [&accounts, caller, empty](const httplib::Request& request, const Json&) {
         // The token is authenticated before it is deleted, so signing out with a lapsed or
         // unknown token answers 401. Other sessions of the same person stay open.
         accounts.endSession(caller(request).token);
         return empty;
       }},
      {"GET", "/me",
       [&accounts, &businesses, caller](const httplib::Request& request, const Json&) {
         const Caller person = caller(request);
         return Json{{"user", accounts.userJson(person.userId)},
                     {"businesses", businesses.entriesFor(person)},
                     {"retired_businesses", businesses.retiredFor(person.userId)}};
       }},
      {"POST", "/businesses",
       [&businesses, caller](const httplib::Request& request, const Json& body) {
         // Needs a person but no business header, because the business does not exist yet; its id
         // comes in the body.
         return Json{{"device", businesses.create(caller(request), body)}};
       }},
      {"POST", "/devices",
       [&businesses, caller](const httplib::Request& request, const Json& body) {
         const Caller person = caller(request);
         // A computer that is registering has no device id yet, so none is passed on and
         // tenantOnly lets that through. Membership is still checked.
         const BusinessCaller member = businesses.access(person, header(request, "X-Tenant-Id"), std::nullopt, true);
         return Json{{"device", businesses.join(person, member.businessId, body)}};
       }},
      {"GET", "/devices",
       [&businesses, business](const httplib::Request& request, const Json&) {
         return Json{{"devices", businesses.devices(business(request))}};
       }},
      {"POST", "/devices/take-over",
       [&accounts, &businesses, business](const httplib::Request& request, const Json& body) {
         const BusinessCaller member = business(request);
         const std::string other = requiredText(body, "device_id", "Name the device to take over.");
         const std::string code = requiredText(body, "code", "Enter the code.");
         businesses.grant(other);  // an unknown device fails before the code is spent
         businesses.requireAdmin(member);  // and so does a caller who may not move devices
         // The code has to be for the phone of the signed-in person, which is looked up by user id
         // and not read from the body.
         accounts.spendCode(member.caller.userId, code);
         return Json{{"device", businesses.takeOver(member, other)}};
       }},
      {"PATCH", "/devices/([^/]+)",
       [&businesses, business, empty](const httplib::Request& request, const Json& body) {
         // matches[1] is the id captured by the pattern; matches[0] would be the whole path.
         businesses.updateDevice(business(request), request.matches[1].str(), body);
         return empty;
       }},
      {"GET", "/users",
       [&businesses, business](const httplib::Request& request, const Json&) {
         return businesses.usersAndRoles(business(request));
       }},
      {"POST", "/users",
       [&businesses, business](const httplib::Request& request, const Json& body) {
         return Json{{"user", businesses.addUser(business(request), body)}};
       }},
      {"PUT", "/users/roles/(.+)",
       [&businesses, business, empty](const httplib::Request& request, const Json& body) {
         // This pattern takes slashes too, so a role named "a/b" arrives whole, while the id
         // patterns stop at a slash.
         businesses.saveRole(business(request), request.matches[1].str(), body);
         return empty;
       }},
      {"PATCH", "/users/([^/]+)",
       [&businesses, business, empty](const httplib::Request& request, const Json& body) {
         businesses.changeUser(business(request), request.matches[1].str(), body);
         return empty;
       }},
      {"DELETE", "/users/([^/]+)",
       [&businesses, business, empty](const httplib::Request& request, const Json&) {
         businesses.removeUser(business(request), request.matches[1].str());
         return empty;
       }},
      {"GET", "/activity",
       [&opLog, business](const httplib::Request& request, const Json&) {
         const BusinessCaller member = business(request);
         ActivityQuery query;
         // Filters that were not sent stay empty in the query; only the limit gets a default.
         query.before = integerParam(request, "before");
         query.limit = integerParam(request, "limit").value_or(100);
         query.userId = param(request, "user_id");
         query.deviceId = param(request, "device_id");
         query.kind = param(request, "kind");
         query.from = dateParam(request, "from");
         query.to = dateParam(request, "to");
         return opLog.activity(member, query);
       }},
      {"GET", "/app-version",
       [settings](const httplib::Request&, const Json&) {
         // Asks for no session, so a client can learn the minimum version before anyone has signed
         // in.
         return Json{{"windows",
                      {{"latest", settings.latestVersion},
                       {"minimum", settings.minimumVersion},
                       {"download_url", settings.downloadUrl ? Json(*settings.downloadUrl) : Json(nullptr)}}}};
       }},
      {"POST", "/numbers/next",
       [&opLog, business](const httplib::Request& request, const Json& body) {
         return opLog.nextNumber(business(request), body);
       }},
      {"POST", "/sync/push",
       [&opLog, business](const httplib::Request& request, const Json& body) {
         return opLog.push(business(request), body);
       }},
      {"GET", "/sync/pull",
       [&opLog, &businesses, business](const httplib::Request& request, const Json&) {
         // Resolved once, since both the pull and the firm scope need it. The scope is read from
         // the database on each pull, so a change of firms counts from the next one.
         const BusinessCaller member = business(request);
         PullRequest pull;
         pull.cursor = integerParam(request, "cursor").value_or(0);
         pull.limit = integerParam(request, "limit").value_or(500);
         // Only the exact text "1" switches this on; "true" or a missing parameter leaves it off.
         pull.includeOwn = param(request, "include_own") == "1";
         return opLog.pull(member, pull, businesses.firmScope(member));
       }},
  };
}

}  // namespace tamvio::devserver

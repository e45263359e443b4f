#include "data/account/session_store.h"

#include <algorithm>
#include <set>

#include "core/domain_error.h"
#include "core/uuid.h"
#include "data/account/person_record.h"

namespace tamvio::data::account {
namespace {

using session::DeviceUser;
using session::Json;
using session::Session;

constexpr const char* installIdKey = "install_id";
constexpr const char* usersKey = "users";
constexpr const char* activeUserKey = "active_user";
constexpr const char* businessKey = "business";
constexpr const char* localeKey = "locale";
constexpr const char* pendingSetupKey = "pending_setup";
// Credential entry present once every person's entry vouches for their record.
constexpr const char* sealedKey = "session.records_sealed";
// Credential entry with the digest of the open business's record (see businessDigest).
constexpr const char* businessRecordKey = "session.business";

// Keys of a user object that older versions stored beside the plain fields.
constexpr const char* secretKeys[] = {"token", "pin_hash", "pin_salt", "failed_pins"};

Json parseStored(const std::string& text, const char* key) {
  try {
    return Json::parse(text);
  } catch (const Json::exception&) {  // a parse error, or a number beyond a double
    throw core::FormatError(std::string("stored ") + key + " is not JSON");
  }
}

void setOrRemove(platform::Preferences& preferences, const char* key, const std::optional<std::string>& value) {
  if (value) preferences.setValue(key, *value);
  else preferences.remove(key);
}

// Ids of the users now in the preferences, read leniently: only to know
// whose credential entries a save may remove.
std::set<std::string> storedUserIds(const platform::Preferences& preferences) {
  std::set<std::string> ids;
  const auto text = preferences.value(usersKey);
  if (!text) return ids;
  const Json users = Json::parse(*text, nullptr, false);
  if (!users.is_array()) return ids;
  for (const Json& user : users)
    if (user.is_object())
      if (const auto id = user.find("id"); id != user.end() && id->is_string()) ids.insert(id->get<std::string>());
  return ids;
}

}  // namespace

SessionStore::SessionStore(platform::Preferences& preferences, platform::CredentialStore& credentials,
                           core::Clock clock)
    : preferences_(preferences), credentials_(credentials), clock_(std::move(clock)) {}

std::string SessionStore::credentialKey(std::string_view userId) { return "session.user." + std::string(userId); }

QCoro::Task<Session> SessionStore::load() {
  Session::Fields fields;
  if (auto installId = preferences_.value(installIdKey); installId && !installId->empty()) {
    fields.installId = std::move(*installId);
  } else {
    fields.installId = core::uuidV7(core::toMillis(clock_()));
    preferences_.setValue(installIdKey, fields.installId);
  }

  bool rewrite = false;
  if (const auto text = preferences_.value(usersKey)) {
    const Json users = parseStored(*text, usersKey);
    if (!users.is_array()) throw core::FormatError("stored users is not a list");
    std::set<std::string> seen;
    for (const Json& object : users) {
      std::optional<LoadedPerson> loaded = co_await loadPerson(object);
      rewrite = rewrite || !loaded || loaded->rewrite;
      if (!loaded) continue;
      // One person, one credential entry: a second listing would be saved
      // under the same entry, and one of the two would fail its check later.
      if (!seen.insert(loaded->person.id).second) {
        rewrite = true;
        continue;
      }
      fields.users.push_back(std::move(loaded->person));
    }
  }

  fields.activeUserId = preferences_.value(activeUserKey);
  if (const auto text = preferences_.value(businessKey))
    fields.business = session::storedBusinessFromJson(parseStored(*text, businessKey));
  // No entry: written by a version before the check, taken as it stands once.
  const std::optional<std::string> businessVouch = co_await credentials_.read(businessRecordKey);
  if (!businessVouch) rewrite = true;
  if (businessVouch && *businessVouch != businessDigest(fields.business)) {
    if (fields.business) fields.business = untrusted(std::move(*fields.business));
    rewrite = true;
  }
  fields.locale = preferences_.value(localeKey).value_or("en");
  if (const auto text = preferences_.value(pendingSetupKey)) {
    Json setup = parseStored(*text, pendingSetupKey);
    if (!setup.is_object()) throw core::FormatError("stored pending_setup is not an object");
    fields.pendingSetup = std::move(setup);
  }
  fields.locked = true;

  Session value(std::move(fields));
  // Dropped people and old forms leave the file now, not at some later save.
  if (rewrite) co_await save(value);
  co_return value;
}

QCoro::Task<std::optional<SessionStore::LoadedPerson>> SessionStore::loadPerson(const Json& object) {
  const DeviceUser plain = DeviceUser::fromJson(object);
  std::string key = credentialKey(plain.id);
  const std::optional<std::string> text = co_await credentials_.read(std::move(key));
  // Nobody signed in here: a person written into the file by hand.
  if (!text) co_return std::nullopt;
  const Json entry = parseStored(*text, "credential entry");
  LoadedPerson loaded{.person = plain.withSecrets(entry)};
  loaded.rewrite = std::any_of(std::begin(secretKeys), std::end(secretKeys),
                               [&](const char* secret) { return object.contains(secret); });
  const auto digest = entry.find(recordDigestKey);
  bool vouched = digest != entry.end() && digest->is_string() && digest->get<std::string>() == recordDigest(plain);
  // An entry older than the digests: its record is taken as it stands, once.
  if (digest == entry.end() && !co_await isSealed()) vouched = true;
  if (digest == entry.end() || !vouched) loaded.rewrite = true;
  if (!vouched) loaded.person = withoutRights(std::move(loaded.person));
  co_return loaded;
}

QCoro::Task<bool> SessionStore::isSealed() {
  if (!sealed_) {
    const std::optional<std::string> marker = co_await credentials_.read(sealedKey);
    sealed_ = marker.has_value();
  }
  co_return *sealed_;
}

QCoro::Task<void> SessionStore::save(Session value) {
  const std::set<std::string> before = storedUserIds(preferences_);
  for (const DeviceUser& user : value.users()) {
    std::string key = credentialKey(user.id);
    Json entry = user.secretsJson();
    entry[recordDigestKey] = recordDigest(user);
    co_await credentials_.write(std::move(key), entry.dump());
  }
  if (sealed_ != true) {
    co_await credentials_.write(sealedKey, "1");
    sealed_ = true;
  }
  co_await credentials_.write(businessRecordKey, businessDigest(value.business()));

  Json users = Json::array();
  for (const DeviceUser& user : value.users()) users.push_back(user.toJson());
  preferences_.setValue(usersKey, users.dump());
  setOrRemove(preferences_, activeUserKey, value.activeUserId());
  setOrRemove(preferences_, businessKey,
              value.business() ? std::optional(value.business()->toJson().dump()) : std::nullopt);
  preferences_.setValue(localeKey, value.locale());
  setOrRemove(preferences_, pendingSetupKey,
              value.pendingSetup() ? std::optional(value.pendingSetup()->dump()) : std::nullopt);

  for (const std::string& id : before) {
    if (value.user(id) != nullptr) continue;
    std::string key = credentialKey(id);
    co_await credentials_.remove(std::move(key));
  }
}

std::vector<std::string> SessionStore::textList(const std::string& key) const {
  std::vector<std::string> texts;
  const auto text = preferences_.value(key);
  if (!text) return texts;
  const Json list = Json::parse(*text, nullptr, false);
  if (!list.is_array()) return texts;
  for (const Json& item : list)
    if (item.is_string()) texts.push_back(item.get<std::string>());
  return texts;
}

void SessionStore::setTextList(const std::string& key, const std::vector<std::string>& texts) {
  preferences_.setValue(key, Json(texts).dump());
}

}  // namespace tamvio::data::account

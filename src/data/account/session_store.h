#pragma once
// The sign-in state on disk: the plain part in this computer's preferences
// (install id, users without secrets, active user, open business, language,
// pending set-up), and each person's secrets (token, PIN verifier and salt,
// wrong PIN count) in the protected credential store, one entry per person.
//
// Entries are named "session.user." and the person's id. A listed person
// whose entry is missing loads with no token and an empty verifier, which no
// PIN matches: the lock screen's wrong tries then remove them.
#include <string>
#include <string_view>
#include <vector>

#include <QCoro/QCoroTask>

#include "core/clock.h"
#include "data/session/session.h"
#include "platform/credential_store.h"
#include "platform/preferences.h"

namespace tamvio::data::account {

class SessionStore {
public:
  SessionStore(platform::Preferences& preferences, platform::CredentialStore& credentials, core::Clock clock);

  // The stored state, always locked and without a pending sign-in; makes and
  // writes the install id when there is none. A user object of an older
  // version that still holds secrets has them moved into the credential
  // store and out of the preferences here, before anything else runs.
  // Throws core::FormatError for a stored value that cannot be read.
  QCoro::Task<session::Session> load();

  // Writes the credential entries of every listed person, then the
  // preferences, then removes the entries of people no longer listed. A
  // failure of the credential store leaves the preferences as they were.
  QCoro::Task<void> save(session::Session value);

  static std::string credentialKey(std::string_view userId);

  // A stored list of texts (a JSON array); absent or unreadable: empty.
  std::vector<std::string> textList(const std::string& key) const;
  void setTextList(const std::string& key, const std::vector<std::string>& texts);

private:
  platform::Preferences& preferences_;
  platform::CredentialStore& credentials_;
  core::Clock clock_;
};

}  // namespace tamvio::data::account

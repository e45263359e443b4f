#pragma once
// The sign-in state on disk: the plain part in this computer's preferences
// (install id, users without secrets, active user, open business, language,
// pending set-up), and each person's secrets (token, PIN verifier and salt,
// wrong PIN count) in the protected credential store, one entry per person.
//
// Entries are named "session.user." and the person's id. Anyone can edit the
// preferences, so they are trusted only as far as the credential store
// vouches for them: a listed person without an entry is dropped at load (and
// secrets in the file are never read), and a person whose record no longer
// matches the digest in their entry keeps no rights, view rights or grids
// until the next refresh from the server. Entries written before the digests
// are taken as they stand once; a marker entry then says that this has run.
#include <optional>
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
  // writes the install id when there is none. People dropped or trimmed by
  // the checks above, and secrets an older version left in the file, are
  // written out here, before anything else runs.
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
  struct LoadedPerson {
    session::DeviceUser person;
    bool rewrite = false;  // the stored form must change
  };
  // One stored user object, checked against its credential entry; none when
  // it has no entry.
  QCoro::Task<std::optional<LoadedPerson>> loadPerson(const session::Json& object);
  // Whether entries without a digest are past their one migration.
  QCoro::Task<bool> isSealed();

  platform::Preferences& preferences_;
  platform::CredentialStore& credentials_;
  core::Clock clock_;
  std::optional<bool> sealed_ = {};  // unknown until read or written
};

}  // namespace tamvio::data::account

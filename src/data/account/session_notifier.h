#pragma once
// Owns the sign-in state of this computer and every change to it. Each
// operation builds its new value from the value published at that moment
// (after its server call, when it makes one) and hands it to one private
// step, publish: point the server client's token at the right person, save,
// then publish the value and emit changed(). A failed save leaves the
// published value and the client's token as they were.
//
// Lives on the UI thread for the whole run; the operations that start a
// refresh of rights without waiting for it (unlock, opening and creating a
// business) must not outlive it.
#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QtCore/QObject>
#include <QCoro/QCoroTask>

#include "core/clock.h"
#include "data/account/session_errors.h"
#include "data/account/session_store.h"
#include "data/session/pin_verifier.h"
#include "data/session/session.h"

namespace tamvio::data::remote {
class ApiClient;
}

namespace tamvio::data::account {

struct SessionNotifierOptions {
  // The PIN verifier's work factor; tests that check many PINs lower it.
  int pinIterations = session::PinVerifier::defaultIterations;
  // How a pause is waited for (the event loop's timer unless a test gives its own).
  std::function<QCoro::Task<void>(std::chrono::milliseconds)> wait = {};
};

class SessionNotifier : public QObject {
  Q_OBJECT

public:
  using Options = SessionNotifierOptions;
  using Wait = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;

  static constexpr int mostWrongPins = 5;
  // How long a retired business that was open is given for its database to close.
  static constexpr std::chrono::milliseconds retiredCloseDelay{500};

  // businessFolder holds the businesses' database files.
  SessionNotifier(platform::Preferences& preferences, platform::CredentialStore& credentials,
                  remote::ApiClient& api, std::filesystem::path businessFolder, core::Clock clock,
                  Options options = {}, QObject* parent = nullptr);
  ~SessionNotifier() override;

  // Loads the stored state (always locked), deletes the files of retired
  // businesses still waiting, and points the client's token at the active
  // person. A failure to load is kept in error(); changed() is emitted either way.
  QCoro::Task<void> build();

  // nullptr until built, and when loading failed.
  const session::Session* value() const { return value_ ? &*value_ : nullptr; }
  std::exception_ptr error() const { return error_; }
  // The server client the session signs in with (its token follows the
  // active person): the pages that read server data call it.
  remote::ApiClient& api() const { return api_; }

  // Sign-in, PIN and lock.
  // Asks the server for a one-time code; the code itself only from a server on this computer.
  QCoro::Task<std::optional<std::string>> requestOtp(std::string phone);
  // Checks the code; the verified sign-in then waits for its PIN.
  QCoro::Task<void> verifyOtp(std::string phone, std::string code);
  // Finishes the waiting sign-in with a 4-digit PIN. NotAUserHere when the
  // person holds no rights in the business open here.
  QCoro::Task<void> setPin(std::string pin);
  QCoro::Task<void> cancelLogin();
  // WrongPin on a mismatch; the fifth in a row removes the person.
  QCoro::Task<void> unlock(std::string userId, std::string pin);
  QCoro::Task<void> lock();
  QCoro::Task<void> logout();
  // "en", "hi", "bn", "gu" or "mr".
  QCoro::Task<void> setLocale(std::string code);

  // Businesses on this computer.
  QCoro::Task<std::vector<session::BusinessChoice>> businesses();
  QCoro::Task<void> openBusiness(session::BusinessChoice choice);
  // setup: name, state_code (when chosen), gst_mode, gstin (when registered).
  QCoro::Task<void> createBusiness(session::Json setup);
  QCoro::Task<void> switchBusiness();
  QCoro::Task<void> finishSetup();
  // A business of this computer alone, with a local owner whose PIN is chosen now.
  QCoro::Task<void> startTestCopy(bool keepsGst, bool sampleData, std::string name, std::string pin);
  QCoro::Task<void> takeOverDevice(std::string otherDeviceId, std::string code);
  QCoro::Task<void> refreshRights();

  // The refresh of rights last started without waiting, awaited (done at once when none runs).
  QCoro::Task<void> refreshSettled();

signals:
  void changed();

private:
  const session::Session& current() const;
  QCoro::Task<void> publish(session::Session next);
  void startRefresh();
  session::Session::Changes testCopyChanges(bool keepsGst, bool sampleData, const std::string& name,
                                            const std::string& pin) const;
  QCoro::Task<void> dropRetired(std::vector<std::string> ids);
  void deleteWaitingRetired();
  // Deletes the database files; false when they could not be deleted.
  bool deleteFiles(const std::string& businessId) const;

  SessionStore store_;
  remote::ApiClient& api_;
  std::filesystem::path businessFolder_;
  core::Clock clock_;
  session::PinVerifier verifier_;
  Wait wait_;
  std::optional<session::Session> value_;
  std::exception_ptr error_;
  std::optional<QCoro::Task<void>> refreshing_;
};

}  // namespace tamvio::data::account

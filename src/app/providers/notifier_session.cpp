/*
 * Mirrors the account notifier's session into a held state that the application reads, refreshing
 * it on each change signal before telling its own listeners, and forwards setup and business
 * switching to the notifier.
 */
#include "app/providers/notifier_session.h"

#include <QObject>

#include "data/account/session_notifier.h"

namespace tamvio::app {

NotifierSession::NotifierSession(data::account::SessionNotifier& notifier) : notifier_(notifier) {
  connection_ = QObject::connect(&notifier_, &data::account::SessionNotifier::changed, [this] {
    take();
    changed.tell();
  });
  // Picks up a session or error that was there before the connection.
  take();
}

// The connected lambda captures this, so the connection must not outlive the object.
NotifierSession::~NotifierSession() { QObject::disconnect(connection_); }

// A failed load without an earlier session is the failure; with one, the
// earlier session stays.
void NotifierSession::take() {
  if (const data::session::Session* session = notifier_.value()) {
    const auto& previous = state_.value();
    state_.setValue(sessionViewOf(*session, previous ? *previous : nullptr));
  } else if (notifier_.error()) {
    state_.setError(notifier_.error());
  }
}

QCoro::Task<void> NotifierSession::finishSetup() { return notifier_.finishSetup(); }
QCoro::Task<void> NotifierSession::switchBusiness() { return notifier_.switchBusiness(); }

}  // namespace tamvio::app

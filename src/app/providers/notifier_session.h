#pragma once
// The session notifier as the provider graph's session source: loading until
// the stored session has been read, then each published session turned into
// the graph's view of it (shared parts kept while their values stay).
#include <QMetaObject>

#include "app/providers/session_input.h"

namespace tamvio::data::account {
class SessionNotifier;
}

namespace tamvio::app {

class NotifierSession : public SessionSource {
public:
  explicit NotifierSession(data::account::SessionNotifier& notifier);
  ~NotifierSession() override;

  const AsyncValue<SessionPtr>& state() const override { return state_; }
  QCoro::Task<void> finishSetup() override;
  QCoro::Task<void> switchBusiness() override;

private:
  void take();

  data::account::SessionNotifier& notifier_;
  AsyncValue<SessionPtr> state_;
  QMetaObject::Connection connection_;
};

}  // namespace tamvio::app

#include "platform/keychain_credential_store.h"

#include <QCoro/QCoroSignal>
#include <QtCore/QTimer>
#include <memory>
#include <qt6keychain/keychain.h>

#include "core/credential_store_unavailable.h"

namespace tamvio::platform {
namespace {

template <typename JobType>
std::unique_ptr<JobType> newJob(const std::string& service, const std::string& key) {
  auto job = std::make_unique<JobType>(QString::fromStdString(service));
  job->setAutoDelete(false);
  job->setInsecureFallback(false);
  job->setKey(QString::fromStdString(key));
  return job;
}

// Starts the job from the event loop, so that its finished signal cannot
// come before it is awaited.
QCoro::Task<void> finish(QKeychain::Job& job) {
  QTimer::singleShot(0, &job, [&job] { job.start(); });
  co_await qCoro(&job, &QKeychain::Job::finished);
}

// The keychain's error as one of ours: a store that cannot be reached or
// is locked is what the user can mend; the rest is the keychain's own.
[[noreturn]] void fail(const QKeychain::Job& job, const char* what) {
  const std::string detail = std::string(what) + ": " + job.errorString().toStdString();
  switch (job.error()) {
    case QKeychain::NoBackendAvailable:
      throw core::CredentialStoreUnavailable("no_backend", detail);
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
      throw core::CredentialStoreUnavailable("access_denied", detail);
    case QKeychain::OtherError:
      // Also how the secret service's own failures come (no bus, no such name).
      throw core::CredentialStoreUnavailable("store_failed", detail);
    default:
      throw CredentialStoreError(detail);
  }
}

}  // namespace

KeychainCredentialStore::KeychainCredentialStore(std::string service) : service_(std::move(service)) {}

QCoro::Task<std::optional<std::string>> KeychainCredentialStore::read(std::string key) {
  const auto job = newJob<QKeychain::ReadPasswordJob>(service_, key);
  co_await finish(*job);
  if (job->error() == QKeychain::EntryNotFound) co_return std::nullopt;
  if (job->error() != QKeychain::NoError) fail(*job, "reading a secret failed");
  const QByteArray data = job->binaryData();
  co_return std::optional<std::string>(std::string(data.constData(), static_cast<std::size_t>(data.size())));
}

QCoro::Task<void> KeychainCredentialStore::write(std::string key, std::string secret) {
  const auto job = newJob<QKeychain::WritePasswordJob>(service_, key);
  job->setBinaryData(QByteArray(secret.data(), static_cast<qsizetype>(secret.size())));
  co_await finish(*job);
  if (job->error() != QKeychain::NoError) fail(*job, "storing a secret failed");
}

QCoro::Task<void> KeychainCredentialStore::remove(std::string key) {
  const auto job = newJob<QKeychain::DeletePasswordJob>(service_, key);
  co_await finish(*job);
  if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
    fail(*job, "removing a secret failed");
}

}  // namespace tamvio::platform

#include "platform/secrets/KeychainSecretStore.h"

#include "platform/secrets/KeychainFailure.h"
#include "platform/secrets/SecretStoreError.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace quorell {

namespace {

template <typename JobType>
std::unique_ptr<JobType, detail::LaterDeleter> makeJob(const QString &service, const QString &account)
{
    std::unique_ptr<JobType, detail::LaterDeleter> job(new JobType(service));
    job->setAutoDelete(false);
    job->setInsecureFallback(false); // never a plaintext copy
    job->setKey(account);
    return job;
}

// Runs the job; throws its failure unless it is one of the accepted errors.
QCoro::Task<QKeychain::Error> run(QKeychain::Job &job, QKeychain::Error accepted = QKeychain::NoError)
{
    job.start(); // posts the start: finished can't fire before we await it
    co_await qCoro(&job, &QKeychain::Job::finished);
    const QKeychain::Error error = job.error();
    if (error != QKeychain::NoError && error != accepted)
        throw detail::keychainFailure(error, job.errorString());
    co_return error;
}

// A locked item is no missing one: the caller must not take it for absent.
QCoro::Task<void> throwIfKeychainItemLocked(QString service, QString account)
{
    // Named: GCC 12 ends a task awaited inside an if's condition too early.
    const bool locked = co_await detail::hasLockedKeychainItem(std::move(service), std::move(account));
    if (locked)
        throw SecretStoreError(SecretStoreError::Kind::locked);
}

} // namespace

QCoro::Task<std::optional<QByteArray>> KeychainSecretStore::read(QString service, QString account)
{
    const auto job = makeJob<QKeychain::ReadPasswordJob>(service, account);
    if (co_await run(*job, QKeychain::EntryNotFound) == QKeychain::EntryNotFound) {
        co_await throwIfKeychainItemLocked(service, account);
        co_return std::nullopt;
    }
    co_return job->binaryData();
}

QCoro::Task<void> KeychainSecretStore::write(QString service, QString account, QByteArray secret)
{
    const auto job = makeJob<QKeychain::WritePasswordJob>(service, account);
    job->setBinaryData(secret);
    co_await run(*job);
}

QCoro::Task<void> KeychainSecretStore::remove(QString service, QString account)
{
    const auto job = makeJob<QKeychain::DeletePasswordJob>(service, account);
    co_await run(*job, QKeychain::EntryNotFound);
    // A locked item is left in place, however the job ended.
    co_await throwIfKeychainItemLocked(service, account);
}

} // namespace quorell

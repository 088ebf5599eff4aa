#include "platform/secrets/KeychainSecretStore.h"

#include "platform/secrets/KeychainFailure.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace quorell {

namespace {

// A finished job is deleted from the event loop, not from inside the slot
// that resumed us.
struct LaterDeleter
{
    void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};

template <typename JobType>
std::unique_ptr<JobType, LaterDeleter> makeJob(const QString &service, const QString &account)
{
    std::unique_ptr<JobType, LaterDeleter> job(new JobType(service));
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

} // namespace

QCoro::Task<std::optional<QByteArray>> KeychainSecretStore::read(QString service, QString account)
{
    const auto job = makeJob<QKeychain::ReadPasswordJob>(service, account);
    if (co_await run(*job, QKeychain::EntryNotFound) == QKeychain::EntryNotFound)
        co_return std::nullopt;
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
}

} // namespace quorell

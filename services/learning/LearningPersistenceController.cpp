/*
 * Loads the learning store's file into memory, then serves changes and reloads as coroutines that
 * share one queue. A change is made on a copy, encoded and written in the background, and reaches
 * the records back in the coroutine. A reload empties the store, reads the file in the background
 * and fills the store again. Because both hold their turn to the end, no change can start from
 * records that a reload is about to replace.
 */
#include "services/learning/LearningPersistenceController.h"

#include "base/async/BackgroundWork.h"
#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "base/error/Error.h"
#include "base/json/Document.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/files/ProtectedFiles.h"
#include "platform/logging/LoggingCategory.h"
#include "services/attention/PushDeviceId.h"

#include <QtCore/QPointer>

#include <exception>
#include <utility>

QUORELL_LOGGING_CATEGORY(lcLearning, "learning")

namespace quorell {

namespace {

// The file's records; none at all when there is no file yet. Throws what
// keeps the file from reading.
LearningRecords readLearningStoreFile(const QString &file)
{
    const std::optional<QByteArray> bytes = ProtectedFiles::read(file);
    // Only a missing file gives an empty store: a file of zero bytes still goes to the decoder.
    return bytes ? json::decode<LearningRecords>(*bytes) : LearningRecords{};
}

void logLearningStoreLoadFailure(const std::exception_ptr &error)
{
    // Both kinds of failure name the file by its name only and quote nothing
    // of its content.
    qCWarning(lcLearning).noquote() << QStringLiteral("Failed to load Core Data for Learning Layer: ")
            + errorMessage(error);
}

// Only the error's kind: the records are the user's.
void logLearningStoreWriteFailure(const Error &error)
{
    qCWarning(lcLearning).noquote()
        << QStringLiteral("Could not write the learning store (%1 %2)").arg(error.typeName()).arg(error.errorCode());
}

} // namespace

const QString LearningPersistenceController::modelName = QStringLiteral("QuorellLearningData");
const QString LearningPersistenceController::baseCloudContainerIdentifier =
    QStringLiteral("iCloud.com.quorell.learning");
// CloudSyncManager writes this key and the constructor reads it, so with another string a switch
// stored earlier would read as off at the next start.
const QString LearningPersistenceController::cloudSyncEnabledKey = QStringLiteral("quorell_icloud_sync_enabled");

QString LearningPersistenceController::defaultStoreFile(const QString &appDataFolder)
{
    return ProtectedFiles::childPath(appDataFolder, modelName + QStringLiteral(".json"));
}

LearningPersistenceController::LearningPersistenceController(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_devSlot(dependencies.devSlot)
    , m_description{.file = std::move(dependencies.storeFile)}
{
    // Needs m_devSlot, which is declared and so initialized before m_description.
    if (dependencies.defaults.boolean(cloudSyncEnabledKey).value_or(false))
        m_description.cloudContainerIdentifier = cloudContainerIdentifier();
    try {
        m_records = readLearningStoreFile(m_description.file);
        m_loaded = true;
    } catch (...) {
        // Swallowed so that construction succeeds: m_loaded stays false, and save refuses until a
        // reload reads the file.
        logLearningStoreLoadFailure(std::current_exception());
    }
}

QString LearningPersistenceController::cloudContainerIdentifier() const
{
    return appendingDevSlot(baseCloudContainerIdentifier, m_devSlot);
}

QCoro::Task<bool> LearningPersistenceController::save(std::function<void(LearningRecords &)> change)
{
    // The controller may be destroyed while the coroutine is suspended; this pointer then turns
    // null, whereas a plain this would dangle.
    const QPointer<LearningPersistenceController> self(this);
    const OperationQueue::Turn turn = co_await m_queue.next();
    if (!m_loaded)
        co_return false;
    LearningRecords changed = m_records;
    change(changed);
    // Captures the path and the records by value, so the background work touches no member. The
    // records are copied rather than moved because they are needed again after the write.
    auto writing = [file = m_description.file, changed] {
        try {
            ProtectedFiles::write(file, json::encode(changed));
            return true;
        } catch (const Error &error) {
            logLearningStoreWriteFailure(error);
            return false;
        }
    };
    FutureResult<bool> written = runInBackground(std::move(writing));
    const bool wasWritten = co_await written;
    // Also false when the controller went away during the write, though the file may already hold
    // the change.
    if (!self || !wasWritten)
        co_return false;
    m_notifier.assign(m_records, std::move(changed), Field::records);
    co_return true;
}

QCoro::Task<void> LearningPersistenceController::reloadStore(std::optional<QString> cloudContainerIdentifier)
{
    const QPointer<LearningPersistenceController> self(this);
    const OperationQueue::Turn turn = co_await m_queue.next();
    m_description.cloudContainerIdentifier = std::move(cloudContainerIdentifier);
    // The order matters to handlers of changed: records are emptied before the store counts as
    // unloaded, and below it counts as loaded before they are filled. With three entries a handler
    // sees loaded with 0, unloaded with 0, loaded with 0, then loaded with 3.
    m_notifier.assign(m_records, LearningRecords{}, Field::records);
    m_notifier.assign(m_loaded, false, Field::isLoaded);
    auto reading = [file = m_description.file] { return readLearningStoreFile(file); };
    FutureResult<LearningRecords> read = runInBackground(std::move(reading));
    LearningRecords records;
    try {
        records = co_await read;
    } catch (...) {
        // Uses no member, as the controller may be gone by now. If it is still there, it stays
        // unloaded with the new container in its description.
        logLearningStoreLoadFailure(std::current_exception());
        throw;
    }
    if (!self)
        throw Cancelled();
    m_notifier.assign(m_loaded, true, Field::isLoaded);
    m_notifier.assign(m_records, std::move(records), Field::records);
}

} // namespace quorell

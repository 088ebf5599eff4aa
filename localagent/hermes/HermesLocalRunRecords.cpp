/*
 * Keeps a map of run endpoints in memory and mirrors it as one JSON item in the secret store.
 * load() starts readStored() and lets callers that arrive meanwhile wait on the same completion;
 * applyStored() then lays earlier changes over what was stored. Changes alter the map at once, and
 * m_loaded decides what follows: while it is false the turn id is noted, afterwards
 * scheduleWrite() is called. One writeChanges() loop runs at a time and saves the whole map until
 * nothing is left unwritten.
 */
#include "localagent/hermes/HermesLocalRunRecords.h"

#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "base/async/GuardedAwait.h"
#include "base/async/TaskHandle.h"
#include "base/json/Document.h"
#include "platform/logging/LoggingCategory.h"
#include "platform/secrets/SecretStore.h"
#include "platform/secrets/SecretStoreError.h"

#include <QtCore/QPointer>

#include <exception>

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcHermesRecords, "localagent.hermes")

// Names the failure only: the records hold keys.
void logRecordsFailure(const char *what, const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Cancelled &) {
        // The store went away with the process.
    } catch (const SecretStoreError &failure) {
        qCWarning(lcHermesRecords, "Could not %s the Hermes run records (secret store kind %d)", what,
            static_cast<int>(failure.kind()));
    } catch (...) {
        qCWarning(lcHermesRecords, "Could not %s the Hermes run records", what);
    }
}

} // namespace

HermesLocalRunRecords::HermesLocalRunRecords(SecretStore &secrets, QObject *parent)
    : QObject(parent)
    , m_secrets(secrets)
{
}

QCoro::Task<HermesLocalRunEndpoints> HermesLocalRunRecords::load()
{
    if (!m_loaded) {
        SharedCompletion<> read;
        if (m_read) {
            read = *m_read;
        } else {
            // Set before the task starts, so that a second load() finds it and joins instead of
            // reading the store twice.
            m_read = read;
            startTaskNow([this, read](CancellationToken) { return readStored(read); });
        }
        co_await guarded(this, read.wait());
    }
    co_return HermesLocalRunEndpoints(m_endpoints);
}

QCoro::Task<void> HermesLocalRunRecords::readStored(SharedCompletion<> read)
{
    // Everything needed after the first wait is taken from the object here, since it can be
    // destroyed while the store answers; later access goes through self.
    const QPointer<HermesLocalRunRecords> self(this);
    SecretStore &secrets = m_secrets;
    const QString serviceName(service);
    const QString accountName(account);
    std::optional<QByteArray> secret;
    bool readable = true;
    try {
        secret = co_await secrets.read(serviceName, accountName);
    } catch (...) {
        logRecordsFailure("read", std::current_exception());
        readable = false;
    }
    HermesLocalRunEndpoints stored;
    // No item and an item that does not decode both leave stored empty, and it is still applied,
    // so the map counts as loaded. Only a failed read keeps it unread.
    if (secret) {
        try {
            stored = json::decode<HermesLocalRunEndpoints>(*secret);
        } catch (...) {
            logRecordsFailure("decode", std::current_exception());
        }
    }
    if (self) {
        if (!readable)
            self->m_read.reset(); // the next load reads again
        else if (!self->m_loaded) // else a map replaced whole meanwhile wins
            self->applyStored(std::move(stored));
    }
    // Reached on every path, even when the object is gone, because callers of load() wait on it.
    read.finish();
}

void HermesLocalRunRecords::applyStored(HermesLocalRunEndpoints stored)
{
    // A noted turn still in m_endpoints was set, one missing from it was removed. With A and B
    // stored, set(A) and remove(B) before the read leave the new A and no B.
    for (const QString &turnId : std::as_const(m_changedBeforeLoad)) {
        if (const auto kept = m_endpoints.constFind(turnId); kept != m_endpoints.cend())
            stored.insert(turnId, *kept);
        else
            stored.remove(turnId);
    }
    const bool differs = !m_changedBeforeLoad.isEmpty();
    m_changedBeforeLoad.clear();
    m_endpoints = std::move(stored);
    m_loaded = true;
    if (differs)
        scheduleWrite();
}

void HermesLocalRunRecords::persist(HermesLocalRunEndpoints endpoints)
{
    m_endpoints = std::move(endpoints);
    m_changedBeforeLoad.clear();
    m_loaded = true;
    scheduleWrite();
}

void HermesLocalRunRecords::set(const QString &turnId, const HermesLocalRunEndpoint &endpoint)
{
    m_endpoints.insert(turnId, endpoint);
    changed(turnId);
}

void HermesLocalRunRecords::remove(const QString &turnId)
{
    // Before the load an unknown turn may still be in the store, so its removal is noted anyway;
    // after it, removing an unknown turn writes nothing.
    if (m_endpoints.remove(turnId) > 0 || !m_loaded)
        changed(turnId);
}

void HermesLocalRunRecords::changed(const QString &turnId)
{
    // A map not read yet is not written over: the change waits for it.
    if (!m_loaded)
        m_changedBeforeLoad.insert(turnId);
    else
        scheduleWrite();
}

QCoro::Task<void> HermesLocalRunRecords::written()
{
    if (!m_writing)
        co_return;
    // Copied because writeChanges() resets the member before it finishes the completion.
    const SharedCompletion<> writing = *m_writing;
    co_await writing.wait();
}

void HermesLocalRunRecords::scheduleWrite()
{
    m_unwritten = true;
    if (m_writing)
        return;
    // Must be set before the task starts: writeChanges() dereferences it on entry.
    m_writing = SharedCompletion<>();
    startTaskNow([this](CancellationToken) { return writeChanges(); });
}

QCoro::Task<void> HermesLocalRunRecords::writeChanges()
{
    const QPointer<HermesLocalRunRecords> self(this);
    SecretStore &secrets = m_secrets;
    SharedCompletion<> writing = *m_writing;
    const QString serviceName(service);
    const QString accountName(account);
    while (self && self->m_unwritten) {
        // Cleared before the map is copied, so a change made during the write sets it again and
        // brings another round. Three changes during one write cost one further write, with the
        // newest map.
        self->m_unwritten = false;
        const HermesLocalRunEndpoints endpoints = self->m_endpoints;
        try {
            if (endpoints.isEmpty()) {
                co_await secrets.remove(serviceName, accountName);
            } else {
                const QByteArray secret = json::encode(endpoints);
                co_await secrets.write(serviceName, accountName, secret);
            }
        } catch (...) {
            logRecordsFailure("write", std::current_exception());
        }
    }
    // Reset before finish(), so that a waiter which resumes and makes a change starts a new loop
    // rather than relying on this one, which has ended.
    if (self)
        self->m_writing.reset();
    writing.finish();
}

} // namespace quorell

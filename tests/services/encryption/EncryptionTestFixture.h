/*
 * Support for key service tests: log capture, a way to name the failure of an asynchronous
 * operation, and a ready fixture. The fixture hands its fakes to the service through one
 * dependency bundle, and the user and scope are read through callbacks whenever the service asks.
 * A test can therefore seed the store, change the signed-in state midway and then inspect the
 * stored items directly. Log capture works through Qt's process-wide message handler and a shared
 * list.
 */
#pragma once

#include "services/encryption/EncryptionError.h"
#include "services/encryption/EncryptionService.h"
#include "services/encryption/crypto/SymmetricKey.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeSecretStore.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace quorell::test {

// The key service's one-line notes ("quorell.encryption") while it lives.
class EncryptionNotes
{
public:
    EncryptionNotes()
        : m_previous(qInstallMessageHandler(capture))
    {
        // The list outlives each instance, so notes left by an earlier test are dropped here.
        lines().clear();
    }
    EncryptionNotes(const EncryptionNotes &) = delete;
    EncryptionNotes &operator=(const EncryptionNotes &) = delete;
    ~EncryptionNotes() { qInstallMessageHandler(m_previous); }

    static QStringList &lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    // Static because Qt takes a plain function pointer. Messages of other categories are dropped,
    // not passed on to the previous handler.
    static void capture(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (qstrcmp(context.category, "quorell.encryption") == 0)
            lines().append(message);
    }

    QtMessageHandler m_previous;
};

// The case an operation failed with; fails the test when it succeeded.
template <typename T>
encryptionerror::Case failureOf(QCoro::Task<T> task)
{
    // Any other exception type passes through and fails the test under its own name.
    try {
        runTask(std::move(task));
    } catch (const EncryptionError &error) {
        return error.errorCase();
    }
    ADD_FAILURE() << "the operation succeeded";
    // ADD_FAILURE doesn't leave the function, so some case must still be returned.
    return encryptionerror::KeyGenerationFailed{};
}

// A service over an in-memory secret store, for a signed-in "user-1" against
// the production backend of project "proj".
class EncryptionServiceTest : public ::testing::Test
{
protected:
    EncryptionServiceTest()
        : service(dependencies())
    {
    }

    // The lambdas read the members at each call, so assigning uid or scope later reaches a service
    // already built.
    EncryptionService::Dependencies dependencies(EncryptionService::LookupOverride lookupOverride = {})
    {
        return EncryptionService::Dependencies{
            .secrets = store,
            .clock = clock,
            .currentFirebaseUserIdProvider = [this] { return uid; },
            .keyItemScopeProvider = [this] { return scope; },
            .decryptionKeyLookupOverride = std::move(lookupOverride),
        };
    }

    // Needs a uid: a test that empties it must not call this, storeKey or storedItem until it is
    // set again.
    QString account() const { return service.keychainAccount(*uid); }
    void storeKey(const QByteArray &bytes, bool synchronizable)
    {
        store.setSecret(synchronizable ? EncryptionService::synchronizableService : EncryptionService::localOnlyService,
            account(), bytes);
    }
    std::optional<QByteArray> storedItem(bool synchronizable) const
    {
        return store.secret(
            synchronizable ? EncryptionService::synchronizableService : EncryptionService::localOnlyService, account());
    }

    const QByteArray keyBytes = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    FakeSecretStore store;
    FakeClock clock;
    std::optional<QString> uid = QStringLiteral("user-1");
    std::optional<QString> scope = QStringLiteral("proj.production");
    // Declared last because its construction uses the members above, which must exist first.
    EncryptionService service;
};

} // namespace quorell::test

#pragma once

#include "services/encryption/EncryptionError.h"
#include "services/encryption/EncryptionService.h"
#include "services/encryption/crypto/SymmetricKey.h"
#include "tests/support/Async.h"
#include "tests/support/FakeSecretStore.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace quorell::test {

// A service over an in-memory secret store, for a signed-in "user-1" against
// the production backend of project "proj".
class EncryptionServiceTest : public ::testing::Test
{
protected:
    EncryptionServiceTest() : service(dependencies()) {}

    EncryptionService::Dependencies dependencies(EncryptionService::LookupOverride lookupOverride = {})
    {
        return EncryptionService::Dependencies{
            .secrets = store,
            .currentFirebaseUserIdProvider = [this] { return uid; },
            .keyItemScopeProvider = [this] { return scope; },
            .decryptionKeyLookupOverride = std::move(lookupOverride),
        };
    }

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

    // The case an operation failed with; fails the test when it succeeded.
    template <typename T>
    static encryptionerror::Case failureOf(QCoro::Task<T> task)
    {
        try {
            runTask(std::move(task));
        } catch (const EncryptionError &error) {
            return error.errorCase();
        }
        ADD_FAILURE() << "the operation succeeded";
        return encryptionerror::KeyGenerationFailed{};
    }

    const QByteArray keyBytes = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    FakeSecretStore store;
    std::optional<QString> uid = QStringLiteral("user-1");
    std::optional<QString> scope = QStringLiteral("proj.production");
    EncryptionService service;
};

} // namespace quorell::test

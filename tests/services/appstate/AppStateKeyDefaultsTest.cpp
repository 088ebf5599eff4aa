/*
 * Checks the two callables AccountKeyCheck builds by default around a key service. The first test
 * runs the operation against a recorder and compares both the status each action yields and the
 * ordered list of calls made. The second runs the session reset against the fixture's own service
 * and compares the whole verification record with an empty one.
 */
#include "services/appstate/AppState.h"

#include "services/encryption/KeyVerificationServicing.h"
#include "tests/services/encryption/EncryptionTestFixture.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

using namespace quorell;

namespace {

// Answers every key call at once, noting what was asked.
class KeyCallRecorder final : public KeyVerificationServicing
{
public:
    QStringList calls;

    QCoro::Task<bool> verifyKeyAfresh(QString firebaseUserId, CancellationToken) override
    {
        calls.append(QStringLiteral("verifyKeyAfresh ") + firebaseUserId);
        co_return true;
    }
    QCoro::Task<void> acceptNewKey(QString firebaseUserId, CancellationToken) override
    {
        calls.append(QStringLiteral("acceptNewKey ") + firebaseUserId);
        co_return;
    }
    QCoro::Task<bool> waitForKeySync(QString firebaseUserId, int maxAttempts, std::chrono::milliseconds interval,
        CancellationToken) override
    {
        // The interval is written as its millisecond count, so the default of 5 attempts 2 seconds
        // apart reads "user-a 5 2000".
        calls.append(
            QStringLiteral("waitForKeySync %1 %2 %3").arg(firebaseUserId).arg(maxAttempts).arg(interval.count()));
        // False means the key has not synced yet; the operation must report that as SyncPending,
        // not as an error.
        co_return false;
    }
};

TEST(AppStateKeyDefaults, EachActionRunsItsStepOfTheKeyService)
{
    KeyCallRecorder service;
    const KeyVerificationOperation operation = AccountKeyCheck::defaultKeyVerificationOperation(service);
    EXPECT_EQ(test::runTask(operation(KeyVerificationAction::verify, QStringLiteral("user-a"), {})),
        KeyVerificationStatus(keyverification::Verified{}));
    // acceptNewKey returns no value, so finishing without an exception is what makes this
    // Verified.
    EXPECT_EQ(test::runTask(operation(KeyVerificationAction::acceptNewKey, QStringLiteral("user-a"), {})),
        KeyVerificationStatus(keyverification::Verified{}));
    EXPECT_EQ(test::runTask(operation(KeyVerificationAction::waitForSync, QStringLiteral("user-a"), {})),
        KeyVerificationStatus(keyverification::SyncPending{}));
    EXPECT_EQ(service.calls,
        (QStringList{QStringLiteral("verifyKeyAfresh user-a"), QStringLiteral("acceptNewKey user-a"),
            QStringLiteral("waitForKeySync user-a 5 2000")}));
}

using AppStateKeySessionResetTest = test::EncryptionServiceTest;

TEST_F(AppStateKeySessionResetTest, TheSessionResetForgetsWhatTheKeyServiceVerified)
{
    // The record is filled first, since a reset that did nothing would pass against one that was
    // already empty.
    service.setVerificationRecord({
        .fingerprintVerifiedFirebaseUserId = QStringLiteral("user-1"),
        .hasPendingKeyMismatch = true,
        .serverFingerprint = QStringLiteral("fp"),
        .serverFingerprintFirebaseUserId = QStringLiteral("user-1"),
    });
    test::runTask(AccountKeyCheck::defaultKeyVerificationSessionReset(service)());
    EXPECT_EQ(service.verificationRecord(), KeyVerificationRecord{});
}

} // namespace

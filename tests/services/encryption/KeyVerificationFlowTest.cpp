/*
 * Checks which KeyVerificationStatus the flow makes of each outcome of the key service, and which
 * failures it also logs. A test scripts the service with a failure or a sync result; the flow's
 * call is noted, waits at the gate, then throws or returns. expectRows drives a table of such
 * outcomes through one action with the gate already finished, and compares the status and the
 * captured log lines. The cancellation test swaps in an unfinished gate, so that each action is
 * still waiting when its token is cancelled.
 */
#include "services/encryption/KeyVerificationFlow.h"

#include "base/async/Cancelled.h"
#include "base/async/SharedCompletion.h"
#include "base/error/Error.h"
#include "platform/secrets/SecretStoreError.h"
#include "services/encryption/EncryptionError.h"
#include "services/encryption/KeyVerificationServicing.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"

#include <gtest/gtest.h>

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <stdexcept>

namespace quorell {
namespace {

using namespace std::chrono_literals;

// The account key service as the flow sees it: every call waits for the gate,
// then fails with `failure` when one is set.
class ScriptedKeyVerificationService final : public KeyVerificationServicing
{
public:
    std::exception_ptr failure;
    bool synced = true; // waitForKeySync's result
    SharedCompletion<void> gate;
    // Noted before the wait at the gate, so a call that is cancelled still counts.
    QStringList calls;

    QCoro::Task<bool> verifyKeyAfresh(QString firebaseUserId, CancellationToken token) override
    {
        calls.append(QStringLiteral("verifyKeyAfresh ") + firebaseUserId);
        co_await ended(std::move(token));
        co_return true;
    }
    QCoro::Task<void> acceptNewKey(QString firebaseUserId, CancellationToken token) override
    {
        calls.append(QStringLiteral("acceptNewKey ") + firebaseUserId);
        co_await ended(std::move(token));
    }
    QCoro::Task<bool> waitForKeySync(QString firebaseUserId, int maxAttempts, std::chrono::milliseconds interval,
        CancellationToken token) override
    {
        calls.append(
            QStringLiteral("waitForKeySync %1 %2 %3").arg(firebaseUserId).arg(maxAttempts).arg(interval.count()));
        co_await ended(std::move(token));
        co_return synced;
    }

private:
    // Common tail of the three calls: when the token is cancelled during the wait, the gate throws
    // and failure is not reached. Rethrowing keeps the exception's own type, which the flow's
    // choice of status depends on.
    QCoro::Task<void> ended(CancellationToken token)
    {
        co_await gate.wait(std::move(token));
        if (failure)
            std::rethrow_exception(failure);
    }
};

// A global, because a Qt message handler is a plain function and has no object to write to. Two
// captures alive at once would share it.
QStringList keyFlowNotes;

// Messages of other categories are dropped while this is installed, not passed on to the previous
// handler.
void captureKeyFlowNotes(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (qstrcmp(context.category, "quorell.encryption") == 0)
        keyFlowNotes.append(message);
}

// Collects the account key's log lines while it lives.
class KeyFlowNoteCapture
{
public:
    KeyFlowNoteCapture()
        : m_previous(qInstallMessageHandler(captureKeyFlowNotes))
    {
        keyFlowNotes.clear();
    }
    ~KeyFlowNoteCapture() { qInstallMessageHandler(m_previous); }
    // A copy would put the previous handler back a second time, perhaps while another capture is
    // running.
    KeyFlowNoteCapture(const KeyFlowNoteCapture &) = delete;
    KeyFlowNoteCapture &operator=(const KeyFlowNoteCapture &) = delete;

private:
    QtMessageHandler m_previous;
};

// Case is deduced from an argument, as with KeyMismatch and its fingerprints, or named explicitly
// to get a default-built case, as with SyncPending.
template <typename Case>
std::exception_ptr keyFlowFailure(Case errorCase = {})
{
    return std::make_exception_ptr(EncryptionError(std::move(errorCase)));
}

// One outcome of a service call and what the flow makes of it; logged names
// the type in the diagnostic line, if one is written.
struct KeyFlowRow
{
    const char *name;
    std::exception_ptr failure;
    KeyVerificationStatus expected;
    // Empty means no line may be written. With EncryptionError here, the row expects the single
    // line "⚠️ Key verification did not finish: EncryptionError".
    QString logged{};
};

const QString keyFlowUserId = QStringLiteral("user-1");
const QString keyFlowNotFinished = QStringLiteral("⚠️ Key verification did not finish: ");

class KeyVerificationFlowTest : public testing::Test
{
protected:
    KeyVerificationFlowTest() { service.gate.finish(); }

    // Runs op for each row and checks the status and the diagnostic lines.
    template <typename Op>
    void expectRows(const QList<KeyFlowRow> &rows, Op op)
    {
        for (const KeyFlowRow &row : rows) {
            SCOPED_TRACE(row.name);
            // Set before op() is called, because the task starts at once and, with the gate
            // finished, can reach failure during that call.
            service.failure = row.failure;
            // A new capture per row, in place before the action starts, keeps one row's lines out
            // of the next.
            const KeyFlowNoteCapture capture;
            const KeyVerificationStatus status = test::runTask(op());
            EXPECT_TRUE(status == row.expected);
            EXPECT_EQ(keyFlowNotes,
                row.logged.isEmpty() ? QStringList() : QStringList{keyFlowNotFinished + row.logged});
        }
    }

    // Declared before flow, which works on it by reference: members are built in this order and
    // destroyed in reverse.
    ScriptedKeyVerificationService service;
    KeyVerificationFlow flow{service};
};

const auto keyFlowSampleFailure = std::make_exception_ptr(test::SampleError());
// Not one of the application's own errors. Its text does not reach the status, which says
// "Something went wrong." instead.
const auto keyFlowForeignFailure = std::make_exception_ptr(std::runtime_error("socket closed"));
const KeyVerificationStatus keyFlowKeyUnavailable = keyverification::LocalKeyUnavailable{
    .caveat = EncryptionKeyStatusPolicy::LocalKeyUnavailableCaveat::localKeySyncUnavailable};

// Verifying forgives a failed fingerprint fetch: the status is still Verified and only the log
// tells. Cancellation, a changed user, a mismatch and a pending sync are ordinary answers and log
// nothing; the other failures are logged by type name, with plain Error for a foreign exception.
TEST_F(KeyVerificationFlowTest, verifyOutcomes)
{
    using namespace encryptionerror;
    const auto mismatch = keyFlowFailure(KeyMismatch{QStringLiteral("server-fp"), QStringLiteral("local-fp")});
    const auto decryption = keyFlowFailure<DecryptionFailed>();
    expectRows(
        {
            {"success", nullptr, keyverification::Verified{}},
            {"cancelled", std::make_exception_ptr(Cancelled()), keyverification::NotChecked{}},
            {"mismatch", mismatch,
                keyverification::Mismatch{.serverFingerprint = QStringLiteral("server-fp"),
                    .local = QStringLiteral("local-fp")}},
            {"sync pending", keyFlowFailure<SyncPending>(), keyverification::SyncPending{}},
            {"user changed", keyFlowFailure<FirebaseUserChanged>(), keyverification::NotChecked{}},
            {"fingerprint fetch failed", keyFlowFailure<FingerprintFetchFailed>(), keyverification::Verified{},
                QStringLiteral("EncryptionError")},
            {"key store refused", keyFlowFailure<KeyStorageFailed>(), keyFlowKeyUnavailable,
                QStringLiteral("EncryptionError")},
            {"no key", keyFlowFailure<KeyNotFound>(), keyFlowKeyUnavailable, QStringLiteral("EncryptionError")},
            {"other encryption error", decryption, keyverification::Error{errorMessage(decryption)},
                QStringLiteral("EncryptionError")},
            {"API failure", keyFlowSampleFailure, keyverification::Error{QStringLiteral("The sample failed.")},
                QStringLiteral("SampleError")},
            {"foreign exception", keyFlowForeignFailure,
                keyverification::Error{QStringLiteral("Something went wrong.")}, QStringLiteral("Error")},
        },
        [&] { return flow.verify(keyFlowUserId); });
    EXPECT_EQ(service.calls.first(), QStringLiteral("verifyKeyAfresh user-1"));
}

// Stricter than verify: a failed fingerprint fetch is an Error here, and so is a mismatch. No row
// sets logged, so expectRows also checks that this action writes no line.
TEST_F(KeyVerificationFlowTest, acceptNewKeyOutcomes)
{
    using namespace encryptionerror;
    const auto mismatch = keyFlowFailure(KeyMismatch{QStringLiteral("server-fp"), QStringLiteral("local-fp")});
    const auto fetchFailed = keyFlowFailure<FingerprintFetchFailed>();
    expectRows(
        {
            {"success", nullptr, keyverification::Verified{}},
            {"cancelled", std::make_exception_ptr(Cancelled()), keyverification::NotChecked{}},
            {"user changed", keyFlowFailure<FirebaseUserChanged>(), keyverification::NotChecked{}},
            {"sync pending", keyFlowFailure<SyncPending>(), keyverification::SyncPending{}},
            {"mismatch", mismatch, keyverification::Error{errorMessage(mismatch)}},
            {"fingerprint fetch failed", fetchFailed, keyverification::Error{errorMessage(fetchFailed)}},
            {"key store refused", keyFlowFailure<KeyStorageFailed>(), keyFlowKeyUnavailable},
            {"API failure", keyFlowSampleFailure, keyverification::Error{QStringLiteral("The sample failed.")}},
        },
        [&] { return flow.acceptNewKey(keyFlowUserId); });
    EXPECT_EQ(service.calls.first(), QStringLiteral("acceptNewKey user-1"));
}

// A SyncPending exception is an Error here, although a SyncPending status exists: that status is
// kept for a wait that used up its attempts and returned false.
TEST_F(KeyVerificationFlowTest, waitForSyncOutcomes)
{
    using namespace encryptionerror;
    const auto pending = keyFlowFailure<SyncPending>();
    const auto mismatch = keyFlowFailure(KeyMismatch{QStringLiteral("server-fp"), QStringLiteral("local-fp")});
    const auto wait = [&] { return flow.waitForSync(keyFlowUserId, 5, 2s); };
    expectRows(
        {
            {"matched", nullptr, keyverification::Verified{}},
            {"cancelled", std::make_exception_ptr(Cancelled()), keyverification::NotChecked{}},
            {"user changed", keyFlowFailure<FirebaseUserChanged>(), keyverification::NotChecked{}},
            {"sync pending", pending, keyverification::Error{errorMessage(pending)}},
            {"mismatch", mismatch, keyverification::Error{errorMessage(mismatch)}},
            {"no key", keyFlowFailure<KeyNotFound>(), keyFlowKeyUnavailable},
            {"API failure", keyFlowSampleFailure, keyverification::Error{QStringLiteral("The sample failed.")}},
        },
        wait);
    EXPECT_EQ(service.calls.first(), QStringLiteral("waitForKeySync user-1 5 2000"));

    // Changed only after the table above, whose matched row needs true. The next row's null
    // failure also clears the API failure that the last row left in the service.
    service.synced = false;
    expectRows({{"attempts ran out", nullptr, keyverification::SyncPending{}}}, wait);
}

TEST_F(KeyVerificationFlowTest, cancellingARunningActionLeavesTheKeyUnchecked)
{
    // This gate is not finished, so each action stops at it until its token is cancelled.
    service.gate = SharedCompletion<void>();
    using Start = std::function<QCoro::Task<KeyVerificationStatus>(CancellationToken)>;
    const QList<Start> starts = {
        [&](CancellationToken token) { return flow.verify(keyFlowUserId, std::move(token)); },
        [&](CancellationToken token) { return flow.acceptNewKey(keyFlowUserId, std::move(token)); },
        [&](CancellationToken token) { return flow.waitForSync(keyFlowUserId, 5, 2s, std::move(token)); },
    };
    const KeyFlowNoteCapture capture;
    for (const Start &start : starts) {
        CancellationSource source;
        // The task runs as far as the gate right away; without that, cancel() would come before
        // the service was called.
        auto running = start(source.token());
        source.cancel();
        EXPECT_TRUE(test::runTask(std::move(running)) == KeyVerificationStatus(keyverification::NotChecked{}));
    }
    // Calls are noted before the gate, so three of them show that each action did reach the
    // service.
    EXPECT_EQ(service.calls.size(), 3);
    EXPECT_TRUE(keyFlowNotes.isEmpty());
}

TEST(KeyVerificationFlow, statusForAnError)
{
    using namespace encryptionerror;
    const KeyVerificationStatus unavailable = keyverification::LocalKeyUnavailable{};
    EXPECT_TRUE(KeyVerificationFlow::status(keyFlowFailure<KeyNotFound>()) == unavailable);
    EXPECT_TRUE(KeyVerificationFlow::status(keyFlowFailure<KeyStorageFailed>()) == unavailable);
    // What the keyring did travels to the key screen as the caveat it words.
    using Caveat = EncryptionKeyStatusPolicy::LocalKeyUnavailableCaveat;
    using Keyring = SecretStoreError::Kind;
    // locked, accessDenied and noBackend each have their own caveat; other falls back to the
    // general one.
    for (const auto &[keyring, caveat] : {std::pair{Keyring::locked, Caveat::keyringLocked},
             std::pair{Keyring::accessDenied, Caveat::keyringRefused}, std::pair{Keyring::noBackend, Caveat::noKeyring},
             std::pair{Keyring::other, Caveat::localKeySyncUnavailable}}) {
        EXPECT_TRUE(KeyVerificationFlow::status(keyFlowFailure(KeyStorageFailed{.keyring = keyring}))
            == KeyVerificationStatus(keyverification::LocalKeyUnavailable{.caveat = caveat}));
    }
    // An EncryptionError with no status of its own becomes an Error carrying its message, while
    // the foreign exception below gets the general text.
    const auto generation = keyFlowFailure<KeyGenerationFailed>();
    EXPECT_TRUE(KeyVerificationFlow::status(generation)
        == KeyVerificationStatus(keyverification::Error{errorMessage(generation)}));
    EXPECT_TRUE(KeyVerificationFlow::status(keyFlowForeignFailure)
        == KeyVerificationStatus(keyverification::Error{QStringLiteral("Something went wrong.")}));
}

} // namespace
} // namespace quorell

/*
 * Runs a key check, the acceptance of a new key or a wait for sync, and folds the outcome into one
 * KeyVerificationStatus. Each coroutine awaits the service, keeps a thrown exception and then
 * sorts it: cancellation or a changed user first, then the cases that operation treats specially,
 * then status() for the rest. The flow holds only a reference to the service, so both must outlive
 * a coroutine that is still suspended.
 */
#include "services/encryption/KeyVerificationFlow.h"

#include "base/async/Cancelled.h"
#include "base/error/Error.h"
#include "services/encryption/EncryptionError.h"
#include "services/encryption/KeyVerificationServicing.h"

#include <QtCore/QLoggingCategory>

#include <optional>
#include <utility>

namespace quorell {

// The account key service's notes (defined beside EncryptionService).
Q_DECLARE_LOGGING_CATEGORY(lcEncryption)

namespace {

// The case of an EncryptionError; nothing for any other error.
std::optional<encryptionerror::Case> encryptionCaseOf(const std::exception_ptr &error)
{
    return readError(
        error,
        [](const Error &e) -> std::optional<encryptionerror::Case> {
            if (const auto *encryption = dynamic_cast<const EncryptionError *>(&e))
                return encryption->errorCase();
            return std::nullopt;
        },
        std::optional<encryptionerror::Case>());
}

// False for an empty optional, so callers need not ask first whether the failure was an
// EncryptionError at all.
template <typename C>
bool isEncryptionCase(const std::optional<encryptionerror::Case> &errorCase)
{
    return errorCase && std::holds_alternative<C>(*errorCase);
}

// A cancellation, or another user signed in meanwhile: this user's key was
// not checked, whatever the service had got to.
bool leftKeyUnchecked(const std::exception_ptr &error, const std::optional<encryptionerror::Case> &errorCase)
{
    // Cancelled is a separate error type and never appears among the encryption cases, so the
    // exception itself is inspected again.
    const bool cancelled = readError(
        error, [](const Error &e) { return dynamic_cast<const Cancelled *>(&e) != nullptr; }, false);
    return cancelled || isEncryptionCase<encryptionerror::FirebaseUserChanged>(errorCase);
}

} // namespace

QCoro::Task<KeyVerificationStatus> KeyVerificationFlow::verify(QString firebaseUserId, CancellationToken token) const
{
    std::exception_ptr failure;
    try {
        // Finishing without an exception is what leads to Verified; a mismatch or a pending sync
        // is recognised below from the exception.
        co_await m_service.verifyKeyAfresh(std::move(firebaseUserId), std::move(token));
        co_return keyverification::Verified{};
    } catch (...) {
        failure = std::current_exception();
    }
    const auto errorCase = encryptionCaseOf(failure);
    // This test must come first: status() recognises neither a cancellation nor a changed user and
    // would turn both into an Error.
    if (leftKeyUnchecked(failure, errorCase))
        co_return keyverification::NotChecked{};
    if (errorCase) {
        if (const auto *mismatch = std::get_if<encryptionerror::KeyMismatch>(&*errorCase)) {
            // Inside this block the local variable hides the static status() that the end of the
            // function calls.
            keyverification::Mismatch status;
            status.serverFingerprint = mismatch->serverFingerprint;
            status.local = mismatch->local;
            co_return status;
        }
        if (std::holds_alternative<encryptionerror::SyncPending>(*errorCase))
            co_return keyverification::SyncPending{};
    }
    // Mismatch and pending sync have already returned, since they are answers and not unfinished
    // checks. A failed fingerprint fetch is still noted here, although it ends as Verified just
    // below.
    logKeyVerificationDidNotFinish(failure);
    // The local key stands when the backend could not be asked.
    if (isEncryptionCase<encryptionerror::FingerprintFetchFailed>(errorCase))
        co_return keyverification::Verified{};
    co_return status(failure);
}

QCoro::Task<KeyVerificationStatus> KeyVerificationFlow::acceptNewKey(QString firebaseUserId,
    CancellationToken token) const
{
    std::exception_ptr failure;
    try {
        co_await m_service.acceptNewKey(std::move(firebaseUserId), std::move(token));
        co_return keyverification::Verified{};
    } catch (...) {
        failure = std::current_exception();
    }
    const auto errorCase = encryptionCaseOf(failure);
    if (leftKeyUnchecked(failure, errorCase))
        co_return keyverification::NotChecked{};
    if (isEncryptionCase<encryptionerror::SyncPending>(errorCase))
        co_return keyverification::SyncPending{};
    // KeyMismatch and FingerprintFetchFailed get no special treatment here, so unlike in verify
    // both end as an Error.
    co_return status(failure);
}

QCoro::Task<KeyVerificationStatus> KeyVerificationFlow::waitForSync(QString firebaseUserId, int maxAttempts,
    std::chrono::milliseconds interval, CancellationToken token) const
{
    std::exception_ptr failure;
    try {
        const bool matched =
            co_await m_service.waitForKeySync(std::move(firebaseUserId), maxAttempts, interval, std::move(token));
        if (matched)
            co_return keyverification::Verified{};
        // A false result is not treated as a failure: the key has not matched yet, so the status
        // stays pending. An exception goes through the sorting below instead.
        co_return keyverification::SyncPending{};
    } catch (...) {
        failure = std::current_exception();
    }
    if (leftKeyUnchecked(failure, encryptionCaseOf(failure)))
        co_return keyverification::NotChecked{};
    co_return status(failure);
}

KeyVerificationStatus KeyVerificationFlow::status(const std::exception_ptr &error)
{
    using Caveat = EncryptionKeyStatusPolicy::LocalKeyUnavailableCaveat;
    const auto errorCase = encryptionCaseOf(error);
    if (isEncryptionCase<encryptionerror::KeyNotFound>(errorCase))
        return keyverification::LocalKeyUnavailable{.caveat = Caveat::localKeySyncUnavailable};
    if (isEncryptionCase<encryptionerror::KeyStorageFailed>(errorCase)) {
        const auto &failed = std::get<encryptionerror::KeyStorageFailed>(*errorCase);
        // An invalid stored item takes precedence: the keyring's own state picks the caveat only
        // when storedKeyInvalid is false.
        return keyverification::LocalKeyUnavailable{.caveat = failed.storedKeyInvalid
                ? Caveat::storedKeyInvalid
                : EncryptionKeyStatusPolicy::keyringCaveat(failed.keyring)};
    }
    return keyverification::Error{.message = errorMessage(error)};
}

void logKeyVerificationDidNotFinish(const std::exception_ptr &error)
{
    const QString typeName = readError(
        error, [](const Error &e) { return e.typeName(); }, QStringLiteral("Error"));
    // noquote keeps QDebug from putting quotation marks around the string.
    qCInfo(lcEncryption).noquote() << QStringLiteral("⚠️ Key verification did not finish: ") + typeName;
}

} // namespace quorell

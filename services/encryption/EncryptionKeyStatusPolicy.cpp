/*
 * Turns a key verification status into the headline, body, severity and actions of the key screen,
 * and decides which action fits which status. forStatus picks one fixed policy for each
 * alternative the status variant holds; only an unavailable local key varies its body, by caveat.
 * presentation then reads the status field of a policy and words an action where it fits. One
 * table, keyringCaveats, serves both the way from a keyring failure to its caveat and the way
 * back, so the two lookups cannot drift apart. Nothing here waits or keeps state between calls.
 */
#include "services/encryption/EncryptionKeyStatusPolicy.h"

#include "base/error/AreaError.h"
#include "platform/secrets/SecretStoreError.h"
#include "services/encryption/KeyVerificationStatus.h"

#include <optional>
#include <utility>

namespace quorell {

namespace {

using UnavailableCaveat = EncryptionKeyStatusPolicy::LocalKeyUnavailableCaveat;

// The keyring failures the key screen words as what they are.
constexpr std::pair<UnavailableCaveat, SecretStoreErrorKind> keyringCaveats[] = {
    {UnavailableCaveat::keyringLocked, SecretStoreErrorKind::locked},
    {UnavailableCaveat::keyringRefused, SecretStoreErrorKind::accessDenied},
    {UnavailableCaveat::noKeyring, SecretStoreErrorKind::noBackend},
};

// Goes from the most specific reason to the least: a stored item that is no key, then a keyring
// failure with words of its own, then general advice. For keyringLocked, keyringFailure gives
// locked, and the text is SecretStoreError's message for locked plus the sentence that no mismatch
// is confirmed.
QString localKeyUnavailableBody(UnavailableCaveat caveat)
{
    // storedKeyInvalid has no row in keyringCaveats. Without this test it would fall through to
    // the last text, which tells the person to start or unlock a keyring that did answer.
    if (caveat == UnavailableCaveat::storedKeyInvalid)
        return QStringLiteral("The encryption key stored in this computer\u2019s desktop keyring is not a valid "
                              "encryption key. This is not a confirmed key mismatch.");
    // The added sentence starts with a space because it is joined directly to the store's message.
    if (const std::optional<SecretStoreErrorKind> keyring = EncryptionKeyStatusPolicy::keyringFailure(caveat))
        return SecretStoreError(*keyring).message() + QStringLiteral(" This is not a confirmed key mismatch.");
    // What is left is localKeySyncUnavailable, the caveat that keyringCaveat also gives for a
    // failure without a row.
    return QStringLiteral("The local encryption key is unavailable on this device. This is not a confirmed key "
                          "mismatch; check that this computer's desktop keyring (Secret Service) is running and "
                          "unlocked before replacing the account key.");
}

} // namespace

// A missing failure and a kind without a row end alike, in localKeySyncUnavailable. A kind with a
// row gives its caveat: accessDenied becomes keyringRefused.
EncryptionKeyStatusPolicy::LocalKeyUnavailableCaveat EncryptionKeyStatusPolicy::keyringCaveat(
    const std::optional<SecretStoreErrorKind> &keyring)
{
    for (const auto &[caveat, kind] : keyringCaveats) {
        // Compares a plain kind with an optional, which is false when the optional is empty, so no
        // separate test for an absent failure is needed.
        if (kind == keyring)
            return caveat;
    }
    return UnavailableCaveat::localKeySyncUnavailable;
}

// The inverse of keyringCaveat for the caveats in the table. localKeySyncUnavailable and
// storedKeyInvalid have no row and give nullopt, and localKeyUnavailableBody relies on that to
// reach its general text.
std::optional<SecretStoreErrorKind> EncryptionKeyStatusPolicy::keyringFailure(LocalKeyUnavailableCaveat caveat)
{
    for (const auto &[named, kind] : keyringCaveats) {
        if (named == caveat)
            return kind;
    }
    return std::nullopt;
}

EncryptionKeyStatusPolicy EncryptionKeyStatusPolicy::forStatus(const KeyVerificationStatus &status)
{
    using namespace keyverification;
    // The visitor has a lambda for each alternative and no catch-all, so a new alternative in the
    // status does not compile until it gets a policy here. Fields that a branch leaves out keep
    // the defaults of the struct: no secondary action and both flags false.
    return std::visit(
        Overloaded{
            [](const NotChecked &) {
                // setupRequired is the one status for which presentation accepts two actions,
                // retry and createOrContinueWithKey. retry is offered first because verification
                // has not run and may still find a key.
                return EncryptionKeyStatusPolicy{
                    .status = Status::setupRequired,
                    .severity = Severity::informational,
                    .title = QStringLiteral("Set Up Encryption Key"),
                    .body = QStringLiteral("Encryption key verification has not run yet."),
                    .primaryAction = Action::retry,
                };
            },
            [](const Checking &) {
                // With Action::none, presentation returns nothing, so there is no button to offer
                // while the check runs.
                return EncryptionKeyStatusPolicy{
                    .status = Status::checking,
                    .severity = Severity::informational,
                    .title = QStringLiteral("Verifying Encryption Key..."),
                    .body = QStringLiteral("Checking this device's encryption key against the account fingerprint."),
                    .primaryAction = Action::none,
                };
            },
            [](const Verified &) {
                return EncryptionKeyStatusPolicy{
                    .status = Status::verified,
                    .severity = Severity::success,
                    .title = QStringLiteral("Encryption Key Verified"),
                    .body = QStringLiteral("This device's encryption key matches the account fingerprint."),
                    .primaryAction = Action::continue_,
                };
            },
            [](const SyncPending &) {
                // The only branch that sets allowsWaitingForSync. Its primary action must stay
                // waitForSync or another action that presentation accepts for syncPending, or the
                // offer would come back empty.
                return EncryptionKeyStatusPolicy{
                    .status = Status::syncPending,
                    .severity = Severity::warning,
                    .title = QStringLiteral("Waiting for Encryption Key"),
                    .body = QStringLiteral("No encryption key is available on this device yet, but this account "
                                           "already has a server fingerprint. Your key may still need to be imported "
                                           "from a device where you're signed in."),
                    .primaryAction = Action::waitForSync,
                    .allowsWaitingForSync = true,
                };
            },
            [](const LocalKeyUnavailable &unavailable) {
                // The one branch that reads what its alternative carries: the caveat chooses the
                // body, while title, severity and action stay the same for each caveat.
                return EncryptionKeyStatusPolicy{
                    .status = Status::localKeyUnavailable,
                    .severity = Severity::warning,
                    .title = QStringLiteral("Encryption Key Unavailable"),
                    .body = localKeyUnavailableBody(unavailable.caveat),
                    .primaryAction = Action::retry,
                };
            },
            [](const Mismatch &) {
                // The only branch with critical severity and isTrueMismatch, because here a local
                // key exists and differs. Its primary action is the one that presentation marks
                // destructive and pairs with a confirmation.
                return EncryptionKeyStatusPolicy{
                    .status = Status::mismatch,
                    .severity = Severity::critical,
                    .title = QStringLiteral("Encryption Key Mismatch"),
                    .body = QStringLiteral("This device has a different encryption key than the account fingerprint. "
                                           "Waiting may not resolve this because a local key already exists; "
                                           "replacing the account key can make previously encrypted messages "
                                           "unreadable."),
                    .primaryAction = Action::useThisDeviceKey,
                    .isTrueMismatch = true,
                };
            },
            [](const keyverification::Error &) {
                return EncryptionKeyStatusPolicy{
                    .status = Status::error,
                    .severity = Severity::error,
                    .title = QStringLiteral("Something Went Wrong"),
                    .body = QStringLiteral("We couldn't verify this device's encryption key. Try again, then check "
                                           "that this computer's desktop keyring (Secret Service) is running and "
                                           "unlocked if the problem continues."),
                    .primaryAction = Action::retry,
                };
            },
        },
        status.value());
}

// The action alone chooses the texts; this policy's status only decides whether they are returned.
// With status verified, continue_ gives a presentation and retry gives nullopt. primaryAction is
// not consulted, so the caller may ask about an action other than the one offered first.
std::optional<EncryptionKeyStatusPolicy::ActionPresentation> EncryptionKeyStatusPolicy::presentation(
    Action action) const
{
    // Leaves isDestructive false and the confirmation empty, so a case that needs them must set
    // them on the result. The strings are taken by value and moved on, and are simply dropped when
    // the action does not fit.
    const auto offered = [&](bool fits, QString title, QString description,
                             QString buttonTitle) -> std::optional<ActionPresentation> {
        if (!fits)
            return std::nullopt;
        return ActionPresentation{.action = action,
            .title = std::move(title),
            .description = std::move(description),
            .buttonTitle = std::move(buttonTitle)};
    };

    switch (action) {
    case Action::createOrContinueWithKey:
        return offered(status == Status::setupRequired, QStringLiteral("Set Up Encryption Key"),
            QStringLiteral("Create or continue with this device's encryption key for an account without a "
                           "registered fingerprint."),
            QStringLiteral("Continue"));
    // forStatus has no branch that yields this status, so the action fits only a policy whose
    // status was set by hand.
    case Action::registerLocalFingerprint:
        return offered(status == Status::registerLocalFingerprint, QStringLiteral("Register Local Key"),
            QStringLiteral("Register this device's existing encryption key fingerprint for the account."),
            QStringLiteral("Register Key"));
    case Action::waitForSync:
        return offered(status == Status::syncPending, QStringLiteral("Wait for the Imported Key"),
            QStringLiteral("Check again once this account's existing encryption key has been imported into this "
                           "computer's desktop keyring."),
            QStringLiteral("Check Again"));
    // The braces give result a scope of its own; without them the later case labels would jump
    // past its initialisation, which does not compile.
    case Action::useThisDeviceKey: {
        auto result = offered(status == Status::mismatch, QStringLiteral("Use This Device's Key"),
            QStringLiteral("Continue with this device's key. Messages from other devices will be unreadable."),
            QStringLiteral("Use This Device's Key"));
        // offered returns nothing for a status other than mismatch, and writing through an empty
        // optional is undefined. The destructive flag and the confirmation are set together, so a
        // caller that gets one also gets the other.
        if (result) {
            result->isDestructive = true;
            result->confirmation = ActionConfirmation{
                .title = QStringLiteral("Use This Device's Key?"),
                .confirmButtonTitle = QStringLiteral("Use This Device's Key"),
                .message = QStringLiteral("Using this device's key will update your account fingerprint. Messages "
                                          "encrypted with your previous key will become unreadable on all devices. "
                                          "This cannot be undone."),
            };
        }
        return result;
    }
    case Action::continue_:
        return offered(status == Status::verified, QStringLiteral("Continue"),
            QStringLiteral("This device's encryption key matches the account fingerprint."),
            QStringLiteral("Continue"));
    // Mismatch is left out, so a policy with that status offers no retry; syncPending has
    // waitForSync for checking again.
    case Action::retry:
        return offered(status == Status::setupRequired || status == Status::localKeyUnavailable
                || status == Status::error,
            QStringLiteral("Retry Verification"),
            QStringLiteral("Check this device's key state again without replacing the account key."),
            QStringLiteral("Try Again"));
    case Action::none:
        break;
    }
    // Reached for none. The switch has no default label, so a compiler that warns about unhandled
    // enumerators can point out an action added without a case.
    return std::nullopt;
}

} // namespace quorell

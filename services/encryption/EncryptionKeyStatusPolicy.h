#pragma once

#include "platform/secrets/SecretStoreErrorKind.h"

#include <QtCore/QString>

#include <optional>

namespace quorell {

class KeyVerificationStatus;

// What the key-sync screen shows for the account key's status: headline,
// body, the action offered first and how each action is presented. A plain
// value without side effects; the screen rebuilds it whenever it draws.
struct EncryptionKeyStatusPolicy
{
    enum class Status {
        setupRequired,
        registerLocalFingerprint,
        syncPending,
        localKeyUnavailable,
        verified,
        mismatch,
        checking,
        error,
    };

    enum class Severity { informational, success, warning, critical, error };

    // `continue_` because `continue` is a keyword.
    enum class Action {
        createOrContinueWithKey,
        registerLocalFingerprint,
        waitForSync,
        useThisDeviceKey,
        continue_,
        retry,
        none,
    };

    // Why the local key is unavailable; carried by that status. The keyring
    // cases say what the desktop keyring did, storedKeyInvalid that it holds
    // something that is no key, and the body says so.
    enum class LocalKeyUnavailableCaveat {
        localKeySyncUnavailable,
        keyringLocked,
        keyringRefused,
        noKeyring,
        storedKeyInvalid,
    };
    // The caveat of what the keyring did (localKeySyncUnavailable for a
    // failure it has no words of its own for), and back.
    static LocalKeyUnavailableCaveat keyringCaveat(const std::optional<SecretStoreErrorKind> &keyring);
    static std::optional<SecretStoreErrorKind> keyringFailure(LocalKeyUnavailableCaveat caveat);

    struct ActionConfirmation
    {
        QString title{};
        QString confirmButtonTitle{};
        QString message{};

        friend bool operator==(const ActionConfirmation &, const ActionConfirmation &) = default;
    };

    struct ActionPresentation
    {
        Action action = Action::none;
        QString title{};
        QString description{};
        QString buttonTitle{};
        bool isDestructive = false;
        std::optional<ActionConfirmation> confirmation{};

        friend bool operator==(const ActionPresentation &, const ActionPresentation &) = default;
    };

    Status status = Status::setupRequired;
    Severity severity = Severity::informational;
    QString title{};
    QString body{};
    // none when there is nothing to do.
    Action primaryAction = Action::none;
    // Empty in every policy made from a status.
    std::optional<Action> secondaryAction{};
    // The key may still arrive from another device, so waiting makes sense.
    bool allowsWaitingForSync = false;
    // A local key exists and differs from the account's fingerprint.
    bool isTrueMismatch = false;

    // The policy of a verification status; the fingerprints of a mismatch and
    // the message of an error are not shown. A local key unavailable for a
    // keyring caveat says what the keyring did and what to do about it. A policy for a status no
    // verification yields (registerLocalFingerprint) is made field by field.
    static EncryptionKeyStatusPolicy forStatus(const KeyVerificationStatus &status);

    // How action is offered, or nothing when it does not fit this policy's
    // status (and always for none).
    std::optional<ActionPresentation> presentation(Action action) const;

    friend bool operator==(const EncryptionKeyStatusPolicy &, const EncryptionKeyStatusPolicy &) = default;
};

} // namespace quorell

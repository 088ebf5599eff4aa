#pragma once

#include "services/encryption/EncryptionKeyStatusPolicy.h"

#include <QtCore/QString>

#include <concepts>
#include <utility>
#include <variant>

namespace quorell {

// The cases of KeyVerificationStatus.
namespace keyverification {

// The local key's fingerprint differs from the backend's.
struct Mismatch
{
    QString serverFingerprint{};
    QString local{};
    friend bool operator==(const Mismatch &, const Mismatch &) = default;
};
// The check failed; message is the failure's sentence.
struct Error
{
    QString message{};
    friend bool operator==(const Error &, const Error &) = default;
};
struct NotChecked
{
    friend bool operator==(const NotChecked &, const NotChecked &) = default;
};
struct Checking
{
    friend bool operator==(const Checking &, const Checking &) = default;
};
struct Verified
{
    friend bool operator==(const Verified &, const Verified &) = default;
};
// No local key yet, but the account has a fingerprint: the key should arrive.
struct SyncPending
{
    friend bool operator==(const SyncPending &, const SyncPending &) = default;
};
// The key store could not give a key; not a confirmed mismatch.
struct LocalKeyUnavailable
{
    EncryptionKeyStatusPolicy::LocalKeyUnavailableCaveat caveat =
        EncryptionKeyStatusPolicy::LocalKeyUnavailableCaveat::localKeySyncUnavailable;
    friend bool operator==(const LocalKeyUnavailable &, const LocalKeyUnavailable &) = default;
};

using Case = std::variant<Mismatch, Error, NotChecked, Checking, Verified, SyncPending, LocalKeyUnavailable>;

} // namespace keyverification

// The app-wide state of the account key, compared by value.
class KeyVerificationStatus
{
public:
    using Case = keyverification::Case;

    // From any case: KeyVerificationStatus status = keyverification::Verified{};
    template <typename C>
        requires(std::constructible_from<Case, C>)
    KeyVerificationStatus(C value)
        : m_case(std::move(value))
    {
    }

    const Case &value() const { return m_case; }
    // The case struct C when the status is that case, otherwise null.
    template <typename C>
    const C *caseAs() const
    {
        return std::get_if<C>(&m_case);
    }

    friend bool operator==(const KeyVerificationStatus &, const KeyVerificationStatus &) = default;

private:
    Case m_case;
};

} // namespace quorell

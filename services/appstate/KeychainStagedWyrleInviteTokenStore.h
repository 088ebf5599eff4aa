#pragma once

#include "services/appstate/StagedWyrleInviteTokenStoring.h"
#include "services/encryption/OperationQueue.h"

namespace quorell {

class SecretStore;
class UserDefaults;

// The staged invitation token as one item of the secret store. A token that
// older versions left in the user default "pendingWyrleInviteToken" moves
// into the secret store at the next load, so it stays in the clear no longer.
// Main thread only.
class KeychainStagedWyrleInviteTokenStore final : public StagedWyrleInviteTokenStoring
{
public:
    static const QString service;           // "com.quorell.pending-wyrle-invite-token"
    static const QString account;           // "pending"
    static const QString legacyDefaultsKey; // "pendingWyrleInviteToken"

    KeychainStagedWyrleInviteTokenStore(SecretStore &secrets, UserDefaults &defaults);

    QCoro::Task<void> saveToken(QString token) override;
    QCoro::Task<std::optional<QString>> loadToken() override;
    QCoro::Task<void> clearToken() override;
    // The secret store and the settings go with their owner, while an
    // operation of this store may still wait for its turn or its answer:
    // once closed, what comes next touches neither.
    void close() { m_closed = true; }

private:
    QCoro::Task<void> write(QString token);
    QCoro::Task<void> migrateLegacyToken();

    SecretStore &m_secrets;
    UserDefaults &m_defaults;
    // The secret store's calls may finish out of order; these may not.
    OperationQueue m_queue;
    bool m_closed = false;
};

} // namespace quorell

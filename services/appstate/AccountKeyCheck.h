#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "services/encryption/KeyVerificationStatus.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QObject;

namespace quorell {

class EncryptionService;
class KeyVerificationServicing;

// The actions the key sync screen can ask of the account key.
enum class KeyVerificationAction { verify, acceptNewKey, waitForSync };

// Runs one key action for an identity session. Never fails: failures are
// statuses, and a cancelled token gives notChecked.
using KeyVerificationOperation =
    std::function<QCoro::Task<KeyVerificationStatus>(KeyVerificationAction, QString sessionId, CancellationToken)>;
// Makes the key service forget what it verified for the session.
using KeyVerificationSessionReset = std::function<QCoro::Task<void>()>;

// The account key's check for the identity session it is bound to: its
// status, the runs of the key actions and the automatic check after a
// session change. Only the run started last applies its result, and only
// while its session is still bound. The app state owns it, hands it out as
// keyCheck() and decides when the bound session changes. Main thread only.
class AccountKeyCheck final
{
public:
    struct Dependencies
    {
        KeyVerificationOperation operation{};
        KeyVerificationSessionReset sessionReset{};
        // Told after every change of the status, once its rules have run.
        std::function<void()> statusChanged = [] {};
        // The check lives as long as it: a run that ends after it went applies nothing.
        const QObject &owner;
    };

    explicit AccountKeyCheck(Dependencies dependencies);

    const KeyVerificationStatus &keyVerificationStatus() const { return m_keyVerificationStatus; }
    void setKeyVerificationStatus(KeyVerificationStatus status);
    // The last status that was not "checking".
    const KeyVerificationStatus &statusBeforeKeyCheck() const { return m_statusBeforeKeyCheck; }
    // True once after the key became verified.
    bool takeSendAvailableAnnouncement();

    // Forgets every key result and run, binding the check to sessionId.
    void resetKeyVerification(const std::optional<QString> &sessionId);
    // Starts the key service's session reset as the automatic task; with a
    // session, a verify follows while that session is still the bound one.
    void startAutomaticKeyVerification(const std::optional<QString> &verifySessionId);
    // Runs one key action for the bound session. Only the run started last
    // applies its result, and only while its session is bound; a run whose
    // token fired applies notChecked.
    QCoro::Task<void> performKeyVerification(KeyVerificationAction action, CancellationToken token = {});
    const std::optional<QString> &keyVerificationFirebaseSessionID() const
    {
        return m_keyVerificationFirebaseSessionID;
    }
    // The key service's session reset, and the check that may follow it.
    const TaskHandle &automaticKeyVerificationTask() const { return m_automaticKeyVerificationTask; }

    // The account key actions and session reset of the shared key service
    // (EncryptionService), which must outlive every call.
    static KeyVerificationOperation defaultKeyVerificationOperation(KeyVerificationServicing &service);
    static KeyVerificationSessionReset defaultKeyVerificationSessionReset(EncryptionService &service);

private:
    Dependencies m_dependencies;
    KeyVerificationStatus m_keyVerificationStatus = keyverification::NotChecked{};
    KeyVerificationStatus m_statusBeforeKeyCheck = keyverification::NotChecked{};
    bool m_sendAvailableUnannounced = false;
    std::optional<QString> m_keyVerificationFirebaseSessionID;
    // Unsigned: they wrap rather than overflow.
    quint64 m_keyVerificationSessionGeneration = 0;
    quint64 m_keyVerificationOperationGeneration = 0;
    TaskHandle m_automaticKeyVerificationTask;
    // Cancels the key tasks still running when the check goes.
    TaskGroup m_keyTasks;
};

} // namespace quorell

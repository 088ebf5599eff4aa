#pragma once

#include "base/async/Cancellation.h"
#include "viewmodels/settings/SettingsAccountSaving.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class SignedInAccount;

// The account settings saves of every settings pane of the run: at most one
// settings request per user is on the wire. While a user's chain runs, a
// further save of that user waits behind it as the one pending save, the
// newest replacing the one waiting. Each request is sent for the user the
// chain belongs to; once another account is signed in, a result is dropped
// and no pending save of the old account is sent. Each account's session
// owns one, and its end ends the chains. Main thread only.
class SettingsSaveChains final
{
public:
    struct Dependencies
    {
        SettingsAccountSaving send;
        AccessibilityAnnouncer &announcer;
        const SignedInAccount &signedIn;
    };

    // One save, and how its owner hears that its request ended: with no
    // failure on success.
    struct Save
    {
        SettingsSaveValues values{};
        std::function<void(const std::exception_ptr &failure)> settle;
    };

    explicit SettingsSaveChains(Dependencies dependencies);
    ~SettingsSaveChains();
    SettingsSaveChains(const SettingsSaveChains &) = delete;
    SettingsSaveChains &operator=(const SettingsSaveChains &) = delete;

    // Absent while nobody is signed in.
    std::optional<QString> signedInUser() const;
    bool isRunning(const QString &uid) const;

    // Starts uid's chain with save and gives the user of its last request
    // once no save waits any more; absent when that request failed or the
    // account changed meanwhile. While uid's chain runs, save waits behind
    // it instead and the result is absent at once.
    QCoro::Task<std::optional<User>> save(QString uid, Save save);

private:
    QCoro::Task<std::optional<User>> run(QString uid, Save first);

    Dependencies m_deps;
    QSet<QString> m_savesInFlight;
    QHash<QString, Save> m_pendingSaves;
    CancellationSource m_requests;
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};

} // namespace quorell

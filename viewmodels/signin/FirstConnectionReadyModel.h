#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "base/ref/OptionalRef.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class ProviderAccountService;
class RoleService;
class SignedInProviderAccounts;
struct Role;

// Whether the personal assistant Ombry can answer after the first AI
// connection of a new account: it asks the backend for Ombry's agent record
// and tells ready (with the provider's name and the model), not ready, or that
// the check itself failed. Each state other than checking is spoken while the
// screen is shown. Main thread only.
class FirstConnectionReadyModel final : public QObject
{
    Q_OBJECT

public:
    struct State
    {
        enum class Kind { ready, checking, notReady, checkFailed };

        Kind kind = Kind::checking;
        // Only when ready: the provider's display name and the model id.
        QString provider{};
        QString model{};

        static State ready(QString provider, QString model);
        static State checking() { return {}; }
        static State notReady() { return {Kind::notReady, {}, {}}; }
        static State checkFailed() { return {Kind::checkFailed, {}, {}}; }

        friend bool operator==(const State &, const State &) = default;
    };

    struct Dependencies
    {
        // Ombry, read as whoever is signed in.
        RoleService &roles;
        AccessibilityAnnouncer &announcer;
        // The provider account service's initialisation of an account, so
        // that its cached list follows.
        std::function<QCoro::Task<void>(QString accountId, CancellationToken token)> initializeAccount;
    };

    // initializeAccount through the signed-in account's service.
    static std::function<QCoro::Task<void>(QString accountId, CancellationToken token)> initializingThrough(
        const OptionalRef<ProviderAccountService> &accounts);
    static std::function<QCoro::Task<void>(QString accountId, CancellationToken token)> initializingThrough(
        const SignedInProviderAccounts &accounts);

    // Starts as checking; nothing is asked until the screen appears.
    FirstConnectionReadyModel(Dependencies dependencies, std::optional<QString> accountId, QObject *parent = nullptr);
    // Cancels the check of the screen's appearance; a retry runs on.
    ~FirstConnectionReadyModel() override;

    const State &state() const { return m_state; }
    const std::optional<QString> &accountId() const { return m_accountId; }
    // A later report of the connection's account id.
    void setAccountId(std::optional<QString> accountId) { m_accountId = std::move(accountId); }

    // The screen came on screen: checks without refreshing the account, in a
    // task that ends when the screen goes away.
    void appeared();
    // The screen went away: its check is cancelled and nothing more is spoken.
    void disappeared();
    // Try Again: a new check that first asks the backend to initialise the
    // connection's account; it is not tied to the screen.
    void retry();

    // Writes the state from the agent record, or checkFailed when the request
    // fails in any way (cancellation included).
    QCoro::Task<void> checkConnection(bool refresh, CancellationToken token = {});

    // The spoken summary of the current state; empty while checking.
    QString announcementText() const;

    // What the agent record tells: ready when a provider account, a provider
    // and a model are present (empty text counts), else not ready.
    static State stateFor(const Role &ombry);

    enum class Field { state };

Q_SIGNALS:
    void changed(FirstConnectionReadyModel::Field field);

private:
    void setState(State state);
    void announceState(const State &state);

    FieldNotifier<FirstConnectionReadyModel, Field> m_notifier{*this, &FirstConnectionReadyModel::changed};
    Dependencies m_deps;
    std::optional<QString> m_accountId;
    State m_state;
    bool m_shown = false;
    TaskHandle m_appearCheck;
};

} // namespace quorell

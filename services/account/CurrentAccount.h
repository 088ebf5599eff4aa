#pragma once

#include "base/notify/FieldNotifier.h"
#include "services/account/AccountHandle.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AccountSession;

// The signed-in account's session: none while signed out. The session service
// calls signIn at each adoption and signOut at a sign-out; a sign-in of
// another account tears the previous session down before the new one is built.
// Main thread only.
class CurrentAccount final : public QObject
{
    Q_OBJECT

public:
    enum class Field { session };

    // Makes a new session's objects; the composition root supplies it.
    using Builder = std::function<void(AccountSession &session)>;

    explicit CurrentAccount(Builder build, QObject *parent = nullptr);
    // Tears the session down.
    ~CurrentAccount() override;

    // Null while signed out.
    AccountSession *session() const { return m_session.get(); }
    std::optional<QString> accountId() const;
    // The signed-in account's handle; while signed out one that is never current.
    AccountHandle handle() const;

    // The account signed in already keeps its session. Otherwise the old session
    // is torn down, then a new one is built. When the builder throws, nobody
    // is signed in and the error goes to the caller.
    void signIn(const QString &accountId);
    void signOut();

Q_SIGNALS:
    // After the session was replaced or removed.
    void changed(quorell::CurrentAccount::Field field);

private:
    // Whether there was a session to tear down.
    bool tearDown();

    Builder m_build;
    std::unique_ptr<AccountSession> m_session;
    FieldNotifier<CurrentAccount, Field> m_notifier{*this, &CurrentAccount::changed};
};

} // namespace quorell

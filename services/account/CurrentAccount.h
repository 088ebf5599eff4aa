#pragma once

#include "base/notify/FieldNotifier.h"
#include "services/account/AccountHandle.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AccountScope;

// The signed-in account's scope: none while signed out. The session service
// calls signIn at each adoption and signOut at a sign-out; a sign-in of
// another account tears the previous scope down before the new one is built.
// Main thread only.
class CurrentAccount final : public QObject
{
    Q_OBJECT

public:
    enum class Field { scope };

    // Makes a new scope's objects; the composition root supplies it.
    using Builder = std::function<void(AccountScope &scope)>;

    explicit CurrentAccount(Builder build, QObject *parent = nullptr);
    // Tears the scope down.
    ~CurrentAccount() override;

    // Null while signed out.
    AccountScope *scope() const { return m_scope.get(); }
    std::optional<QString> accountId() const;
    // The signed-in account's handle; while signed out one that is never current.
    AccountHandle handle() const;

    // The account signed in already keeps its scope. Otherwise the old scope
    // is torn down, then a new one is built. When the builder throws, nobody
    // is signed in and the error goes to the caller.
    void signIn(const QString &accountId);
    void signOut();

Q_SIGNALS:
    // After the scope was replaced or removed.
    void changed(quorell::CurrentAccount::Field field);

private:
    // Whether there was a scope to tear down.
    bool tearDown();

    Builder m_build;
    std::unique_ptr<AccountScope> m_scope;
    FieldNotifier<CurrentAccount, Field> m_notifier{*this, &CurrentAccount::changed};
};

} // namespace quorell

#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "base/ref/OptionalRef.h"
#include "services/account/AccountHandle.h"

#include <QtCore/QString>

#include <memory>
#include <utility>
#include <vector>

namespace quorell {

// Everything that belongs to one signed-in account (its credentials, API
// client, stores, services and caches) lives here, made after the account was
// adopted and gone before another account's objects are made. Main thread only.
//
// Teardown, in this order:
// 1. the account's token fires: every handle stops being current, requests
//    and sleeps given the token end with Cancelled;
// 2. the account's tasks are cancelled;
// 3. the objects are destroyed newest first, so each one goes before the
//    objects it was made with (services, then stores, then the client, then
//    the credentials).
class AccountScope final
{
public:
    explicit AccountScope(QString accountId);
    AccountScope(const AccountScope &) = delete;
    AccountScope &operator=(const AccountScope &) = delete;
    ~AccountScope();

    const QString &accountId() const { return m_accountId; }
    AccountHandle handle() const { return AccountHandle(m_accountId, m_cancellation.token()); }
    // Detached work of the account.
    TaskGroup &tasks() { return m_tasks; }

    // Makes an object the scope owns until teardown; make what an object
    // uses before the object.
    template <typename T, typename... Args>
    T &make(Args &&...args)
    {
        auto owned = std::make_unique<Owned<T>>(std::forward<Args>(args)...);
        T &object = owned->object;
        m_objects.push_back(std::move(owned));
        return object;
    }

    // Shows object in slot, which lives outside the scope, from now until
    // teardown: call it after object was made, so that the slot is emptied
    // before object goes.
    template <typename T>
    void expose(OptionalRef<T> &slot, T &object)
    {
        make<Exposed<T>>(slot, object);
    }

private:
    struct AnyOwned
    {
        virtual ~AnyOwned() = default;
    };
    template <typename T>
    struct Owned final : AnyOwned
    {
        template <typename... Args>
        explicit Owned(Args &&...args) : object(std::forward<Args>(args)...)
        {
        }
        T object;
    };

    template <typename T>
    class Exposed final
    {
    public:
        Exposed(OptionalRef<T> &slot, T &object) : m_slot(slot) { m_slot = object; }
        Exposed(const Exposed &) = delete;
        Exposed &operator=(const Exposed &) = delete;
        ~Exposed() { m_slot = std::nullopt; }

    private:
        OptionalRef<T> &m_slot;
    };

    QString m_accountId;
    CancellationSource m_cancellation;
    TaskGroup m_tasks;
    std::vector<std::unique_ptr<AnyOwned>> m_objects;
};

} // namespace quorell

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

// One signed-in account's session: everything that belongs to that account
// (its credentials, API client, stores, services and caches) lives here, made
// after the account was adopted and gone before another account's objects are
// made. An object inside takes the session by reference and asks it who is
// signed in: for the object's whole life that is the session's user, so it
// keeps no check of its own for a change of account. Main thread only.
//
// Teardown, in this order:
// 1. the account's token fires: every handle stops being current, requests
//    and sleeps given the token end with Cancelled;
// 2. the account's tasks are cancelled;
// 3. the objects are destroyed newest first, so each one goes before the
//    objects it was made with (services, then stores, then the client, then
//    the credentials).
class AccountSession final
{
public:
    explicit AccountSession(QString userId);
    AccountSession(const AccountSession &) = delete;
    AccountSession &operator=(const AccountSession &) = delete;
    ~AccountSession();

    // The identity-service user signed in for this session.
    const QString &userId() const { return m_userId; }
    // Kept by work that awaits: once the session is gone it is no longer
    // current, and guarded(handle, work) ends such work with Cancelled.
    AccountHandle handle() const { return AccountHandle(m_userId, m_cancellation.token()); }
    // Detached work of the account.
    TaskGroup &tasks() { return m_tasks; }

    // Makes an object the session owns until teardown; make what an object
    // uses before the object.
    template <typename T, typename... Args>
    T &make(Args &&...args)
    {
        auto owned = std::make_unique<Owned<T>>(std::forward<Args>(args)...);
        T &object = owned->object;
        m_objects.push_back(std::move(owned));
        return object;
    }

    // Shows object in slot, which lives outside the session, from now until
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
        explicit Owned(Args &&...args)
            : object(std::forward<Args>(args)...)
        {
        }
        T object;
    };

    template <typename T>
    class Exposed final
    {
    public:
        Exposed(OptionalRef<T> &slot, T &object)
            : m_slot(slot)
        {
            m_slot = object;
        }
        Exposed(const Exposed &) = delete;
        Exposed &operator=(const Exposed &) = delete;
        ~Exposed() { m_slot = std::nullopt; }

    private:
        OptionalRef<T> &m_slot;
    };

    QString m_userId;
    CancellationSource m_cancellation;
    TaskGroup m_tasks;
    std::vector<std::unique_ptr<AnyOwned>> m_objects;
};

} // namespace quorell

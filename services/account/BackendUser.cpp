#include "services/account/BackendUser.h"

#include <utility>

namespace quorell {

namespace {

std::optional<QString> idOf(const std::optional<User> &user)
{
    return user ? std::optional<QString>(user->id) : std::nullopt;
}

} // namespace

BackendUser::BackendUser(std::optional<User> user, QObject *parent)
    : QObject(parent)
    , m_user(std::move(user))
    , m_id(idOf(m_user))
{
}

void BackendUser::set(std::optional<User> user)
{
    if (!user && !m_user)
        return;
    m_user = std::move(user);
    // Both are written before either is told: an id reader may read the record.
    m_notifier.assign(m_id, idOf(m_user), Field::id);
    m_notifier.notify(Field::user);
}

} // namespace quorell

#include "services/account/BackendUser.h"

#include <utility>

namespace quorell {

BackendUser::BackendUser(std::optional<QString> id, QObject *parent) : QObject(parent), m_id(std::move(id)) {}

void BackendUser::set(std::optional<QString> id)
{
    if (id == m_id)
        return;
    m_id = std::move(id);
    Q_EMIT changed();
}

} // namespace quorell

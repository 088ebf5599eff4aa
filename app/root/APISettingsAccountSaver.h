#pragma once

#include "viewmodels/settings/SettingsAccountSaving.h"

#include <functional>

namespace quorell {

class APIClient;

// The live settings save: PUT "/auth/me" with {"settings": {...}}, without
// the account key.
class APISettingsAccountSaver final
{
public:
    explicit APISettingsAccountSaver(APIClient &api)
        : m_api(api)
    {
    }

    QCoro::Task<User> operator()(QString expectedUserId, SettingsSaveValues values, CancellationToken token) const;

private:
    std::reference_wrapper<APIClient> m_api;
};

} // namespace quorell

#pragma once

#include "base/async/Cancellation.h"
#include "models/workspace/User.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

// What one save of the account settings sends. A choice is absent when the
// user did not touch it since it was last saved, so the value stored on the
// backend stays as it is.
struct SettingsSaveValues
{
    bool notifications = true;
    bool animatedBackgrounds = false;
    std::optional<ApprovalExpiry> approvalExpiry{};
    std::optional<LiveActivityChoice> liveActivity{};

    friend bool operator==(const SettingsSaveValues &, const SettingsSaveValues &) = default;
};

// Sends one settings update for expectedUserId and gives the user the
// backend replies with; fails with the request's error, and with
// APIError (noAuthToken) before anything is sent once another user, or
// nobody, is signed in.
using SettingsAccountSaving =
    std::function<QCoro::Task<User>(QString expectedUserId, SettingsSaveValues values, CancellationToken token)>;

} // namespace quorell

/*
 * Turns the values of a settings save into an update request for the signed-in user's profile and
 * returns the user that the server answers with.
 */
#include "app/root/APISettingsAccountSaver.h"

#include "api/authprofile/AuthProfileAPI.h"
#include "base/json/RawValue.h"

namespace quorell {

QCoro::Task<User> APISettingsAccountSaver::operator()(QString expectedUserId, SettingsSaveValues values,
    CancellationToken token) const
{
    AuthProfileAPI::UpdateSettingsRequest request{.settings = {
                                                      .notifications = values.notifications,
                                                      .animatedBackgrounds = values.animatedBackgrounds,
                                                  }};
    // The approval expiry and live activity settings are sent as their raw string values. Without
    // a value, the request's field keeps its default.
    if (values.approvalExpiry)
        request.settings.approvalExpiry = QString(json::rawValue(*values.approvalExpiry));
    if (values.liveActivity)
        request.settings.liveActivity = QString(json::rawValue(*values.liveActivity));
    co_return co_await AuthProfileAPI::updateMe(std::move(request), std::move(expectedUserId), m_api.get(),
        std::move(token));
}

} // namespace quorell

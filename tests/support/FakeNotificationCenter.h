#pragma once

#include "base/error/AreaError.h"
#include "platform/notifications/NotificationCenter.h"

#include <functional>
#include <optional>

namespace quorell::test {

// A notification centre whose permission the test sets. A request answers
// `requestAnswer`, or fails when it is absent, and a granted one becomes the
// status, as a user's answer would.
class FakeNotificationCenter final : public NotificationCenter
{
public:
    QCoro::Task<NotificationAuthorizationStatus> readAuthorizationStatus() override
    {
        ++reads;
        if (duringRead)
            duringRead();
        co_return status;
    }

    QCoro::Task<bool> requestAuthorization() override
    {
        ++requests;
        if (!requestAnswer)
            throw NotificationPermissionError();
        status = *requestAnswer ? NotificationAuthorizationStatus::authorized : NotificationAuthorizationStatus::denied;
        co_return *requestAnswer;
    }

    void setCategories(const QList<NotificationCategory> &newCategories) override
    {
        categories = newCategories;
        ++categoryInstalls;
    }

    NotificationAuthorizationStatus status = NotificationAuthorizationStatus::notDetermined;
    std::optional<bool> requestAnswer = true;
    // Runs inside each status read, before it answers.
    std::function<void()> duringRead;
    int reads = 0;
    int requests = 0;
    int categoryInstalls = 0;
    QList<NotificationCategory> categories;
};

} // namespace quorell::test

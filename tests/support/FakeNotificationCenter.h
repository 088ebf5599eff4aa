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

    void setDelegate(NotificationCenterDelegate *newDelegate) override { delegate = newDelegate; }

    // Asks the delegate as the desktop would; what it shows is delivered.
    void deliver(const NotificationContent &content) override
    {
        const NotificationPresentationOptions options =
            delegate ? delegate->willPresent(content) : NotificationPresentationOptions();
        presented.append({content, options});
        if (options)
            delivered.append(content);
    }

    QCoro::Task<QList<NotificationContent>> deliveredNotifications() override
    {
        ++deliveredReads;
        // A copy: QCoro moves from an lvalue handed to co_return.
        const QList<NotificationContent> answer = delivered;
        co_return answer;
    }

    void removeDeliveredNotifications(const QStringList &identifiers) override
    {
        removals.append(identifiers);
        delivered.removeIf(
            [&](const NotificationContent &content) { return identifiers.contains(content.identifier); });
    }

    void removeAllDeliveredNotifications() override
    {
        ++removeAllCalls;
        delivered.clear();
    }

    struct Presented
    {
        NotificationContent content;
        NotificationPresentationOptions options;
    };

    NotificationAuthorizationStatus status = NotificationAuthorizationStatus::notDetermined;
    std::optional<bool> requestAnswer = true;
    // Runs inside each status read, before it answers.
    std::function<void()> duringRead;
    int reads = 0;
    int requests = 0;
    int categoryInstalls = 0;
    QList<NotificationCategory> categories;
    NotificationCenterDelegate *delegate = nullptr;
    QList<Presented> presented;
    QList<NotificationContent> delivered;
    QList<QStringList> removals;
    int deliveredReads = 0;
    int removeAllCalls = 0;
};

} // namespace quorell::test

#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

// One presence report of this computer: who is signed in, which device it
// is, whether the app is in use and, for a report made in use, the thread
// the user looks at. Two reports are the same only when every field is.
struct PresenceReportState
{
    // The signed-in user at the identity service; the request is bound to it.
    std::optional<QString> identityUserId{};
    QString deviceId{};
    QString platform{};
    bool foreground = false;
    // Only ever set on a foreground report.
    std::optional<QString> visibleThreadId{};

    friend bool operator==(const PresenceReportState &, const PresenceReportState &) = default;
};

} // namespace quorell

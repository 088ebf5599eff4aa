#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// Where the user is while turns run: the thread on screen, whether the app
// is in front or the user was away, and the two ways of telling them
// something (the reply notification offer, an announcement to assistive
// technology). Main thread only.
class TurnPresence
{
public:
    virtual ~TurnPresence() = default;

    // The thread on screen, as stored.
    virtual std::optional<QString> visibleThreadId() const = 0;
    virtual bool applicationIsActive() const = 0;
    // The user was away from the app at that moment.
    virtual bool wasAway(const QDateTime &at) const = 0;
    virtual void offerReplyNotifications(const QString &agentName) = 0;
    // Reads the text out to assistive technology.
    virtual void announce(const QString &text) = 0;
};

} // namespace quorell

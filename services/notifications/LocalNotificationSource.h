#pragma once

#include "platform/notifications/NotificationCenter.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <functional>

namespace quorell {

class AppState;
class ApplicationActivity;
class ChatStreamingManager;
class NotificationBus;
class StreamingSession;

// What the backend would push while the app runs, from the app's own turns:
// Linux has no remote push. A turn that completes becomes an
// "agent_completion" notification and an approval its agent asks for a
// "turn_approval" one, each delivered once through the notification centre,
// whose delegate decides whether it is shown. What a session already showed
// when it was first seen (a turn restored at start) raises nothing. An
// approval asked while its thread is before the person (on screen, with the
// app in front) waits to be raised until they look away with it still
// unanswered: they saw it ask, but nothing would remind them once they left.
// Main thread only.
class LocalNotificationSource final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // All outlive the source.
        ChatStreamingManager &streaming;
        NotificationCenter &center;
        // The thread the person looks at, and when that changes.
        const AppState &appState;
        NotificationBus &notifications;
        // When the app goes behind.
        ApplicationActivity &activity;
        std::function<bool()> applicationIsActive;
    };

    explicit LocalNotificationSource(Dependencies dependencies);

private:
    void scanSessions();
    // The notifications the session's state would raise now; nothing when
    // those were all raised before.
    QList<NotificationContent> raisedBy(const StreamingSession &session) const;
    bool isBeforeThePerson(const QString &threadId) const;

    Dependencies m_dependencies;
    // Each thread's session as last seen: a new one is read before it raises.
    QHash<QString, QPointer<StreamingSession>> m_seenSessions;
    // The identifiers raised, each once.
    QSet<QString> m_raised;
};

} // namespace quorell

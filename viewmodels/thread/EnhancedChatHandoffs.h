#pragma once

#include "base/async/TaskGroup.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/Members.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "viewmodels/composer/ComposerInputs.h"

#include <QCoro/QCoroTask>

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class BackendUser;

// The thread screen's agent hand-off switch: whether the user may change it,
// and one save at a time of a new value. The switch never changes the
// thread locally: the saved thread reaches the screen through its host once
// it has been published. A save whose workspace store reset meanwhile (its
// bootstrap generation moved) ends silently. Main thread only.
class EnhancedChatHandoffs final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // What the screen holds now.
        std::function<Thread()> thread;
        std::function<Wyrle()> wyrle;
        std::function<QList<ThreadParticipant>()> threadParticipants;
        // The person's backend id in the screen's session; none until the
        // user record is in.
        const BackendUser &backendUser;
        // The identity-service user whose content the screen is; empty when
        // nobody is signed in. The screen goes with that account.
        QString accountId;
        // The shared workspace store's bootstrap generation now.
        std::function<qint64()> bootstrapGeneration;
        // PUT "/threads/{id}/agent-handoffs"; the updated thread.
        std::function<QCoro::Task<Thread>(QString threadId, bool enabled)> saveAgentHandoffs;
        // ThreadService::publishThreadUpdate: whether the store took the
        // thread; throws when it was deleted meanwhile.
        std::function<bool(const Thread &thread, const QString &firebaseUserId, qint64 bootstrapGeneration)>
            publishThreadUpdate;
        AccessibilityAnnouncer &announcer;
    };

    explicit EnhancedChatHandoffs(Dependencies dependencies, QObject *parent = nullptr);
    ~EnhancedChatHandoffs() override;

    // Only the thread's owner, in a thread that is no board, and in a shared
    // wyrle only once the loaded participants hold the owner (ids compared
    // ignoring letter case).
    static bool canChangeAgentHandoffs(const Thread &thread, const Wyrle &wyrle,
        const QList<ThreadParticipant> &participants, const std::optional<QString> &userId);
    bool canChangeAgentHandoffs() const;

    bool isSaving() const { return m_saving; }
    // The last save was not confirmed; cleared when the next one starts.
    bool hasError() const { return m_error; }

    // Starts saving on and returns at once; does nothing while a save runs,
    // when on is the thread's value, when the user may not change it or
    // nobody is signed in.
    void setAgentHandoffs(bool on);

    // The composer's switch, when the user may change it.
    std::optional<ComposerHandoffs> composerHandoffs();

    enum class Field { isSaving, hasError };

Q_SIGNALS:
    // isSaving or hasError changed.
    void changed(EnhancedChatHandoffs::Field field);

private:
    QCoro::Task<void> save(QString threadId, bool on, QString firebaseUserId, qint64 generation);
    void setState(bool saving, bool error);

    FieldNotifier<EnhancedChatHandoffs, Field> m_notifier{*this, &EnhancedChatHandoffs::changed};
    Dependencies m_deps;
    bool m_saving = false;
    bool m_error = false;
    TaskGroup m_tasks;
};

} // namespace quorell

#pragma once

#include "base/async/Cancellation.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/Thread.h"
#include "services/analytics/AttemptVocabulary.h"

#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class MobileChatsManaging;
class MobileChatsViewModel;
class WorkspaceStore;

// The chats tab's thread actions: delete, rename, archive and unarchive, one
// at a time per thread and action, each shown in the tab's lists at once.
// They never fail: a failure ends in deleteFailed or
// threadActionFailureTitle, whose alerts' dismissals clear them. A rename's
// or an archive's answer is dropped once the account's session ended under
// it, the store's bootstrap generation changed, or the thread was deleted
// here. The chats
// view model owns them and works on its lists for them. Main thread only.
class MobileChatsThreadActions final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // The lists the actions show their changes in.
        MobileChatsViewModel &chats;
        WorkspaceStore &store;
        MobileChatsManaging &manager;
        AnalyticsService &analytics;
        AccessibilityAnnouncer &announcer;
        // The thread service's delete.
        std::function<QCoro::Task<void>(QString threadId, QString wyrleId, CancellationToken token)> deleteThread;
        // Forgets the thread's live streaming state, queued messages and drafts.
        std::function<void(const QString &threadId)> discardThreadState;
        // One line of standard output (the failure lines).
        std::function<void(const QString &line)> printLine;
    };

    enum class Field { deleteFailed, threadActionFailureTitle };
    Q_ENUM(Field)

    MobileChatsThreadActions(Dependencies dependencies, QObject *parent);

    // A thread deletion failed.
    bool deleteFailed() const { return m_deleteFailed; }
    void dismissDeleteFailure();
    const std::optional<QString> &threadActionFailureTitle() const { return m_threadActionFailureTitle; }
    void dismissThreadActionFailure();

    // The threads each action runs for now.
    const QSet<QString> &deletingThreadIds() const { return m_deletingThreadIds; }
    const QSet<QString> &renameRequestIds() const { return m_renameRequestIds; }
    const QSet<QString> &archiveRequestIds() const { return m_archiveRequestIds; }

    QCoro::Task<void> deleteThread(QString threadId, std::optional<FeatureAttempt> attempt,
        CancellationToken token = {});
    QCoro::Task<void> renameThread(Thread thread, QString title, std::optional<FeatureAttempt> attempt,
        CancellationToken token = {});
    QCoro::Task<void> setThreadArchived(Thread thread, bool archived, std::optional<FeatureAttempt> attempt,
        CancellationToken token = {});

Q_SIGNALS:
    void changed(MobileChatsThreadActions::Field field);

private:
    struct ActionStart
    {
        qint64 bootstrapGeneration = 0;
    };
    ActionStart captureAction() const;
    // threadChangeAnswerApplies for the action's start.
    bool isStillCurrent(const ActionStart &start, const QString &threadId, const std::exception_ptr &failure) const;
    void refuse(const std::optional<FeatureAttempt> &attempt);
    void commitAttempt(const std::optional<FeatureAttempt> &attempt);
    void finishAttempt(const std::optional<FeatureAttempt> &attempt, const std::exception_ptr &failure);

    Dependencies m_deps;
    FieldNotifier<MobileChatsThreadActions, Field> m_notifier{*this, &MobileChatsThreadActions::changed};
    bool m_deleteFailed = false;
    std::optional<QString> m_threadActionFailureTitle;
    QSet<QString> m_deletingThreadIds;
    QSet<QString> m_renameRequestIds;
    QSet<QString> m_archiveRequestIds;
};

} // namespace quorell

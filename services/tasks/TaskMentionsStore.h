#pragma once

#include "base/notify/FieldNotifier.h"
#include "models/tasks/TaskMention.h"
#include "services/mentions/MentionsStoreCore.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;

// The mentions of the content's user in connected apps (GitHub, Linear,
// Notion, Google Drive...) that wait for "Mine" or "Not Mine" on the tasks
// page, for one wyrle or for all. A mention answered here, or found no longer
// open, never comes back while the store lives. Only the newest load
// applies. The tasks page keeps one. Main thread only.
class TaskMentionsStore final : public QObject
{
    Q_OBJECT

    using Core = MentionsStoreCore<TaskMention, TaskMentions, &TaskMention::id>;

public:
    using Loader = Core::Loader;
    using Answerer = Core::Answerer;
    using Dependencies = Core::Dependencies;

    // The task mentions endpoints over client.
    static Loader apiLoader(APIClient &client);
    static Answerer apiAnswerer(APIClient &client);

    // The notice of an app the backend could not fully check, by its reason
    // code; the app's display name, or its id when it has none.
    static QString incompleteNotice(const QString &app, const QString &reason);

    enum class Field { mentions, incomplete, loadFailed, answeringIds, answerFailedId };

    explicit TaskMentionsStore(Dependencies dependencies, QObject *parent = nullptr);

    const QList<TaskMention> &mentions() const { return m_core.mentions(); }
    // The apps the last applied load could not fully check, with the reason.
    const QMap<QString, QString> &incomplete() const { return m_incomplete; }
    // A load failed and none applied since.
    bool loadFailed() const { return m_core.loadFailed(); }
    const QSet<QString> &answeringIds() const { return m_core.answering(); }
    // The mention whose last answer failed.
    const std::optional<QString> &answerFailedId() const { return m_core.answerFailed(); }

    // Loads the mentions. The earlier mentions of an app the load could not
    // fully check stay after the new ones, unless the load checked their
    // scope; each app newly incomplete, or for another reason, is announced.
    QCoro::Task<void> refresh();
    // True only when the backend took the answer and it was applied; the
    // mention then leaves the list for good, as it does when the backend
    // finds the item no longer open.
    QCoro::Task<bool> answer(TaskMention mention, bool mine);

Q_SIGNALS:
    void changed(quorell::TaskMentionsStore::Field field);

private:
    void apply(TaskMentions loaded);
    void answerFailed(const QString &id, const std::exception_ptr &error);

    FieldNotifier<TaskMentionsStore, Field> m_notifier{*this, &TaskMentionsStore::changed};
    Core m_core;
    QMap<QString, QString> m_incomplete;
};

} // namespace quorell

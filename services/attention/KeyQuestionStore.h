#pragma once

#include "models/activity/AlongsideApprovalsOutcome.h"
#include "models/workspace/KeyQuestion.h"
#include "base/notify/FieldNotifier.h"
#include "services/account/PendingAnswerList.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AccountSession;
class AnalyticsService;
class APIClient;
enum class AnalyticsEntryPoint;

// The key questions pending for the session's user, the answers sent from
// here and how each was answered until the next successful load. Nothing is
// kept on disk. A load generation keeps only the newest load. The account's
// session makes one, so a reply that lands after the session ended changes
// nothing. Main thread only.
class KeyQuestionStore final : public QObject
{
    Q_OBJECT

public:
    using Loader = PendingAnswerList<KeyQuestion>::Loader;
    using Answerer = std::function<QCoro::Task<KeyQuestionAnswerResult>(QString questionId, KeyQuestionAnswer answer,
        QString accountId)>;

    struct Dependencies
    {
        const AccountSession &session;
        Loader loader;
        Answerer answerer;
        // Runs after every recorded answer; the root lets the change feed
        // poll at once, without delaying the answer's result.
        std::function<void()> afterAnswer;
        AnalyticsService &analytics;
        AccessibilityAnnouncer &announcer;
    };

    // The person-request endpoints over client, the answer signed for the
    // given account.
    static Loader apiLoader(APIClient &client);
    static Answerer apiAnswerer(APIClient &client);

    // list: the questions, the answers in flight or failed and loadFailed
    // (a load clears answered with it); answered: how each was answered here.
    enum class Field { list, answered };

    explicit KeyQuestionStore(Dependencies dependencies, QObject *parent = nullptr);

    // As last loaded, in the backend's order.
    const QList<KeyQuestion> &questions() const { return m_list.items(); }
    const QHash<QString, AlongsideApprovalsOutcome> &answered() const { return m_answered; }
    const QSet<QString> &answeringIds() const { return m_list.answeringIds(); }
    const QSet<QString> &failedIds() const { return m_list.failedIds(); }
    bool loadFailed() const { return m_list.loadFailed(); }
    qint64 generation() const { return m_list.generation(); }
    // The questions not answered here, in the order of questions().
    QList<KeyQuestion> unansweredQuestions() const;

    // Reloads the questions; true only when the result was
    // applied. A failure keeps the last list and sets loadFailed.
    QCoro::Task<bool> refresh();
    // Sends one answer to a pending question; true only when the backend
    // accepted it and it was recorded here. A failure marks the id failed,
    // reloads and tells whether the question still waits.
    QCoro::Task<bool> answer(QString questionId, std::optional<QString> choice, std::optional<QString> text,
        AnalyticsEntryPoint entryPoint);

Q_SIGNALS:
    void changed(quorell::KeyQuestionStore::Field field);

private:
    void announce(const QString &text);

    Dependencies m_deps;
    PendingAnswerList<KeyQuestion> m_list;
    QHash<QString, AlongsideApprovalsOutcome> m_answered;
    FieldNotifier<KeyQuestionStore, Field> m_notifier{*this, &KeyQuestionStore::changed};
};

} // namespace quorell

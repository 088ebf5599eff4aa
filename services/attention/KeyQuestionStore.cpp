/*
 * Keeps the pending key questions of one account session, sends answers to them and remembers what
 * was answered here. An answer goes through the answerer, is settled in analytics, and then either
 * lands in m_answered or leads to a reload that shows whether the question still waits. Both
 * coroutines take the account handle before their first await, so a result that arrives after the
 * session ended is not applied.
 */
#include "services/attention/KeyQuestionStore.h"

#include "api/client/APIClient.h"
#include "api/workspacemcp/WorkspaceMCPAPI.h"
#include "base/async/GuardedAwait.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/account/AccountSession.h"
#include "services/account/GuardedByAccount.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/FailureCategory.h"

#include <exception>

namespace quorell {

KeyQuestionStore::Loader KeyQuestionStore::apiLoader(APIClient &client)
{
    return [&client](QString accountId) { return WorkspaceMCPAPI::listPersonRequests(std::move(accountId), client); };
}

KeyQuestionStore::Answerer KeyQuestionStore::apiAnswerer(APIClient &client)
{
    return [&client](QString questionId, KeyQuestionAnswer answer, QString accountId) {
        return WorkspaceMCPAPI::answerPersonRequest(std::move(questionId), std::move(answer), std::move(accountId),
            client);
    };
}

// The initializers read m_deps, not the moved-from parameter, which works because m_deps is
// declared before m_list. The callback uses m_notifier, which is constructed last, so it must not
// run during construction.
KeyQuestionStore::KeyQuestionStore(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_list(m_deps.session.userId(), m_deps.loader, [this] { m_notifier.notify(Field::list); })
{
}

QList<KeyQuestion> KeyQuestionStore::unansweredQuestions() const
{
    QList<KeyQuestion> unanswered;
    for (const KeyQuestion &question : m_list.items()) {
        // With q1, q2 and q3 loaded and q2 answered here, the result is q1, q3; m_list itself
        // still holds all three.
        if (!m_answered.contains(question.id))
            unanswered.append(question);
    }
    return unanswered;
}

void KeyQuestionStore::announce(const QString &text)
{
    m_deps.announcer.announce(text);
}

QCoro::Task<bool> KeyQuestionStore::refresh()
{
    const AccountHandle account = m_deps.session.handle();
    QCoro::Task<bool> loading = m_list.refresh([this](QList<KeyQuestion> questions) {
        m_list.items() = std::move(questions);
        // Answers recorded here count only against the list they were given for; from now on the
        // new list alone decides what is pending.
        m_answered.clear();
        return pendingAnswerIds(m_list.items());
    });
    co_return co_await guarded(account, std::move(loading));
}

QCoro::Task<bool> KeyQuestionStore::answer(QString questionId, std::optional<QString> choice,
    std::optional<QString> text, AnalyticsEntryPoint entryPoint)
{
    // A second answer to an id in flight ends here, before an analytics attempt or a request is
    // started.
    if (m_list.answeringIds().contains(questionId))
        co_return false;
    std::optional<KeyQuestion> question;
    for (const KeyQuestion &pending : unansweredQuestions()) {
        if (pending.id == questionId) {
            // Copied, because the loop runs over a temporary list and a load during the await can
            // replace the stored items. answerOutcome below needs the question as it was when
            // answered.
            question = pending;
            break;
        }
    }
    if (!question)
        co_return false;

    const AccountHandle account = m_deps.session.handle();
    // Bound before the await, so settling the attempt afterwards does not go through this, which
    // may be gone by then.
    AnalyticsService &analytics = m_deps.analytics;
    const FeatureAttempt attempt =
        analytics.startFeatureAttempt(FeatureAction::questionsAnswer, entryPoint, std::nullopt);
    m_list.answerStarted(questionId);

    // C++ allows no co_await inside a catch block, so the error is carried out of it and the
    // reload runs further down.
    std::exception_ptr failure;
    try {
        // Named before the await: a braced temporary inside it is destroyed twice.
        KeyQuestionAnswer reply{.choice = choice, .text = text};
        QCoro::Task<KeyQuestionAnswerResult> answering =
            m_deps.answerer(questionId, std::move(reply), account.accountId());
        co_await std::move(answering);
    } catch (...) {
        failure = std::current_exception();
    }
    // The attempt is settled even when the store went with its session
    // meanwhile: the analytics service outlives it.
    if (!failure)
        analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::success, std::nullopt);
    else
        analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
            analyticsFailureCategory(failure));
    // Members may be touched again only after this check; it leaves the coroutine when the session
    // has ended.
    account.throwIfEnded();

    if (!failure) {
        m_list.answerApplied(questionId);
        const AlongsideApprovalsOutcome outcome = question->answerOutcome(choice, text);
        // Recorded before the notification, so a listener that calls unansweredQuestions() no
        // longer finds this question.
        m_answered.insert(questionId, outcome);
        m_notifier.notify(Field::answered);
        using Kind = AlongsideApprovalsOutcome::Kind;
        announce(outcome.kind == Kind::approved ? QStringLiteral("Approved")
                : outcome.kind == Kind::denied  ? QStringLiteral("Denied")
                                                : QStringLiteral("Answered"));
        if (m_deps.afterAnswer)
            m_deps.afterAnswer();
        co_return true;
    }

    m_list.answerFailed(questionId);
    // Reloading before the check below makes it read the backend's current list. If the reload
    // fails too, the last list stays and the question still counts as waiting.
    co_await refresh();
    m_list.answerEnded(questionId);
    m_notifier.notify(Field::list);
    bool stillWaiting = false;
    for (const KeyQuestion &pending : unansweredQuestions())
        stillWaiting = stillWaiting || pending.id == questionId;
    announce(stillWaiting ? QStringLiteral("Couldn't confirm your answer. Try again.")
                          : QStringLiteral("No longer waiting"));
    co_return false;
}

} // namespace quorell

#pragma once

#include "models/slack/SlackDraft.h"
#include "base/notify/FieldNotifier.h"
#include "services/account/PendingAnswerList.h"
#include "services/workspace/SourceLabelLookup.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AccountSession;
class AnalyticsService;
class APIClient;
class WorkspaceStore;
struct FeatureAttempt;
struct Thread;
struct Wyrle;

// The session's user's Slack reply drafts, the result of every answer sent
// from here, and the answers in flight or failed. A send whose outcome is
// uncertain stays "unknown" until the next applied list shows whether the
// draft still waits. A load generation keeps only the newest load (an
// applied answer moves it too). The account's session makes one, so a reply
// that lands after the session ended changes nothing. Main thread only.
class SlackDraftStore final : public QObject
{
    Q_OBJECT

public:
    using Loader = PendingAnswerList<SlackDraft>::Loader;
    // approve true sends the draft, false declines it.
    using Answerer = std::function<QCoro::Task<SlackDraftResult>(QString draftId, bool approve, QString accountId)>;

    struct Dependencies
    {
        const AccountSession &session;
        Loader loader;
        Answerer answerer;
        ListedThreadLookup listedThread;
        std::function<QList<Wyrle>()> wyrles;
        AnalyticsService &analytics;
        AccessibilityAnnouncer &announcer;
    };

    // The Slack draft endpoints over client, signed for the given account.
    static Loader apiLoader(APIClient &client);
    static Answerer apiAnswerer(APIClient &client);

    // list: the drafts, the answers in flight or failed and loadFailed;
    // results: the results recorded here.
    enum class Field { list, results };

    explicit SlackDraftStore(Dependencies dependencies, QObject *parent = nullptr);

    // The last applied list in server order, then older drafts kept for
    // their result or their answer in flight.
    const QList<SlackDraft> &drafts() const { return m_list.items(); }
    const QHash<QString, SlackDraftResult> &results() const { return m_results; }
    bool loadFailed() const { return m_list.loadFailed(); }
    const QSet<QString> &answeringIds() const { return m_list.answeringIds(); }
    // Failed without a result: the cards offer to try again.
    const QSet<QString> &failedIds() const { return m_list.failedIds(); }
    qint64 generation() const { return m_list.generation(); }

    // The recorded result's text unless it was sent or declined; none
    // without a result.
    std::optional<QString> answerOutcome(const QString &draftId) const;
    // Place: the thread's title, else "Slack #" + channel; detail: the
    // wyrle's name or "a wyrle".
    SourceLabels sourceLabels(const SlackDraft &draft) const;
    static QString resultText(const SlackDraftResult &result);
    // Whether a failed send may still have reached Slack.
    static bool isDeliveryUncertain(const std::exception_ptr &error);

    // Reloads the drafts; true only when the list was applied.
    QCoro::Task<bool> refresh();
    // Sends (approve) or declines one draft; true only when Slack sent or
    // declined it. The caller settles the attempt; the store closes it when
    // nothing could be sent and withdraws it when the send is unconfirmed.
    QCoro::Task<bool> answer(QString draftId, bool approve, std::optional<FeatureAttempt> attempt);

Q_SIGNALS:
    void changed(quorell::SlackDraftStore::Field field);

private:
    bool holdsDraft(const QString &draftId) const;
    void keepDraft(const std::optional<SlackDraft> &draft);
    // Merges a loaded list into the drafts kept; the ids still shown.
    QSet<QString> applyLoaded(QList<SlackDraft> loaded);
    void announce(const QString &text);

    Dependencies m_deps;
    PendingAnswerList<SlackDraft> m_list;
    QHash<QString, SlackDraftResult> m_results;
    QSet<QString> m_listedIds;
    QSet<QString> m_unconfirmedIds;
    FieldNotifier<SlackDraftStore, Field> m_notifier{*this, &SlackDraftStore::changed};
};

} // namespace quorell

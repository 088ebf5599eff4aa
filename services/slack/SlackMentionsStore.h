#pragma once

#include "base/notify/FieldNotifier.h"
#include "models/slack/SlackMention.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class APIClient;

// The Slack mentions of the signed-in user that wait for "Mine" or "Not
// Mine" on the tasks page, for one wyrle or for all. A mention answered here
// never comes back while the store lives. Only the newest load applies, and
// only for the account it began with. The tasks page keeps one. Main thread
// only.
class SlackMentionsStore final : public QObject
{
    Q_OBJECT

public:
    using Loader = std::function<QCoro::Task<SlackMentions>(std::optional<QString> wyrleId, QString accountId)>;
    // Gives the id of the task a "Mine" answer made, if any.
    using Answerer =
        std::function<QCoro::Task<std::optional<QString>>(SlackMention mention, bool mine, QString accountId)>;

    struct Dependencies
    {
        // None lists the mentions of every wyrle.
        std::optional<QString> wyrleId;
        std::function<std::optional<QString>()> currentAccount;
        Loader loader;
        Answerer answerer;
        AccessibilityAnnouncer &announcer;
    };

    // The Slack mentions endpoints over client.
    static Loader apiLoader(APIClient &client);
    static Answerer apiAnswerer(APIClient &client);

    enum class Field { mentions, partial, loadFailed, answeringKeys, answerFailedKey };

    explicit SlackMentionsStore(Dependencies dependencies, QObject *parent = nullptr);

    const QList<SlackMention> &mentions() const { return m_mentions; }
    // The last applied load may have missed mentions.
    bool partial() const { return m_partial; }
    // A load failed and none applied since.
    bool loadFailed() const { return m_loadFailed; }
    const QSet<QString> &answeringKeys() const { return m_answeringKeys; }
    // The mention whose last answer failed.
    const std::optional<QString> &answerFailedKey() const { return m_answerFailedKey; }

    // Loads the mentions. A complete list replaces those shown; a partial one
    // comes first, followed by the earlier mentions it lacks.
    QCoro::Task<void> refresh();
    // True only when the backend took the answer and it was applied; the
    // mention then leaves the list for good.
    QCoro::Task<bool> answer(SlackMention mention, bool mine);

Q_SIGNALS:
    void changed(quorell::SlackMentionsStore::Field field);

private:
    void apply(const SlackMentions &loaded);
    void setAnswering(const QString &key, bool answering);

    Dependencies m_deps;
    QList<SlackMention> m_mentions;
    bool m_partial = false;
    bool m_loadFailed = false;
    QSet<QString> m_answeringKeys;
    std::optional<QString> m_answerFailedKey;
    // Answered during the store's life; never cleared.
    QSet<QString> m_answered;
    qint64 m_generation = 0;
    FieldNotifier<SlackMentionsStore, Field> m_notifier{*this, &SlackMentionsStore::changed};
};

} // namespace quorell

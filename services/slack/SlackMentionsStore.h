#pragma once

#include "base/notify/FieldNotifier.h"
#include "models/slack/SlackMention.h"
#include "services/mentions/MentionsStoreCore.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;

// The Slack mentions of the content's user that wait for "Mine" or "Not
// Mine" on the tasks page, for one wyrle or for all. A mention answered here
// never comes back while the store lives. Only the newest load applies. The
// tasks page keeps one. Main thread only.
class SlackMentionsStore final : public QObject
{
    Q_OBJECT

    using Core = MentionsStoreCore<SlackMention, SlackMentions, &SlackMention::key>;

public:
    using Loader = Core::Loader;
    using Answerer = Core::Answerer;
    using Dependencies = Core::Dependencies;

    // The Slack mentions endpoints over client.
    static Loader apiLoader(APIClient &client);
    static Answerer apiAnswerer(APIClient &client);

    enum class Field { mentions, partial, loadFailed, answeringKeys, answerFailedKey };

    explicit SlackMentionsStore(Dependencies dependencies, QObject *parent = nullptr);

    const QList<SlackMention> &mentions() const { return m_core.mentions(); }
    // The last applied load may have missed mentions.
    bool partial() const { return m_partial; }
    // A load failed and none applied since.
    bool loadFailed() const { return m_core.loadFailed(); }
    const QSet<QString> &answeringKeys() const { return m_core.answering(); }
    // The mention whose last answer failed.
    const std::optional<QString> &answerFailedKey() const { return m_core.answerFailed(); }

    // Loads the mentions. A complete list replaces those shown; a partial one
    // comes first, followed by the earlier mentions it lacks.
    QCoro::Task<void> refresh();
    // True only when the backend took the answer and it was applied; the
    // mention then leaves the list for good.
    QCoro::Task<bool> answer(SlackMention mention, bool mine);

Q_SIGNALS:
    void changed(quorell::SlackMentionsStore::Field field);

private:
    void apply(SlackMentions loaded);

    FieldNotifier<SlackMentionsStore, Field> m_notifier{*this, &SlackMentionsStore::changed};
    Core m_core;
    bool m_partial = false;
};

} // namespace quorell

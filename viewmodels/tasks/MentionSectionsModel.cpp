/*
 * Relays the change signals of both stores as one signal that names the section, and builds a
 * section's state afresh from its store at each call. No result is cached, so a listener has to
 * ask for the section again after the signal.
 */
#include "viewmodels/tasks/MentionSectionsModel.h"

#include "services/slack/SlackMentionsStore.h"
#include "services/tasks/TaskMentionsStore.h"

#include <algorithm>

namespace quorell {

MentionSectionsModel::MentionSectionsModel(const SlackMentionsStore &slack, const TaskMentionsStore &apps,
    QObject *parent)
    : QObject(parent)
    , m_slack(slack)
    , m_apps(apps)
{
    connect(&m_slack, &SlackMentionsStore::changed, this, [this] { Q_EMIT changed(Section::slack); });
    connect(&m_apps, &TaskMentionsStore::changed, this, [this] { Q_EMIT changed(Section::apps); });
}

SlackMentionSectionState MentionSectionsModel::slack(const MentionWyrleNames &names) const
{
    return SlackMentionSectionState::of(m_slack, names);
}

AppMentionsSectionState MentionSectionsModel::apps(const MentionWyrleNames &names) const
{
    return AppMentionsSectionState::of(m_apps, names);
}

std::optional<SlackMention> MentionSectionsModel::slackMention(const QString &key) const
{
    // Bound once, so that the iterator found and the end it is compared with belong to the same
    // list.
    const QList<SlackMention> &mentions = m_slack.mentions();
    const auto mention = std::ranges::find(mentions, key, &SlackMention::key);
    // The caller gets a copy, which outlives later changes of the store, or none when no mention
    // has the key.
    return mention != mentions.end() ? std::optional(*mention) : std::nullopt;
}

} // namespace quorell

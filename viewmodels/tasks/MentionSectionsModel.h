#pragma once

#include "models/slack/SlackMention.h"
#include "viewmodels/tasks/MentionSections.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class MentionWyrleNames;
class SlackMentionsStore;
class TaskMentionsStore;

// The tasks page's two mention sections over their stores: what each shows
// as its store stands, told again at every change of that store. The stores
// must outlive it. Main thread only.
class MentionSectionsModel final : public QObject
{
    Q_OBJECT

public:
    enum class Section { slack, apps };
    Q_ENUM(Section)

    MentionSectionsModel(const SlackMentionsStore &slack, const TaskMentionsStore &apps, QObject *parent = nullptr);

    SlackMentionSectionState slack(const MentionWyrleNames &names) const;
    AppMentionsSectionState apps(const MentionWyrleNames &names) const;
    // The Slack mention of key as the store holds it now.
    std::optional<SlackMention> slackMention(const QString &key) const;

Q_SIGNALS:
    void changed(quorell::MentionSectionsModel::Section section);

private:
    const SlackMentionsStore &m_slack;
    const TaskMentionsStore &m_apps;
};

} // namespace quorell

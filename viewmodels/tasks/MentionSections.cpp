/*
 * Turns the two mention stores into plain values that can be compared and drawn: each function
 * walks its store's mentions, copies them into rows and adds the answer state and the note.
 * Neither value keeps a reference to its store, so it goes stale at the store's next change and
 * has to be built again.
 */
#include "viewmodels/tasks/MentionSections.h"

#include "services/slack/SlackMentionsStore.h"
#include "services/tasks/TaskMentionsStore.h"
#include "viewmodels/tasks/MentionWyrleNames.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <algorithm>

namespace quorell {

SlackMentionSectionState SlackMentionSectionState::of(const SlackMentionsStore &store, const MentionWyrleNames &names)
{
    SlackMentionSectionState state;
    for (const SlackMention &mention : store.mentions()) {
        // Several mentions can be answering at once, but the store holds a single failed key, so
        // the failure marks only the rows with that key.
        state.rows.append({.mention = mention,
            .wyrleName = names.forSlackMention(mention.wyrleId),
            .isAnswering = store.answeringKeys().contains(mention.key),
            .answerFailed = store.answerFailedKey() == mention.key});
    }
    if (store.loadFailed())
        state.note = Note::failed;
    else if (store.partial())
        state.note = Note::partial;
    return state;
}

AppMentionsSectionState AppMentionsSectionState::of(const TaskMentionsStore &store, const MentionWyrleNames &names)
{
    // An app whose check was incomplete gets a group even without mentions, so that its note has a
    // place; the set folds an app found in both sources into one key.
    QSet<QString> appKeys(store.incomplete().keyBegin(), store.incomplete().keyEnd());
    for (const TaskMention &mention : store.mentions())
        appKeys.insert(mention.app);
    QStringList apps(appKeys.cbegin(), appKeys.cend());
    // A QSet iterates in no fixed order. Without the sort the groups could change places between
    // two builds, and equal states would compare as different.
    std::sort(apps.begin(), apps.end());

    AppMentionsSectionState state{.groups = {}, .loadFailed = store.loadFailed()};
    for (const QString &app : apps) {
        AppMentionGroupState group{.app = app};
        for (const TaskMention &mention : store.mentions()) {
            if (mention.app != app)
                continue;
            const QString id = mention.id();
            group.rows.append({.mention = mention,
                .wyrleName = names.forTaskMention(mention.wyrleId),
                .isAnswering = store.answeringIds().contains(id),
                .answerFailed = store.answerFailedId() == id});
        }
        const auto reason = store.incomplete().constFind(app);
        if (reason != store.incomplete().cend()) {
            // Every reason gives a notice; only "failed" also makes it an error.
            group.note = AppMentionGroupState::Note{.text = TaskMentionsStore::incompleteNotice(app, *reason),
                .failed = *reason == QLatin1StringView("failed")};
        }
        state.groups.append(std::move(group));
    }
    return state;
}

} // namespace quorell

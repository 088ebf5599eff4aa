#pragma once

#include "models/slack/SlackMention.h"
#include "models/tasks/TaskMention.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class MentionWyrleNames;
class SlackMentionsStore;
class TaskMentionsStore;

// What a mention row shows besides its mention.
template <typename Mention>
struct MentionRowFields
{
    Mention mention{};
    // None hides it from the caption.
    std::optional<QString> wyrleName{};
    bool isAnswering = false;
    bool answerFailed = false;

    friend bool operator==(const MentionRowFields &, const MentionRowFields &) = default;
};
using SlackMentionRowFields = MentionRowFields<SlackMention>;
using TaskMentionRowFields = MentionRowFields<TaskMention>;

// "Mentions in Slack" as the store stands: its rows in the store's order and
// the note under them. A failed check hides the partial note.
struct SlackMentionSectionState
{
    enum class Note { none, partial, failed };

    QList<SlackMentionRowFields> rows{};
    Note note = Note::none;

    static SlackMentionSectionState of(const SlackMentionsStore &store, const MentionWyrleNames &names);

    // Nothing at all shows without rows and without a note.
    bool shows() const { return !rows.isEmpty() || note != Note::none; }

    friend bool operator==(const SlackMentionSectionState &, const SlackMentionSectionState &) = default;
};

// The mentions of one connected app, with the note of an app not fully
// checked.
struct AppMentionGroupState
{
    struct Note
    {
        QString text{};
        // The app's check failed: the note is an error with "Try Again".
        bool failed = false;

        friend bool operator==(const Note &, const Note &) = default;
    };

    QString app{};
    QList<TaskMentionRowFields> rows{};
    std::optional<Note> note{};

    friend bool operator==(const AppMentionGroupState &, const AppMentionGroupState &) = default;
};

// The connected-app mentions as the store stands: a group per app that has
// mentions or an incomplete check, by app key, and whether the whole check
// failed.
struct AppMentionsSectionState
{
    QList<AppMentionGroupState> groups{};
    bool loadFailed = false;

    static AppMentionsSectionState of(const TaskMentionsStore &store, const MentionWyrleNames &names);

    bool shows() const { return !groups.isEmpty() || loadFailed; }

    friend bool operator==(const AppMentionsSectionState &, const AppMentionsSectionState &) = default;
};

} // namespace quorell

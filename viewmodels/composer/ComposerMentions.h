#pragma once

#include "base/notify/FieldNotifier.h"
#include "models/workspace/Members.h"
#include "models/workspace/Role.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

// Whether the "@" panel is asked for, and what was typed after the "@".
struct MentionState
{
    bool showSuggestions = false;
    QString query{};

    bool operator==(const MentionState &) const = default;
};

// At most this many people, and as many agents, are suggested.
inline constexpr qsizetype mentionSuggestionLimit = 6;

// The state for a text: open, with the tail as the query, while the text
// after its last "@" holds no whitespace; closed without anyone to mention.
// What precedes the "@" is not looked at, so an e-mail address opens it too.
MentionState mentionStateForText(const QString &text, bool hasMentionables);

// The first agents (people) whose lower-cased name contains the query, or
// the first ones for an empty query; none while the panel is not asked for.
QList<Role> suggestedAgents(const MentionState &state, const QList<Role> &roles);
QList<WyrleMember> suggestedPeople(const MentionState &state, const QList<WyrleMember> &members);

// The text with its last "@" and everything after it replaced by "@", the
// name and one space; none when the text has no "@".
std::optional<QString> textWithMention(const QString &text, const QString &name);

// The composer's "@" suggestions: who can be mentioned, and the panel's state,
// which changes only through updateMentionState, insertMention and close.
class ComposerMentionController final : public QObject
{
    Q_OBJECT

public:
    struct TextAccess
    {
        std::function<QString()> text;
        // Sets the owner's text; the composer answers with updateMentionState.
        std::function<void(const QString &)> setText;
    };

    explicit ComposerMentionController(TextAccess text, QObject *parent = nullptr);

    // The owner's lists, in its order; read at the next update and render.
    void setMentionables(QList<Role> roles, QList<WyrleMember> members);

    const MentionState &state() const { return m_state; }
    QList<Role> suggestedAgents() const;
    QList<WyrleMember> suggestedPeople() const;
    // The panel shows while asked for and something matches.
    bool showsPanel() const;

    // After every change of the text.
    void updateMentionState();
    // A clicked suggestion.
    void insertMention(const QString &name);
    // After a send was taken.
    void close();

    enum class Field { state };

Q_SIGNALS:
    void changed(ComposerMentionController::Field field);

private:
    void setState(MentionState state);

    FieldNotifier<ComposerMentionController, Field> m_notifier{*this, &ComposerMentionController::changed};
    TextAccess m_text;
    QList<Role> m_roles;
    QList<WyrleMember> m_members;
    MentionState m_state;
};

} // namespace quorell

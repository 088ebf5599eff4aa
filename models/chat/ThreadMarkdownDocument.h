#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

struct ChatMessage;
struct Role;
struct Thread;
struct WyrleMember;

// The person who copies a thread.
struct ThreadMarkdownExportIdentity
{
    // The signed-in identity-service user.
    QString firebaseUserId{};
    // The signed-in person's backend user id, when known.
    std::optional<QString> userId{};
    // How the exporter's own messages are attributed.
    QString userLabel{};

    friend bool operator==(const ThreadMarkdownExportIdentity &, const ThreadMarkdownExportIdentity &) = default;
};

// Who each message of one export is attributed to.
struct ThreadMarkdownAttribution
{
    ThreadMarkdownExportIdentity identity{};
    // Lower-cased agent id -> its name.
    QHash<QString, QString> rolesById{};
    // Lower-cased user id -> the member's display name.
    QHash<QString, QString> membersById{};
    bool isShared{false};
    std::optional<QString> fallbackAgentName{};

    // Of two agents (or members) whose ids differ only in letter case, the
    // first in the list is kept.
    static ThreadMarkdownAttribution make(ThreadMarkdownExportIdentity identity, const QList<Role> &roles,
        const QList<WyrleMember> &members, bool isShared, std::optional<QString> fallbackAgentName);

    // The author line of a user message or an agent reply.
    QString author(const ChatMessage &message) const;
};

// A message that belongs in a copied thread: one of the user's, or an agent
// reply that is not an error.
bool isThreadMarkdownReadable(const ChatMessage &message);

// text as one line of a Markdown heading: white space runs collapsed, the
// ends trimmed, "&", "<" and ">" as entities, Markdown's special characters
// escaped with a backslash; "Untitled" when nothing is left.
QString markdownHeadingText(const QString &text);

// The thread as one Markdown document: its title, then each readable message
// with text under its author's heading, in the order given. Throws
// ThreadMarkdownExportError (ThreadMarkdownExportError.h) empty when no message qualifies.
QString threadMarkdownDocument(const Thread &thread, const ThreadMarkdownAttribution &attribution,
    const QList<ChatMessage> &messages);

} // namespace quorell

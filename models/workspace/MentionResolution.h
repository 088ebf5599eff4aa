#pragma once

#include "models/workspace/Members.h"
#include "models/workspace/Role.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <variant>

// Who the "@name" mentions of a message or draft address, among a wyrle's
// members and agents (roles; only their id and name are read). Every operation
// takes text, members, roles in that order, is pure and never fails. Offsets
// and lengths of text are UTF-16 units; lengths of names are user-perceived
// characters.
namespace quorell::HumanMentionResolver {

// A mention token, trimmed of surrounding punctuation, and the UTF-16 offset in
// the text at which it begins.
struct LocatedToken
{
    QString token{};
    qsizetype offset{0};

    bool operator==(const LocatedToken &) const = default;
};

// What one token names: one agent, or one or more people (in members order).
struct NamedAgent
{
    Role role{};
};
struct NamedPeople
{
    QList<WyrleMember> members{};
};
using Named = std::variant<NamedAgent, NamedPeople>;

// Full resolution, used in a shared wyrle where other people take part.
QStringList mentionedMemberIds(QStringView text, const QList<WyrleMember> &members, const QList<Role> &roles);
// Every member named by some mention, each once (first mention first).
QList<WyrleMember> mentionedMembers(QStringView text, const QList<WyrleMember> &members, const QList<Role> &roles);
// The agent named by the earliest mention that names an agent at all.
std::optional<QString> firstMentionedAgentId(QStringView text, const QList<WyrleMember> &members,
    const QList<Role> &roles);
// The agent named by the latest mention that names an agent at all.
std::optional<QString> lastResolvedAgentId(QStringView text, const QList<WyrleMember> &members,
    const QList<Role> &roles);

// The simple prefix rules, used otherwise.
// The agent the last mention names; absent when it names a person.
std::optional<QString> lastMentionedAgentId(QStringView text, const QList<WyrleMember> &members,
    const QList<Role> &roles);
// True when some mention names a person and no other mention names an agent.
bool mentionsOnlyPeople(QStringView text, const QList<WyrleMember> &members, const QList<Role> &roles);

// Building blocks of the operations above.
QStringList mentionTokens(QStringView text);
QList<LocatedToken> locatedMentionTokens(QStringView text);
// Whether the mention at offset spells name in full: the token equals the name
// without blanks, or the text at offset is the name followed by no letter,
// mark or digit. loweredToken is the token already lowercased.
bool spellsName(QStringView name, QStringView loweredToken, qsizetype offset, QStringView text);
std::optional<Named> resolve(QStringView token, qsizetype offset, QStringView text, const QList<WyrleMember> &members,
    const QList<Role> &roles);
// The role with the longest name (the earliest among equals); absent for none.
std::optional<Named> longestNamedAgent(const QList<Role> &roles);

} // namespace quorell::HumanMentionResolver

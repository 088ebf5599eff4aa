/*
 * Finds "@" mentions in a text and works out which people or which agent each one names.
 * locatedMentionTokens cuts the text into trimmed tokens with their offsets, and resolve matches
 * one token against members and roles in steps from strict to loose. The member lists and the
 * first and last resolved agent are built on these two. lastMentionedAgentId and
 * mentionsOnlyPeople use only the looser prefix rule, so they can judge the same token
 * differently. Matching works on lowered, normalized text, and nothing is kept between calls.
 */
#include "models/workspace/MentionResolution.h"

#include "base/text/Graphemes.h"
#include "base/text/Normalization.h"
#include "base/text/Whitespace.h"

#include <QtCore/QTextBoundaryFinder>

#include <algorithm>

namespace quorell::HumanMentionResolver {

namespace {

// A mention runs from "@" to the next "@" or Unicode whitespace.
bool endsMention(QChar c)
{
    return c == u'@' || text::isWhitespaceOrNewline(c.unicode());
}

bool isTrimmedPunctuation(QChar c)
{
    return QStringView(u".,!?:;)\"'").contains(c);
}

// Only the ends are trimmed, so "o'neil," becomes "o'neil"; a token of nothing but punctuation
// comes out empty. The result is a view into raw, which locatedMentionTokens needs to work out the
// offset.
QStringView trimmedToken(QStringView raw)
{
    qsizetype begin = 0;
    qsizetype end = raw.size();
    while (begin < end && isTrimmedPunctuation(raw[begin]))
        ++begin;
    while (end > begin && isTrimmedPunctuation(raw[end - 1]))
        --end;
    return raw.sliced(begin, end - begin);
}

// Full lowercase mapping; canonically equal texts come out equal.
QString lowered(QStringView text)
{
    return text::boundedNormalized(text.toString().toLower(), QString::NormalizationForm_C);
}

// text starts with prefix, and the prefix ends between two whole characters.
bool startsWithWholeCharacters(QStringView text, QStringView prefix)
{
    if (!text.startsWith(prefix))
        return false;
    if (prefix.size() == text.size())
        return true;
    // A plain prefix test could cut through a character, for example between a letter and the
    // combining accent that follows it, and so match a different letter.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    finder.setPosition(prefix.size());
    return finder.isAtBoundary();
}

// Both non-empty, and one equals or starts with the other.
bool meetsPrefixRule(QStringView token, QStringView name)
{
    // Every text starts with the empty one, so without the two emptiness tests an empty name would
    // match each token. The rule works both ways: "an" and "annie" both meet "ann". Callers pass
    // both sides lowered.
    return !token.isEmpty() && !name.isEmpty()
        && (startsWithWholeCharacters(token, name) || startsWithWholeCharacters(name, token));
}

// The first blank-separated word; empty when there is none.
QStringView firstWord(QStringView text)
{
    // Only the space separates words here. The result points into the caller's string, so a
    // lowered temporary must be compared within the same expression.
    for (const QStringView word : text.tokenize(u' ', Qt::SkipEmptyParts))
        return word;
    return {};
}

// Counts whole characters rather than UTF-16 units, so accents and emoji do not make a name win by
// their encoding.
qsizetype trimmedLength(const QString &name)
{
    return text::graphemeCount(text::trimSpacesAndTabs(name));
}

template <typename T, typename Predicate>
QList<T> filtered(const QList<T> &values, Predicate keep)
{
    QList<T> kept;
    std::copy_if(values.cbegin(), values.cend(), std::back_inserter(kept), keep);
    return kept;
}

template <typename T, typename Length>
qsizetype greatestLength(const QList<T> &values, Length length)
{
    // An empty list gives -1, below every real length, so resolve can compare both sides even when
    // one has no match.
    qsizetype greatest = -1;
    for (const T &value : values)
        greatest = std::max(greatest, length(value));
    return greatest;
}

} // namespace

QStringList mentionTokens(QStringView text)
{
    QStringList tokens;
    for (const LocatedToken &located : locatedMentionTokens(text))
        tokens.append(located.token);
    return tokens;
}

QList<LocatedToken> locatedMentionTokens(QStringView text)
{
    // One pass, whatever the text holds (lone surrogates, very long words).
    QList<LocatedToken> located;
    // In "@ann@bob" the second "@" ends the first mention and starts the next. The search resumes
    // at end, so no part of the text is scanned for a mention twice.
    for (qsizetype at = text.indexOf(u'@'); at != -1;) {
        const qsizetype start = at + 1;
        qsizetype end = start;
        while (end < text.size() && !endsMention(text[end]))
            ++end;
        at = text.indexOf(u'@', end);
        const QStringView raw = text.sliced(start, end - start);
        const QStringView token = trimmedToken(raw);
        // The offset is that of the trimmed token. In hi @"Ann", the raw part starts at 4 and one
        // quote is trimmed, so Ann is located at 5, where spellsName begins to compare.
        if (!token.isEmpty())
            located.append(LocatedToken{token.toString(), start + (token.data() - raw.data())});
    }
    return located;
}

// Tells whether the mention spells the whole name, either run together in the token or with its
// blanks in the text. loweredToken must already have gone through lowered(), and offset is the
// token's place in text.
bool spellsName(QStringView name, QStringView loweredToken, qsizetype offset, QStringView text)
{
    const QString trimmed = text::trimSpacesAndTabs(name);
    if (trimmed.isEmpty())
        return false;
    const QString loweredName = lowered(trimmed);
    // Lets "@annlee" name "Ann Lee", since a token itself cannot contain a space.
    if (QString(loweredName).remove(u' ') == loweredToken)
        return true;
    const qsizetype length = trimmed.size();
    // sliced() requires a range inside the text, so this test has to come first.
    if (offset < 0 || offset + length > text.size())
        return false;
    if (lowered(text.sliced(offset, length)) != loweredName)
        return false;
    if (offset + length == text.size())
        return true;
    // The name must end where a word ends: "@Ann Leeds" does not spell "Ann Lee", because a "d"
    // follows. A mark would alter the last letter, so it is refused too.
    const QChar next = text[offset + length];
    return !next.isLetterOrNumber() && !next.isMark();
}

std::optional<Named> longestNamedAgent(const QList<Role> &roles)
{
    const Role *longest = nullptr;
    qsizetype longestLength = -1;
    for (const Role &role : roles) {
        const qsizetype length = text::graphemeCount(role.name);
        // The strict comparison keeps the earliest role on a tie, and starting from -1 lets even a
        // role with an empty name be chosen.
        if (length > longestLength) {
            longest = &role;
            longestLength = length;
        }
    }
    if (!longest)
        return std::nullopt;
    return NamedAgent{*longest};
}

// Tries full spelling, then people by first word, agents by first word, people by prefix and
// agents by prefix; the first step with a match decides. Changing the order changes who is named.
// People may come back as several, an agent only as one.
std::optional<Named> resolve(QStringView token, qsizetype offset, QStringView text, const QList<WyrleMember> &members,
    const QList<Role> &roles)
{
    const QString t = lowered(token);
    if (t.isEmpty())
        return std::nullopt;

    // Names spelled in full: the longest wins, an agent on a tie.
    const QList<Role> spelledRoles =
        filtered(roles, [&](const Role &r) { return spellsName(r.name, t, offset, text); });
    const QList<WyrleMember> spelledMembers =
        filtered(members, [&](const WyrleMember &m) { return spellsName(m.displayName(), t, offset, text); });
    if (!spelledRoles.isEmpty() || !spelledMembers.isEmpty()) {
        const qsizetype roleLength = greatestLength(spelledRoles, [](const Role &r) { return trimmedLength(r.name); });
        const qsizetype memberLength =
            greatestLength(spelledMembers, [](const WyrleMember &m) { return trimmedLength(m.displayName()); });
        // With an agent "Ann" and a member "Ann Lee", "@Ann Lee" spells both: the token equals the
        // first name and the text the second. 3 is less than 7, so the person is named.
        if (roleLength < memberLength) {
            // Members whose matching names are equally long are all kept, so two people of the
            // same name are both mentioned.
            return NamedPeople{filtered(spelledMembers,
                [&](const WyrleMember &m) { return trimmedLength(m.displayName()) == memberLength; })};
        }
        // At least one list has a match, so a role length not below the member length means that
        // spelledRoles is not empty.
        return longestNamedAgent(spelledRoles);
    }

    const QList<WyrleMember> byFirstWord =
        filtered(members, [&](const WyrleMember &m) { return firstWord(lowered(m.displayName())) == t; });
    if (!byFirstWord.isEmpty())
        return NamedPeople{byFirstWord};

    const QList<Role> rolesByFirstWord =
        filtered(roles, [&](const Role &r) { return firstWord(lowered(r.name)) == t; });
    if (!rolesByFirstWord.isEmpty())
        return longestNamedAgent(rolesByFirstWord);

    // The loosest rule for people: "@an" finds "Ann Lee", and "@annie" finds a member called just
    // "Ann".
    const QList<WyrleMember> byPrefix =
        filtered(members, [&](const WyrleMember &m) { return meetsPrefixRule(t, lowered(m.displayName())); });
    if (!byPrefix.isEmpty())
        return NamedPeople{byPrefix};
    // When no role matches either, the empty list turns into nullopt: the token names nobody.
    return longestNamedAgent(filtered(roles, [&](const Role &r) { return meetsPrefixRule(t, lowered(r.name)); }));
}

QList<WyrleMember> mentionedMembers(QStringView text, const QList<WyrleMember> &members, const QList<Role> &roles)
{
    QList<WyrleMember> named;
    for (const LocatedToken &located : locatedMentionTokens(text)) {
        const std::optional<Named> result = resolve(located.token, located.offset, text, members, roles);
        const NamedPeople *people = result ? std::get_if<NamedPeople>(&*result) : nullptr;
        if (!people)
            continue;
        for (const WyrleMember &member : people->members) {
            // A person mentioned twice is listed once, at the place of the first mention. Ids are
            // compared exactly here, letter case included.
            const bool already = std::any_of(named.cbegin(), named.cend(),
                [&](const WyrleMember &m) { return m.userId == member.userId; });
            if (!already)
                named.append(member);
        }
    }
    return named;
}

QStringList mentionedMemberIds(QStringView text, const QList<WyrleMember> &members, const QList<Role> &roles)
{
    QStringList ids;
    for (const WyrleMember &member : mentionedMembers(text, members, roles))
        ids.append(member.userId);
    return ids;
}

namespace {

// The agent of the first mention in [first, last) that names one.
template <typename Iterator>
std::optional<QString> firstAgentIdAmong(Iterator first, Iterator last, QStringView text,
    const QList<WyrleMember> &members, const QList<Role> &roles)
{
    // Mentions that name people or nobody are passed over, so the search goes on until an agent
    // turns up.
    for (; first != last; ++first) {
        const std::optional<Named> result = resolve(first->token, first->offset, text, members, roles);
        if (const NamedAgent *agent = result ? std::get_if<NamedAgent>(&*result) : nullptr)
            return agent->role.id;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> firstMentionedAgentId(QStringView text, const QList<WyrleMember> &members,
    const QList<Role> &roles)
{
    const QList<LocatedToken> located = locatedMentionTokens(text);
    return firstAgentIdAmong(located.cbegin(), located.cend(), text, members, roles);
}

std::optional<QString> lastResolvedAgentId(QStringView text, const QList<WyrleMember> &members,
    const QList<Role> &roles)
{
    const QList<LocatedToken> located = locatedMentionTokens(text);
    // Reverse iterators make the shared search start at the end. In "@scout ask @ann", with an
    // agent Scout and a member Ann, this still gives Scout.
    return firstAgentIdAmong(located.crbegin(), located.crend(), text, members, roles);
}

namespace {

// Uses the prefix rule alone, unlike resolve: with a member "Annabel" and an agent "Ann", "ann"
// counts as naming a member here, while resolve picks the agent.
bool namesSomeMember(QStringView loweredToken, const QList<WyrleMember> &members)
{
    return std::any_of(members.cbegin(), members.cend(),
        [&](const WyrleMember &m) { return meetsPrefixRule(loweredToken, lowered(m.displayName())); });
}

} // namespace

// Looks at the final mention only. If it may name a member, or matches no role, the result is
// empty even when an earlier mention names an agent.
std::optional<QString> lastMentionedAgentId(QStringView text, const QList<WyrleMember> &members,
    const QList<Role> &roles)
{
    const QStringList tokens = mentionTokens(text);
    if (tokens.isEmpty())
        return std::nullopt;
    const QString t = lowered(tokens.constLast());
    if (namesSomeMember(t, members))
        return std::nullopt;
    QList<Role> longestFirst = roles;
    // Longer names are tried first, so "@scout" picks "Scout Pro" before "Scout"; the stable sort
    // leaves equally long names in their given order.
    std::stable_sort(longestFirst.begin(), longestFirst.end(),
        [](const Role &a, const Role &b) { return text::graphemeCount(a.name) > text::graphemeCount(b.name); });
    for (const Role &role : longestFirst) {
        if (meetsPrefixRule(t, lowered(role.name)))
            return role.id;
    }
    return std::nullopt;
}

bool mentionsOnlyPeople(QStringView text, const QList<WyrleMember> &members, const QList<Role> &roles)
{
    bool namesPeople = false;
    for (const QString &token : mentionTokens(text)) {
        const QString t = lowered(token);
        // People are tested first, so a token that fits both a member and an agent counts as a
        // person.
        if (namesSomeMember(t, members)) {
            namesPeople = true;
            continue;
        }
        const bool namesAgent = std::any_of(roles.cbegin(), roles.cend(),
            [&](const Role &r) { return meetsPrefixRule(t, lowered(r.name)); });
        if (namesAgent)
            return false;
    }
    // Tokens that match nobody do not count either way, and a text without any mention of a person
    // gives false.
    return namesPeople;
}

} // namespace quorell::HumanMentionResolver

// Mention resolution: tokens and their UTF-16 offsets, the five resolution
// stages, and the simple prefix rules.

#include "models/workspace/MentionResolution.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;
namespace hmr = quorell::HumanMentionResolver;

namespace {

// Takes the name as an optional, so a member can have neither name nor email and be known only by
// the fallback label "Member".
WyrleMember person(const char *id, std::optional<QString> name, std::optional<QString> email = {})
{
    return WyrleMember{.userId = u8(id),
        .role = u8("member"),
        .joinedAt = u8("t"),
        .email = std::move(email),
        .name = std::move(name)};
}

// Sets only id and name; the other fields of the role keep their defaults.
Role agent(const char *id, const char *name)
{
    return Role{.id = u8(id), .name = u8(name)};
}

// "agent:<id>", "people:<id>,<id>" or "none".
QString describe(const std::optional<hmr::Named> &named)
{
    if (!named)
        return u8("none");
    // The pointer is null when the people alternative is held, so the std::get below is reached
    // only in that case. Ids are joined in the order the resolver gives them, which lets the
    // tables check order too.
    if (const auto *a = std::get_if<hmr::NamedAgent>(&*named))
        return u8("agent:") + a->role.id;
    QStringList ids;
    for (const WyrleMember &m : std::get<hmr::NamedPeople>(*named).members)
        ids.append(m.userId);
    return u8("people:") + ids.join(u',');
}

// Resolves the first mention of text.
QString resolveFirst(const QString &text, const QList<WyrleMember> &members, const QList<Role> &roles)
{
    // The offset goes along with the token because a name can be longer than the token. For "@Jane
    // Doe" the token ends at the blank, and the rest of the name has to be read from the text.
    const QList<hmr::LocatedToken> tokens = hmr::locatedMentionTokens(text);
    // Kept apart from "none", so a case that finds no mention at all cannot pass as one that
    // resolves to nobody.
    if (tokens.isEmpty())
        return u8("no token");
    return describe(hmr::resolve(tokens.first().token, tokens.first().offset, text, members, roles));
}

} // namespace

TEST(MentionResolution, TokensAreTrimmedAndLocatedInUtf16Units)
{
    struct Case
    {
        const char *text;
        QList<hmr::LocatedToken> expected;
    };
    // An offset points at the first kept character, after the "@" and any opening quote. In the
    // row with "Bob" in quotes, the "@" is at 3, the quote at 4 and the name at 5. A token with
    // nothing left after trimming is dropped, as with "@...". An "@" inside an e-mail address also
    // starts a mention, and a no-break space ends one.
    const QList<Case> cases = {
        {"@Alice, thanks", {{u8("Alice"), 1}}},
        {"(@Alice)", {{u8("Alice"), 2}}},
        {"@@bob", {{u8("bob"), 2}}},
        {"@", {}},
        {"@...", {}},
        {"mail me@home.org", {{u8("home.org"), 8}}},
        {"hi @\"Bob\" and @'al'!", {{u8("Bob"), 5}, {u8("al"), 16}}},
        // The emoji is two UTF-16 units, so the token starts at 4, not 3.
        {"😀 @Zoë", {{u8("Zoë"), 4}}},
        {"@a\u00a0@b", {{u8("a"), 1}, {u8("b"), 4}}},
        // U+180E is no whitespace (Unicode 6.3 on), so it does not end a token.
        {"@a\u180eb c", {{u8("a\u180eb"), 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hmr::locatedMentionTokens(u8(c.text)), c.expected);
        // The plain variant must give the same tokens in the same order, just without offsets.
        QStringList plain;
        for (const auto &t : c.expected)
            plain.append(t.token);
        EXPECT_EQ(hmr::mentionTokens(u8(c.text)), plain);
    }

    // A broken character (a lone surrogate) does not hide the other mentions.
    const QString broken = u8("@al") + QChar(0xDC00) + u8(" @bob");
    // The surrogate takes one unit at 3 and stays in its token. The blank is then at 4, the "@" at
    // 5 and "bob" at 6.
    EXPECT_EQ(hmr::locatedMentionTokens(broken),
        (QList<hmr::LocatedToken>{{u8("al") + QChar(0xDC00), 1}, {u8("bob"), 6}}));

    // Nor does a very long word before them.
    const QString longWord = u8("@") + QString(40000, u'w') + u8(" @bob");
    const QList<hmr::LocatedToken> afterLong = hmr::locatedMentionTokens(longWord);
    ASSERT_EQ(afterLong.size(), 2);
    // The word fills 1 to 40000, the blank is at 40001 and the second "@" at 40002, so the name
    // starts at 40003.
    EXPECT_EQ(afterLong[1], (hmr::LocatedToken{u8("bob"), 40003}));
}

TEST(MentionResolution, NamesFullOfMarksResolveInOnePass)
{
    // Makes 250000 combining marks. In canonical order U+0316 comes before U+0301, so each pair is
    // in the wrong order and normalising has to sort the whole run. Work that grows with the
    // square of its length would make this test very slow.
    QString marks;
    for (int i = 0; i < 125000; ++i)
        marks.append(QChar(0x0301)).append(QChar(0x0316));
    const QList<WyrleMember> members = {person("u1", u8("Zo") + marks), person("u2", u8("Bob"))};
    EXPECT_EQ(hmr::mentionedMemberIds(u8("@Zo") + marks + u8(" and @bob"), members, {}),
        (QStringList{u8("u1"), u8("u2")}));
}

TEST(MentionResolution, SpellsNameChecksTheFollowingCharacter)
{
    struct Case
    {
        const char *name;
        const char *text;
        bool expected;
    };
    // A name is spelled only if the text does not go on with the same word: "Jane Doe" is followed
    // by a comma or the end in the matching rows, but by "s" in "@Jane Does". Blanks around a name
    // are ignored, and a name may also be written without its inner blanks. A name made only of
    // blanks never matches.
    const QList<Case> cases = {
        {"Jane Doe", "@Jane Doe, hi", true},
        {"Jane Doe", "@Jane Does", false},
        {"Jane Doe", "@Jane Doe", true},
        {"Jane Doe", "@Jane Do", false},
        {"  Jane Doe\t", "@jane doe", true},
        {"Code Reviewer", "@codereviewer", true},
        {"Alice", "@alice's", true},
        {"Alice", "@Alice\u0301", false}, // a combining mark continues the word
        {"   ", "@", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = u8(c.text);
        // For the text "@" there is no token, and value(0) then gives a default one with an empty
        // string where first() would need a non-empty list.
        const QString token = hmr::locatedMentionTokens(text).value(0).token;
        // The offset can be fixed at 1 because each text starts with a single "@". The token is
        // passed in lower case, while name and text keep their own case.
        EXPECT_EQ(hmr::spellsName(u8(c.name), token.toLower(), 1, text), c.expected);
    }
}

TEST(MentionResolution, ResolveStagesDecideInOrder)
{
    struct Case
    {
        const char *label;
        const char *text;
        QList<WyrleMember> members;
        QList<Role> roles;
        const char *expected;
    };
    // A name spelled in full beats a prefix, and the longer spelled name wins. In "@Jane Doe
    // please" the person's 8 characters beat the agent's 4; in "@Jane please" only the agent is
    // spelled in full, though Jane is also the person's first word. "@code" gives Code, but "@cod"
    // spells nobody and takes the longest agent name, Code Reviewer. In the last row the "e" is
    // only part of an accented letter, so it does not match.
    const QList<Case> cases = {
        {"longer person name beats agent", "@Jane Doe please", {person("jd", u8("Jane Doe"))},
            {agent("a-jane", "Jane")}, "people:jd"},
        {"agent spelled while person is not", "@Jane please", {person("jd", u8("Jane Doe"))}, {agent("a-jane", "Jane")},
            "agent:a-jane"},
        {"tie goes to the agent", "@Max", {person("m", u8("Max"))}, {agent("a-max", "Max")}, "agent:a-max"},
        {"first word names every match", "@alex", {person("k", u8("Alex Kim")), person("w", u8("Alex Wu"))}, {},
            "people:k,w"},
        {"prefix names every match", "@al", {person("1", u8("Alice")), person("2", u8("Alan"))}, {}, "people:1,2"},
        {"possessive spells the name", "@alice's", {person("1", u8("Alice")), person("2", u8("Alan"))}, {}, "people:1"},
        {"short agent spelled in full", "@code", {}, {agent("c", "Code"), agent("cr", "Code Reviewer")}, "agent:c"},
        {"agent without blanks", "@codereviewer", {}, {agent("c", "Code"), agent("cr", "Code Reviewer")}, "agent:cr"},
        {"agent prefix takes the longest", "@cod", {}, {agent("c", "Code"), agent("cr", "Code Reviewer")}, "agent:cr"},
        {"member without name or e-mail", "@member", {person("anon", std::nullopt)}, {}, "people:anon"},
        {"prefix of Member", "@mem", {person("anon", std::nullopt)}, {}, "people:anon"},
        {"e-mail as display name", "@bob", {person("b", std::nullopt, u8("bob@x.org"))}, {}, "people:b"},
        {"nothing known", "@ghost", {person("1", u8("Alice"))}, {agent("c", "Code")}, "none"},
        {"letter case and composition ignored", "@ZOE\u0308", {person("z", u8("Zoë"))}, {}, "people:z"},
        {"prefix never splits a character", "@zo", {person("z", u8("Zoe\u0308"))}, {}, "people:z"},
        {"a base letter is not a whole accented one", "@zoe", {person("z", u8("Zoe\u0308x"))}, {}, "none"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(resolveFirst(u8(c.text), c.members, c.roles), u8(c.expected));
    }
}

TEST(MentionResolution, MentionedMembersAreUniqueAndOrdered)
{
    const QList<WyrleMember> members = {person("a", u8("Alice")), person("k", u8("Alex Kim")),
        person("w", u8("Alex Wu"))};
    const QList<Role> roles = {agent("c", "coder")};
    // Both mentions resolve to the same person, whose id is listed once.
    EXPECT_EQ(hmr::mentionedMemberIds(u8("@alice and @Alice"), members, roles), QStringList{u8("a")});
    // Order follows the text first and the member list second. "@alex" gives both Alex members as
    // they stand in the list, then Alice is added, although she is first in the list. The agent
    // adds nobody.
    EXPECT_EQ(hmr::mentionedMemberIds(u8("@alex then @alice, @coder"), members, roles),
        (QStringList{u8("k"), u8("w"), u8("a")}));
    EXPECT_EQ(hmr::mentionedMembers(u8("@coder"), members, roles), QList<WyrleMember>{});
    EXPECT_EQ(hmr::mentionedMemberIds(u8("@alice"), {}, {}), QStringList{});
}

TEST(MentionResolution, AgentAnswersOfBothRuleFamilies)
{
    const QList<WyrleMember> members = {person("a", u8("Alice"))};
    const QList<Role> roles = {agent("c", "coder"), agent("r", "reviewer")};
    struct Case
    {
        const char *text;
        std::optional<QString> firstMentioned;
        std::optional<QString> lastResolved;
        std::optional<QString> lastMentioned;
        bool onlyPeople;
    };
    // In the first row the last agent resolved is coder, since people are skipped, but the last
    // mention is a person, so lastMentioned is empty. Unknown names are passed over: "@alice
    // @nobody" still mentions only people, while "@nobody" alone does not, as at least one person
    // is needed. In the last row the second "@" starts a new mention without a blank before it.
    const QList<Case> cases = {
        {"@coder then @alice", u8("c"), u8("c"), std::nullopt, false},
        {"@alice @coder", u8("c"), u8("c"), u8("c"), false},
        {"@alice @nobody", std::nullopt, std::nullopt, std::nullopt, true},
        {"hello", std::nullopt, std::nullopt, std::nullopt, false},
        {"@reviewer, ask @coder", u8("r"), u8("c"), u8("c"), false},
        {"@nobody", std::nullopt, std::nullopt, std::nullopt, false},
        {"@nobody @reviewer@coder", u8("r"), u8("c"), u8("c"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hmr::firstMentionedAgentId(u8(c.text), members, roles), c.firstMentioned);
        EXPECT_EQ(hmr::lastResolvedAgentId(u8(c.text), members, roles), c.lastResolved);
        EXPECT_EQ(hmr::lastMentionedAgentId(u8(c.text), members, roles), c.lastMentioned);
        EXPECT_EQ(hmr::mentionsOnlyPeople(u8(c.text), members, roles), c.onlyPeople);
    }

    // "al" begins both a person's and an agent's name: people are tried first.
    const QList<Role> albert = {agent("al", "Albert")};
    EXPECT_TRUE(hmr::mentionsOnlyPeople(u8("@al"), members, albert));
    EXPECT_EQ(hmr::lastMentionedAgentId(u8("@al"), members, albert), std::nullopt);
    EXPECT_EQ(hmr::firstMentionedAgentId(u8("@al @albert"), members, albert), u8("al"));

    // Among agents that all match the prefix, the longest name wins, list order breaking ties.
    const QList<Role> prefixed = {agent("1", "Code"), agent("2", "Code Reviewer"), agent("3", "Code Writerrr")};
    // "Code Reviewer" and "Code Writerrr" both have 13 characters, so the earlier one, with id 2,
    // is chosen.
    EXPECT_EQ(hmr::lastMentionedAgentId(u8("@co"), {}, prefixed), u8("2"));

    EXPECT_EQ(hmr::lastResolvedAgentId(u8("@coder"), {}, {}), std::nullopt);
    // Without members "@alice" is an unknown name, and unknown names do not count as people.
    EXPECT_FALSE(hmr::mentionsOnlyPeople(u8("@alice"), {}, {}));
}

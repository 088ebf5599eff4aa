/*
 * Follows a mention from typed text to a query, from the query to lists of agents and people, and
 * from a chosen name back into the text. The free functions are checked first, then the controller
 * that joins them. The controller reaches the text through two callbacks, and whoever owns the
 * text has to call updateMentionState after a change so that the state keeps up. It also has to be
 * given people or agents before an @ can open anything.
 */
#include "viewmodels/composer/ComposerMentions.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace quorell {
namespace {

Role mentionRole(const QString &id, const QString &name)
{
    Role role;
    role.id = id;
    role.name = name;
    return role;
}

// Name and email may both be left out, which lets a test reach the fallbacks of displayName.
WyrleMember mentionMember(const QString &id, std::optional<QString> name, std::optional<QString> email = std::nullopt)
{
    WyrleMember member;
    member.userId = id;
    member.name = std::move(name);
    member.email = std::move(email);
    return member;
}

QStringList roleNames(const QList<Role> &roles)
{
    QStringList names;
    for (const Role &role : roles)
        names << role.name;
    return names;
}

// Lists what the user would read, so expectations built on it cover the displayName fallbacks too.
QStringList memberNames(const QList<WyrleMember> &members)
{
    QStringList names;
    for (const WyrleMember &member : members)
        names << member.displayName();
    return names;
}

TEST(ComposerMentions, TheTextAfterTheLastAtIsTheQueryUntilWhitespace)
{
    struct Case
    {
        const char *text;
        bool open;
        const char *query;
    };
    // Only what follows the last @ counts. In "@ada and @bo" the spaces lie before that @, so the
    // query is bo, while "@ada " has one after it and closes. A no-break space closes it as well,
    // and an @ inside a word still opens, as the mail address shows.
    const Case cases[] = {
        {"hello @", true, ""},
        {"hello @Ad", true, "Ad"},
        {"@ada and @bo", true, "bo"},
        {"@ada ", false, ""},
        {"@ada\n", false, ""},
        {"@ada\u00a0x", false, ""},
        {"mail me at jo@example.com", true, "example.com"},
        {"no mention", false, ""},
        {"", false, ""},
    };
    for (const Case &c : cases) {
        // The second argument says that there is somebody to mention; the check after the loop
        // passes false and gets the default state even for a bare @.
        const MentionState state = mentionStateForText(QString::fromUtf8(c.text), true);
        EXPECT_EQ(state.showSuggestions, c.open) << c.text;
        EXPECT_EQ(state.query, QString::fromUtf8(c.query)) << c.text;
    }
    EXPECT_EQ(mentionStateForText(QStringLiteral("@"), false), MentionState{}) << "nobody to mention";
}

TEST(ComposerMentions, SuggestionsNarrowByLowerCasedNamesAndStopAtSix)
{
    QList<Role> roles;
    // Eight agents, two more than the limit, so that the cut at six can be seen.
    for (int i = 1; i <= 8; ++i)
        roles << mentionRole(QString::number(i), QStringLiteral("Agent %1").arg(i));
    roles << mentionRole(QStringLiteral("r"), QStringLiteral("RÉSUMÉ bot"));
    const QList<WyrleMember> members{mentionMember(QStringLiteral("u1"), QStringLiteral("Ada Lovelace")),
        mentionMember(QStringLiteral("u2"), std::nullopt, QStringLiteral("bo@example.com")),
        mentionMember(QStringLiteral("u3"), std::nullopt)};

    // An empty query matches everybody, which leaves the limit as the only thing that shortens the
    // list.
    MentionState state{.showSuggestions = true, .query = QString()};
    EXPECT_EQ(suggestedAgents(state, roles).size(), 6);
    EXPECT_EQ(roleNames(suggestedAgents(state, roles)).first(), QStringLiteral("Agent 1"));
    // The label falls back from name to email to the word Member, one step for each of the three
    // people.
    EXPECT_EQ(memberNames(suggestedPeople(state, members)),
        (QStringList{QStringLiteral("Ada Lovelace"), QStringLiteral("bo@example.com"), QStringLiteral("Member")}));

    state.query = QStringLiteral("AGENT");
    EXPECT_EQ(suggestedAgents(state, roles).size(), 6);
    // Agent 7 lies beyond the first six, so finding it shows that the limit is applied after the
    // filter, not before. It also shows that a match may start inside a name.
    state.query = QStringLiteral("7");
    EXPECT_EQ(roleNames(suggestedAgents(state, roles)), QStringList{QStringLiteral("Agent 7")});
    // Lower-casing has to cover accented letters; folding ASCII alone would leave É and é
    // different.
    state.query = QStringLiteral("résumé");
    EXPECT_EQ(roleNames(suggestedAgents(state, roles)), QStringList{QStringLiteral("RÉSUMÉ bot")});
    state.query = QStringLiteral("EXAMPLE");
    EXPECT_EQ(memberNames(suggestedPeople(state, members)), QStringList{QStringLiteral("bo@example.com")});
    // The fallback label can be searched like a real name.
    state.query = QStringLiteral("mem");
    EXPECT_EQ(memberNames(suggestedPeople(state, members)), QStringList{QStringLiteral("Member")});

    // The empty query would match everybody, so the empty lists come from the flag alone.
    state.showSuggestions = false;
    state.query.clear();
    EXPECT_TRUE(suggestedAgents(state, roles).isEmpty());
    EXPECT_TRUE(suggestedPeople(state, members).isEmpty());
}

TEST(ComposerMentions, InsertingReplacesTheQueryWithTheWholeNameAndASpace)
{
    // Everything after the last @ is replaced: "ad" goes, then the full name and a space are put
    // in. That space is whitespace after the @, so reading the new text again closes the
    // suggestions.
    EXPECT_EQ(textWithMention(QStringLiteral("hi @ad"), QStringLiteral("Ada Lovelace")),
        QStringLiteral("hi @Ada Lovelace "));
    EXPECT_EQ(textWithMention(QStringLiteral("@bo and @"), QStringLiteral("Cy")), QStringLiteral("@bo and @Cy "));
    // Without an @ there is no place to insert, and the empty optional tells the caller to leave
    // the text alone.
    EXPECT_EQ(textWithMention(QStringLiteral("none"), QStringLiteral("Cy")), std::nullopt);
}

// A composer's text and the controller over it, wired as the composer wires
// them: every text change runs updateMentionState.
struct MentionComposer
{
    // The callbacks capture this object, so it has to stay where it was built. Setting the text
    // calls back into the controller while insertMention is still running, just as a real text
    // change would.
    MentionComposer()
        : controller({.text = [this] { return text; },
            .setText =
                [this](const QString &value) {
                    text = value;
                    controller.updateMentionState();
                }})
    {
    }

    void type(const QString &value)
    {
        text = value;
        controller.updateMentionState();
    }

    // Declared before the controller, so it is destroyed after it and the callbacks do not outlive
    // the text they use.
    QString text;
    ComposerMentionController controller;
};

TEST(ComposerMentions, TheControllerOpensOnAtAndClosesAfterAnInsertedName)
{
    MentionComposer composer;
    composer.controller.setMentionables({mentionRole(QStringLiteral("r1"), QStringLiteral("Ada"))},
        {mentionMember(QStringLiteral("u1"), QStringLiteral("Bo Brown"))});
    // Attached after setMentionables, so the count below starts with the first typed text.
    QSignalSpy changes(&composer.controller, &ComposerMentionController::changed);

    composer.type(QStringLiteral("ask @b"));
    EXPECT_TRUE(composer.controller.showsPanel());
    EXPECT_EQ(memberNames(composer.controller.suggestedPeople()), QStringList{QStringLiteral("Bo Brown")});
    EXPECT_TRUE(composer.controller.suggestedAgents().isEmpty());

    composer.type(QStringLiteral("ask @zz"));
    // The state records that a mention is being typed; the panel also needs at least one match,
    // and zz has none.
    EXPECT_TRUE(composer.controller.state().showSuggestions) << "asked for, with nothing to show";
    EXPECT_FALSE(composer.controller.showsPanel());

    composer.type(QStringLiteral("ask @b"));
    composer.controller.insertMention(QStringLiteral("Bo Brown"));
    EXPECT_EQ(composer.text, QStringLiteral("ask @Bo Brown "));
    EXPECT_EQ(composer.controller.state(), MentionState{});
    // One signal for each change of state: the query b, then zz, then b again, then the closing.
    // The insertion adds just one, although it updates the state through the text callback.
    EXPECT_EQ(changes.size(), 4);

    // Nothing to replace: the text stays.
    composer.type(QStringLiteral("plain"));
    composer.controller.insertMention(QStringLiteral("Ada"));
    EXPECT_EQ(composer.text, QStringLiteral("plain"));
}

TEST(ComposerMentions, WithNobodyToMentionTheAtNeverOpens)
{
    MentionComposer composer;
    composer.type(QStringLiteral("@"));
    EXPECT_FALSE(composer.controller.state().showSuggestions);
    composer.controller.setMentionables({mentionRole(QStringLiteral("r1"), QStringLiteral("Ada"))}, {});
    // The text is the same as before, so what makes it open now is the agent added in between.
    composer.type(QStringLiteral("@"));
    EXPECT_TRUE(composer.controller.showsPanel());
    composer.controller.close();
    // Closing also clears the query, since the whole state equals the default one.
    EXPECT_EQ(composer.controller.state(), MentionState{});
}

} // namespace
} // namespace quorell

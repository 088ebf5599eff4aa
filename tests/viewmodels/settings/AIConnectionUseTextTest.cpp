/*
 * Checks the sentences that tell a user where an AI connection is in use and what deleting it
 * would cost. Both tests are tables of cases passed straight to functions called without an
 * instance, so no model, server or event loop takes part. An absent optional means that a fact is
 * not known, while an empty list means it is known that there is nothing, and the expected texts
 * keep the two apart. The first table resolves ids against a fixed list of wyrles; the second
 * starts from names that are already resolved.
 */
#include "viewmodels/settings/AIConnectionUseText.h"

#include "models/workspace/Wyrle.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::u8;
using Agents = AIConnectionUseText::Agents;

// The order of this list is what the results are sorted by, so ids passed in another order show
// whether it is followed.
QList<Wyrle> useTextWyrles()
{
    QList<Wyrle> wyrles;
    // The first element fixes the type as a pair of C strings; the braced ones after it could not
    // be deduced alone.
    for (const auto &[id, name] : {std::pair{"w1", "Alpha"}, {"w2", "Beta"}, {"w3", "Gamma"}}) {
        Wyrle wyrle;
        wyrle.id = u8(id);
        wyrle.name = u8(name);
        wyrles.append(wyrle);
    }
    return wyrles;
}

TEST(AIConnectionUseText, WyrlesThatTurnItOnFollowTheUsersOrderAndAreUnknownWhenOneIsMissing)
{
    struct Case
    {
        std::optional<QStringList> usedIn;
        std::optional<QStringList> names;
        std::optional<QString> line;
    };
    // Ids w3 and w1 come back as Alpha, then Gamma, and w2 given twice yields a single Beta. The
    // id "gone" matches no wyrle and makes the whole answer unknown, because naming Alpha alone
    // would understate the use.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt},
        {QStringList{}, QStringList{}, u8("Not used in any wyrle")},
        {QStringList{u8("w3"), u8("w1")}, QStringList{u8("Alpha"), u8("Gamma")}, u8("Used in Alpha and Gamma")},
        {QStringList{u8("w2"), u8("w2")}, QStringList{u8("Beta")}, u8("Used in Beta")},
        {QStringList{u8("w3"), u8("w2"), u8("w1")}, QStringList{u8("Alpha"), u8("Beta"), u8("Gamma")},
            u8("Used in Alpha, Beta and Gamma")},
        {QStringList{u8("w1"), u8("gone")}, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.usedIn.value_or(QStringList{u8("<none>")}).join(u8(",")).toStdString());
        EXPECT_EQ(AIConnectionUseText::turnedOnIn(c.usedIn, useTextWyrles()), c.names);
        EXPECT_EQ(AIConnectionUseText::usedInText(c.usedIn, useTextWyrles()), c.line);
    }
}

TEST(AIConnectionUseText, TheDeleteMessageSaysWhereItIsOnWhoLosesItAndThatItIsFinal)
{
    struct Case
    {
        std::optional<QStringList> turnedOnIn;
        std::optional<QList<Agents>> agents;
        const char *text;
    };
    // An unknown part drops its own sentence and leaves the others. Names are joined within a
    // wyrle first, then the groups are joined in the same way: "Ada in Alpha", "Bo, Cy and Di in
    // Beta" and "Ed in Gamma". A wyrle with no agents, such as Beta in the third row, is left out.
    const Case cases[] = {
        {std::nullopt, std::nullopt, "This can't be undone."},
        {QStringList{}, QList<Agents>{{u8("Alpha"), {}}, {u8("Beta"), {}}},
            "Work key isn't turned on in any wyrle. No agent uses it. This can't be undone."},
        {QStringList{u8("Alpha"), u8("Beta")},
            QList<Agents>{{u8("Alpha"), {u8("Writer"), u8("Critic")}}, {u8("Beta"), {}}},
            "Work key is turned on in Alpha and Beta. Writer and Critic in Alpha will have no account until you "
            "choose another. This can't be undone."},
        {QStringList{u8("Alpha")},
            QList<Agents>{{u8("Alpha"), {u8("Ada")}}, {u8("Beta"), {u8("Bo"), u8("Cy"), u8("Di")}},
                {u8("Gamma"), {u8("Ed")}}},
            "Work key is turned on in Alpha. Ada in Alpha, Bo, Cy and Di in Beta and Ed in Gamma will have no account "
            "until you choose another. This can't be undone."},
        {std::nullopt, QList<Agents>{}, "No agent uses it. This can't be undone."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AIConnectionUseText::deleteMessage(u8("Work key"), c.turnedOnIn, c.agents), u8(c.text));
    }
}

} // namespace
} // namespace quorell

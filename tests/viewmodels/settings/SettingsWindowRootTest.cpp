/*
 * Checks which content the settings window shows and what an opening, a closing or a change of
 * inputs does to its state. The inputs decide between the panes, a sign-in note and an update
 * note. Opening the window over the panes also marks the opening as pending, for the panes to take
 * up, and gives the content a new identity so that they are rebuilt. Closing clears the pending
 * mark and the origin kept in the shared AppState.
 */
#include "viewmodels/settings/SettingsWindowRoot.h"

#include "services/appstate/FlowValues.h"
#include "tests/services/appstate/AppStateFixture.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Content = SettingsWindowRoot::Content;
using Field = SettingsWindowRoot::Field;

// Default inputs: no settings shown and no account, which gives the sign-in note.
const SettingsWindowRoot::Inputs signedOutInputs{};
const SettingsWindowRoot::Inputs signedInInputs{.showsSettings = true, .accountId = QStringLiteral("uid-1")};

class SettingsWindowRootTest : public test::AppStateFixture
{
protected:
    AppState &appState = makeState();
};

// A required update outranks the rest, as the last two rows show with opposite values for route
// and sign-in. After that both the main route and a signed-in user are needed for the panes.
TEST_F(SettingsWindowRootTest, ShowsPanesOnlyOnTheMainContentRouteSignedInAndUpToDate)
{
    struct Case
    {
        bool requiresUpdate, mainContentRoute, authenticated;
        Content expected;
    };
    const Case cases[] = {
        {false, true, true, Content::settingsPanes},
        {false, true, false, Content::signInNote},
        // Onboarding and key sync are signed in, but on another route.
        {false, false, true, Content::signInNote},
        {true, true, true, Content::updateRequired},
        {true, false, false, Content::updateRequired},
    };
    for (const Case &c : cases) {
        const SettingsWindowRoot root(appState,
            SettingsWindowRoot::inputs(c.requiresUpdate, c.mainContentRoute, c.authenticated, QStringLiteral("uid")));
        EXPECT_EQ(root.content(), c.expected) << c.requiresUpdate << c.mainContentRoute << c.authenticated;
        // The account id is passed through in every case, also where the panes are not shown.
        EXPECT_EQ(root.currentInputs().accountId, QStringLiteral("uid"));
    }
}

// The window counts as open, but no opening is pending: there are no panes on screen that could
// take it up and clear it.
TEST_F(SettingsWindowRootTest, OpeningSignedOutLeavesNothingPending)
{
    SettingsWindowRoot root(appState, signedOutInputs);
    root.windowOpened();
    EXPECT_TRUE(root.isOpen());
    EXPECT_FALSE(root.pendingOpen());
    EXPECT_FALSE(root.openedShowingSettings());
    EXPECT_EQ(root.content(), Content::signInNote);
}

TEST_F(SettingsWindowRootTest, OpeningWhileAnUpdateIsRequiredShowsNoPanes)
{
    // showsSettings is true here, so only the required update can keep the opening from becoming
    // pending.
    SettingsWindowRoot root(appState,
        {.requiresAppUpdate = true, .showsSettings = true, .accountId = QStringLiteral("uid-1")});
    root.windowOpened();
    EXPECT_FALSE(root.pendingOpen());
    EXPECT_FALSE(root.openedShowingSettings());
}

TEST_F(SettingsWindowRootTest, OpeningSignedInIsPendingForThePanesWhichSeeTheWholeStep)
{
    SettingsWindowRoot root(appState, signedInInputs);
    const SettingsWindowRoot::ContentIdentity before = root.contentIdentity();
    QList<std::tuple<Field, bool, bool, bool>> seen;
    // The handler runs inside windowOpened, so it records what a listener can read at the moment
    // of each signal.
    QObject::connect(&root, &SettingsWindowRoot::changed, [&](Field field) {
        seen.append({field, root.openedShowingSettings(), root.isOpen(), root.pendingOpen()});
    });

    root.windowOpened();

    // Three signals, and all three values are already true at the first one. If fields were set
    // and signalled one by one, the first row would still show false for the later ones, and a
    // pane could act on a half-made opening.
    const QList<std::tuple<Field, bool, bool, bool>> expected{
        {Field::openedShowingSettings, true, true, true},
        {Field::isOpen, true, true, true},
        {Field::pendingOpen, true, true, true},
    };
    EXPECT_EQ(seen, expected);
    // A new opening that shows settings brings fresh panes.
    EXPECT_NE(root.contentIdentity(), before);
}

// The second round starts with openedShowingSettings still true from the first, and must end in
// the same state.
TEST_F(SettingsWindowRootTest, ClosingAlwaysForgetsWhereSettingsWereOpenedFrom)
{
    SettingsWindowRoot root(appState, signedInInputs);
    for (int round = 0; round < 2; ++round) {
        appState.flows().setSettingsOpenedFrom(AnalyticsEntryPoint::sidebar);
        root.windowOpened();
        root.windowClosed();
        EXPECT_FALSE(root.isOpen());
        EXPECT_FALSE(root.pendingOpen());
        EXPECT_TRUE(root.openedShowingSettings()) << "kept from the last opening";
        EXPECT_EQ(appState.flows().settingsOpenedFrom(), std::nullopt);
    }
    // Closing a window that never reported its opening still clears it.
    appState.flows().setSettingsOpenedFrom(AnalyticsEntryPoint::menuCommand);
    // The window is already closed at this point. The origin must be cleared all the same, or the
    // next opening would be credited to the menu command left over from here.
    root.windowClosed();
    EXPECT_EQ(appState.flows().settingsOpenedFrom(), std::nullopt);
}

TEST_F(SettingsWindowRootTest, AnotherAccountClearsThePendingOpenAndRebuildsThePanes)
{
    SettingsWindowRoot root(appState, signedInInputs);
    root.windowOpened();
    const SettingsWindowRoot::ContentIdentity before = root.contentIdentity();

    // The same account, only another input: the opening stays pending.
    root.setInputs({.requiresAppUpdate = false, .showsSettings = true, .accountId = QStringLiteral("uid-1")});
    EXPECT_TRUE(root.pendingOpen());

    // The pending opening belonged to uid-1, so it is dropped rather than passed on to uid-2. The
    // window itself stays open and only its content gets a new identity.
    root.setInputs({.showsSettings = true, .accountId = QStringLiteral("uid-2")});
    EXPECT_FALSE(root.pendingOpen());
    EXPECT_TRUE(root.isOpen());
    EXPECT_NE(root.contentIdentity(), before);
    EXPECT_EQ(root.contentIdentity().accountId, QStringLiteral("uid-2"));
}

// With the note on screen a change of account leaves the identity as it was, so the note is not
// rebuilt for a difference it doesn't show.
TEST_F(SettingsWindowRootTest, OnlyThePanesAreIdentifiedByTheAccount)
{
    SettingsWindowRoot root(appState, {.showsSettings = false, .accountId = QStringLiteral("uid-1")});
    const SettingsWindowRoot::ContentIdentity note = root.contentIdentity();
    root.setInputs({.showsSettings = false, .accountId = QStringLiteral("uid-2")});
    EXPECT_EQ(root.contentIdentity(), note);
}

// Each call asks for the state the root already has: the same inputs, nothing pending, a closed
// window. A signal here would make listeners update for nothing.
TEST_F(SettingsWindowRootTest, SignalsOnlyRealChanges)
{
    SettingsWindowRoot root(appState, signedOutInputs);
    int changes = 0;
    QObject::connect(&root, &SettingsWindowRoot::changed, [&] { ++changes; });
    root.setInputs(signedOutInputs);
    root.setPendingOpen(false);
    root.windowClosed();
    EXPECT_EQ(changes, 0);
}

} // namespace
} // namespace quorell

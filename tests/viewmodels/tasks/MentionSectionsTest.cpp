/*
 * Checks how the contents of the mention stores turn into the Slack and connected-app sections.
 * The two of() functions read a store and a set of wyrle names and return the section's state, so
 * the tests call them again after changing the store. Between them the tests cover notes, grouping
 * by app, wyrle names, and the answer state of single rows.
 */
#include "viewmodels/tasks/MentionSections.h"

#include "models/workspace/Wyrle.h"
#include "tests/viewmodels/tasks/MentionStoresFixture.h"
#include "viewmodels/tasks/MentionWyrleNames.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

using Note = SlackMentionSectionState::Note;

// Returns the app keys in group order, so one comparison checks both which groups exist and how
// they are sorted.
QStringList mentionSectionApps(const AppMentionsSectionState &state)
{
    QStringList apps;
    for (const AppMentionGroupState &group : state.groups)
        apps.append(group.app);
    return apps;
}

TEST(MentionSections, SlackSectionFollowsTheStoresState)
{
    MentionStoresFixture stores;
    const MentionWyrleNames names;
    // Before the first load the section stays hidden, heading included.
    EXPECT_FALSE(SlackMentionSectionState::of(*stores.slack, names).shows());

    // A partial check with nothing found still shows the heading and its note.
    stores.loadSlack({}, false);
    SlackMentionSectionState state = SlackMentionSectionState::of(*stores.slack, names);
    EXPECT_TRUE(state.shows());
    EXPECT_TRUE(state.rows.isEmpty());
    EXPECT_EQ(state.note, Note::partial);

    // A failed check keeps the mentions it held and hides the partial note.
    stores.loadSlack({MentionStoresFixture::slackMentionAt(QStringLiteral("k1"))}, false);
    stores.failSlack();
    state = SlackMentionSectionState::of(*stores.slack, names);
    ASSERT_EQ(state.rows.size(), 1);
    // The load before the failure was partial too, but the state has a single note, and failed
    // outranks partial.
    EXPECT_EQ(state.note, Note::failed);

    stores.loadSlack({MentionStoresFixture::slackMentionAt(QStringLiteral("k1"))});
    // A complete load clears the earlier failed and partial notes.
    EXPECT_EQ(SlackMentionSectionState::of(*stores.slack, names).note, Note::none);
}

TEST(MentionSections, AppGroupsGoByAppKeyWithTheirNotes)
{
    MentionStoresFixture stores;
    // notion comes first and twice, and linear appears only in the list of incomplete checks. The
    // result is three groups sorted by key: github, linear, notion.
    stores.loadApps({MentionStoresFixture::appMentionAt(QStringLiteral("notion"), QStringLiteral("n1")),
                        MentionStoresFixture::appMentionAt(QStringLiteral("github"), QStringLiteral("g1")),
                        MentionStoresFixture::appMentionAt(QStringLiteral("notion"), QStringLiteral("n2"))},
        {{.app = QStringLiteral("linear"), .reason = QStringLiteral("failed")},
            {.app = QStringLiteral("notion"), .reason = QStringLiteral("no_comment_access")}});
    const AppMentionsSectionState state = AppMentionsSectionState::of(*stores.apps, MentionWyrleNames());

    EXPECT_EQ(mentionSectionApps(state),
        QStringList({QStringLiteral("github"), QStringLiteral("linear"), QStringLiteral("notion")}));
    EXPECT_FALSE(state.groups[0].note.has_value());
    // An app known only from its incomplete check is a group of its note alone.
    EXPECT_TRUE(state.groups[1].rows.isEmpty());
    // The reason "failed" gives a note marked as failed; notion's "no_comment_access" also gives a
    // note, but one without that mark.
    EXPECT_EQ(state.groups[1].note,
        (AppMentionGroupState::Note{.text = QStringLiteral("Couldn't check Linear."), .failed = true}));
    ASSERT_EQ(state.groups[2].rows.size(), 2);
    // Within a group the loaded order stays, n1 before n2.
    EXPECT_EQ(state.groups[2].rows[0].mention.key, QStringLiteral("n1"));
    EXPECT_FALSE(state.groups[2].note->failed);
    EXPECT_FALSE(state.loadFailed);

    stores.failApps();
    const AppMentionsSectionState failed = AppMentionsSectionState::of(*stores.apps, MentionWyrleNames());
    EXPECT_TRUE(failed.loadFailed);
    // A failed load sets the flag for the whole section and keeps the three groups from the load
    // before.
    EXPECT_EQ(failed.groups.size(), 3);
}

TEST(MentionSections, EmptyAppStoreShowsNothing)
{
    MentionStoresFixture stores;
    stores.loadApps({});
    EXPECT_FALSE(AppMentionsSectionState::of(*stores.apps, MentionWyrleNames()).shows());
    stores.failApps();
    // A failure makes even an empty section appear, where the empty load above kept it hidden.
    EXPECT_TRUE(AppMentionsSectionState::of(*stores.apps, MentionWyrleNames()).shows());
}

TEST(MentionSections, OnMeNamesTheMentionsWyrles)
{
    MentionStoresFixture stores(std::nullopt);
    stores.loadSlack({MentionStoresFixture::slackMentionAt(QStringLiteral("k1"), QStringLiteral("w1")),
        MentionStoresFixture::slackMentionAt(QStringLiteral("k2"), QStringLiteral("gone"))});
    stores.loadApps({MentionStoresFixture::appMentionAt(QStringLiteral("github"), QStringLiteral("g1"),
                         QStringLiteral("w1")),
        MentionStoresFixture::appMentionAt(QStringLiteral("github"), QStringLiteral("g2"), QStringLiteral("gone"))});
    // Both wyrles have the id w1, and the first one's name wins: its rows read "Studio", not
    // "Later".
    const MentionWyrleNames onMe =
        MentionWyrleNames::across({Wyrle{.id = QStringLiteral("w1"), .name = QStringLiteral("Studio")},
            Wyrle{.id = QStringLiteral("w1"), .name = QStringLiteral("Later")}});

    const SlackMentionSectionState slack = SlackMentionSectionState::of(*stores.slack, onMe);
    EXPECT_EQ(slack.rows[0].wyrleName, QStringLiteral("Studio"));
    // No wyrle has the id "gone". A Slack row then has no name, whereas an app row falls back to
    // "Another wyrle", as checked below.
    EXPECT_EQ(slack.rows[1].wyrleName, std::nullopt);
    const AppMentionsSectionState apps = AppMentionsSectionState::of(*stores.apps, onMe);
    EXPECT_EQ(apps.groups[0].rows[0].wyrleName, QStringLiteral("Studio"));
    EXPECT_EQ(apps.groups[0].rows[1].wyrleName, QStringLiteral("Another wyrle"));

    // A single wyrle's page names no wyrle at all.
    EXPECT_EQ(SlackMentionSectionState::of(*stores.slack, MentionWyrleNames()).rows[0].wyrleName, std::nullopt);
    // With default-built names that fallback is off too, so even the "gone" row has no name.
    EXPECT_EQ(AppMentionsSectionState::of(*stores.apps, MentionWyrleNames()).groups[0].rows[1].wyrleName, std::nullopt);
}

TEST(MentionSections, RowsShowTheirAnswerInFlightAndTheLastFailure)
{
    MentionStoresFixture stores;
    stores.loadSlack({MentionStoresFixture::slackMentionAt(QStringLiteral("k1")),
        MentionStoresFixture::slackMentionAt(QStringLiteral("k2"))});
    QCoro::Task<bool> first = stores.slack->answer(MentionStoresFixture::slackMentionAt(QStringLiteral("k1")), true);
    SlackMentionSectionState state = SlackMentionSectionState::of(*stores.slack, MentionWyrleNames());
    // answer() has marked the row by the time it returns its task, before the task is run to its
    // end.
    EXPECT_TRUE(state.rows[0].isAnswering);
    EXPECT_FALSE(state.rows[1].isAnswering);

    stores.slackAnswers.fail(0);
    // A failed answer comes back as false rather than as an exception, and the mention stays in
    // the list to carry the failure mark.
    EXPECT_FALSE(runTask(std::move(first)));
    state = SlackMentionSectionState::of(*stores.slack, MentionWyrleNames());
    EXPECT_FALSE(state.rows[0].isAnswering);
    EXPECT_TRUE(state.rows[0].answerFailed);

    // Only one failure shows at a time.
    QCoro::Task<bool> second = stores.slack->answer(MentionStoresFixture::slackMentionAt(QStringLiteral("k2")), false);
    // The second request has index 1, as k1's keeps index 0. Its failure moves the mark from k1 to
    // k2.
    stores.slackAnswers.fail(1);
    EXPECT_FALSE(runTask(std::move(second)));
    state = SlackMentionSectionState::of(*stores.slack, MentionWyrleNames());
    EXPECT_FALSE(state.rows[0].answerFailed);
    EXPECT_TRUE(state.rows[1].answerFailed);
}

} // namespace

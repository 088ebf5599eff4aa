/*
 * Checks which words a status line speaks as its view model changes. Each test builds an announcer
 * from a first line, which counts as already on screen, then edits that same line and passes it
 * back in. Two paths are covered: viewModelChanged returns a list of texts for a changed model,
 * while liveRebuilt returns at most one text when the notice differs from that of the last
 * rebuild. The announcer remembers earlier calls, so the order of calls within a test is part of
 * what it checks.
 */
#include "ui/timeline/TurnStatusLineAnnouncements.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

TurnStatusLineViewModel runningLine(std::optional<QString> update = std::nullopt)
{
    return {.turnId = QStringLiteral("turn-1"),
        .displayStatus = RunDisplayStatus::running,
        .agentName = QStringLiteral("Ada"),
        .text = QStringLiteral("Ada is working"),
        .update = std::move(update)};
}

// The notice and its kind keep their defaults here, which stands for a line with nothing to
// report.
const TurnStatusLineTick noNotice{.signal = true};
const TurnStatusLineTick quiet{.notice = QStringLiteral("No update for 2 minutes"),
    .noticeKind = TurnStatusNoticeKind::quiet};

TEST(TurnStatusLineAnnouncements, AnUpdateIsAnnouncedOnceUntilAnotherReplacesIt)
{
    TurnStatusLineViewModel line = runningLine();
    TurnStatusLineAnnouncements announcements(line);
    const QString a = QStringLiteral("Reading the files");
    const QString b = QStringLiteral("Writing the summary");
    const struct
    {
        std::optional<QString> update;
        QStringList spoken;
    } steps[] = {
        {a, {a}},
        {std::nullopt, {}},
        {a, {}},
        {b, {b}},
        {a, {a}},
    };
    for (const auto &step : steps) {
        line.update = step.update;
        EXPECT_EQ(announcements.viewModelChanged(line), step.spoken)
            << step.update.value_or(QStringLiteral("-")).toStdString();
    }
}

TEST(TurnStatusLineAnnouncements, AnUpdatePresentAtAppearanceIsNeverAnnounced)
{
    TurnStatusLineViewModel line = runningLine(QStringLiteral("Reading"));
    TurnStatusLineAnnouncements announcements(line);
    // Clearing the update must not clear the memory of it, or the same words would be spoken when
    // they return.
    line.update.reset();
    EXPECT_TRUE(announcements.viewModelChanged(line).isEmpty());
    line.update = QStringLiteral("Reading");
    EXPECT_TRUE(announcements.viewModelChanged(line).isEmpty());
}

TEST(TurnStatusLineAnnouncements, TheTextIsAnnouncedOnlyWhileItIsOnScreen)
{
    TurnStatusLineViewModel line = runningLine(QStringLiteral("Reading"));
    TurnStatusLineAnnouncements announcements(line);
    line.text = QStringLiteral("Ada is thinking");
    EXPECT_TRUE(announcements.viewModelChanged(line).isEmpty()) << "the update hides the text";
    // The secondary text now makes the text count as shown, although the update still holds the
    // main line. What is spoken is the new text itself, not the secondary text.
    line.secondaryText = QStringLiteral("Ada is thinking");
    line.text = QStringLiteral("Ada is still thinking");
    EXPECT_EQ(announcements.viewModelChanged(line), QStringList{line.text}) << "a second line shows it";
    line.update.reset();
    line.secondaryText.reset();
    line.text = QStringLiteral("Ada is done");
    EXPECT_EQ(announcements.viewModelChanged(line), QStringList{line.text});
}

TEST(TurnStatusLineAnnouncements, AnUnconfirmedStopIsAnnouncedAsItHappens)
{
    TurnStatusLineViewModel line = runningLine();
    // The status is set before the announcer is built, so the flag below is the only change it
    // sees.
    line.displayStatus = RunDisplayStatus::cancelling;
    TurnStatusLineAnnouncements announcements(line);
    line.stopUnconfirmed = true;
    EXPECT_EQ(announcements.viewModelChanged(line),
        QStringList{QStringLiteral("Your stop wasn't confirmed. Ada may still be working.")});
    EXPECT_TRUE(announcements.viewModelChanged(line).isEmpty());
    line.stopUnconfirmed = false;
    EXPECT_TRUE(announcements.viewModelChanged(line).isEmpty());

    // A warning that is there from the start is part of the appearance, so only a flag that goes
    // up later is spoken.
    TurnStatusLineViewModel alreadyUnconfirmed = line;
    alreadyUnconfirmed.stopUnconfirmed = true;
    TurnStatusLineAnnouncements appearedUnconfirmed(alreadyUnconfirmed);
    EXPECT_TRUE(appearedUnconfirmed.viewModelChanged(alreadyUnconfirmed).isEmpty());
}

TEST(TurnStatusLineAnnouncements, ANoticeThatComesOrGoesIsAnnounced)
{
    TurnStatusLineViewModel line = runningLine();
    TurnStatusLineAnnouncements announcements(line);
    EXPECT_EQ(announcements.liveRebuilt(line, noNotice), std::nullopt) << "appearing";
    EXPECT_EQ(announcements.liveRebuilt(line, quiet), quiet.notice);
    EXPECT_EQ(announcements.liveRebuilt(line, quiet), std::nullopt) << "the same kind";
    EXPECT_EQ(announcements.liveRebuilt(line, noNotice), line.text) << "signals are back";

    line.update = QStringLiteral("Reading");
    // A new update alone gives nothing here, because viewModelChanged is the path that speaks
    // updates.
    EXPECT_EQ(announcements.liveRebuilt(line, noNotice), std::nullopt) << "the notice kind did not change";
    EXPECT_EQ(announcements.liveRebuilt(line, quiet), quiet.notice);
    line.secondaryText = QStringLiteral("Ada is working");
    // When the notice goes, the line's own words are spoken: the secondary text if the update has
    // the main line, and otherwise the text, as above.
    EXPECT_EQ(announcements.liveRebuilt(line, noNotice), line.secondaryText);
    EXPECT_EQ(announcements.liveRebuilt(line, quiet), quiet.notice);
    line.update = QStringLiteral("Writing");
    EXPECT_EQ(announcements.liveRebuilt(line, noNotice), std::nullopt) << "the new update is announced by the change";
}

TEST(TurnStatusLineAnnouncements, TheLiveLayoutComingBackStartsWithoutAnAnnouncement)
{
    TurnStatusLineViewModel line = runningLine();
    TurnStatusLineAnnouncements announcements(line);
    EXPECT_EQ(announcements.liveRebuilt(line, noNotice), std::nullopt);
    // Hiding forgets the last notice, so the next rebuild counts as an appearance and even a quiet
    // notice is silent. The rebuild after that is compared as usual.
    announcements.liveHidden();
    EXPECT_EQ(announcements.liveRebuilt(line, quiet), std::nullopt);
    EXPECT_EQ(announcements.liveRebuilt(line, noNotice), line.text);
}

} // namespace
} // namespace quorell

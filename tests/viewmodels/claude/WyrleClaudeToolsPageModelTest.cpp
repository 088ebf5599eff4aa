// The page of a wyrle's Claude tools over the deferred backend: the host
// entry's results, the turn-off confirmation, the alert of a failed change,
// the reload on changes of its own wyrle only, and a change that outlives
// the page.

#include "viewmodels/claude/WyrleClaudeToolsPageModel.h"

#include "tests/viewmodels/claude/WyrleClaudeToolsPageFixture.h"
#include "viewmodels/claude/ClaudeToolsPageTexts.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

TEST(WyrleClaudeToolsPageModel, AddingAHostTellsWhatBecameOfTheEntry)
{
    // One entry typed into the host field, with the number of hosts allowed before it and what the
    // user gets to see and hear.
    struct HostCase
    {
        const char *name;
        QString typed;
        // Hosts in the allowance before the add, github.com included, so it is at least 1.
        int listed;
        // Whether the change is sent, and answered with success.
        bool sent;
        // Also tells whether the field keeps its text: it does with an error and is emptied
        // without one.
        std::optional<QString> error;
        QStringList announced;
    };
    // What is announced is the cleaned name: "  GitHub.IO " becomes github.io, and
    // *.example.com:8443 loses its port. A host that is listed already counts as allowed, though
    // nothing is sent. The limit is checked before sending: 49 + 1 = 50 passes, while 50 + 1 is
    // turned down.
    const QList<HostCase> cases{
        {"trimmed and lowered", QStringLiteral("  GitHub.IO \t"), 1, true, std::nullopt,
            {QStringLiteral("github.io allowed")}},
        {"a wildcard with a port", QStringLiteral("*.example.com:8443"), 1, true, std::nullopt,
            {QStringLiteral("*.example.com allowed")}},
        {"already listed", QStringLiteral("github.com"), 1, false, std::nullopt,
            {QStringLiteral("github.com allowed")}},
        {"one label", QStringLiteral(" localhost\t"), 1, false,
            QString::fromUtf8("“localhost” isn’t a host name. Enter one like github.com or *.example.com."), {}},
        {"an address", QStringLiteral("10.0.0.1"), 1, false,
            QString::fromUtf8("“10.0.0.1” isn’t a host name. Enter one like github.com or *.example.com."), {}},
        {"a hyphen at a label's end", QStringLiteral("bad-.com"), 1, false,
            QString::fromUtf8("“bad-.com” isn’t a host name. Enter one like github.com or *.example.com."), {}},
        {"two dots", QStringLiteral("a..com"), 1, false,
            QString::fromUtf8("“a..com” isn’t a host name. Enter one like github.com or *.example.com."), {}},
        {"the 50th", QStringLiteral("new.dev"), 49, true, std::nullopt, {QStringLiteral("new.dev allowed")}},
        {"a 51st", QStringLiteral("new.dev"), 50, false,
            QStringLiteral("You can allow up to 50 hosts. Remove one first."), {}},
    };
    for (const HostCase &c : cases) {
        SCOPED_TRACE(c.name);
        WyrleClaudeToolsPageHarness harness;
        harness.allowance.networkHosts = {QStringLiteral("github.com")};
        // Fills up to the wanted count after github.com: for 49 it adds h1 to h48.
        for (int i = 1; i < c.listed; ++i)
            harness.allowance.networkHosts.append(QStringLiteral("h%1.example.com").arg(i));
        WyrleClaudeToolsPageModel &page = harness.shownPage();
        page.setNewHost(c.typed);
        page.addHost();
        // Checked before any answer, since an entry that is turned down must not reach the backend
        // at all.
        ASSERT_EQ(harness.backend->changes.calls.size(), c.sent ? 1 : 0);
        if (c.sent) {
            harness.acceptChange();
            // The page stays busy under this key until the answer has been taken in, so the new
            // allowance can be read only afterwards.
            pumpUntil([&] { return !page.isBusy(QStringLiteral("allowance")); });
            // The harness answers with the hosts it was sent, so this count also shows that the
            // request held the old hosts and not just the new one.
            EXPECT_EQ(page.tools().allowance()->networkHosts.size(), c.listed + 1);
        }
        EXPECT_EQ(page.errorMessage(), c.error);
        EXPECT_EQ(harness.announcer.texts(), c.announced);
        // A failed entry stays exactly as typed, blanks included, even though the message quotes
        // it trimmed.
        EXPECT_EQ(page.newHost(), c.error ? c.typed : QString()) << "the entry stays after a failure";
    }
}

TEST(WyrleClaudeToolsPageModel, TheEntryKeepsWhatWasTypedWhileTheAddRan)
{
    WyrleClaudeToolsPageHarness harness;
    WyrleClaudeToolsPageModel &page = harness.shownPage();
    page.setNewHost(QStringLiteral("a.dev"));
    page.addHost();
    EXPECT_FALSE(page.canAddHost()) << "one allowance change at a time";
    // Typed while a.dev is still on its way. Its success may clear the field only if the field
    // still holds a.dev, or the user would lose b.dev.
    page.setNewHost(QStringLiteral("b.dev"));
    harness.acceptChange();
    pumpUntil([&] { return !harness.announcer.texts().isEmpty(); });
    EXPECT_EQ(page.newHost(), QStringLiteral("b.dev"));

    page.setNewHost(QStringLiteral(" \t"));
    EXPECT_FALSE(page.canAddHost());
    // Called although canAddHost() is false, so addHost() must check for itself. The one call
    // counted is that of a.dev.
    page.addHost();
    EXPECT_EQ(harness.backend->changes.calls.size(), 1) << "blanks send nothing";
}

TEST(WyrleClaudeToolsPageModel, AFolderGoesOffOnlyOnceConfirmed)
{
    WyrleClaudeToolsPageHarness harness;
    WyrleClaudeToolsPageModel &page = harness.shownPage();
    // Switching off only notes the folder in turningOff(); nothing is sent before the
    // confirmation.
    page.switchFolder(claudeFolder("src"), false);
    ASSERT_TRUE(page.turningOff());
    EXPECT_EQ(claudetoolstexts::turnOffTitle(page.turningOff()->name, page.wyrleName()),
        QStringLiteral("Turn off SRC in Design?"));
    // Cancelling forgets the folder, so the switch has to be used again before there is anything
    // to confirm.
    page.cancelTurnOff();
    EXPECT_FALSE(page.turningOff());
    EXPECT_TRUE(harness.backend->changes.calls.isEmpty());

    page.switchFolder(claudeFolder("src"), false);
    page.confirmTurnOff();
    EXPECT_FALSE(page.turningOff());
    // The request names the folders that stay, so turning off the only one sends an empty list.
    // dont_ask goes along with its present value; developer tools and hosts are left out.
    ASSERT_EQ(harness.backend->changes.argsSent(), QStringList{QStringLiteral(R"({"dont_ask":true,"folders":[]})")});

    // Switching on needs no confirmation.
    harness.acceptChange();
    // One allowance change runs at a time, so the first must be over before the next switch can
    // send anything.
    pumpUntil([&] { return !page.isBusy(QStringLiteral("allowance")); });
    page.switchFolder(claudeFolder("docs"), true);
    EXPECT_FALSE(page.turningOff());
    EXPECT_EQ(harness.backend->changes.calls.size(), 2);
}

TEST(WyrleClaudeToolsPageModel, AFailedChangeShowsTheAlertUntilDismissed)
{
    WyrleClaudeToolsPageHarness harness;
    harness.always = {standingPermission("p1", "src")};
    harness.threads = {{.threadId = QStringLiteral("t1"), .title = QStringLiteral("Plan"), .archived = false}};
    WyrleClaudeToolsPageModel &page = harness.shownPage();
    // shownPage() waits for the allowance only, and the permissions come from a read of their own.
    pumpUntil([&] { return !page.tools().always().isEmpty(); });

    page.setDeveloperTools(true);
    // Fails the change by hand, as the harness leaves changes open.
    harness.backend->changes.calls.last().reply.fail(claudeToolsHttpFailure(500));
    pumpUntil([&] { return page.errorMessage().has_value(); });
    EXPECT_EQ(page.errorMessage(), QString::fromUtf8("That couldn’t be changed. Try again later."));
    page.dismissError();
    EXPECT_FALSE(page.errorMessage());

    // Gone on the server already counts as removed.
    page.removeAlways(harness.always.first());
    // Emptied before the answer, so a read that follows the removal finds the permission gone, as
    // the 404 says.
    harness.always.clear();
    harness.backend->removals.calls.last().reply.fail(claudeToolsHttpFailure(404));
    pumpUntil([&] { return !harness.announcer.texts().isEmpty(); });
    EXPECT_EQ(harness.announcer.texts(), QStringList{QStringLiteral("Removed make")});
    EXPECT_FALSE(page.errorMessage());

    page.turnOffDontAsk(harness.threads.first());
    // This turn-off has its own queue, apart from the allowance changes and the removals.
    harness.backend->dontAskOffs.calls.last().reply.finish(true);
    pumpUntil([&] { return harness.announcer.texts().size() == 2; });
    EXPECT_EQ(harness.announcer.texts().last(), QString::fromUtf8("Don’t Ask turned off in Plan"));
}

TEST(WyrleClaudeToolsPageModel, OnlyChangesOfItsOwnWyrleReloadTheShownPage)
{
    WyrleClaudeToolsPageHarness harness;
    WyrleClaudeToolsPageModel &page = harness.shownPage();
    // Counted after the page has loaded, so only reads caused by the posts below add to it.
    const qsizetype reads = harness.backend->allowanceReads.calls.size();
    harness.bus.post(AIConnectionUseChanged{.wyrleId = QStringLiteral("other")});
    // A post that names no wyrle isn't taken as meant for this page either.
    harness.bus.post(AIConnectionUseChanged{});
    EXPECT_EQ(harness.backend->allowanceReads.calls.size(), reads);
    harness.bus.post(AIConnectionUseChanged{.wyrleId = QStringLiteral("w")});
    // There is no pumping between the post and the check, so the reload must start its read within
    // the post itself.
    EXPECT_EQ(harness.backend->allowanceReads.calls.size(), reads + 1);
    EXPECT_EQ(harness.backend->macFolderReads.calls.size(), 1) << "a reload leaves the computer's folders";

    // A hidden page ignores even changes of its own wyrle, so the count stays where it was.
    page.hidden();
    harness.bus.post(AIConnectionUseChanged{.wyrleId = QStringLiteral("w")});
    EXPECT_EQ(harness.backend->allowanceReads.calls.size(), reads + 1);
}

TEST(WyrleClaudeToolsPageModel, AChangeOutlivesItsPageAndTellsNobody)
{
    WyrleClaudeToolsPageHarness harness;
    WyrleClaudeToolsPageModel &page = harness.shownPage();
    // Removing a host needs no confirmation and sends the change at once.
    page.removeHost(QStringLiteral("github.com"));
    ASSERT_EQ(harness.backend->changes.calls.size(), 1);
    // The change is still unanswered here. The page reference above is dangling from now on, so
    // only the harness may be used.
    harness.page.reset();

    harness.acceptChange();
    // The post on the bus is what other parts can still see of the change; the announcement
    // belonged to the page and is dropped with it.
    pumpUntil([&] { return !harness.postedWyrles.isEmpty(); });
    EXPECT_EQ(harness.postedWyrles, QStringList{QStringLiteral("w")}) << "the change still went through";
    EXPECT_TRUE(harness.announcer.texts().isEmpty());
}

} // namespace
} // namespace quorell::test

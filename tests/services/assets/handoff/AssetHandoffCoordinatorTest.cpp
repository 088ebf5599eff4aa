// The hand-off coordinator's context, loads and choices: what a new context
// resets, which loads may still apply, the default agent and destination,
// what each choice discards, and when the form may be sent.

#include "tests/services/assets/handoff/AssetHandoffCoordinatorFixture.h"

#include "platform/net/TransportError.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

using HandoffField = AssetHandoffCoordinator::Field;

class AssetHandoffCoordinatorTest : public AssetHandoffCoordinatorFixture
{
protected:
    // An outcome to discard: a refused send leaves its text.
    void leaveAnError()
    {
        // Blocking makes submit() refuse with an error text before anything is sent. Since
        // sendCalls stays as it was, tests that count sends can use this freely. The text outlives
        // the unblocking, which changes no choice.
        sendsBlocked = true;
        submitNow();
        sendsBlocked = false;
        // A failing ASSERT leaves only this helper, not the test that called it, so the test would
        // run on without an error to discard.
        ASSERT_TRUE(coordinator->errorMessage());
    }

    // Reduces a list to its ids in order, so one comparison checks content, order and duplicates.
    QStringList idsOf(const QList<Thread> &list) const
    {
        QStringList ids;
        for (const Thread &thread : list)
            ids.append(thread.id);
        return ids;
    }
    // Holds a load that a case in WhenTheFormMayBeSent starts and leaves running. The case's
    // function returns nothing, so the task has to live here until the loop finishes it.
    std::optional<QCoro::Task<void>> startedLoad;

    QStringList idsOf(const QList<Role> &list) const
    {
        QStringList ids;
        for (const Role &r : list)
            ids.append(r.id);
        return ids;
    }
};

std::exception_ptr handoffLoadLost()
{
    return std::make_exception_ptr(net::TransportError(net::TransportError::Code::networkConnectionLost));
}

} // namespace

// Equality is by value: setting an equal context again emits nothing and keeps lists, choices and
// error text. One that differs only in its source thread, or no context at all, clears everything,
// including the typed title and instruction.
TEST_F(AssetHandoffCoordinatorTest, AnEqualContextKeepsEverythingAndAnyOtherResetsAll)
{
    loaded();
    coordinator->setNewDiscussionTitle(QStringLiteral("Plan"));
    coordinator->setInstruction(QStringLiteral("Read it"));
    leaveAnError();
    emitted.clear();

    coordinator->setContext(context());
    EXPECT_TRUE(emitted.isEmpty());
    EXPECT_EQ(coordinator->roles().size(), 2);
    EXPECT_EQ(coordinator->selectedRoleId(), roleA);
    EXPECT_TRUE(coordinator->createsNewDiscussion());
    EXPECT_EQ(coordinator->instruction(), QStringLiteral("Read it"));
    EXPECT_TRUE(coordinator->errorMessage());

    for (const std::optional<AssetHandoffContext> &next :
        {std::optional<AssetHandoffContext>(context(threadB)), std::optional<AssetHandoffContext>()}) {
        // The round before may have left another context, so each round starts from the same one
        // and fills every field again. An empty field afterwards was then really cleared.
        coordinator->setContext(context());
        loaded();
        coordinator->setNewDiscussionTitle(QStringLiteral("Plan"));
        coordinator->setInstruction(QStringLiteral("Read it"));
        leaveAnError();

        coordinator->setContext(next);
        EXPECT_EQ(coordinator->context(), next);
        EXPECT_TRUE(coordinator->roles().isEmpty());
        EXPECT_TRUE(coordinator->discussions().isEmpty());
        EXPECT_FALSE(coordinator->selectedRoleId());
        EXPECT_FALSE(coordinator->selectedThreadId());
        EXPECT_FALSE(coordinator->createsNewDiscussion());
        EXPECT_TRUE(coordinator->newDiscussionTitle().isEmpty());
        EXPECT_TRUE(coordinator->instruction().isEmpty());
        EXPECT_FALSE(coordinator->isLoading());
        EXPECT_FALSE(coordinator->errorMessage());
        EXPECT_FALSE(coordinator->navigationResult());
    }
}

// Agents pass two filters, the wyrle and the visibility rule. Threads must be unarchived
// discussions of the wyrle. Of three agents and five threads, one agent and two threads remain, in
// the order they were received.
TEST_F(AssetHandoffCoordinatorTest, LoadsTheContextsWyrleForItsAccountAndOffersWhatFits)
{
    coordinator->setContext(context());
    Thread archived = discussion(QStringLiteral("44444444-4444-4444-8444-444444444444"));
    archived.isArchived = true;
    Thread tasks = discussion(QStringLiteral("55555555-5555-4555-8555-555555555555"));
    tasks.surfaceType = QStringLiteral("tasks");
    Thread spaced = discussion(threadB);
    // The surface type is compared without the spaces and line break around it, so this thread is
    // still offered.
    spaced.surfaceType = QStringLiteral(" discussion\n");
    Thread elsewhere = discussion(QStringLiteral("66666666-6666-4666-8666-666666666666"));
    elsewhere.wyrleId = QStringLiteral("wyrle-2");
    // roleA comes twice, first under another wyrle. The expected single roleA shows that the wyrle
    // decides and not the id alone; roleB is of the right wyrle and is taken out by the visibility
    // rule below.
    roles.value = QList<Role>{role(roleA, QStringLiteral("wyrle-2")), role(roleB), role(roleA)};
    threads.value = QList<Thread>{archived, tasks, discussion(threadA), elsewhere, spaced};
    visible = [this](const QList<Role> &offered) {
        QList<Role> kept;
        for (const Role &r : offered) {
            if (r.id != roleB)
                kept.append(r);
        }
        return kept;
    };

    runTask(coordinator->load());
    ASSERT_EQ(roleLoads.size(), 1);
    EXPECT_EQ(roleLoads[0].wyrleId, wyrle);
    EXPECT_EQ(roleLoads[0].accountUserID, QStringLiteral("uid-1"));
    EXPECT_EQ(threadLoads[0].wyrleId, wyrle);
    EXPECT_EQ(threadLoads[0].accountUserID, QStringLiteral("uid-1"));
    // One entry: the visibility rule is asked once per load and for the context's wyrle.
    EXPECT_EQ(visibilityAsked, QStringList{wyrle});
    EXPECT_EQ(idsOf(coordinator->roles()), QStringList{roleA});
    EXPECT_EQ(idsOf(coordinator->discussions()), (QStringList{threadA, threadB}));
    EXPECT_EQ(coordinator->selectedThreadId(), threadA);
    EXPECT_EQ(coordinator->selectedRoleId(), roleA);
    EXPECT_FALSE(coordinator->isLoading());
    EXPECT_TRUE(coordinator->canSubmit());
}

// Both refusals come before the load changes any state: no request, no signal and no UUID.
// Otherwise the form could be left showing a load that nothing ends.
TEST_F(AssetHandoffCoordinatorTest, LoadDoesNothingWithoutContextOrOnceItsSessionEnded)
{
    runTask(coordinator->load());
    coordinator->setContext(context());
    // Only the signals of the load itself are of interest, not those of setContext().
    emitted.clear();
    account.reset();
    runTask(coordinator->load());
    EXPECT_TRUE(roleLoads.isEmpty());
    EXPECT_TRUE(emitted.isEmpty());
    EXPECT_EQ(uuidsMade, 0);
}

TEST_F(AssetHandoffCoordinatorTest, ALoadForAnOldContextOrAccountAppliesNothing)
{
    coordinator->setContext(context());
    // The indexes below count loads over the whole test: this one is 0, the one whose session ends
    // is 1 and the failing one is 2.
    QCoro::Task<void> old = coordinator->load();
    coordinator->setContext(context(threadB));
    roles.answer(0, {role(roleA)});
    threads.answer(0, {discussion(threadA)});
    runTask(std::move(old));
    EXPECT_TRUE(coordinator->roles().isEmpty());
    EXPECT_FALSE(coordinator->selectedThreadId());
    // The new context already ended the loading state; the late answer of the old load must
    // neither set it again nor fill the lists.
    EXPECT_FALSE(coordinator->isLoading());

    // The same context, but the sheet's session ended meanwhile; a failure
    // is dropped as silently.
    QCoro::Task<void> ended = coordinator->load();
    account.reset();
    roles.answer(1, {role(roleA)});
    threads.answer(1, {discussion(threadA)});
    runTask(std::move(ended));
    EXPECT_TRUE(coordinator->roles().isEmpty());

    signInAgain();
    // The context in place still names threadB as its source, so this one differs and resets the
    // coordinator before the last load.
    coordinator->setContext(context());
    QCoro::Task<void> failing = coordinator->load();
    account.reset();
    roles.fail(2, handoffLoadLost());
    runTask(std::move(failing));
    EXPECT_FALSE(coordinator->errorMessage());
}

// Loads may end in any order, and only the one started last may apply its lists, show an error or
// end the loading state. A slow earlier answer would otherwise replace newer lists with older
// ones.
TEST_F(AssetHandoffCoordinatorTest, OnlyTheNewestOfOverlappingLoadsApplies)
{
    coordinator->setContext(context());
    QCoro::Task<void> first = coordinator->load();
    QCoro::Task<void> second = coordinator->load();
    roles.answer(1, {role(roleB)});
    // The second load is answered first and applies. The first then arrives with roleA and
    // threadA, and both must be ignored.
    threads.answer(1, {discussion(threadB)});
    runTask(std::move(second));
    EXPECT_FALSE(coordinator->isLoading());

    roles.answer(0, {role(roleA)});
    threads.answer(0, {discussion(threadA)});
    runTask(std::move(first));
    EXPECT_EQ(idsOf(coordinator->roles()), QStringList{roleB});
    EXPECT_EQ(coordinator->selectedThreadId(), threadB);

    // The older ending first leaves the loading state to the newer one.
    QCoro::Task<void> third = coordinator->load();
    QCoro::Task<void> fourth = coordinator->load();
    roles.fail(2, handoffLoadLost());
    runTask(std::move(third));
    EXPECT_TRUE(coordinator->isLoading());
    EXPECT_FALSE(coordinator->errorMessage());
    roles.answer(3, {role(roleA)});
    threads.answer(3, {discussion(threadA)});
    runTask(std::move(fourth));
    EXPECT_FALSE(coordinator->isLoading());
    EXPECT_EQ(idsOf(coordinator->roles()), QStringList{roleA});
}

TEST_F(AssetHandoffCoordinatorTest, AFailedLoadShowsItsTextAndKeepsTheEarlierLists)
{
    loaded();
    // roleB is not the default, so finding it still selected after the failure shows that the
    // choice was kept and not worked out again.
    coordinator->selectRole(roleB);

    // loaded() used request 0, so this load is 1 and the next one 2.
    QCoro::Task<void> rolesFail = coordinator->load();
    roles.fail(1, handoffLoadLost());
    EXPECT_TRUE(threads.tokens[1].isCancelled()) << "the threads' load ends with the agents'";
    runTask(std::move(rolesFail));
    EXPECT_EQ(coordinator->errorMessage(), QStringLiteral("Couldn't load the agents and threads. Try again."));
    EXPECT_FALSE(coordinator->isLoading());
    EXPECT_EQ(coordinator->roles().size(), 2);
    EXPECT_EQ(coordinator->selectedRoleId(), roleB);

    QCoro::Task<void> threadsFail = coordinator->load();
    EXPECT_FALSE(coordinator->errorMessage()) << "a new load clears the old text";
    // The other way round: the threads fail while the agents are still awaited, and an empty agent
    // list arrives afterwards. One failed half fails the load, and the text is the same for a
    // decoding error as for a lost connection.
    threads.fail(2, std::make_exception_ptr(std::runtime_error("decoding")));
    roles.answer(2, {});
    runTask(std::move(threadsFail));
    EXPECT_EQ(coordinator->errorMessage(), QStringLiteral("Couldn't load the agents and threads. Try again."));
    EXPECT_EQ(coordinator->discussions().size(), 2);
}

TEST_F(AssetHandoffCoordinatorTest, ACancelledLoadEndsQuietly)
{
    loaded();
    // Covers both ways a cancelled load can end: the requests stop by themselves, or they ignore
    // the cancel and still answer. In the second, load() itself has to discard the answers.
    for (const bool answered : {false, true}) {
        SCOPED_TRACE(answered ? "answered after the cancel" : "ended by the cancel");
        roles.ignoresCancellation = answered;
        threads.ignoresCancellation = answered;
        CancellationSource cancel;
        QCoro::Task<void> running = coordinator->load(cancel.token());
        cancel.cancel();
        if (answered) {
            // The answers are empty lists, so applying them by mistake would bring the agents from
            // two to none and fail the check below.
            roles.answer(roles.count() - 1, {});
            threads.answer(threads.count() - 1, {});
        }
        runTask(std::move(running));
        EXPECT_FALSE(coordinator->errorMessage());
        EXPECT_FALSE(coordinator->isLoading());
        EXPECT_EQ(coordinator->roles().size(), 2) << "nothing applied";
    }
}

// The order of preference is an earlier choice that is still offered, then the context's source
// thread in any case, then the first discussion. With source threadA and earlier choice threadB,
// both offered, threadB stays.
TEST_F(AssetHandoffCoordinatorTest, TheDefaultDestination)
{
    const QString bare = QStringLiteral("not-a-uuid");
    const struct
    {
        const char *name;
        std::optional<QString> source;
        QList<QString> offered;
        // The choice made before the load, as if the list had changed under it. "gone" is an id
        // that the load does not offer.
        std::optional<QString> before;
        std::optional<QString> expected;
    } cases[] = {
        {"the source thread, in any case", threadB.toUpper(), {threadA, threadB}, std::nullopt, threadB},
        {"the first without a match", QStringLiteral("99999999-9999-4999-8999-999999999999"), {threadA, threadB},
            std::nullopt, threadA},
        {"a choice still offered stays", threadA, {threadA, threadB}, threadB, threadB},
        {"a choice gone falls back", std::nullopt, {threadA, threadB}, QStringLiteral("gone"), threadA},
        // Neither the absent source nor a bare id has a canonical form.
        {"an absent source matches a bare id", std::nullopt, {threadA, bare}, std::nullopt, bare},
        {"none without discussions", threadA, {}, threadA, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        coordinator->setContext(std::nullopt);
        // Set before the choice is made, because loaded() with an equal context keeps it. Setting
        // the context only afterwards would wipe the choice under test.
        coordinator->setContext(context(c.source));
        if (c.before)
            coordinator->selectThread(c.before);
        QList<Thread> offered;
        for (const QString &id : c.offered)
            offered.append(discussion(id));
        loaded({role(roleA)}, offered, context(c.source));
        EXPECT_EQ(coordinator->selectedThreadId(), c.expected);

        // Leaving a new discussion goes back to it.
        coordinator->setCreatesNewDiscussion(true);
        coordinator->setCreatesNewDiscussion(false);
        EXPECT_EQ(coordinator->selectedThreadId(), c.expected);
    }
}

// In new-discussion mode no thread is selected, and a reload must not pick a default, since that
// would quietly send the user's new discussion to an existing thread.
TEST_F(AssetHandoffCoordinatorTest, ANewDiscussionKeepsItsDestinationThroughAReload)
{
    loaded();
    coordinator->setNewDiscussionTitle(QStringLiteral("Plan"));
    loaded({role(roleA)}, {discussion(threadB)}, context());
    EXPECT_TRUE(coordinator->createsNewDiscussion());
    EXPECT_FALSE(coordinator->selectedThreadId());
    coordinator->setCreatesNewDiscussion(false);
    EXPECT_EQ(coordinator->selectedThreadId(), threadB) << "the remembered one is gone: the first";
}

// An earlier choice still offered comes first, then the agent of the selected discussion, then the
// first agent. The discussion's agent has to match an offered id as spelled: for roleB in upper
// case the first agent, roleA, is taken.
TEST_F(AssetHandoffCoordinatorTest, TheDefaultAgent)
{
    const struct
    {
        const char *name;
        std::optional<QString> before;
        // The agent of the only discussion offered. That discussion becomes the selected one, so
        // its agent decides when no earlier choice holds.
        std::optional<QString> threadAgent;
        QList<QString> offered;
        std::optional<QString> expected;
    } cases[] = {
        {"a choice still offered stays", roleB, roleA, {roleA, roleB}, roleB},
        {"the selected discussion's agent", std::nullopt, roleB, {roleA, roleB}, roleB},
        {"the first when its agent is not offered", QStringLiteral("gone"), roleB.toUpper(), {roleA, roleB}, roleA},
        {"the first when it names none", std::nullopt, std::nullopt, {roleB, roleA}, roleB},
        {"none without agents", roleA, roleA, {}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        coordinator->setContext(std::nullopt);
        coordinator->setContext(context());
        coordinator->selectRole(c.before);
        QList<Role> offered;
        for (const QString &id : c.offered)
            offered.append(role(id));
        loaded(offered, {discussion(threadA, c.threadAgent)}, context());
        EXPECT_EQ(coordinator->selectedRoleId(), c.expected);
    }
}

// A reload counts as a change of the form only if it moves a choice. With the same agent and
// thread the pending send keeps its identity; once the chosen thread is gone and the default moves
// on, the next send is a new one.
TEST_F(AssetHandoffCoordinatorTest, AReloadThatChangesADefaultDiscardsTheOutcome)
{
    loaded();
    leaveAnError();
    loaded();
    EXPECT_FALSE(coordinator->errorMessage()) << "every load starts without a text";

    // Same choices: the pending send survives the reload and its retry
    // reuses the identity.
    sends.failure = handoffLoadLost();
    submitNow();
    loaded();
    submitNow();
    // Two, although three submits were made: the one in leaveAnError() was refused before it
    // became a send.
    ASSERT_EQ(sendCalls.size(), 2);
    EXPECT_EQ(sendCalls[1].operationId, sendCalls[0].operationId);

    // threadA is no longer listed, so the destination falls to threadB. Repeating the old identity
    // for another thread would pass a different handoff off as a retry.
    loaded({role(roleA), role(roleB)}, {discussion(threadB)}, context());
    submitNow();
    ASSERT_EQ(sendCalls.size(), 3);
    EXPECT_NE(sendCalls[2].operationId, sendCalls[0].operationId) << "the destination moved: a new send";
}

TEST_F(AssetHandoffCoordinatorTest, EachChoiceDiscardsTheOutcomeOnlyWhenItChangesSomething)
{
    const struct
    {
        const char *name;
        // Null for the title, because setting one, even an empty one, switches to a new
        // discussion. From the freshly loaded form there is no title call that changes nothing.
        std::function<void(AssetHandoffCoordinator &)> unchanged;
        std::function<void(AssetHandoffCoordinator &)> changed;
    } cases[] = {
        {"selectRole", [this](AssetHandoffCoordinator &c) { c.selectRole(roleA); },
            [this](AssetHandoffCoordinator &c) { c.selectRole(roleB); }},
        {"selectThread", [this](AssetHandoffCoordinator &c) { c.selectThread(threadA); },
            [this](AssetHandoffCoordinator &c) { c.selectThread(threadB); }},
        {"setInstruction", [](AssetHandoffCoordinator &c) { c.setInstruction(QString()); },
            [](AssetHandoffCoordinator &c) { c.setInstruction(QStringLiteral("Summarise")); }},
        {"setCreatesNewDiscussion", [](AssetHandoffCoordinator &c) { c.setCreatesNewDiscussion(false); },
            [](AssetHandoffCoordinator &c) { c.setCreatesNewDiscussion(true); }},
        {"setNewDiscussionTitle", nullptr, [](AssetHandoffCoordinator &c) { c.setNewDiscussionTitle(QString()); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        coordinator->setContext(std::nullopt);
        loaded();
        leaveAnError();
        emitted.clear();
        if (c.unchanged) {
            c.unchanged(*coordinator);
            EXPECT_TRUE(coordinator->errorMessage());
            EXPECT_TRUE(emitted.isEmpty());
        }
        c.changed(*coordinator);
        EXPECT_FALSE(coordinator->errorMessage());
        // One signal per choice, even where a choice changes several things, as the title does
        // with the mode and the selection.
        EXPECT_EQ(emitted.count(HandoffField::errorMessage), 1);
    }

    // In new-discussion mode the same title changes nothing, and picking the
    // thread that was selected before changes the mode.
    coordinator->setNewDiscussionTitle(QStringLiteral("Plan"));
    leaveAnError();
    coordinator->setNewDiscussionTitle(QStringLiteral("Plan"));
    EXPECT_TRUE(coordinator->errorMessage());
    coordinator->selectThread(threadA);
    EXPECT_FALSE(coordinator->createsNewDiscussion());
    EXPECT_FALSE(coordinator->errorMessage());
}

// Entering new-discussion mode clears the selection but remembers it, and leaving the mode
// restores it if it is still offered. Title and mode are separate: switching back and forth keeps
// the typed text.
TEST_F(AssetHandoffCoordinatorTest, TypingATitleChoosesANewDiscussionAndLeavingItRestoresTheLastOne)
{
    loaded({role(roleA)}, {discussion(threadA), discussion(threadB)}, context(threadA));
    coordinator->selectThread(threadB);
    coordinator->setNewDiscussionTitle(QStringLiteral("Review"));
    EXPECT_TRUE(coordinator->createsNewDiscussion());
    EXPECT_FALSE(coordinator->selectedThreadId());
    EXPECT_EQ(coordinator->newDiscussionTitle(), QStringLiteral("Review"));

    coordinator->setNewDiscussionTitle(QStringLiteral("Review it"));
    coordinator->setCreatesNewDiscussion(false);
    EXPECT_EQ(coordinator->selectedThreadId(), threadB);
    EXPECT_EQ(coordinator->newDiscussionTitle(), QStringLiteral("Review it")) << "the title is kept";

    coordinator->setCreatesNewDiscussion(true);
    EXPECT_TRUE(coordinator->createsNewDiscussion());
    EXPECT_EQ(coordinator->newDiscussionTitle(), QStringLiteral("Review it"));

    // The last one no longer offered: the source thread, else the first.
    loaded({role(roleA)}, {discussion(createdThread), discussion(threadA)}, context(threadA));
    coordinator->setCreatesNewDiscussion(false);
    // The remembered threadB is gone. The source threadA wins although createdThread stands first
    // in the list.
    EXPECT_EQ(coordinator->selectedThreadId(), threadA);
    // Even an empty title enters new-discussion mode, and threadA becomes the remembered thread.
    // The next list lacks it, and since it is the source too, the first entry, createdThread, is
    // left.
    coordinator->setNewDiscussionTitle(QString());
    loaded({role(roleA)}, {discussion(createdThread), discussion(threadB)}, context(threadA));
    coordinator->setCreatesNewDiscussion(false);
    EXPECT_EQ(coordinator->selectedThreadId(), createdThread);

    coordinator->setNewDiscussionTitle(QString());
    loaded({role(roleA)}, {}, context(threadA));
    coordinator->setCreatesNewDiscussion(false);
    EXPECT_FALSE(coordinator->selectedThreadId());
}

// canSubmit() needs a live session of the context's account, UUIDs for the ids, an offered agent,
// an offered discussion or a new one, and no load or send under way. Blank texts do not stand in
// the way.
TEST_F(AssetHandoffCoordinatorTest, WhenTheFormMayBeSent)
{
    const struct
    {
        const char *name;
        std::function<void()> change;
        bool canSubmit;
    } cases[] = {
        {"a loaded form", [] {}, true},
        {"a context of another account",
            [this] {
                AssetHandoffContext other = context();
                other.accountUserID = QStringLiteral("uid-2");
                coordinator->setContext(other);
            },
            false},
        {"an ended session", [this] { account.reset(); }, false},
        {"an agent id that is no UUID", [this] { coordinator->selectRole(QStringLiteral("agent")); }, false},
        {"an agent not offered",
            [this] { coordinator->selectRole(QStringLiteral("99999999-9999-4999-8999-999999999999")); }, false},
        {"an agent offered in another case", [this] { coordinator->selectRole(roleB.toUpper()); }, true},
        {"a discussion not offered", [this] { coordinator->selectThread(createdThread); }, false},
        {"no discussion", [this] { coordinator->selectThread(std::nullopt); }, false},
        {"a blank new title", [this] { coordinator->setNewDiscussionTitle(QStringLiteral("  ")); }, true},
        {"an instruction of spaces", [this] { coordinator->setInstruction(QStringLiteral("   ")); }, true},
        {"a load running",
            [this] {
                // Without a scripted value the agents' request stays open, so the load is still
                // running when canSubmit() is asked.
                roles.value.reset();
                startedLoad.emplace(coordinator->load());
            },
            false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the case that ends the session. The loaded() after it replaces choices that are
        // not offered with the defaults, so those do not reach the next case.
        signInAgain();
        loaded();
        c.change();
        EXPECT_EQ(coordinator->canSubmit(), c.canSubmit);
        // The started load has to be finished within its own case; a task left waiting would still
        // be in flight when the next form is loaded.
        if (startedLoad) {
            roles.answer(roles.count() - 1, {});
            threads.answer(threads.count() - 1, {});
            runTask(std::move(*startedLoad));
            startedLoad.reset();
        }
    }

    // An asset id that is no UUID never makes a form.
    AssetHandoffContext bareAsset = context();
    // Agent and discussion are fine here, so the asset id alone keeps the form from being sent.
    bareAsset.sourceAssetId = QStringLiteral("asset-1");
    loaded({role(roleA)}, {discussion(threadA)}, bareAsset);
    EXPECT_FALSE(coordinator->canSubmit());

    // Nor while a send runs.
    loaded();
    QCoro::Task<std::optional<AssetHandoffNavigationResult>> running = coordinator->submit();
    EXPECT_TRUE(coordinator->isSubmitting());
    EXPECT_FALSE(coordinator->canSubmit());
    sends.answer(0, confirmation(threadA, roleA));
    runTask(std::move(running));
    // The choices survive a confirmed send, so the same form may be sent again.
    EXPECT_TRUE(coordinator->canSubmit());
}

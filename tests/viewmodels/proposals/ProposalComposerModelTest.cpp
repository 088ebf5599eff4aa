// The composer over the real API client, proposal store and the demo
// backend on loopback: the people of the Studio wyrle, what a send puts on
// the wire, and how the backend's answers reach the sheet.

#include "viewmodels/proposals/ProposalComposerModel.h"

#include "api/wyrles/WyrleCollaborationAPI.h"
#include "base/async/Cancelled.h"
#include "base/text/UUID.h"
#include "services/analytics/AnalyticsService.h"
#include "tests/services/proposals/SharedProposalDemoFixture.h"
#include "tests/services/RecordedAnalytics.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/RunLoopPasses.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <memory>

using namespace quorell;
using namespace quorell::test;

namespace {

const QString composerStudio = u8("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");
const QString composerPersonal = u8("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");
const QString composerDemoUser = u8("6f1c2a5e-1b8e-4c8a-9a55-0d3f3c1e7a01");
const QString composerMira = u8("9b2d4f60-7c1e-4a3b-8d5f-2e4c6a8b0d33");
const QString composerBen = u8("4c8e2a61-3d5f-4b7a-9c1e-6f8a0b2d4e55");
const QString composerPlanning = u8("c1d2e3f4-0001-4a00-8000-000000000001");
// Holds composerStudio's value written out, so the two must change together. createRequests()
// matches on this exact path and would otherwise find nothing.
const QByteArray composerCreatePath = "/api/v1/wyrles/a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22/proposals";

// Joins the composer to the fixture's client and store through lambdas that look at the fixture's
// members when they are called. A test can therefore flip holdMembers or discardCreates after the
// model is built. Because the lambdas capture this, calls still waiting have to be ended before
// the fixture goes away.
class ProposalComposerModelTest : public SharedProposalDemoFixture
{
protected:
    void TearDown() override
    {
        // The model goes first, so the cancellations below find no sheet to update. The two passes
        // then let whatever was waiting resume and finish before the base fixture's TearDown runs.
        model.reset();
        heldMembers.failWaiting(std::make_exception_ptr(Cancelled{}));
        opens.failWaiting(std::make_exception_ptr(Cancelled{}));
        runLoopPasses(2);
        SharedProposalDemoFixture::TearDown();
    }

    // The members are read from the backend unless the test holds them.
    ProposalComposerModel &makeModel(QList<Wyrle> wyrles = {studio()})
    {
        // accountId is a copy taken here, while currentUserId looks at signedIn on each call. A
        // test that wants a signed-out sheet must reset signedIn before calling makeModel().
        ProposalComposerModel::Dependencies deps{
            .members =
                {
                    .accountId = signedIn.value_or(QString()),
                    .read = [this](QString wyrleId, CancellationToken token) -> QCoro::Task<QList<WyrleMember>> {
                        // Files the call under the wyrle id, which is what argsSent() lists, and
                        // leaves it open until the test finishes it.
                        if (holdMembers)
                            return heldMembers.take(wyrleId, std::move(token));
                        // Dereferences signedIn, so a test that signs out has to set holdMembers,
                        // which returns before this line is reached.
                        return WyrleCollaborationAPI::members(std::move(wyrleId), *signedIn, *client, std::move(token));
                    },
                },
            .currentUserId = [this] { return signedIn ? composerDemoUser : QString(); },
            .create = [this](QString wyrleId, SharedProposalsAPI::CreateRequest request,
                          QString key) -> QCoro::Task<SharedProposalStore::CreateOutcome> {
                // Answers before the store is asked, so no request goes out and the model sees
                // only the discarded outcome.
                if (discardCreates)
                    co_return proposalcreate::Discarded{};
                // Nothing captured is used once the store's answer is awaited. That matters
                // because the sheet can be destroyed while a create is running, and the closure
                // that keeps this may go with it.
                co_return co_await store->create(std::move(wyrleId), std::move(request), std::move(key));
            },
            .open = [this](SharedProposal proposal) { return opens.take(proposal.id, {}); },
            .analytics = analytics.service,
            .announcer = announcer,
        };
        openingAttempt = analytics.service.startFeatureAttempt(FeatureAction::threadShareProposal,
            AnalyticsEntryPoint::inlineContent, std::nullopt);
        // Replaces any earlier model, so a reference from a previous call is dead after this.
        // AFailedSendShowsWhyAndCanBeSentAgain takes a new reference in each round for that
        // reason.
        model = std::make_unique<ProposalComposerModel>(std::move(deps),
            ProposalComposerModel::Inputs{.sourceThread = Thread{.id = composerPlanning},
                .sharedWyrles = std::move(wyrles),
                .openingAttempt = openingAttempt});
        QObject::connect(model.get(), &ProposalComposerModel::dismissRequested, [this] { ++dismissals; });
        return *model;
    }

    static Wyrle studio() { return Wyrle{.id = composerStudio, .name = u8("Studio"), .wyrleType = WyrleType::shared}; }

    // Shown, with the Studio's people in.
    ProposalComposerModel &shownWithPeople()
    {
        // The candidates arrive only after the member read has come back through the run loop, so
        // the composer is handed over once approvers can be picked. EXPECT records a timeout but
        // doesn't stop the calling test.
        ProposalComposerModel &composer = makeModel();
        composer.shown();
        EXPECT_TRUE(runLoopUntil([&] { return !composer.candidates().isEmpty(); }));
        return composer;
    }

    // Gives the composer a title and one approver, the two things a send can't do without, as
    // NothingGoesWithoutATitleAndAnApprover shows.
    void fillIn(ProposalComposerModel &composer)
    {
        composer.setTitle(u8("  Move the review to Monday \n"));
        composer.setApprover(composerMira, true);
    }

    // The list grows over the whole test and includes sends that failed, so last() is the latest
    // send and the size counts all of them.
    QList<fake::Request> createRequests() const { return backend.requests("POST", composerCreatePath); }

    // Also true before any send, so it says something only after send(), which sets isSending()
    // before it returns.
    bool settled(const ProposalComposerModel &composer) const { return !composer.isSending(); }

    RecordingAnnouncer announcer;
    bool holdMembers = false;
    // The store discards every creation.
    bool discardCreates = false;
    // Held calls are kept in the order they were made and finished one by one through
    // calls[n].reply. TearDown cancels those still open.
    DeferredCalls<QList<WyrleMember>> heldMembers;
    DeferredCalls<bool> opens;
    FeatureAttempt openingAttempt;
    std::unique_ptr<ProposalComposerModel> model;
    // Counts dismissRequested from each model the test makes; a new model doesn't set it back to
    // zero.
    int dismissals = 0;
};

QStringList namesOf(const QList<ProposalPerson> &people)
{
    QStringList names;
    for (const ProposalPerson &person : people)
        names.append(person.name);
    return names;
}

} // namespace

TEST_F(ProposalComposerModelTest, SendsOnlyWhatIsWrittenAndShowsTheCreatedProposal)
{
    ProposalComposerModel &composer = shownWithPeople();
    QStringList candidates;
    for (const WyrleMember &member : composer.candidates())
        candidates.append(member.displayName());
    EXPECT_EQ(candidates, (QStringList{u8("Mira Holt"), u8("Ben Okafor")})) << "the author is no candidate";
    EXPECT_EQ(composer.peopleStatus(), ProposalComposerModel::PeopleStatus::none);

    composer.setTitle(u8("  Move the review to Monday \n"));
    composer.setSummary(u8(" Fridays slip. "));
    // Picked in the other order than they are sent.
    composer.setApprover(composerMira, true);
    composer.setApprover(composerBen, true);
    EXPECT_EQ(namesOf(composer.people()), (QStringList{u8("You"), u8("Mira Holt"), u8("Ben Okafor")}));
    // Each adding() appends a row for the first person, here You. Row 0 stays with You, row 1 gets
    // nothing but whitespace and row 2 goes to Ben, so three rows should give two assignments.
    QList<ProposalResponsibilityDraft> rows = proposalresponsibilities::adding({}, composer.people());
    rows = proposalresponsibilities::adding(rows, composer.people());
    rows = proposalresponsibilities::adding(rows, composer.people());
    rows = proposalresponsibilities::retexting(rows, rows[0].id, u8("  Book  the room \n"));
    rows = proposalresponsibilities::retexting(rows, rows[1].id, u8(" \n\t "));
    rows = proposalresponsibilities::assigning(rows, rows[2].id, composerBen);
    rows = proposalresponsibilities::retexting(rows, rows[2].id, u8("Tell the team"));
    composer.setRows(rows);
    // The author is named among those asked although nobody picked them, and approver_ids below
    // carries only Ben and Mira.
    EXPECT_EQ(composer.askLine(), u8("Send asks Mira Holt, Ben Okafor and you to approve."));
    ASSERT_TRUE(composer.canSend());

    composer.send();
    // Checked without turning the run loop: the sending state has to be set by the time send()
    // returns, or a second press could start another request.
    EXPECT_TRUE(composer.isSending());
    EXPECT_FALSE(composer.canSend());
    EXPECT_FALSE(composer.askLine()) << "the ask line while sending";
    ASSERT_TRUE(runLoopUntil([&] { return composer.sentProposal() != nullptr; }));

    const QList<fake::Request> sent = createRequests();
    ASSERT_EQ(sent.size(), 1);
    // The whole object is compared, so an extra field fails too. Outer whitespace is cut but the
    // double space in "Book  the room" stays, and an unwritten body goes as an empty string. The
    // approvers go as Ben, Mira, which is the order of their ids as text ("4c8e…" before "9b2d…"),
    // not the order they were picked in.
    EXPECT_EQ(sent.first().json().object(),
        (QJsonObject{{u8("title"), u8("Move the review to Monday")}, {u8("summary"), u8("Fridays slip.")},
            {u8("body"), u8("")},
            {u8("assignments"),
                QJsonArray{QJsonObject{{u8("user_id"), composerDemoUser}, {u8("responsibility"), u8("Book  the room")}},
                    QJsonObject{{u8("user_id"), composerBen}, {u8("responsibility"), u8("Tell the team")}}}},
            {u8("approver_ids"), QJsonArray{composerBen, composerMira}}, {u8("source_thread_id"), composerPlanning}}));
    const QString key = QString::fromUtf8(sent.first().header("Idempotency-Key"));
    // Holds only if the key is a UUID already in its lower-case normal form, since normalizing it
    // must change nothing.
    EXPECT_EQ(text::normalizedUuid(key, text::LetterCase::lower), key) << key.toStdString();
    // An attempt made on the spot must not have the same key, which rules out one fixed default
    // shared by all attempts.
    EXPECT_NE(key, ProposalComposerAttempt{}.idempotencyKey);

    EXPECT_EQ(composer.sentProposal()->content->title, u8("Move the review to Monday"));
    // The request named only the source thread, so this thread id can have come only with the
    // answer.
    EXPECT_TRUE(composer.sentProposal()->threadId);
    EXPECT_EQ(announcer.texts().last(), u8("Proposal sent"));
    EXPECT_EQ(analytics.outcomes(), QStringList{u8("success")});
    EXPECT_EQ(dismissals, 0) << "the confirmation stays";
}

TEST_F(ProposalComposerModelTest, AFailedSendShowsWhyAndCanBeSentAgain)
{
    // The detail of a 400 or 403 is shown word for word. The detail of a 500 is held back, and a
    // 201 whose body breaks off counts as a failure too; both give the general line.
    const struct
    {
        const char *name;
        fake::Reply reply;
        QString message;
    } cases[] = {
        {"refused with a reason", fake::Reply::json(QJsonObject{{u8("detail"), u8("Mira left the wyrle.")}}, 400),
            u8("Mira left the wyrle.")},
        {"forbidden", fake::Reply::json(QJsonObject{{u8("detail"), u8("You can't propose here.")}}, 403),
            u8("You can't propose here.")},
        {"server error", fake::Reply::json(QJsonObject{{u8("detail"), u8("Internal details")}}, 500),
            u8("Couldn't reach the server. Try again.")},
        {"undecodable", fake::Reply::text("{\"id\": 12", "application/json", 201),
            u8("Couldn't reach the server. Try again.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The scripted reply serves a single request. Each round uses up its own before the next
        // one is added, so the cases don't mix.
        backend.on("POST", "/api/v1/wyrles/{wyrle_id}/proposals").once(c.reply);
        ProposalComposerModel &composer = shownWithPeople();
        fillIn(composer);
        composer.send();
        ASSERT_TRUE(runLoopUntil([&] { return settled(composer); }));
        EXPECT_EQ(composer.failureMessage(), c.message);
        EXPECT_EQ(announcer.texts().last(), c.message);
        EXPECT_TRUE(composer.canSend()) << "the form is editable again";
        // Announcements and outcomes pile up over the rounds, so each round looks at the last
        // entry.
        EXPECT_EQ(analytics.outcomes().last(), u8("failure"));
    }
}

TEST_F(ProposalComposerModelTest, ARepeatAfterAFailureCarriesTheSameKeyAndAChangeANewOne)
{
    // Two replies for the first two sends; the third finds none left and gets the demo backend's
    // own answer, which creates the proposal.
    backend.on("POST", "/api/v1/wyrles/{wyrle_id}/proposals")
        .once(fake::Reply::json(QJsonObject(), 503))
        .once(fake::Reply::json(QJsonObject(), 503));
    ProposalComposerModel &composer = shownWithPeople();
    fillIn(composer);
    // Waits for the send to settle before reading the key, so the last recorded request is the one
    // this call made.
    const auto sendOnce = [&] {
        composer.send();
        EXPECT_TRUE(runLoopUntil([&] { return settled(composer); }));
        return QString::fromUtf8(createRequests().last().header("Idempotency-Key"));
    };
    const QString first = sendOnce();
    EXPECT_EQ(sendOnce(), first) << "nothing changed";
    // One added character makes this a different proposal. Under the old key a backend could take
    // it for a repeat of the first request and not create what is now in the form.
    composer.setTitle(composer.title() + u'!');
    const QString changed = sendOnce();
    EXPECT_NE(changed, first);
    ASSERT_TRUE(composer.sentProposal()) << "the third went through";
    EXPECT_EQ(analytics.outcomes(), (QStringList{u8("failure"), u8("failure"), u8("success")}));
}

TEST_F(ProposalComposerModelTest, NothingGoesWithoutATitleAndAnApprover)
{
    ProposalComposerModel &composer = shownWithPeople();
    composer.setApprover(composerMira, true);
    // With Mira picked, the title is the only thing lacking: a space and a newline count as no
    // title, so there is neither a request nor an ask line.
    composer.setTitle(u8(" \n "));
    EXPECT_FALSE(composer.request());
    EXPECT_FALSE(composer.askLine());
    composer.setTitle(u8("Monday"));
    composer.setApprover(composerMira, false);
    EXPECT_FALSE(composer.canSend()) << "no approver";
    // Called although canSend() is false, since send() has to hold to the rule by itself. The
    // passes give a request time to reach the backend before its absence is checked.
    composer.send();
    runLoopPasses(3);
    EXPECT_TRUE(createRequests().isEmpty());
}

TEST_F(ProposalComposerModelTest, TurningAnApproverOffTakesTheirResponsibilitiesOnly)
{
    ProposalComposerModel &composer = shownWithPeople();
    composer.setApprover(composerMira, true);
    // Row 0 belongs to You and row 1 to Mira. Turning Mira off must drop row 1 and leave row 0
    // exactly as it was.
    QList<ProposalResponsibilityDraft> rows = proposalresponsibilities::adding({}, composer.people());
    rows = proposalresponsibilities::adding(rows, composer.people());
    rows = proposalresponsibilities::assigning(rows, rows[1].id, composerMira);
    composer.setRows(rows);

    composer.setApprover(composerMira, false);
    ASSERT_EQ(composer.rows().size(), 1);
    EXPECT_EQ(composer.rows().first(), rows.first()) << "the row given to You";
    // The author is in people() without being picked, so You is still there to own rows when no
    // approver is left.
    EXPECT_EQ(namesOf(composer.people()), QStringList{u8("You")});
}

TEST_F(ProposalComposerModelTest, ANewTargetStartsOverAndIgnoresTheOldTargetsLatePeople)
{
    // The reads are held so that the test decides in which order the two wyrles answer.
    holdMembers = true;
    ProposalComposerModel &composer =
        makeModel({studio(), Wyrle{.id = u8("w-other"), .name = u8("Other"), .wyrleType = WyrleType::shared}});
    EXPECT_EQ(composer.wyrleId(), composerStudio) << "the first shared wyrle";
    composer.shown();
    ASSERT_EQ(heldMembers.argsSent(), QStringList{composerStudio});
    heldMembers.calls[0].reply.finish({WyrleMember{.userId = composerMira, .name = u8("Mira Holt")}});
    ASSERT_TRUE(runLoopUntil([&] { return !composer.candidates().isEmpty(); }));
    composer.setApprover(composerMira, true);
    composer.setRows(proposalresponsibilities::adding({}, composer.people()));

    // Approvers and rows name people of the old wyrle, so a change of target clears both at once,
    // before the new people are in.
    composer.setWyrleId(u8("w-other"));
    EXPECT_TRUE(composer.selected().isEmpty());
    EXPECT_TRUE(composer.rows().isEmpty()) << "You's rows too";
    EXPECT_EQ(composer.peopleStatus(), ProposalComposerModel::PeopleStatus::loading);
    // Each change of target starts a read, even for a wyrle already read. The calls are now 0
    // Studio (answered), 1 w-other, 2 Studio and 3 w-other, and only call 3 belongs to the current
    // target.
    composer.setWyrleId(composerStudio);
    composer.setWyrleId(u8("w-other"));
    ASSERT_EQ(heldMembers.calls.size(), 4);
    // The Studio's second answer comes after the other wyrle's.
    heldMembers.calls[3].reply.finish({});
    // Call 2 was made for the Studio, which is no longer the target. If its answer were taken,
    // Mira would be offered as an approver in w-other.
    heldMembers.calls[2].reply.finish({WyrleMember{.userId = composerMira, .name = u8("Mira Holt")}});
    runLoopPasses(3);
    // An answer with no people gives nobodyElse, which is different from loading, where no answer
    // has come yet.
    EXPECT_EQ(composer.peopleStatus(), ProposalComposerModel::PeopleStatus::nobodyElse);
    EXPECT_TRUE(composer.candidates().isEmpty());
}

TEST_F(ProposalComposerModelTest, ASheetMadeSignedOutReadsNobody)
{
    holdMembers = true;
    // Has to come before makeModel(), which copies the account id into the dependencies.
    signedIn.reset();
    ProposalComposerModel &composer = makeModel();
    composer.shown();
    composer.accountChanged();
    EXPECT_TRUE(heldMembers.calls.isEmpty()) << "nobody to read for";
    // No read was started, so there is no answer that could move the status on to failed or
    // nobodyElse.
    EXPECT_EQ(composer.peopleStatus(), ProposalComposerModel::PeopleStatus::loading);
    EXPECT_FALSE(composer.canSend());
}

TEST_F(ProposalComposerModelTest, PeopleThatFailToLoadAreAnnouncedAndTriedAgain)
{
    // Only the first read fails; the one that retryPeople() starts gets the demo backend's
    // members.
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/members").once(fake::Reply::json(QJsonObject(), 500));
    ProposalComposerModel &composer = makeModel();
    composer.shown();
    ASSERT_TRUE(runLoopUntil([&] { return composer.peopleStatus() == ProposalComposerModel::PeopleStatus::failed; }));
    // Compares the whole list, so the failure must be announced exactly once.
    EXPECT_EQ(announcer.texts(), QStringList{u8("Couldn't load the people in this wyrle. Try again.")});
    composer.setTitle(u8("Monday"));
    composer.setRows(proposalresponsibilities::adding({}, composer.people()));
    EXPECT_FALSE(composer.canSend());

    composer.retryPeople();
    EXPECT_TRUE(composer.rows().isEmpty()) << "a retry starts over";
    ASSERT_TRUE(runLoopUntil([&] { return !composer.candidates().isEmpty(); }));
    // Picking an approver is enough to send again, so the title typed before the retry was kept,
    // while the rows were cleared.
    composer.setApprover(composerMira, true);
    EXPECT_TRUE(composer.canSend());
}

TEST_F(ProposalComposerModelTest, WithNoSharedWyrleThePeopleStayLoading)
{
    ProposalComposerModel &composer = makeModel({});
    composer.shown();
    composer.setTitle(u8("Monday"));
    runLoopPasses(3);
    EXPECT_EQ(composer.wyrleId(), QString());
    // Without a target there are no people to ask for, so the status stays where it began instead
    // of claiming that nobody else is there.
    EXPECT_EQ(composer.peopleStatus(), ProposalComposerModel::PeopleStatus::loading);
    EXPECT_FALSE(composer.canSend());
}

TEST_F(ProposalComposerModelTest, ASendOutlivesTheSheetAndRecordsItsResult)
{
    // The gate keeps the create request unanswered, which leaves room to send again and to destroy
    // the sheet while it runs.
    const std::shared_ptr<fake::Gate> gate = backend.on("POST", "/api/v1/wyrles/{wyrle_id}/proposals").hold();
    ProposalComposerModel &composer = shownWithPeople();
    fillIn(composer);
    composer.send();
    // The request must have reached the backend before the model goes, so that the test covers a
    // send under way and not one that never started.
    ASSERT_TRUE(runLoopUntil([&] { return gate->hasArrived(); }));
    composer.send();
    // The composer reference is dead from here on, so the rest of the test looks only at the
    // fixture's recorders.
    model.reset();

    // The answer comes back with no model left. The outcome is still recorded, so the send must
    // not depend on the sheet to finish its analytics.
    gate->release(fake::Reply::json(QJsonObject{{u8("detail"), u8("Try later")}}, 400));
    EXPECT_TRUE(runLoopUntil([&] { return !analytics.outcomes().isEmpty(); }));
    EXPECT_EQ(analytics.outcomes(), QStringList{u8("failure")});
    EXPECT_EQ(createRequests().size(), 1) << "a second send while one runs";
    EXPECT_TRUE(announcer.texts().isEmpty()) << "a closed sheet announces nothing";
}

TEST_F(ProposalComposerModelTest, ASendDiscardedByTheStoreClosesTheSheet)
{
    ProposalComposerModel &composer = shownWithPeople();
    fillIn(composer);
    // The store has nothing to show for it (its card lost against a newer one).
    discardCreates = true;
    composer.send();
    EXPECT_TRUE(runLoopUntil([&] { return dismissals == 1; }));
    // A discarded creation counts as neither success nor failure, so closing the sheet leaves no
    // outcome behind.
    EXPECT_TRUE(analytics.outcomes().isEmpty());
}

TEST_F(ProposalComposerModelTest, OpeningTheSentProposalClosesTheSheetOnlyWhenItNavigated)
{
    ProposalComposerModel &composer = shownWithPeople();
    fillIn(composer);
    composer.send();
    ASSERT_TRUE(runLoopUntil([&] { return composer.sentProposal() != nullptr; }));

    // The opener's answer is held, so isOpening() stays true and the second open() must be ignored
    // instead of reaching the opener.
    composer.open();
    EXPECT_TRUE(composer.isOpening());
    composer.open();
    ASSERT_EQ(opens.calls.size(), 1) << "one open at a time";
    // False means that nothing was navigated to. The sheet then stays, lets the person try again
    // and says where the proposal can be found.
    opens.calls[0].reply.finish(false);
    ASSERT_TRUE(runLoopUntil([&] { return !composer.isOpening(); }));
    EXPECT_TRUE(composer.openFailed());
    EXPECT_EQ(announcer.texts().last(), u8("Couldn't open it here. It's waiting in Activity."));

    // The old failure has to clear as soon as open() is called, not when the new answer arrives.
    composer.open();
    EXPECT_FALSE(composer.openFailed()) << "hidden while the new open runs";
    EXPECT_TRUE(composer.isOpening());
    opens.calls[1].reply.finish(true);
    EXPECT_TRUE(runLoopUntil([&] { return dismissals == 1; }));
}

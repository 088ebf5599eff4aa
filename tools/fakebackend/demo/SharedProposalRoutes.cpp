/*
 * Plays the life of a shared proposal: it is created with a discussion thread, answered by
 * approvers, given agents for its responsibilities, and possibly withdrawn. The proposals live in
 * one DemoSharedProposals, seeded from a fixture and shared by the route handlers, while users,
 * wyrles, members, roles and threads come from the DemoStore. A change validates first, then edits
 * a copy of the proposal and writes it back, so a refused request leaves the proposals as they
 * were. The "viewer" member holds the demo user's current rights, and the handlers both obey and
 * update it.
 */
#include "tools/fakebackend/demo/SharedProposalRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/Records.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QJsonObject>
#include <QtCore/QUuid>

#include <algorithm>
#include <optional>
#include <utility>

namespace quorell::fake::demo {

namespace {

// The proposals as the backend holds them, each seen by the demo user.
struct DemoSharedProposals
{
    // Proposals are appended but never removed; a withdrawn one stays with its new status. The ids
    // remembered in created therefore keep resolving.
    QJsonArray proposals;
    // By idempotency key: the body it was first sent with and the proposal
    // it made.
    QHash<QString, std::pair<QJsonObject, QString>> created;
};

const QString kProposalId = QStringLiteral("proposal_id");

qsizetype demoProposalIndex(const DemoSharedProposals &book, const QString &proposalId)
{
    for (qsizetype i = 0; i < book.proposals.size(); ++i) {
        if (book.proposals[i][QStringLiteral("id")].toString() == proposalId)
            return i;
    }
    return -1;
}

bool demoProposalIsOpen(const QJsonObject &proposal)
{
    const QString status = proposal[QStringLiteral("status")].toString();
    // Open is wider than what demoPendingList shows: a proposal with "changes_requested" still
    // takes answers here but is not listed as pending.
    return status == QLatin1StringView("pending") || status == QLatin1StringView("changes_requested");
}

// The version an answer refers to at the proposal's stage.
qint64 demoAnsweredVersion(const QJsonObject &proposal)
{
    // In the final stage the answer refers to the locked text. With version 5 and "locked_version"
    // 4, the stage "final" expects 4 and the other stages expect 5. Without a numeric lock the
    // plain version applies.
    const QJsonValue locked = proposal[QStringLiteral("locked_version")];
    if (proposal[QStringLiteral("stage")].toString() == QLatin1StringView("final") && locked.isDouble())
        return locked.toInteger();
    return proposal[QStringLiteral("version")].toInteger();
}

QJsonArray demoPendingList(const DemoSharedProposals &book)
{
    QJsonArray pending;
    for (const QJsonValue &value : book.proposals) {
        // The list holds what waits for this viewer. A proposal they have answered, or made
        // themselves through demoCreate, has "can_approve" false and is left out even while its
        // status is "pending".
        const QJsonObject proposal = value.toObject();
        if (proposal[QStringLiteral("status")].toString() != QLatin1StringView("pending")
            || !proposal[QStringLiteral("viewer")][QStringLiteral("can_approve")].toBool())
            continue;
        // The entry is a short form with identifying members only; the full proposal is fetched by
        // its id.
        QJsonObject entry;
        copyMembers(entry, proposal,
            {QLatin1StringView("id"), QLatin1StringView("wyrle_id"), QLatin1StringView("thread_id"),
                QLatin1StringView("stage"), QLatin1StringView("version")});
        pending.append(entry);
    }
    return pending;
}

Reply demoProposalOfThread(const DemoSharedProposals &book, const Request &request)
{
    const QString wyrleId = request.pathParams.value(QStringLiteral("wyrle_id"));
    const QString threadId = request.pathParams.value(QStringLiteral("thread_id"));
    for (const QJsonValue &value : book.proposals) {
        if (value[QStringLiteral("wyrle_id")].toString() == wyrleId
            && value[QStringLiteral("thread_id")].toString() == threadId)
            return Reply::json(value.toObject());
    }
    // A thread without a proposal is a normal case, not an error. The null is sent as text because
    // a QJsonDocument holds an object or an array, not a bare null.
    return Reply::text("null", "application/json");
}

// What an answer does to the answering approver and to the proposal; the
// next stage opens once every approver approved this one.
void demoApplyAnswer(QJsonObject &proposal, const QString &userId, const QString &response, const QJsonValue &comment)
{
    // The two approval rounds are kept apart on each approver: "final_state" for the final stage,
    // "gate1_state" for the others. An approval from the first round therefore does not count in
    // the final one.
    const bool finalStage = proposal[QStringLiteral("stage")].toString() == QLatin1StringView("final");
    const QString stateKey = finalStage ? QStringLiteral("final_state") : QStringLiteral("gate1_state");
    // Whatever is neither "approve" nor "decline" falls through to a change request, so the caller
    // must have refused unknown responses already, as demoRespond does.
    const QString state = response == QLatin1StringView("approve") ? QStringLiteral("approved")
        : response == QLatin1StringView("decline")                 ? QStringLiteral("declined")
                                                                   : QStringLiteral("changes_requested");
    QJsonArray approvers = proposal[QStringLiteral("approvers")].toArray();
    for (qsizetype i = 0; i < approvers.size(); ++i) {
        QJsonObject approver = approvers[i].toObject();
        if (approver[QStringLiteral("user_id")].toString() != userId)
            continue;
        approver.insert(stateKey, state);
        // Without a text comment, a comment the approver left earlier stays in place.
        if (comment.isString())
            approver.insert(QStringLiteral("comment"), comment);
        approvers[i] = approver;
    }
    // The JSON containers hold values, so the edited approver goes back into the array and the
    // array back into the proposal.
    proposal.insert(QStringLiteral("approvers"), approvers);

    // Computed after the loop so that it counts the answer just given. With the author "approved"
    // and one other approver "pending", that approver's "approve" makes it true; with two others
    // pending it stays false.
    const bool everyoneApproved = std::all_of(approvers.cbegin(), approvers.cend(),
        [&](const QJsonValue &approver) { return approver[stateKey].toString() == QLatin1StringView("approved"); });
    // A decline or a change request sets the status at once, whatever the others have answered. An
    // approval that is not the last one changes only the approver's own state.
    if (state == QLatin1StringView("declined"))
        proposal.insert(QStringLiteral("status"), QStringLiteral("declined"));
    else if (state == QLatin1StringView("changes_requested"))
        proposal.insert(QStringLiteral("status"), QStringLiteral("changes_requested"));
    else if (everyoneApproved && finalStage)
        proposal.insert(QStringLiteral("status"), QStringLiteral("approved"));
    else if (everyoneApproved) {
        // Passing the first round is not the end of the proposal: the stage moves to "discussion"
        // while the status is left alone. Only the final round sets "approved".
        proposal.insert(QStringLiteral("stage"), QStringLiteral("discussion"));
        proposal.insert(QStringLiteral("discussion_authorized"), true);
    }

    // One answer uses up the viewer's rights to answer, so a second one is refused by demoRespond.
    // The other rights, such as withdrawing, are untouched.
    QJsonObject viewer = proposal[QStringLiteral("viewer")].toObject();
    for (const char *right : {"can_approve", "can_request_changes", "can_decline"})
        viewer.insert(QLatin1StringView(right), false);
    proposal.insert(QStringLiteral("viewer"), viewer);
}

// The checks run from the request to the person: unknown proposal 404, unknown response 422,
// missing comment 400, closed or changed proposal 409, missing right 403. The order matters to
// clients, since a stale answer is reported as changed before the rights are considered.
Reply demoRespond(DemoSharedProposals &book, const DemoStore &store, const Request &request)
{
    const qsizetype index = demoProposalIndex(book, request.pathParams.value(kProposalId));
    if (index < 0)
        return detail(QStringLiteral("Proposal not found"), 404);
    QJsonObject proposal = book.proposals[index].toObject();
    const QJsonObject body = request.json().object();
    const QString response = body[QStringLiteral("response")].toString();
    // Each response needs its own right of the viewer. The empty text marks a response that is
    // none of the three, and it must be refused before it is used as a key below.
    const QString right = response == QLatin1StringView("approve") ? QStringLiteral("can_approve")
        : response == QLatin1StringView("decline")                 ? QStringLiteral("can_decline")
        : response == QLatin1StringView("request_changes")         ? QStringLiteral("can_request_changes")
                                                                   : QString();
    if (right.isEmpty())
        return detail(QStringLiteral("Unknown response"), 422);
    // Only a change request needs a comment, and one made of spaces does not count.
    if (response == QLatin1StringView("request_changes")
        && body[QStringLiteral("comment")].toString().trimmed().isEmpty())
        return detail(QStringLiteral("Say what should change"), 400);
    if (!demoProposalIsOpen(proposal))
        return detail(QStringLiteral("This proposal isn't waiting for answers anymore."), 409);
    // This guards against answering a text the client has not seen: stage "initial" with version 1
    // gets 409 when the proposal is at version 2. A missing version reads as -1 rather than 0, so
    // it does not pass for a proposal without a version.
    if (body[QStringLiteral("stage")].toString() != proposal[QStringLiteral("stage")].toString()
        || body[QStringLiteral("version")].toInteger(-1) != demoAnsweredVersion(proposal))
        return detail(QStringLiteral("This proposal changed. Here is the latest version."), 409);
    if (!proposal[QStringLiteral("viewer")][right].toBool())
        return detail(QStringLiteral("You can't answer this proposal."), 403);

    // The same stamp goes on the recorded response and on the proposal's "updated_at".
    const QString now = nowStamp();
    demoApplyAnswer(proposal, store.userId(), response, body[QStringLiteral("comment")]);
    // Stage and version come from the body, which was checked against the proposal above. The
    // proposal's own stage may have just moved to "discussion", and reading it here would file the
    // answer under the wrong stage.
    QJsonObject recorded{{QStringLiteral("user_id"), store.userId()},
        {QStringLiteral("stage"), body[QStringLiteral("stage")]},
        {QStringLiteral("version"), body[QStringLiteral("version")]}, {QStringLiteral("response"), response},
        {QStringLiteral("created_at"), now}};
    if (body[QStringLiteral("comment")].isString())
        recorded.insert(QStringLiteral("comment"), body[QStringLiteral("comment")]);
    // The responses are a growing history, while each approver entry shows only the latest state.
    QJsonArray responses = proposal[QStringLiteral("responses")].toArray();
    responses.append(recorded);
    proposal.insert(QStringLiteral("responses"), responses);
    proposal.insert(QStringLiteral("updated_at"), now);
    // Until this line the book still holds the old proposal; the edits above were made on a copy.
    book.proposals[index] = proposal;
    return Reply::json(proposal);
}

Reply demoWithdraw(DemoSharedProposals &book, const Request &request)
{
    const qsizetype index = demoProposalIndex(book, request.pathParams.value(kProposalId));
    if (index < 0)
        return detail(QStringLiteral("Proposal not found"), 404);
    QJsonObject proposal = book.proposals[index].toObject();
    // The right decides alone, without a look at the status. Withdrawing clears it below, so a
    // second withdrawal gets 403.
    if (!proposal[QStringLiteral("viewer")][QStringLiteral("can_withdraw")].toBool())
        return detail(QStringLiteral("Only the author can withdraw this proposal."), 403);
    proposal.insert(QStringLiteral("status"), QStringLiteral("withdrawn"));
    // A withdrawn proposal leaves the viewer nothing to do, so the rights to discuss, edit and
    // lock go together with the rights to answer.
    QJsonObject viewer = proposal[QStringLiteral("viewer")].toObject();
    for (const char *right :
        {"can_approve", "can_request_changes", "can_decline", "can_edit", "can_lock", "can_withdraw", "can_discuss"})
        viewer.insert(QLatin1StringView(right), false);
    proposal.insert(QStringLiteral("viewer"), viewer);
    proposal.insert(QStringLiteral("updated_at"), nowStamp());
    book.proposals[index] = proposal;
    return Reply::json(proposal);
}

// The demo user's own agent: one they made in a personal wyrle of theirs.
std::optional<QJsonObject> demoOwnAgent(const DemoStore &store, const QString &agentId)
{
    for (const QJsonValue &role : store.roles()) {
        if (role[QStringLiteral("id")].toString() != agentId
            || role[QStringLiteral("created_by")].toString() != store.userId())
            continue;
        // The role names only its wyrle, so the type and the owner are read from the wyrle itself.
        // A role whose wyrle the store does not know is not accepted.
        const std::optional<QJsonObject> wyrle = store.wyrle(role[QStringLiteral("wyrle_id")].toString());
        if (wyrle && (*wyrle)[QStringLiteral("wyrle_type")].toString() == QLatin1StringView("personal")
            && (*wyrle)[QStringLiteral("owner_id")].toString() == store.userId())
            return role.toObject();
    }
    return std::nullopt;
}

// The viewer picks which of their own agents does one of their
// responsibilities; another's agent is as unknown as a missing one.
Reply demoChooseAgent(DemoSharedProposals &book, const DemoStore &store, const Request &request)
{
    const qsizetype index = demoProposalIndex(book, request.pathParams.value(kProposalId));
    if (index < 0)
        return detail(QStringLiteral("Proposal not found"), 404);
    QJsonObject proposal = book.proposals[index].toObject();
    const QString assignmentId = request.pathParams.value(QStringLiteral("assignment_id"));
    // The viewer may choose only for assignments listed here. This is checked before the agent is
    // looked up, so a request for another's responsibility gets 403 whatever agent it names.
    if (!proposal[QStringLiteral("viewer")][QStringLiteral("choosable_assignment_ids")].toArray().contains(
            assignmentId))
        return detail(QStringLiteral("You can't choose an agent for this responsibility."), 403);
    const std::optional<QJsonObject> agent = demoOwnAgent(store, request.json()[QStringLiteral("agent_id")].toString());
    if (!agent)
        return detail(QStringLiteral("Agent not found"), 404);
    // The assignment sits three levels deep, and each level is a copy. The changes are put back
    // from the inside out: assignment, assignments, content, proposal, book. Leaving out one step
    // would lose the choice.
    QJsonObject content = proposal[QStringLiteral("content")].toObject();
    QJsonArray assignments = content[QStringLiteral("assignments")].toArray();
    for (qsizetype i = 0; i < assignments.size(); ++i) {
        QJsonObject assignment = assignments[i].toObject();
        if (assignment[QStringLiteral("id")].toString() != assignmentId)
            continue;
        assignment.insert(QStringLiteral("agent_chosen"), true);
        // The name is copied into the proposal, so renaming the role later does not change what
        // the proposal shows.
        assignment.insert(QStringLiteral("agent_name"), (*agent)[QStringLiteral("name")]);
        assignments[i] = assignment;
    }
    content.insert(QStringLiteral("assignments"), assignments);
    proposal.insert(QStringLiteral("content"), content);
    proposal.insert(QStringLiteral("updated_at"), nowStamp());
    book.proposals[index] = proposal;
    return Reply::json(proposal);
}

// The wyrle's members' names by user id.
QHash<QString, QString> demoMemberNames(const DemoStore &store, const QString &wyrleId)
{
    QHash<QString, QString> names;
    for (const QJsonValue &member : ofWyrle(store.members(), wyrleId)) {
        const QString name = member[QStringLiteral("name")].toString();
        // A member without a name is shown by email. The keys matter as well: demoCreationRefusal
        // uses them to tell who belongs to the wyrle.
        names.insert(member[QStringLiteral("user_id")].toString(),
            name.isEmpty() ? member[QStringLiteral("email")].toString() : name);
    }
    return names;
}

// The checks the backend makes of a new proposal; the failure's reply, none
// when the body is good.
std::optional<Reply> demoCreationRefusal(const DemoStore &store, const QString &wyrleId, const QJsonObject &body,
    const QHash<QString, QString> &names)
{
    // The checks only read, and they must all pass before demoNewProposal runs, because that adds
    // a thread to the store.
    const std::optional<QJsonObject> wyrle = store.wyrle(wyrleId);
    if (!wyrle)
        return detail(QStringLiteral("Wyrle not found"), 404);
    if ((*wyrle)[QStringLiteral("wyrle_type")].toString() != QLatin1StringView("shared"))
        return detail(QStringLiteral("Proposals can only be shared in a shared wyrle."), 400);
    // Wrong types get 422 here, so the checks that follow can rely on a text and two arrays; a
    // title of the right type that is blank gets 400 instead.
    if (!body[QStringLiteral("title")].isString() || !body[QStringLiteral("approver_ids")].isArray()
        || !body[QStringLiteral("assignments")].isArray())
        return detail(QStringLiteral("Invalid proposal request"), 422);
    if (body[QStringLiteral("title")].toString().trimmed().isEmpty())
        return detail(QStringLiteral("Give the proposal a title."), 400);
    const QJsonArray approvers = body[QStringLiteral("approver_ids")].toArray();
    if (approvers.isEmpty())
        return detail(QStringLiteral("Pick at least one person to approve."), 400);
    // The people who may take a responsibility: the author from the start, then each approver
    // accepted by the loop.
    QSet<QString> allowed{store.userId()};
    for (const QJsonValue &approver : approvers) {
        // The author may not be listed, because demoNewProposal adds them as an approver already.
        // With members A and B and the author A, the list [B] passes, while [A, B] is refused.
        if (!names.contains(approver.toString()) || approver.toString() == store.userId())
            return detail(QStringLiteral("Everyone who approves must be in this wyrle."), 400);
        allowed.insert(approver.toString());
    }
    // An empty list of assignments passes; a proposal needs approvers but no responsibilities.
    for (const QJsonValue &assignment : body[QStringLiteral("assignments")].toArray()) {
        if (!allowed.contains(assignment[QStringLiteral("user_id")].toString()))
            return detail(QStringLiteral("Responsibilities go to you or to someone who approves."), 400);
    }
    return std::nullopt;
}

// A new proposal by the demo user, with its discussion thread in the wyrle.
QJsonObject demoNewProposal(DemoStore &store, const QString &wyrleId, const QJsonObject &body,
    const QHash<QString, QString> &names)
{
    // One stamp is used for the thread, the proposal and the author's first response, so they
    // carry the same time.
    const QString now = nowStamp();
    const QString author = store.userId();
    const QString authorName = store.user()[QStringLiteral("name")].toString();
    const QString title = body[QStringLiteral("title")].toString();
    const QString threadId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The thread goes into the store before the proposal exists, and the proposal then refers to
    // it by "thread_id". This is a lasting effect, so calling this function twice would leave two
    // threads.
    store.addThread(QJsonObject{{QStringLiteral("id"), threadId}, {QStringLiteral("user_id"), author},
        {QStringLiteral("wyrle_id"), wyrleId}, {QStringLiteral("title"), title}, {QStringLiteral("is_pinned"), false},
        {QStringLiteral("is_archived"), false}, {QStringLiteral("message_count"), 0},
        {QStringLiteral("created_at"), now}, {QStringLiteral("updated_at"), now},
        {QStringLiteral("agent_handoffs"), false}});

    QJsonArray assignments;
    for (const QJsonValue &given : body[QStringLiteral("assignments")].toArray()) {
        const QString userId = given[QStringLiteral("user_id")].toString();
        // Assignments get fresh ids here, since clients name them later in the path that chooses
        // an agent. No agent is chosen at first.
        assignments.append(QJsonObject{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
            {QStringLiteral("user_id"), userId},
            {QStringLiteral("user_name"), userId == author ? authorName : names.value(userId)},
            {QStringLiteral("responsibility"), given[QStringLiteral("responsibility")]},
            {QStringLiteral("agent_chosen"), false}});
    }
    // The author counts as an approver who has already approved. The first round therefore waits
    // only for the others, whose state starts as "pending".
    QJsonArray approvers{QJsonObject{{QStringLiteral("user_id"), author}, {QStringLiteral("name"), authorName},
        {QStringLiteral("is_author"), true}, {QStringLiteral("gate1_state"), QStringLiteral("approved")}}};
    for (const QJsonValue &approver : body[QStringLiteral("approver_ids")].toArray()) {
        approvers.append(QJsonObject{{QStringLiteral("user_id"), approver},
            {QStringLiteral("name"), names.value(approver.toString())}, {QStringLiteral("is_author"), false},
            {QStringLiteral("gate1_state"), QStringLiteral("pending")}});
    }
    // The proposal starts at stage "initial" and version 1, with the author's approval already
    // among the responses. The viewer is the author, who may edit and withdraw but not answer, so
    // demoRespond refuses them with 403.
    return QJsonObject{
        {QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {QStringLiteral("wyrle_id"), wyrleId},
        {QStringLiteral("thread_id"), threadId},
        {QStringLiteral("author_user_id"), author},
        {QStringLiteral("author_name"), authorName},
        {QStringLiteral("status"), QStringLiteral("pending")},
        {QStringLiteral("stage"), QStringLiteral("initial")},
        {QStringLiteral("version"), 1},
        {QStringLiteral("discussion_authorized"), false},
        {QStringLiteral("created_at"), now},
        {QStringLiteral("updated_at"), now},
        {QStringLiteral("content"),
            QJsonObject{{QStringLiteral("title"), title},
                {QStringLiteral("summary"), body[QStringLiteral("summary")].toString()},
                {QStringLiteral("body"), body[QStringLiteral("body")].toString()},
                {QStringLiteral("assignments"), assignments}}},
        {QStringLiteral("content_available"), true},
        {QStringLiteral("approvers"), approvers},
        {QStringLiteral("responses"),
            QJsonArray{QJsonObject{{QStringLiteral("user_id"), author},
                {QStringLiteral("stage"), QStringLiteral("initial")}, {QStringLiteral("version"), 1},
                {QStringLiteral("response"), QStringLiteral("approve")}, {QStringLiteral("created_at"), now}}}},
        {QStringLiteral("viewer"),
            QJsonObject{{QStringLiteral("user_id"), author}, {QStringLiteral("is_author"), true},
                {QStringLiteral("can_approve"), false}, {QStringLiteral("can_request_changes"), false},
                {QStringLiteral("can_decline"), false}, {QStringLiteral("can_edit"), true},
                {QStringLiteral("can_lock"), false}, {QStringLiteral("choosable_assignment_ids"), QJsonArray()},
                {QStringLiteral("can_withdraw"), true}, {QStringLiteral("can_discuss"), false},
                {QStringLiteral("startable_assignment_ids"), QJsonArray()}}},
    };
}

// A repeat under the key it was first sent with answers the proposal it
// made; the same key with another body is refused.
Reply demoCreate(DemoSharedProposals &book, DemoStore &store, const Request &request)
{
    const QString wyrleId = request.pathParams.value(QStringLiteral("wyrle_id"));
    // The key is required, because without it a resent request could not be told from a second
    // proposal.
    const QString key = QString::fromUtf8(request.header("Idempotency-Key"));
    if (key.isEmpty())
        return detail(QStringLiteral("Idempotency-Key is required"), 400);
    const QJsonObject body = request.json().object();
    // The lookup comes before the checks of the body, so a repeat is answered even if the wyrle's
    // members have changed since the first request.
    if (const auto earlier = book.created.constFind(key); earlier != book.created.cend()) {
        // The parsed objects are compared, so another order of members or other spacing still
        // counts as the same body.
        if (earlier->first != body)
            return detail(QStringLiteral("This key was already used for another proposal."), 409);
        // The answer is the proposal as it stands now, including responses given since it was
        // made. The index is valid because proposals are not removed from the book.
        const qsizetype index = demoProposalIndex(book, earlier->second);
        return Reply::json(book.proposals[index].toObject(), 201);
    }
    const QHash<QString, QString> names = demoMemberNames(store, wyrleId);
    // A refusal returns before the key is recorded, so the client may send a corrected body under
    // the same key.
    if (std::optional<Reply> refused = demoCreationRefusal(store, wyrleId, body, names))
        return std::move(*refused);
    const QJsonObject proposal = demoNewProposal(store, wyrleId, body, names);
    book.proposals.append(proposal);
    // Recorded only once the proposal is in the book, so a remembered key leads to a proposal that
    // demoProposalIndex can find.
    book.created.insert(key, {body, proposal[QStringLiteral("id")].toString()});
    return Reply::json(proposal, 201);
}

} // namespace

void serveSharedProposalRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    // The handlers capture this pointer by value, which keeps the book alive after this function
    // returns and lets them see each other's changes. Each call of this function starts a new book
    // from the fixture.
    const auto book = std::make_shared<DemoSharedProposals>();
    book->proposals = fixture(QStringLiteral("demo/shared_proposals.json")).array();

    // The exact path is matched before the pattern below.
    backend.on("GET", "/api/v1/proposals/pending")
        .always(signedInToTheDemo(store, Reply::json(QJsonArray()),
            [book](const Request &) { return Reply::json(demoPendingList(*book)); }));
    backend.on("GET", "/api/v1/proposals/{proposal_id}").always(signedIn(store, [book](const Request &request) {
        const qsizetype index = demoProposalIndex(*book, request.pathParams.value(kProposalId));
        return index < 0 ? detail(QStringLiteral("Proposal not found"), 404)
                         : Reply::json(book->proposals[index].toObject());
    }));
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/proposals")
        .always(signedIn(store, [store, book](const Request &request) {
            const QString wyrleId = request.pathParams.value(QStringLiteral("wyrle_id"));
            // Tells an unknown wyrle from one without proposals, which gets an empty list.
            if (!store->hasWyrle(wyrleId))
                return detail(QStringLiteral("Wyrle not found"), 404);
            return Reply::json(ofWyrle(book->proposals, wyrleId));
        }));
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/proposals/by-thread/{thread_id}")
        .always(signedIn(store, [book](const Request &request) { return demoProposalOfThread(*book, request); }));
    backend.on("POST", "/api/v1/wyrles/{wyrle_id}/proposals")
        .always(signedIn(store, [store, book](const Request &request) { return demoCreate(*book, *store, request); }));
    backend.on("POST", "/api/v1/proposals/{proposal_id}/responses")
        .always(signedIn(store, [store, book](const Request &request) { return demoRespond(*book, *store, request); }));
    backend.on("POST", "/api/v1/proposals/{proposal_id}/withdraw")
        .always(signedIn(store, [book](const Request &request) { return demoWithdraw(*book, request); }));
    backend.on("PUT", "/api/v1/proposals/{proposal_id}/assignments/{assignment_id}/agent")
        .always(
            signedIn(store, [store, book](const Request &request) { return demoChooseAgent(*book, *store, request); }));
}

} // namespace quorell::fake::demo

#include "tools/fakebackend/demo/SharedProposalRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/Records.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <algorithm>

namespace quorell::fake::demo {

namespace {

// The proposals as the backend holds them, each seen by the demo user.
struct DemoSharedProposals
{
    QJsonArray proposals;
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
    return status == QLatin1StringView("pending") || status == QLatin1StringView("changes_requested");
}

// The version an answer refers to at the proposal's stage.
qint64 demoAnsweredVersion(const QJsonObject &proposal)
{
    const QJsonValue locked = proposal[QStringLiteral("locked_version")];
    if (proposal[QStringLiteral("stage")].toString() == QLatin1StringView("final") && locked.isDouble())
        return locked.toInteger();
    return proposal[QStringLiteral("version")].toInteger();
}

QJsonArray demoPendingList(const DemoSharedProposals &book)
{
    QJsonArray pending;
    for (const QJsonValue &value : book.proposals) {
        const QJsonObject proposal = value.toObject();
        if (proposal[QStringLiteral("status")].toString() != QLatin1StringView("pending")
            || !proposal[QStringLiteral("viewer")][QStringLiteral("can_approve")].toBool())
            continue;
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
    return Reply::text("null", "application/json");
}

// What an answer does to the answering approver and to the proposal; the
// next stage opens once every approver approved this one.
void demoApplyAnswer(QJsonObject &proposal, const QString &userId, const QString &response,
    const QJsonValue &comment)
{
    const bool finalStage = proposal[QStringLiteral("stage")].toString() == QLatin1StringView("final");
    const QString stateKey = finalStage ? QStringLiteral("final_state") : QStringLiteral("gate1_state");
    const QString state = response == QLatin1StringView("approve") ? QStringLiteral("approved")
        : response == QLatin1StringView("decline")                 ? QStringLiteral("declined")
                                                                   : QStringLiteral("changes_requested");
    QJsonArray approvers = proposal[QStringLiteral("approvers")].toArray();
    for (qsizetype i = 0; i < approvers.size(); ++i) {
        QJsonObject approver = approvers[i].toObject();
        if (approver[QStringLiteral("user_id")].toString() != userId)
            continue;
        approver.insert(stateKey, state);
        if (comment.isString())
            approver.insert(QStringLiteral("comment"), comment);
        approvers[i] = approver;
    }
    proposal.insert(QStringLiteral("approvers"), approvers);

    const bool everyoneApproved = std::all_of(approvers.cbegin(), approvers.cend(), [&](const QJsonValue &approver) {
        return approver[stateKey].toString() == QLatin1StringView("approved");
    });
    if (state == QLatin1StringView("declined"))
        proposal.insert(QStringLiteral("status"), QStringLiteral("declined"));
    else if (state == QLatin1StringView("changes_requested"))
        proposal.insert(QStringLiteral("status"), QStringLiteral("changes_requested"));
    else if (everyoneApproved && finalStage)
        proposal.insert(QStringLiteral("status"), QStringLiteral("approved"));
    else if (everyoneApproved) {
        proposal.insert(QStringLiteral("stage"), QStringLiteral("discussion"));
        proposal.insert(QStringLiteral("discussion_authorized"), true);
    }

    QJsonObject viewer = proposal[QStringLiteral("viewer")].toObject();
    for (const char *right : {"can_approve", "can_request_changes", "can_decline"})
        viewer.insert(QLatin1StringView(right), false);
    proposal.insert(QStringLiteral("viewer"), viewer);
}

Reply demoRespond(DemoSharedProposals &book, const DemoStore &store, const Request &request)
{
    const qsizetype index = demoProposalIndex(book, request.pathParams.value(kProposalId));
    if (index < 0)
        return detail(QStringLiteral("Proposal not found"), 404);
    QJsonObject proposal = book.proposals[index].toObject();
    const QJsonObject body = request.json().object();
    const QString response = body[QStringLiteral("response")].toString();
    const QString right = response == QLatin1StringView("approve") ? QStringLiteral("can_approve")
        : response == QLatin1StringView("decline")                 ? QStringLiteral("can_decline")
        : response == QLatin1StringView("request_changes")         ? QStringLiteral("can_request_changes")
                                                                   : QString();
    if (right.isEmpty())
        return detail(QStringLiteral("Unknown response"), 422);
    if (response == QLatin1StringView("request_changes")
        && body[QStringLiteral("comment")].toString().trimmed().isEmpty())
        return detail(QStringLiteral("Say what should change"), 400);
    if (!demoProposalIsOpen(proposal))
        return detail(QStringLiteral("This proposal isn't waiting for answers anymore."), 409);
    if (body[QStringLiteral("stage")].toString() != proposal[QStringLiteral("stage")].toString()
        || body[QStringLiteral("version")].toInteger(-1) != demoAnsweredVersion(proposal))
        return detail(QStringLiteral("This proposal changed. Here is the latest version."), 409);
    if (!proposal[QStringLiteral("viewer")][right].toBool())
        return detail(QStringLiteral("You can't answer this proposal."), 403);

    const QString now = nowStamp();
    demoApplyAnswer(proposal, store.userId(), response, body[QStringLiteral("comment")]);
    QJsonObject recorded{{QStringLiteral("user_id"), store.userId()}, {QStringLiteral("stage"), body[QStringLiteral("stage")]},
        {QStringLiteral("version"), body[QStringLiteral("version")]}, {QStringLiteral("response"), response},
        {QStringLiteral("created_at"), now}};
    if (body[QStringLiteral("comment")].isString())
        recorded.insert(QStringLiteral("comment"), body[QStringLiteral("comment")]);
    QJsonArray responses = proposal[QStringLiteral("responses")].toArray();
    responses.append(recorded);
    proposal.insert(QStringLiteral("responses"), responses);
    proposal.insert(QStringLiteral("updated_at"), now);
    book.proposals[index] = proposal;
    return Reply::json(proposal);
}

Reply demoWithdraw(DemoSharedProposals &book, const Request &request)
{
    const qsizetype index = demoProposalIndex(book, request.pathParams.value(kProposalId));
    if (index < 0)
        return detail(QStringLiteral("Proposal not found"), 404);
    QJsonObject proposal = book.proposals[index].toObject();
    if (!proposal[QStringLiteral("viewer")][QStringLiteral("can_withdraw")].toBool())
        return detail(QStringLiteral("Only the author can withdraw this proposal."), 403);
    proposal.insert(QStringLiteral("status"), QStringLiteral("withdrawn"));
    QJsonObject viewer = proposal[QStringLiteral("viewer")].toObject();
    for (const char *right : {"can_approve", "can_request_changes", "can_decline", "can_edit", "can_lock",
             "can_withdraw", "can_discuss"})
        viewer.insert(QLatin1StringView(right), false);
    proposal.insert(QStringLiteral("viewer"), viewer);
    proposal.insert(QStringLiteral("updated_at"), nowStamp());
    book.proposals[index] = proposal;
    return Reply::json(proposal);
}

} // namespace

void serveSharedProposalRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    const auto book = std::make_shared<DemoSharedProposals>();
    book->proposals = fixture(QStringLiteral("demo/shared_proposals.json")).array();

    // The exact path is matched before the pattern below.
    backend.on("GET", "/api/v1/proposals/pending").always(signedIn(store, [book](const Request &) {
        return Reply::json(demoPendingList(*book));
    }));
    backend.on("GET", "/api/v1/proposals/{proposal_id}").always(signedIn(store, [book](const Request &request) {
        const qsizetype index = demoProposalIndex(*book, request.pathParams.value(kProposalId));
        return index < 0 ? detail(QStringLiteral("Proposal not found"), 404)
                         : Reply::json(book->proposals[index].toObject());
    }));
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/proposals").always(signedIn(store, [store, book](const Request &request) {
        const QString wyrleId = request.pathParams.value(QStringLiteral("wyrle_id"));
        if (!store->hasWyrle(wyrleId))
            return detail(QStringLiteral("Wyrle not found"), 404);
        return Reply::json(ofWyrle(book->proposals, wyrleId));
    }));
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/proposals/by-thread/{thread_id}")
        .always(signedIn(store, [book](const Request &request) { return demoProposalOfThread(*book, request); }));
    backend.on("POST", "/api/v1/proposals/{proposal_id}/responses")
        .always(signedIn(store, [store, book](const Request &request) { return demoRespond(*book, *store, request); }));
    backend.on("POST", "/api/v1/proposals/{proposal_id}/withdraw")
        .always(signedIn(store, [book](const Request &request) { return demoWithdraw(*book, request); }));
}

} // namespace quorell::fake::demo

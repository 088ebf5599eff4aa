/*
 * Lists and decides memory proposals and Slack drafts, kept in one state object that the handlers
 * share with the caller. A reviewed proposal stays in its list with a new status, while a decided
 * draft is removed from its own. Both kinds of decision find their record by the id in the path
 * and answer 404 when there is none.
 */
#include "tools/fakebackend/demo/ApprovalSourceRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrlQuery>

namespace quorell::fake::demo {

namespace {

const QString approvalSourceId = QStringLiteral("id");
const QString approvalSourceStatus = QStringLiteral("status");

// The index of the record with this id, or -1.
qsizetype approvalSourceIndex(const QList<QJsonObject> &records, const QString &id)
{
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (records[i][approvalSourceId].toString() == id)
            return i;
    }
    return -1;
}

Reply listMemoryProposals(const DemoApprovalSources &sources, const Request &request)
{
    // An absent or empty status_filter lists proposals of every status; "pending" leaves out those
    // already reviewed.
    const QString filter =
        QUrlQuery(QString::fromLatin1(request.query())).queryItemValue(QStringLiteral("status_filter"));
    QJsonArray listed;
    for (const QJsonObject &proposal : sources.memoryProposals) {
        if (filter.isEmpty() || proposal[approvalSourceStatus].toString() == filter)
            listed.append(proposal);
    }
    return Reply::json(listed);
}

Reply reviewMemoryProposal(DemoApprovalSources &sources, const Request &request)
{
    // Checked before the lookup, so a wrong action gets 422 even for an unknown proposal. A body
    // without an action reads as an empty string and gets 422 too.
    const QString action = request.json().object()[QStringLiteral("action")].toString();
    if (action != u"approve" && action != u"reject")
        return detail(QStringLiteral("Invalid review action"), 422);
    const qsizetype index =
        approvalSourceIndex(sources.memoryProposals, request.pathParams.value(QStringLiteral("proposal_id")));
    if (index < 0)
        return detail(QStringLiteral("Proposal not found"), 404);
    // A reference into the shared list, not a copy: the status set below has to show in the next
    // listing.
    QJsonObject &proposal = sources.memoryProposals[index];
    // The first review is final: a second one gets 409, even with the same action.
    if (proposal[approvalSourceStatus].toString() != u"pending")
        return detail(QStringLiteral("Proposal is no longer pending"), 409);
    // Staleness blocks approval alone, so a stale proposal can still be rejected. A record without
    // the key counts as not stale.
    if (action == u"approve" && proposal[QStringLiteral("stale")].toBool())
        return detail(QStringLiteral("Proposal is stale"), 409);
    proposal.insert(approvalSourceStatus,
        action == u"approve" ? QStringLiteral("approved") : QStringLiteral("rejected"));
    return Reply::json(proposal);
}

Reply decideSlackDraft(DemoApprovalSources &sources, const Request &request, bool send)
{
    const qsizetype index =
        approvalSourceIndex(sources.slackDrafts, request.pathParams.value(QStringLiteral("draft_id")));
    if (index < 0)
        return detail(QStringLiteral("Draft not found"), 404);
    // Once removed, the draft can't be decided again: approving it and then declining it gives
    // "sent" and then 404.
    sources.slackDrafts.removeAt(index);
    return Reply::json(QJsonObject{{approvalSourceStatus, send ? QStringLiteral("sent") : QStringLiteral("declined")}});
}

} // namespace

std::shared_ptr<DemoApprovalSources> serveApprovalSourceRoutes(FakeBackend &backend,
    const std::shared_ptr<DemoStore> &store)
{
    // The handlers hold this pointer as well as the caller, so records seeded through it after
    // registration show up in the next request.
    auto sources = std::make_shared<DemoApprovalSources>();
    // An account with a workspace of its own gets the empty array instead of the demo's proposals;
    // the drafts below work the same way.
    backend.on("GET", "/api/v1/memory/proposals")
        .always(signedInToTheDemo(store, Reply::json(QJsonArray()),
            [sources](const Request &request) { return listMemoryProposals(*sources, request); }));
    backend.on("POST", "/api/v1/memory/proposals/{proposal_id}/review")
        .always(signedIn(store, [sources](const Request &request) { return reviewMemoryProposal(*sources, request); }));
    backend.on("GET", "/api/v1/slack/drafts")
        .always(signedInToTheDemo(store, Reply::json(QJsonArray()), [sources](const Request &) {
            QJsonArray drafts;
            // The const view keeps the loop from detaching the list, which a plain range-for over
            // a shared Qt container may do.
            for (const QJsonObject &draft : std::as_const(sources->slackDrafts))
                drafts.append(draft);
            return Reply::json(drafts);
        }));
    backend.on("POST", "/api/v1/slack/drafts/{draft_id}/approve")
        .always(
            signedIn(store, [sources](const Request &request) { return decideSlackDraft(*sources, request, true); }));
    backend.on("POST", "/api/v1/slack/drafts/{draft_id}/decline")
        .always(
            signedIn(store, [sources](const Request &request) { return decideSlackDraft(*sources, request, false); }));
    return sources;
}

} // namespace quorell::fake::demo

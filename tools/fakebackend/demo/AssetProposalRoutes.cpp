/*
 * Keeps the demo's proposals in memory as JSON records and answers the routes that read, approve,
 * withdraw, re-version, delete, list and open them. Registering the routes seeds the records once;
 * after that the handlers share them, the assets and the store through shared pointers. Approve,
 * withdraw, new version and propose follow one order: change the proposal, mirror it onto its
 * asset, append a thread event, then answer. The event copies values out of both records, so it
 * has to come after both changes. The "viewer" block is worked out on a copy for each answer and
 * is not part of the stored record.
 */
#include "tools/fakebackend/demo/AssetProposalRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/AssetRoutes.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUuid>

namespace quorell::fake::demo {

namespace {

// The library's proposed checklist, in the Personal wyrle's planning thread.
const QString demoChecklistProposalId = QStringLiteral("9e1f0c2a-0001-4b00-8000-000000000001");
// Looked up in the shared assets while seeding, not created here, so the asset has to be there
// before the routes are registered.
const QString demoChecklistAssetId = QStringLiteral("a55e7c0d-0002-4e00-8000-000000000002");
const QString demoChecklistThreadId = QStringLiteral("c1d2e3f4-0001-4a00-8000-000000000001");
// The Studio's thread of launch assets, where Mira and Ben are with the demo user.
const QString demoStudioWyrleId = QStringLiteral("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");
// The one thread that propose-in-thread accepts and the only one the proposal-threads route lists.
const QString demoStudioThreadId = QStringLiteral("c1d2e3f4-0004-4a00-8000-000000000004");
const QString demoMiraId = QStringLiteral("9b2d4f60-7c1e-4a3b-8d5f-2e4c6a8b0d33");
const QString demoMiraName = QStringLiteral("Mira Holt");
// Ben is named among the thread's people only; no proposal made here has him as an approver.
const QString demoBenName = QStringLiteral("Ben Okafor");
const QString demoAnnouncementProposalId = QStringLiteral("9e1f0c2a-0002-4b00-8000-000000000002");
// AssetRelationDemoRoutes.cpp uses this same id for the asset that has a relation, so the two
// constants have to change together.
const QString demoAnnouncementAssetId = QStringLiteral("a55e7c0d-0006-4e00-8000-000000000006");
const QString demoReleaseNotesAssetId = QStringLiteral("a55e7c0d-0007-4e00-8000-000000000007");

// Lives as long as the route handlers that hold it, so changes last from one request to the next
// and are gone with the backend.
struct DemoAssetProposals
{
    // Records are stored without "viewer", which depends on who is asking.
    QHash<QString, QJsonObject> byId;
    // The proposal each "Idempotency-Key" made.
    QHash<QByteArray, QString> byIdempotencyKey;
};

// UTC in ISO form to the second, such as "2024-05-01T10:00:00Z". Strings of this one form sort in
// time order, which the asset listing relies on when it compares "updated_at" as text.
QString demoProposalNow()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// What the demo user may do: approve while awaited, add versions and delete
// while it is open.
void demoProposalViewer(QJsonObject &proposal, const QString &userId)
{
    // Both flags stay false for a user who is not among the approvers. Once the user is found
    // exactly one of them is true, which is why "is_approver" below can be their disjunction.
    bool awaited = false;
    bool approved = false;
    for (const QJsonValue approver : proposal.value(QStringLiteral("approvers")).toArray()) {
        if (approver[QStringLiteral("user_id")].toString() != userId)
            continue;
        approved = approver[QStringLiteral("approved")].toBool();
        awaited = !approved;
    }
    // A proposal that is approved or withdrawn offers neither approval nor a new version nor
    // withdrawal; only deletion stays on offer. For Mira's announcement the demo user starts with
    // can_approve true and can_withdraw false, since Mira is the author.
    const bool open = proposal.value(QStringLiteral("status")).toString() == u"open";
    const bool authored = proposal.value(QStringLiteral("author_user_id")).toString() == userId;
    proposal.insert(QStringLiteral("viewer"),
        QJsonObject{{QStringLiteral("is_approver"), awaited || approved}, {QStringLiteral("has_approved"), approved},
            {QStringLiteral("can_approve"), open && awaited}, {QStringLiteral("can_add_version"), open},
            {QStringLiteral("can_withdraw"), open && authored}, {QStringLiteral("can_delete"), true}});
}

// The approve and versions handlers find and flip these same keys, so a renamed key has to change
// there as well.
QJsonObject demoProposalApprover(const QString &userId, const QString &name, bool approved)
{
    return {{QStringLiteral("user_id"), userId}, {QStringLiteral("name"), name},
        {QStringLiteral("approved"), approved}};
}

// Makes a first version: open, number 1, pointing at the given asset. The wyrle, id and title are
// copied from the asset, so it must carry them already, and a later change of its title does not
// reach the proposal.
QJsonObject demoProposal(const QString &id, const QString &threadId, const QJsonObject &asset, const QString &authorId,
    const QString &authorName, const QJsonArray &approvers)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("wyrle_id"), asset.value(QStringLiteral("wyrle_id"))},
        {QStringLiteral("thread_id"), threadId}, {QStringLiteral("author_user_id"), authorId},
        {QStringLiteral("author_name"), authorName}, {QStringLiteral("status"), QStringLiteral("open")},
        {QStringLiteral("version"), 1}, {QStringLiteral("current_asset_id"), asset.value(QStringLiteral("id"))},
        {QStringLiteral("asset_title"), asset.value(QStringLiteral("title"))},
        {QStringLiteral("approvers"), approvers}};
}

// A new event of the proposal in its thread: its card loads it again.
void appendDemoProposalEvent(DemoStore &store, const QJsonObject &proposal, const QJsonObject &asset,
    const QString &type)
{
    // The payload is a snapshot: "status" is the proposal's and "asset_status" the asset's at this
    // moment. Called before either is updated, the thread would carry the old values.
    store.appendThreadEvent(QJsonObject{
        {QStringLiteral("event_id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {QStringLiteral("thread_id"), proposal.value(QStringLiteral("thread_id"))},
        {QStringLiteral("event_type"), type},
        {QStringLiteral("payload"),
            QJsonObject{{QStringLiteral("proposal_id"), proposal.value(QStringLiteral("id"))},
                {QStringLiteral("asset_id"), proposal.value(QStringLiteral("current_asset_id"))},
                {QStringLiteral("asset_type"), asset.value(QStringLiteral("type"))},
                {QStringLiteral("asset_title"), asset.value(QStringLiteral("title"))},
                {QStringLiteral("asset_status"), asset.value(QStringLiteral("status"))},
                {QStringLiteral("status"), proposal.value(QStringLiteral("status"))}}},
        {QStringLiteral("created_at"), demoProposalNow()},
    });
}

// Mirrors the proposal onto an asset record. It reads the proposal's status, so that has to be
// final first; the asset's own "status" is left to the caller. Only the object passed in changes,
// so a local copy still has to be stored afterwards.
void setDemoAssetProposal(QJsonObject &asset, const QJsonObject &proposal)
{
    // After the last approval the status is "approved", so the asset keeps its "proposal_id" while
    // "in_open_proposal" turns false.
    const bool open = proposal.value(QStringLiteral("status")).toString() == u"open";
    asset.insert(QStringLiteral("proposal_id"), proposal.value(QStringLiteral("id")));
    asset.insert(QStringLiteral("in_open_proposal"), open);
    asset.insert(QStringLiteral("can_delete_proposal"), true);
    asset.insert(QStringLiteral("updated_at"), demoProposalNow());
}

// Carries no proposal fields. A missing "in_open_proposal" reads as false, so an asset fresh from
// here can be proposed.
QJsonObject demoStudioAsset(const QString &id, const QString &title, const QString &status, const QString &at)
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("wyrle_id"), demoStudioWyrleId},
        {QStringLiteral("thread_id"), demoStudioThreadId}, {QStringLiteral("type"), QStringLiteral("report")},
        {QStringLiteral("title"), title}, {QStringLiteral("status"), status},
        {QStringLiteral("custody"), QStringLiteral("server_readable")}, {QStringLiteral("file_count"), 1},
        {QStringLiteral("created_at"), at}, {QStringLiteral("updated_at"), at}};
}

// Replaces the asset's whole file list with this one file, in step with the "file_count" of 1 that
// demoStudioAsset writes. The body is kept under the file id, which is how the download route
// finds it.
void addDemoStudioFile(DemoAssets &assets, const QString &assetId, const QString &fileId, const QString &name,
    const QByteArray &body, const QString &at)
{
    // "size_bytes" counts the UTF-8 bytes of the body, not its characters.
    assets.filesByAssetId.insert(assetId,
        QJsonArray{QJsonObject{{QStringLiteral("id"), fileId}, {QStringLiteral("asset_id"), assetId},
            {QStringLiteral("file_name"), name}, {QStringLiteral("mime_type"), QStringLiteral("text/markdown")},
            {QStringLiteral("role"), QStringLiteral("source")}, {QStringLiteral("size_bytes"), body.size()},
            {QStringLiteral("created_at"), at}}});
    assets.bodyByFileId.insert(fileId, body);
}

// The Personal checklist's proposal (no card: the planning thread stays as it
// was); in the Studio's "Launch assets" thread Mira's announcement awaits the demo
// user, and the demo user's own release notes can be proposed there.
void seedDemoAssetProposals(DemoStore &store, DemoAssets &assets, DemoAssetProposals &proposals)
{
    const QString userName = store.user().value(QStringLiteral("name")).toString();
    // Without the checklist asset its proposal is simply left out and the Studio part is still
    // seeded. The asset record is only read here, so this code does not link it to the proposal.
    if (const auto checklist = assets.byId.constFind(demoChecklistAssetId); checklist != assets.byId.cend()) {
        // The demo user is author and sole approver, so a single approval completes this proposal.
        QJsonObject proposal = demoProposal(demoChecklistProposalId, demoChecklistThreadId, *checklist, store.userId(),
            userName, QJsonArray{demoProposalApprover(store.userId(), userName, false)});
        proposal.insert(QStringLiteral("posted_by"),
            QJsonObject{{QStringLiteral("user_id"), store.userId()}, {QStringLiteral("by_agent"), true},
                {QStringLiteral("agent_name"), QStringLiteral("Ombry")}});
        proposals.byId.insert(demoChecklistProposalId, proposal);
    }

    // An hour back, so the thread and its assets are older than the opening event, which is
    // stamped with the current time.
    const QString at = QDateTime::currentDateTimeUtc().addSecs(-3600).toString(Qt::ISODate);
    store.addThread(QJsonObject{{QStringLiteral("id"), demoStudioThreadId}, {QStringLiteral("user_id"), demoMiraId},
        {QStringLiteral("wyrle_id"), demoStudioWyrleId}, {QStringLiteral("title"), QStringLiteral("Launch assets")},
        {QStringLiteral("is_pinned"), false}, {QStringLiteral("is_archived"), false},
        {QStringLiteral("message_count"), 0}, {QStringLiteral("created_at"), at}, {QStringLiteral("updated_at"), at},
        {QStringLiteral("agent_handoffs"), false}});
    // Built as a local record and stored only after setDemoAssetProposal has run on it; stored
    // earlier, the copy in the assets would lack its proposal fields.
    QJsonObject announcement =
        demoStudioAsset(demoAnnouncementAssetId, QStringLiteral("Launch announcement"), QStringLiteral("proposed"), at);
    announcement.insert(QStringLiteral("created_by_user_id"), demoMiraId);
    announcement.insert(QStringLiteral("created_by_name"), demoMiraName);
    addDemoStudioFile(assets, demoAnnouncementAssetId, QStringLiteral("a55e7c0d-f006-4e00-8000-000000000006"),
        QStringLiteral("launch-announcement.md"), "# We launch on Thursday\n\nThe studio opens its doors.\n", at);
    // Mira's approval is already given, so the demo user's is the last one needed and approving
    // once closes the proposal.
    const QJsonObject proposal =
        demoProposal(demoAnnouncementProposalId, demoStudioThreadId, announcement, demoMiraId, demoMiraName,
            QJsonArray{demoProposalApprover(demoMiraId, demoMiraName, true),
                demoProposalApprover(store.userId(), userName, false)});
    // Also moves "updated_at" from an hour ago to now, which puts the announcement before the
    // release notes in the newest-first listing.
    setDemoAssetProposal(announcement, proposal);
    assets.byId.insert(demoAnnouncementAssetId, announcement);
    proposals.byId.insert(demoAnnouncementProposalId, proposal);
    appendDemoProposalEvent(store, proposal, announcement, QStringLiteral("asset.proposal_opened"));

    // A draft outside any proposal, left for propose-in-thread to act on.
    QJsonObject releaseNotes =
        demoStudioAsset(demoReleaseNotesAssetId, QStringLiteral("Release notes"), QStringLiteral("draft"), at);
    releaseNotes.insert(QStringLiteral("created_by_user_id"), store.userId());
    releaseNotes.insert(QStringLiteral("created_by_name"), userName);
    addDemoStudioFile(assets, demoReleaseNotesAssetId, QStringLiteral("a55e7c0d-f007-4e00-8000-000000000007"),
        QStringLiteral("release-notes.md"), "# Release notes\n\n- Booking opens\n- New studio hours\n", at);
    assets.byId.insert(demoReleaseNotesAssetId, releaseNotes);
}

} // namespace

// Seeding happens in this call, before any route is added, so the first request already finds the
// proposals. It writes to the store and the assets, and calling it again would add the Studio
// thread again.
void serveAssetProposalRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    const std::shared_ptr<DemoAssets> &assets)
{
    const auto proposals = std::make_shared<DemoAssetProposals>();
    seedDemoAssetProposals(*store, *assets, *proposals);
    // The proposal as the signed-in demo user sees it.
    const auto shown = [store](QJsonObject proposal) {
        // Takes its argument by value: "viewer" is added to the copy, and the stored proposal
        // stays free of it.
        demoProposalViewer(proposal, store->userId());
        return Reply::json(proposal);
    };
    const auto notFound = [] { return detail(QStringLiteral("Proposal not found"), 404); };

    backend.on("GET", "/api/v1/asset-proposals/{id}")
        .always(signedIn(store, [proposals, shown, notFound](const Request &request) {
            const auto found = proposals->byId.constFind(request.pathParams.value(QStringLiteral("id")));
            return found == proposals->byId.cend() ? notFound() : shown(*found);
        }));
    backend.on("POST", "/api/v1/asset-proposals/{id}/approve")
        .always(signedIn(store, [store, assets, proposals, shown, notFound](const Request &request) {
            const auto found = proposals->byId.find(request.pathParams.value(QStringLiteral("id")));
            if (found == proposals->byId.end())
                return notFound();
            // A missing or non-numeric version, or a body that is not JSON, becomes -1. Stored
            // versions start at 1 and only grow, so such a request gets the 409 too.
            const qint64 version = QJsonDocument::fromJson(request.body)[QStringLiteral("version")].toInteger(-1);
            if (version != found->value(QStringLiteral("version")).toInteger())
                return detail(QStringLiteral("A newer version was proposed. Look at it before approving."), 409);
            // toArray() gives a copy, so the changed list has to be put back into the proposal
            // after the loop.
            QJsonArray approvers = found->value(QStringLiteral("approvers")).toArray();
            bool everyone = true;
            // QJsonValueRef writes through to the array, but toObject() yields a copy, hence the
            // assignment back at the end of each turn.
            for (QJsonValueRef approver : approvers) {
                QJsonObject record = approver.toObject();
                if (record.value(QStringLiteral("user_id")).toString() == store->userId())
                    record.insert(QStringLiteral("approved"), true);
                // Read after the demo user's own flag is set, so this approval counts. On the
                // announcement it is true for Mira and now true for the user, so the proposal
                // closes; on one the demo user opened, Mira's false keeps it open.
                everyone = everyone && record.value(QStringLiteral("approved")).toBool();
                approver = record;
            }
            found->insert(QStringLiteral("approvers"), approvers);
            // operator[] gives a reference into the shared hash, so edits show in the asset routes
            // at once. It would insert an empty record for an unknown id, and adding assets while
            // the reference is held could invalidate it.
            QJsonObject &asset = assets->byId[found->value(QStringLiteral("current_asset_id")).toString()];
            if (everyone) {
                found->insert(QStringLiteral("status"), QStringLiteral("approved"));
                asset.insert(QStringLiteral("status"), QStringLiteral("approved"));
            }
            // Runs after the status change above, as "in_open_proposal" is derived from it.
            setDemoAssetProposal(asset, *found);
            appendDemoProposalEvent(*store, *found, asset, QStringLiteral("asset.proposal_approved"));
            return shown(*found);
        }));
    backend.on("POST", "/api/v1/asset-proposals/{id}/withdraw")
        .always(signedIn(store, [store, assets, proposals, shown, notFound](const Request &request) {
            const auto found = proposals->byId.find(request.pathParams.value(QStringLiteral("id")));
            if (found == proposals->byId.end())
                return notFound();
            // Only the proposal's status changes. The asset keeps its own status and its
            // "proposal_id", but is no longer in an open proposal, so it can be proposed again.
            found->insert(QStringLiteral("status"), QStringLiteral("withdrawn"));
            QJsonObject &asset = assets->byId[found->value(QStringLiteral("current_asset_id")).toString()];
            setDemoAssetProposal(asset, *found);
            appendDemoProposalEvent(*store, *found, asset, QStringLiteral("asset.proposal_withdrawn"));
            return shown(*found);
        }));
    backend.on("POST", "/api/v1/asset-proposals/{id}/versions")
        .always(signedIn(store, [store, assets, proposals, shown, notFound](const Request &request) {
            const auto found = proposals->byId.find(request.pathParams.value(QStringLiteral("id")));
            if (found == proposals->byId.end())
                return notFound();
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            // The new version is an existing asset, not an upload. It is checked before the
            // version number, so an unknown asset gives 404 even when the expected version is
            // stale.
            const auto asset = assets->byId.find(body.value(QStringLiteral("asset_id")).toString());
            if (asset == assets->byId.end())
                return detail(QStringLiteral("Asset not found"), 404);
            const qint64 version = found->value(QStringLiteral("version")).toInteger();
            // An absent expected version reads as -1 and so counts as stale. Of two clients that
            // both expect version 1, the first raises it to 2 and the second gets the 409.
            if (body.value(QStringLiteral("expected_version")).toInteger(-1) != version)
                return detail(QStringLiteral("This proposal has a newer version now."), 409);
            // Number, asset and title move together. An approval still sent for the old number
            // then fails in the approve route, so nobody approves a version they have not seen.
            found->insert(QStringLiteral("version"), version + 1);
            found->insert(QStringLiteral("current_asset_id"), asset->value(QStringLiteral("id")));
            found->insert(QStringLiteral("asset_title"), asset->value(QStringLiteral("title")));
            QJsonArray approvers = found->value(QStringLiteral("approvers")).toArray();
            // Approvals belong to one version, so all of them are taken back, the author's
            // included.
            for (QJsonValueRef approver : approvers) {
                QJsonObject record = approver.toObject();
                record.insert(QStringLiteral("approved"), false);
                approver = record;
            }
            found->insert(QStringLiteral("approvers"), approvers);
            // Set before the event is appended, because the payload reports the asset's status.
            asset->insert(QStringLiteral("status"), QStringLiteral("proposed"));
            setDemoAssetProposal(*asset, *found);
            appendDemoProposalEvent(*store, *found, *asset, QStringLiteral("asset.proposal_version_added"));
            return shown(*found);
        }));
    backend.on("DELETE", "/api/v1/asset-proposals/{id}")
        .always(signedIn(store, [assets, proposals](const Request &request) {
            const QString proposalId = request.pathParams.value(QStringLiteral("id"));
            bool found = false;
            // Goes through all assets because versions can leave several with the same
            // "proposal_id": if version 1 was asset A and version 2 asset B, both are unlinked.
            // The loop variable is a reference, so the stored records change.
            for (QJsonObject &asset : assets->byId) {
                if (asset.value(QStringLiteral("proposal_id")).toString() != proposalId)
                    continue;
                found = true;
                asset.remove(QStringLiteral("proposal_id"));
                asset.insert(QStringLiteral("in_open_proposal"), false);
                asset.insert(QStringLiteral("can_delete_proposal"), false);
                asset.insert(QStringLiteral("updated_at"), demoProposalNow());
            }
            // The idempotency key that made the proposal stays behind; propose-in-thread allows
            // for that by checking that the proposal still exists. Removing an unknown id does
            // nothing.
            proposals->byId.remove(proposalId);
            return found ? Reply::empty(204) : detail(QStringLiteral("Proposal not found"), 404);
        }));
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/asset-proposals")
        .always(signedIn(store, [store, proposals](const Request &request) {
            const QString wyrleId = request.pathParams.value(QStringLiteral("wyrle_id"));
            QJsonArray listed;
            // Copies each proposal so that "viewer" stays out of the stored one. Approved and
            // withdrawn proposals are listed too, in the hash's order, which is unspecified.
            for (QJsonObject proposal : proposals->byId) {
                if (proposal.value(QStringLiteral("wyrle_id")).toString() != wyrleId)
                    continue;
                demoProposalViewer(proposal, store->userId());
                listed.append(proposal);
            }
            return Reply::json(listed);
        }));
    // Only the Studio's launch thread has someone else on it.
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/asset-proposal-threads")
        .always(signedIn(store, [](const Request &request) {
            // Another wyrle, even an unknown one, gets an empty list and not a 404.
            if (request.pathParams.value(QStringLiteral("wyrle_id")) != demoStudioWyrleId)
                return Reply::json(QJsonArray());
            return Reply::json(QJsonArray{QJsonObject{{QStringLiteral("thread_id"), demoStudioThreadId},
                {QStringLiteral("people"), QJsonArray{demoMiraName, demoBenName}}}});
        }));
    backend.on("POST", "/api/v1/assets/{id}/actions/propose-in-thread")
        .always(signedIn(store, [store, assets, proposals, shown](const Request &request) {
            const auto asset = assets->byId.find(request.pathParams.value(QStringLiteral("id")));
            if (asset == assets->byId.end())
                return detail(QStringLiteral("Asset not found"), 404);
            // Required even for a first attempt, since the answer to a retry is found by it.
            const QByteArray key = request.header("Idempotency-Key");
            if (key.isEmpty())
                return detail(QStringLiteral("Idempotency-Key is required"), 400);
            // Has to come before the open-proposal check: the first request already put the asset
            // into an open proposal, so its retry would otherwise get a 422. A replay returns the
            // proposal as it is now and appends no event. If that proposal was deleted, the key no
            // longer counts and a new one is made.
            if (const auto replayed = proposals->byIdempotencyKey.constFind(key);
                replayed != proposals->byIdempotencyKey.cend() && proposals->byId.contains(*replayed))
                return shown(proposals->byId.value(*replayed));
            // A missing "thread_id" reads as an empty string and ends in the same 422 as a thread
            // without other people.
            const QString threadId = QJsonDocument::fromJson(request.body)[QStringLiteral("thread_id")].toString();
            if (threadId != demoStudioThreadId)
                return detail(QStringLiteral("Nobody else is on that thread yet."), 422);
            if (asset->value(QStringLiteral("in_open_proposal")).toBool())
                return detail(QStringLiteral("This asset is already up for approval."), 422);
            const QString userName = store->user().value(QStringLiteral("name")).toString();
            // The demo user's approval is given by proposing; Mira's is still awaited, so the
            // proposal starts out open.
            QJsonObject proposal = demoProposal(QUuid::createUuid().toString(QUuid::WithoutBraces), threadId, *asset,
                store->userId(), userName,
                QJsonArray{demoProposalApprover(store->userId(), userName, true),
                    demoProposalApprover(demoMiraId, demoMiraName, false)});
            const QString proposalId = proposal.value(QStringLiteral("id")).toString();
            proposals->byId.insert(proposalId, proposal);
            // Recorded only once the proposal exists, so a request refused above can be sent again
            // with the same key.
            proposals->byIdempotencyKey.insert(key, proposalId);
            asset->insert(QStringLiteral("status"), QStringLiteral("proposed"));
            // Ends with the usual order: asset status, mirrored proposal fields, then the event
            // that reports both.
            setDemoAssetProposal(*asset, proposal);
            appendDemoProposalEvent(*store, proposal, *asset, QStringLiteral("asset.proposal_opened"));
            return shown(proposal);
        }));
}

} // namespace quorell::fake::demo

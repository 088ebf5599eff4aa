// Every asset and proposal endpoint as one table: method, path with ids that
// need encoding, key flags, decode mode, extra headers and the body its
// caller sends; then each row sent once, checked as the backend received it.

#include "api/assetproposals/AssetProposalsAPI.h"
#include "api/assets/AssetFanoutRecords.h"
#include "api/assets/AssetHandoffEndpoints.h"
#include "api/assets/AssetHandoffRecords.h"
#include "api/assets/AssetReconciliationAPI.h"
#include "api/assets/AssetRequests.h"
#include "api/assets/AssetLargeFileUpload.h"
#include "api/assets/AssetShareEndpoints.h"
#include "api/assets/AssetUploadSessionEndpoints.h"
#include "api/assets/AssetsAPI.h"
#include "api/client/APIError.h"
#include "api/client/EmptyResponse.h"
#include "api/proposals/SharedProposalsAPI.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetAction.h"
#include "models/assets/AssetFile.h"
#include "models/assets/AssetProposal.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QUuid>

#include <functional>

using namespace quorell;
using namespace quorell::test;

namespace {

// How an endpoint treats the account key. notSent leaves it out, sent adds it when it can be had,
// and required also sets the flag that demands it. The builder test turns these into two policy
// flags: notSent is false and false, sent is true and false, required is true and true.
enum class MatrixKey { notSent, sent, required };
// What the caller sends with the request.
enum class MatrixBody { none, json, multipart, octetStream };

// One endpoint with what is expected of it. Rows are filled by position, so moving or inserting a
// field changes the meaning of every row below. A row needs a spec, a send function or both:
// without a send function the wire test dereferences the spec.
struct MatrixRow
{
    // Goes into the failure trace, so it should tell apart rows that share a builder.
    QString name;
    // The request a builder made; none for an operation that builds its own.
    std::optional<APIRequestSpec> spec;
    // From here to the body the fields are expectations written out by hand, not taken from the
    // spec, so a change in a builder shows up as a difference.
    HTTPMethod method;
    QString path;
    MatrixKey key;
    APIDecodeMode decode;
    // Only the headers that belong to the endpoint. The bearer token, the account key and the
    // content type are checked apart from this map.
    QMap<QByteArray, QByteArray> headers;
    // For a row with only a spec this also chooses how the request is sent. For a row with its own
    // send function it is purely what the backend should have received.
    MatrixBody body;
    // Sends the row; by default the built request with a body of the row's kind.
    std::function<QCoro::Task<void>(APIClient &)> send{};
};

using MatrixHeaders = QMap<QByteArray, QByteArray>;
using MatrixKind = AssetAction::Kind;

// Ids that need encoding: a slash, a space, a question mark, and letters
// that stay as they are in the built path (the URL carries them UTF-8 encoded).
const QString matrixId = u8("x/1 é");
const QString matrixIdPath = u8("x%2F1%20é");
// Differs from the first id so that a builder that swaps its two arguments produces a wrong path
// instead of the same one.
const QString matrixOtherId = u8("y?2ü");
const QString matrixOtherIdPath = u8("y%3F2ü");
// Written in upper case and braces, while the header text below is lower case without braces. The
// rows that pass a QUuid therefore also check the form in which it is written.
const QUuid matrixKeyUuid(QStringLiteral("{6F9619FF-8B86-D011-B42D-00CF4FC964FF}"));
const QUuid matrixTraceUuid(QStringLiteral("{0A1B2C3D-4E5F-6A7B-8C9D-AEBFC0D1E2F3}"));
const QByteArray matrixKeyText = "6f9619ff-8b86-d011-b42d-00cf4fc964ff";
const QByteArray matrixTraceText = "0a1b2c3d-4e5f-6a7b-8c9d-aebfc0d1e2f3";
// Sixty-four hex digits, the length of a SHA-256, in both cases so that a builder that changed the
// case would be noticed.
const QByteArray matrixDigest = "ABCDEF0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789";

// The reply for the rows that fetch and create an asset, with the fields they need to read one.
const QByteArray matrixAsset =
    R"({"id":"x/1 é","type":"deck","title":"Plan","status":"approved","custody":"server_blind"})";

// With no suffix this is the asset itself; with /download it gives /assets/x%2F1%20é/download. The
// suffix is appended as it is, so a query or a further id in it must already be encoded.
QString matrixAssetPath(const QString &suffix = {})
{
    return QStringLiteral("/assets/") + matrixIdPath + suffix;
}

QList<MatrixRow> assetLibraryRows()
{
    // A filter with only a status gives the single pair ?status=approved. The row after it passes
    // an empty filter and expects a path without a question mark.
    AssetListFilter approved;
    approved.status = AssetStatus::approved;
    QList<MatrixRow> rows{
        {u8("wyrleAssetList"), AssetsAPI::wyrleAssetListSpec(matrixId, approved), HTTPMethod::get,
            QStringLiteral("/wyrles/") + matrixIdPath + QStringLiteral("/assets?status=approved"), MatrixKey::sent,
            APIDecodeMode::strictArray, {}, MatrixBody::none},
        {u8("wyrleAssetList, no pairs"), AssetsAPI::wyrleAssetListSpec(matrixId, {}), HTTPMethod::get,
            QStringLiteral("/wyrles/") + matrixIdPath + QStringLiteral("/assets"), MatrixKey::sent,
            APIDecodeMode::strictArray, {}, MatrixBody::none},
        {u8("assetCreation"), AssetsAPI::assetCreationSpec(matrixId), HTTPMethod::post,
            QStringLiteral("/wyrles/") + matrixIdPath + QStringLiteral("/assets"), MatrixKey::sent,
            APIDecodeMode::strict, {}, MatrixBody::json},
        {u8("assetFileList"), AssetsAPI::assetFileListSpec(matrixId), HTTPMethod::get,
            matrixAssetPath(QStringLiteral("/files")), MatrixKey::sent, APIDecodeMode::strictArray, {},
            MatrixBody::none},
        {u8("assetFileUpload"), AssetsAPI::assetFileUploadSpec(matrixId), HTTPMethod::post,
            matrixAssetPath(QStringLiteral("/files")), MatrixKey::required, APIDecodeMode::strict, {},
            MatrixBody::multipart},
        {u8("assetDownload"), AssetsAPI::assetDownloadSpec(matrixId, std::nullopt), HTTPMethod::get,
            matrixAssetPath(QStringLiteral("/download")), MatrixKey::sent, APIDecodeMode::strict, {}, MatrixBody::none},
        {u8("assetDownload, a file"), AssetsAPI::assetDownloadSpec(matrixId, QStringLiteral("f&1")), HTTPMethod::get,
            matrixAssetPath(QStringLiteral("/download?file_id=f%261")), MatrixKey::sent, APIDecodeMode::strict, {},
            MatrixBody::none},
    };
    // The verb is the last path segment and does not always match the kind: sendBack goes out as
    // reopen.
    const std::pair<MatrixKind, const char *> transitions[] = {{MatrixKind::propose, "propose"},
        {MatrixKind::approve, "approve"}, {MatrixKind::sendBack, "reopen"}, {MatrixKind::archive, "archive"},
        {MatrixKind::unarchive, "unarchive"}};
    // The builder returns an optional. Should a kind have no spec, the default one stands in and
    // the row fails its comparisons under its own name, where dereferencing an empty optional
    // would be undefined.
    for (const auto &[kind, verb] : transitions) {
        rows.append({u8("statusActionSpec ") + QLatin1String(verb),
            AssetsAPI::statusActionSpec(AssetAction::of(kind), matrixId).value_or(APIRequestSpec{}), HTTPMethod::post,
            matrixAssetPath(QStringLiteral("/actions/") + QLatin1String(verb)), MatrixKey::sent, APIDecodeMode::strict,
            {}, MatrixBody::none});
    }
    return rows;
}

QList<MatrixRow> assetUploadSessionRows()
{
    // The asset id comes first and the session id second, each encoded on its own, so the only
    // plain slashes are those between segments.
    const QString session = matrixAssetPath(QStringLiteral("/files/upload-sessions/")) + matrixOtherIdPath;
    // Four digits and sixty more make sixty-four, the length of a SHA-256 in hex. The builder
    // takes it as text, and the row expects it in the header unchanged.
    const QByteArray chunkDigest = "00ff" + QByteArray(60, 'a');
    return {
        // The caller's key text goes unchanged, unlike the UUID keys.
        {u8("uploadSessionCreation"), AssetsAPI::uploadSessionCreationSpec(matrixId, QStringLiteral("Key-Upper-1")),
            HTTPMethod::post, matrixAssetPath(QStringLiteral("/files/upload-sessions")), MatrixKey::required,
            APIDecodeMode::strict, {{"Idempotency-Key", "Key-Upper-1"}}, MatrixBody::json},
        {u8("uploadSessionChunk"),
            AssetsAPI::uploadSessionChunkSpec(matrixId, matrixOtherId, 12, QString::fromLatin1(chunkDigest)),
            HTTPMethod::put, session + QStringLiteral("/chunks/12"), MatrixKey::required, APIDecodeMode::strict,
            {{"X-Chunk-SHA256", chunkDigest}}, MatrixBody::octetStream},
        {u8("uploadSessionCompletion"), AssetsAPI::uploadSessionCompletionSpec(matrixId, matrixOtherId),
            HTTPMethod::post, session + QStringLiteral("/complete"), MatrixKey::required, APIDecodeMode::strict, {},
            MatrixBody::none},
        {u8("uploadSessionAbort"), AssetsAPI::uploadSessionAbortSpec(matrixId, matrixOtherId), HTTPMethod::post,
            session + QStringLiteral("/abort"), MatrixKey::sent, APIDecodeMode::allowEmptyBody, {}, MatrixBody::none},
        {u8("abortUploadSession"), std::nullopt, HTTPMethod::post, session + QStringLiteral("/abort"), MatrixKey::sent,
            APIDecodeMode::allowEmptyBody, {}, MatrixBody::none,
            [](APIClient &client) -> QCoro::Task<void> {
                // The lambda captures nothing, as do the others in these tables. A coroutine
                // lambda reads its captures from the closure object and not from its own frame, so
                // a capture would tie the running task to the lifetime of the row.
                const QString user = QStringLiteral("uid-1");
                co_await AssetsAPI::abortUploadSession(matrixId, matrixOtherId, user, client);
            }},
    };
}

QList<MatrixRow> assetHandoffRows()
{
    // Shared by the two rows that start work for an agent. The handoff row carries only the
    // idempotency key and the finalization row only the trace id, so each of them writes its own
    // map.
    const MatrixHeaders both{{"Idempotency-Key", matrixKeyText}, {"X-Quorell-Trace-ID", matrixTraceText}};
    // Common start of the four transfer rows. Of these only the finalization requires the account
    // key; the file calls and the cancellation do not send it.
    const QString transfer = QStringLiteral("/asset-transfers/") + matrixIdPath;
    return {
        {u8("agentSend"), AssetsAPI::agentSendSpec(matrixId, matrixKeyUuid, matrixTraceUuid), HTTPMethod::post,
            matrixAssetPath(QStringLiteral("/actions/send-to-agent")), MatrixKey::required, APIDecodeMode::strict, both,
            MatrixBody::json},
        {u8("fanoutStart"), AssetsAPI::fanoutStartSpec(matrixId, matrixKeyUuid, matrixTraceUuid), HTTPMethod::post,
            matrixAssetPath(QStringLiteral("/actions/fan-out")), MatrixKey::required, APIDecodeMode::strict, both,
            MatrixBody::json},
        {u8("fanoutStatus"), AssetsAPI::fanoutStatusSpec(matrixId), HTTPMethod::get,
            QStringLiteral("/asset-fanouts/") + matrixIdPath, MatrixKey::sent, APIDecodeMode::strict, {},
            MatrixBody::none},
        {u8("fanoutCancellation"), AssetsAPI::fanoutCancellationSpec(matrixId), HTTPMethod::post,
            QStringLiteral("/asset-fanouts/") + matrixIdPath + QStringLiteral("/cancel"), MatrixKey::sent,
            APIDecodeMode::strict, {}, MatrixBody::none},
        {u8("crossWyrleHandoff"), AssetsAPI::crossWyrleHandoffSpec(matrixId, matrixKeyUuid), HTTPMethod::post,
            matrixAssetPath(QStringLiteral("/actions/cross-wyrle-handoff")), MatrixKey::notSent, APIDecodeMode::strict,
            {{"Idempotency-Key", matrixKeyText}}, MatrixBody::json},
        {u8("transferSourceFile"), AssetsAPI::transferSourceFileSpec(matrixId, matrixOtherId), HTTPMethod::get,
            transfer + QStringLiteral("/source-files/") + matrixOtherIdPath, MatrixKey::notSent, APIDecodeMode::strict,
            {}, MatrixBody::none},
        // The digest goes exactly as given, upper-case letters too.
        {u8("transferFileUpload"),
            AssetsAPI::transferFileUploadSpec(matrixId, matrixOtherId, QString::fromLatin1(matrixDigest)),
            HTTPMethod::post, transfer + QStringLiteral("/files/") + matrixOtherIdPath, MatrixKey::notSent,
            APIDecodeMode::strict, {{"X-Quorell-Ciphertext-SHA256", matrixDigest}}, MatrixBody::multipart},
        {u8("transferFinalization"), AssetsAPI::transferFinalizationSpec(matrixId, matrixTraceUuid), HTTPMethod::post,
            transfer + QStringLiteral("/finalize"), MatrixKey::required, APIDecodeMode::strict,
            {{"X-Quorell-Trace-ID", matrixTraceText}}, MatrixBody::json},
        {u8("transferCancellation"), AssetsAPI::transferCancellationSpec(matrixId), HTTPMethod::post,
            transfer + QStringLiteral("/cancel"), MatrixKey::notSent, APIDecodeMode::strict, {}, MatrixBody::none},
    };
}

QList<MatrixRow> assetShareRows()
{
    const QString share = QStringLiteral("/external-shares/") + matrixIdPath;
    // Used by the three rows that create something: a share, an app send and a draft. The draft is
    // also the one row of this table that requires the account key; the others do not send it.
    const MatrixHeaders idempotent{{"Idempotency-Key", matrixKeyText}};
    return {
        {u8("shareCreation"), AssetsAPI::shareCreationSpec(matrixId, matrixKeyUuid), HTTPMethod::post,
            matrixAssetPath(QStringLiteral("/external-shares")), MatrixKey::notSent, APIDecodeMode::strict, idempotent,
            MatrixBody::json},
        {u8("shareFileUpload"), AssetsAPI::shareFileUploadSpec(matrixId, matrixOtherId), HTTPMethod::post,
            share + QStringLiteral("/files/") + matrixOtherIdPath, MatrixKey::notSent, APIDecodeMode::strict, {},
            MatrixBody::multipart},
        {u8("shareActivation"), AssetsAPI::shareActivationSpec(matrixId), HTTPMethod::post,
            share + QStringLiteral("/activate"), MatrixKey::notSent, APIDecodeMode::strict, {}, MatrixBody::none},
        {u8("shareRevocation"), AssetsAPI::shareRevocationSpec(matrixId), HTTPMethod::post,
            share + QStringLiteral("/revoke"), MatrixKey::notSent, APIDecodeMode::strict, {}, MatrixBody::none},
        {u8("shareList"), AssetsAPI::shareListSpec(matrixId), HTTPMethod::get,
            matrixAssetPath(QStringLiteral("/external-shares")), MatrixKey::notSent, APIDecodeMode::strictArray, {},
            MatrixBody::none},
        {u8("appSend"), AssetsAPI::appSendSpec(matrixId, matrixKeyUuid), HTTPMethod::post,
            matrixAssetPath(QStringLiteral("/app-sends")), MatrixKey::notSent, APIDecodeMode::strict, idempotent,
            MatrixBody::json},
        {u8("slackDraft"), AssetsAPI::slackDraftSpec(matrixId, matrixKeyUuid), HTTPMethod::post,
            matrixAssetPath(QStringLiteral("/slack-drafts")), MatrixKey::required, APIDecodeMode::strict, idempotent,
            MatrixBody::json},
    };
}

QList<MatrixRow> sharedProposalRows()
{
    const QString proposal = QStringLiteral("/proposals/") + matrixIdPath;
    // Holds both ids, the proposal first, and is the base of the two agent calls.
    const QString assignment = proposal + QStringLiteral("/assignments/") + matrixOtherIdPath;
    // Create and list share this path and differ in method and decode mode. The same holds for
    // reading and editing a proposal, which share the path above as GET and PUT.
    const QString wyrleProposals = QStringLiteral("/wyrles/") + matrixIdPath + QStringLiteral("/proposals");
    // Every row here sends the account key without requiring it, except the pending list, which
    // does not send it. That list also has a fixed word where the other proposal paths have an id.
    return {
        // The caller's key text goes unchanged.
        {u8("SharedProposalsAPI::createSpec"), SharedProposalsAPI::createSpec(matrixId, QStringLiteral("Key-A")),
            HTTPMethod::post, wyrleProposals, MatrixKey::sent, APIDecodeMode::strict, {{"Idempotency-Key", "Key-A"}},
            MatrixBody::json},
        {u8("SharedProposalsAPI::listSpec"), SharedProposalsAPI::listSpec(matrixId), HTTPMethod::get, wyrleProposals,
            MatrixKey::sent, APIDecodeMode::strictArray, {}, MatrixBody::none},
        {u8("SharedProposalsAPI::proposalSpec"), SharedProposalsAPI::proposalSpec(matrixId), HTTPMethod::get, proposal,
            MatrixKey::sent, APIDecodeMode::strict, {}, MatrixBody::none},
        // The wyrle first in the path, though it is the second argument.
        {u8("SharedProposalsAPI::proposalForThreadSpec"),
            SharedProposalsAPI::proposalForThreadSpec(matrixOtherId, matrixId), HTTPMethod::get,
            wyrleProposals + QStringLiteral("/by-thread/") + matrixOtherIdPath, MatrixKey::sent, APIDecodeMode::strict,
            {}, MatrixBody::none},
        {u8("SharedProposalsAPI::editSpec"), SharedProposalsAPI::editSpec(matrixId), HTTPMethod::put, proposal,
            MatrixKey::sent, APIDecodeMode::strict, {}, MatrixBody::json},
        {u8("SharedProposalsAPI::lockSpec"), SharedProposalsAPI::lockSpec(matrixId), HTTPMethod::post,
            proposal + QStringLiteral("/lock"), MatrixKey::sent, APIDecodeMode::strict, {}, MatrixBody::json},
        {u8("SharedProposalsAPI::withdrawSpec"), SharedProposalsAPI::withdrawSpec(matrixId), HTTPMethod::post,
            proposal + QStringLiteral("/withdraw"), MatrixKey::sent, APIDecodeMode::strict, {}, MatrixBody::none},
        {u8("SharedProposalsAPI::respondSpec"), SharedProposalsAPI::respondSpec(matrixId), HTTPMethod::post,
            proposal + QStringLiteral("/responses"), MatrixKey::sent, APIDecodeMode::strict, {}, MatrixBody::json},
        {u8("SharedProposalsAPI::discussSpec"), SharedProposalsAPI::discussSpec(matrixId), HTTPMethod::post,
            proposal + QStringLiteral("/discuss"), MatrixKey::sent, APIDecodeMode::strict, {}, MatrixBody::none},
        {u8("SharedProposalsAPI::chooseAgentSpec"), SharedProposalsAPI::chooseAgentSpec(matrixId, matrixOtherId),
            HTTPMethod::put, assignment + QStringLiteral("/agent"), MatrixKey::sent, APIDecodeMode::strict, {},
            MatrixBody::json},
        {u8("SharedProposalsAPI::startAgentSpec"), SharedProposalsAPI::startAgentSpec(matrixId, matrixOtherId),
            HTTPMethod::post, assignment + QStringLiteral("/start-agent"), MatrixKey::sent, APIDecodeMode::strict, {},
            MatrixBody::none},
        {u8("SharedProposalsAPI::pendingSpec"), SharedProposalsAPI::pendingSpec(), HTTPMethod::get,
            QStringLiteral("/proposals/pending"), MatrixKey::notSent, APIDecodeMode::strictArray, {}, MatrixBody::none},
    };
}

QList<MatrixRow> assetProposalRows()
{
    // None of the rows below sends the account key. They stay apart from the shared proposals
    // above, whose paths begin with /proposals and do send it.
    const QString proposal = QStringLiteral("/asset-proposals/") + matrixIdPath;
    const QString wyrle = QStringLiteral("/wyrles/") + matrixIdPath;
    // The delete is the one row that accepts an empty reply. It shares its path with the fetch, so
    // only the method and the decode mode tell them apart.
    return {
        {u8("AssetProposalsAPI::fetchProposalSpec"), AssetProposalsAPI::fetchProposalSpec(matrixId), HTTPMethod::get,
            proposal, MatrixKey::notSent, APIDecodeMode::strict, {}, MatrixBody::none},
        {u8("AssetProposalsAPI::listProposalsSpec"), AssetProposalsAPI::listProposalsSpec(matrixId), HTTPMethod::get,
            wyrle + QStringLiteral("/asset-proposals"), MatrixKey::notSent, APIDecodeMode::strictArray, {},
            MatrixBody::none},
        {u8("AssetProposalsAPI::listProposalThreadsSpec"), AssetProposalsAPI::listProposalThreadsSpec(matrixId),
            HTTPMethod::get, wyrle + QStringLiteral("/asset-proposal-threads"), MatrixKey::notSent,
            APIDecodeMode::strictArray, {}, MatrixBody::none},
        // The caller's key text goes unchanged, upper case kept.
        {u8("AssetProposalsAPI::proposeInThreadSpec"),
            AssetProposalsAPI::proposeInThreadSpec(matrixId, QStringLiteral("6F9619FF-8B86-D011-B42D-00CF4FC964FF")),
            HTTPMethod::post, matrixAssetPath(QStringLiteral("/actions/propose-in-thread")), MatrixKey::notSent,
            APIDecodeMode::strict, {{"Idempotency-Key", "6F9619FF-8B86-D011-B42D-00CF4FC964FF"}}, MatrixBody::json},
        {u8("AssetProposalsAPI::approveSpec"), AssetProposalsAPI::approveSpec(matrixId), HTTPMethod::post,
            proposal + QStringLiteral("/approve"), MatrixKey::notSent, APIDecodeMode::strict, {}, MatrixBody::json},
        {u8("AssetProposalsAPI::addVersionSpec"), AssetProposalsAPI::addVersionSpec(matrixId), HTTPMethod::post,
            proposal + QStringLiteral("/versions"), MatrixKey::notSent, APIDecodeMode::strict, {}, MatrixBody::json},
        {u8("AssetProposalsAPI::withdrawSpec"), AssetProposalsAPI::withdrawSpec(matrixId), HTTPMethod::post,
            proposal + QStringLiteral("/withdraw"), MatrixKey::notSent, APIDecodeMode::strict, {}, MatrixBody::none},
        {u8("AssetProposalsAPI::deleteProposalSpec"), AssetProposalsAPI::deleteProposalSpec(matrixId),
            HTTPMethod::delete_, proposal, MatrixKey::notSent, APIDecodeMode::allowEmptyBody, {}, MatrixBody::none},
    };
}

QList<MatrixRow> assetReconciliationRows()
{
    // These two take no arguments, so their paths are constant. They are POSTs without a body that
    // still send the account key, which makes them writes for the key rule tested at the end.
    return {
        {u8("resealDefaultWyrleAssetsSpec"), AssetsAPI::resealDefaultWyrleAssetsSpec(), HTTPMethod::post,
            QStringLiteral("/assets/actions/reseal-default-wyrle"), MatrixKey::sent, APIDecodeMode::strict, {},
            MatrixBody::none},
        {u8("reconcileAutomationAssetsSpec"), AssetsAPI::reconcileAutomationAssetsSpec(), HTTPMethod::post,
            QStringLiteral("/assets/actions/reconcile-automation"), MatrixKey::sent, APIDecodeMode::strict, {},
            MatrixBody::none},
    };
}

// The calls that build and send their own request, sent as their callers do.
QList<MatrixRow> assetOperationRows()
{
    // These rows have no spec, so the two tests that look at specs skip them and only the wire
    // test runs them. Several repeat an endpoint from a table above, which shows that the call
    // sends what the builder alone promises.
    return {
        {u8("fetchAsset"), std::nullopt, HTTPMethod::get, matrixAssetPath(), MatrixKey::sent, APIDecodeMode::strict, {},
            MatrixBody::none,
            [](APIClient &client) -> QCoro::Task<void> { co_await AssetsAPI::fetchAsset(matrixId, client); }},
        {u8("createAsset"), std::nullopt, HTTPMethod::post,
            QStringLiteral("/wyrles/") + matrixIdPath + QStringLiteral("/assets"), MatrixKey::sent,
            APIDecodeMode::strict, {}, MatrixBody::json,
            [](APIClient &client) -> QCoro::Task<void> {
                // Creation gets its path from the request: the wyrle id set here has to come out
                // encoded in /wyrles/x%2F1%20é/assets.
                CreateAssetRequest request;
                request.title = QStringLiteral("Plan");
                request.wyrleId = matrixId;
                co_await AssetsAPI::createAsset(request, client);
            }},
        {u8("uploadSourceFile"), std::nullopt, HTTPMethod::post, matrixAssetPath(QStringLiteral("/files")),
            MatrixKey::required, APIDecodeMode::strict, {}, MatrixBody::multipart,
            [](APIClient &client) -> QCoro::Task<void> {
                // The file name and the type have to match the text that the wire test looks for
                // in the multipart body. The field name is not passed here; the call has to supply
                // "file" itself.
                co_await AssetsAPI::uploadSourceFile(matrixId, QStringLiteral("sealed.bin"),
                    QStringLiteral("application/octet-stream"), QByteArray("png"), QStringLiteral("uid-1"), client);
            }},
        {u8("sendToAgent"), std::nullopt, HTTPMethod::post, matrixAssetPath(QStringLiteral("/actions/send-to-agent")),
            MatrixKey::required, APIDecodeMode::strict,
            {{"Idempotency-Key", matrixKeyText}, {"X-Quorell-Trace-ID", matrixTraceText}}, MatrixBody::json,
            [](APIClient &client) -> QCoro::Task<void> {
                AssetsAPI::SendToAgentRequest request;
                // The only field this row fills in. The wire test checks that a JSON body was
                // sent, not what it holds.
                request.targetThreadId = QStringLiteral("t1");
                const QString user = QStringLiteral("uid-1");
                co_await AssetsAPI::sendToAgent(matrixId, request, matrixKeyUuid, matrixTraceUuid, user, client);
            }},
        {u8("fetchFanout"), std::nullopt, HTTPMethod::get, QStringLiteral("/asset-fanouts/") + matrixIdPath,
            MatrixKey::sent, APIDecodeMode::strict, {}, MatrixBody::none,
            [](APIClient &client) -> QCoro::Task<void> {
                // Names the user that the fixture is signed in as; another user would end the call
                // before a request is made.
                const std::optional<QString> user = QStringLiteral("uid-1");
                co_await AssetsAPI::fetchFanout(matrixId, user, client);
            }},
        {u8("cancelFanout"), std::nullopt, HTTPMethod::post,
            QStringLiteral("/asset-fanouts/") + matrixIdPath + QStringLiteral("/cancel"), MatrixKey::sent,
            APIDecodeMode::strict, {}, MatrixBody::none,
            [](APIClient &client) -> QCoro::Task<void> {
                // Left empty on purpose of the row: with no user named, the call goes out for
                // whoever is signed in and still carries the bearer token.
                const std::optional<QString> anyUser;
                co_await AssetsAPI::cancelFanout(matrixId, anyUser, client);
            }},
        {u8("AssetProposalsAPI::proposeInThread"), std::nullopt, HTTPMethod::post,
            matrixAssetPath(QStringLiteral("/actions/propose-in-thread")), MatrixKey::notSent, APIDecodeMode::strict,
            {{"Idempotency-Key", "K-1"}}, MatrixBody::json,
            [](APIClient &client) -> QCoro::Task<void> {
                const QString thread = QStringLiteral("t1");
                // Not a UUID, so the row shows that the key is passed on as plain text.
                const QString key = QStringLiteral("K-1");
                const std::optional<QString> user = QStringLiteral("uid-1");
                co_await AssetProposalsAPI::proposeInThread(matrixId, thread, key, user, client);
            }},
        {u8("AssetProposalsAPI::withdraw"), std::nullopt, HTTPMethod::post,
            QStringLiteral("/asset-proposals/") + matrixIdPath + QStringLiteral("/withdraw"), MatrixKey::notSent,
            APIDecodeMode::strict, {}, MatrixBody::none,
            [](APIClient &client) -> QCoro::Task<void> {
                const std::optional<QString> user = QStringLiteral("uid-1");
                co_await AssetProposalsAPI::withdraw(matrixId, user, client);
            }},
        {u8("AssetProposalsAPI::deleteProposal"), std::nullopt, HTTPMethod::delete_,
            QStringLiteral("/asset-proposals/") + matrixIdPath, MatrixKey::notSent, APIDecodeMode::allowEmptyBody, {},
            MatrixBody::none,
            [](APIClient &client) -> QCoro::Task<void> {
                // Empty as in the fan-out cancellation: the delete is then not bound to a
                // particular user.
                const std::optional<QString> anyUser;
                co_await AssetProposalsAPI::deleteProposal(matrixId, anyUser, client);
            }},
        {u8("resealDefaultWyrleAssets"), std::nullopt, HTTPMethod::post,
            QStringLiteral("/assets/actions/reseal-default-wyrle"), MatrixKey::sent, APIDecodeMode::strict, {},
            MatrixBody::none,
            [](APIClient &client) -> QCoro::Task<void> {
                const QString user = QStringLiteral("uid-1");
                co_await AssetsAPI::resealDefaultWyrleAssets(user, client);
            }},
        {u8("reconcileAutomationAssets"), std::nullopt, HTTPMethod::post,
            QStringLiteral("/assets/actions/reconcile-automation"), MatrixKey::sent, APIDecodeMode::strict, {},
            MatrixBody::none,
            [](APIClient &client) -> QCoro::Task<void> {
                const QString user = QStringLiteral("uid-1");
                co_await AssetsAPI::reconcileAutomationAssets(user, client);
            }},
    };
}

// Builds the whole table anew at each call, so no test can leave a changed row to another. A new
// table takes effect in all three tests once it is added here.
QList<MatrixRow> allMatrixRows()
{
    return assetLibraryRows() + assetUploadSessionRows() + assetHandoffRows() + assetShareRows() + sharedProposalRows()
        + assetProposalRows() + assetReconciliationRows() + assetOperationRows();
}

// The built request sent with a body of the row's kind, as its caller would.
QCoro::Task<void> sendMatrixSpec(APIClient &client, APIRequestSpec spec, MatrixBody body)
{
    // Named locals: GCC 12 mishandles temporaries made inside a co_await.
    const QJsonObject probe{{QStringLiteral("probe"), 1}};
    // The field name, the file name and the type are repeated word for word in the multipart check
    // of the wire test, so they have to be changed together.
    const QString field = QStringLiteral("file");
    const QString fileName = QStringLiteral("sealed.bin");
    const QString mimeType = QStringLiteral("application/octet-stream");
    const QByteArray sealed = QByteArrayLiteral("sealed");
    const QMap<QString, QString> noFields;
    const QString octetStream = QStringLiteral("application/octet-stream");
    // Each kind of body has its own client call. The spec is a by-value parameter and so lives in
    // the coroutine frame, and exactly one branch moves from it. The results are dropped, since
    // the tests look only at the recorded request or at the error.
    switch (body) {
    case MatrixBody::none:
        co_await client.requestData(std::move(spec));
        break;
    case MatrixBody::json:
        co_await client.requestJSONObject<EmptyResponse>(std::move(spec), probe);
        break;
    case MatrixBody::multipart:
        co_await client.uploadMultipart<EmptyResponse>(std::move(spec), noFields, field, fileName, mimeType, sealed);
        break;
    case MatrixBody::octetStream:
        co_await client.uploadData<EmptyResponse>(std::move(spec), sealed, octetStream);
        break;
    }
}

using AssetEndpointMatrixWire = APIClientFixture;

} // namespace

TEST(AssetEndpointMatrix, EveryBuilderMatchesItsRow)
{
    for (const MatrixRow &row : allMatrixRows()) {
        // Rows of calls that build their own request have nothing to compare here.
        if (!row.spec)
            continue;
        SCOPED_TRACE(row.name.toStdString());
        const APIRequestSpec &spec = *row.spec;
        EXPECT_EQ(spec.method, row.method);
        EXPECT_EQ(spec.path, row.path);
        // Holds for every built row, so the table has no column for it. The next flag matters to
        // the key test below: as no write may go without its key, a missing key has to stop it.
        EXPECT_TRUE(spec.policy.requiresAuth);
        EXPECT_FALSE(spec.policy.keyOptionalForWrite);
        // The two flags are derived from one column, so a builder that requires the key without
        // also sending it cannot match any row.
        EXPECT_EQ(spec.policy.includeEncryptionKey, row.key != MatrixKey::notSent);
        EXPECT_EQ(spec.policy.requiresEncryptionKey, row.key == MatrixKey::required);
        EXPECT_EQ(spec.policy.decodeMode, row.decode);
        // No header map at all where the endpoint adds none.
        EXPECT_EQ(spec.headers, row.headers.isEmpty() ? std::nullopt : std::optional<MatrixHeaders>(row.headers));
        // Checks the table and not the builder: a GET row that claims a body is a mistake in the
        // row.
        if (row.method == HTTPMethod::get) {
            EXPECT_EQ(row.body, MatrixBody::none);
        }
    }
}

TEST_F(AssetEndpointMatrixWire, EveryRowReachesTheBackendAsWritten)
{
    // Only fetching and creating an asset get a real reply. A route matches by method and pattern,
    // so the longer asset paths are not answered by it.
    backend.on("GET", "/api/v1/assets/{id}").always(fake::Reply::json(QJsonDocument::fromJson(matrixAsset).object()));
    backend.on("POST", "/api/v1/wyrles/{id}/assets")
        .always(fake::Reply::json(QJsonDocument::fromJson(matrixAsset).object()));
    for (const MatrixRow &row : allMatrixRows()) {
        SCOPED_TRACE(row.name.toStdString());
        // The backend keeps the requests of all earlier rows. Comparing with the count before the
        // call shows that this row sent exactly one, with no second try after a 404.
        const qsizetype before = backend.requests().size();
        try {
            // A row's own send function comes first; the spec is dereferenced only when there is
            // none.
            runTask(row.send ? row.send(*client) : sendMatrixSpec(*client, *row.spec, row.body));
        } catch (const APIError &) {
            // Most rows meet no route: a 404 is answer enough, the request is what counts.
        }
        // Stops the test here when nothing was sent, as last() would otherwise return the request
        // of an earlier row.
        ASSERT_EQ(backend.requests().size(), before + 1);
        const fake::Request &sent = backend.requests().last();
        EXPECT_EQ(sent.method, json::rawValue(row.method).latin1());
        // The row's path is copied because replace() works in place. Only the two letters change:
        // /assets/x%2F1%20é becomes /api/v1/assets/x%2F1%20%C3%A9. The escapes already in the path
        // must arrive as they are, so a second encoding to %252F would fail.
        EXPECT_EQ(QString::fromLatin1(sent.target),
            QStringLiteral("/api/v1")
                + QString(row.path)
                      .replace(u8("é"), QStringLiteral("%C3%A9"))
                      .replace(u8("ü"), QStringLiteral("%C3%BC")));
        EXPECT_EQ(sent.header("Authorization"), "Bearer id-token-1");
        // The fixture has a key in this test, so sent and required look the same on the wire; they
        // differ only when the key is missing.
        EXPECT_EQ(sent.hasHeader("X-Wyrle-Key"), row.key != MatrixKey::notSent);
        for (auto it = row.headers.cbegin(); it != row.headers.cend(); ++it)
            EXPECT_EQ(sent.header(it.key()), it.value()) << it.key().constData();
        // The loop above proves that the listed headers arrive. This one checks the other
        // direction as well: a row that does not list one of these three names must not send it.
        for (const QByteArray &name : {QByteArray("Idempotency-Key"), QByteArray("X-Quorell-Trace-ID"),
                 QByteArray("X-Quorell-Ciphertext-SHA256")})
            EXPECT_EQ(sent.hasHeader(name), row.headers.contains(name)) << name.constData();
        switch (row.body) {
        case MatrixBody::none:
            // Holds for POST rows too: a call without a body sends zero bytes, not an empty
            // object.
            EXPECT_EQ(sent.bodySize, 0);
            break;
        case MatrixBody::json:
            EXPECT_GT(sent.bodySize, 0);
            EXPECT_EQ(sent.header("Content-Type"), "application/json");
            break;
        case MatrixBody::multipart:
            // The boundary is not known in advance, so only the start of the header is compared.
            // The part is then found by its own header lines, in the order in which they are
            // written.
            EXPECT_TRUE(sent.header("Content-Type").startsWith("multipart/form-data; boundary="));
            EXPECT_TRUE(sent.body.contains(
                "name=\"file\"; filename=\"sealed.bin\"\r\nContent-Type: application/octet-stream\r\n"));
            break;
        case MatrixBody::octetStream:
            EXPECT_EQ(sent.header("Content-Type"), "application/octet-stream");
            EXPECT_GT(sent.bodySize, 0);
            break;
        }
    }
}

// Without the account key a write that asks for it is never sent; a read
// that only sends it goes without.
TEST_F(AssetEndpointMatrixWire, KeyFlagsWhenTheKeyCannotBeHad)
{
    // Makes the key lookup fail for the whole test. It is set before the first row, so no row can
    // have been given a key.
    keyFailure = std::make_exception_ptr(KeyNotFound());
    for (const MatrixRow &row : allMatrixRows()) {
        if (!row.spec)
            continue;
        SCOPED_TRACE(row.name.toStdString());
        const qsizetype before = backend.requests().size();
        const auto error = apiErrorOf(sendMatrixSpec(*client, *row.spec, row.body));
        // A required key stops any method; a merely sent key stops only writes. The fan-out status
        // is a GET and goes out without the key, while the fan-out cancellation has the same key
        // setting but is a POST and is refused.
        const bool refused =
            row.key == MatrixKey::required || (row.key == MatrixKey::sent && row.method != HTTPMethod::get);
        if (refused) {
            ASSERT_TRUE(error);
            EXPECT_TRUE(error->caseAs<apierror::EncryptionKeyUnavailable>());
            // The error alone could also follow a request; the unchanged count shows that the
            // refusal came first.
            EXPECT_EQ(backend.requests().size(), before);
        } else {
            // The error is not looked at, because no route is set up in this test and even a
            // request that went out properly is answered with a failure. What counts is that it
            // was sent, and without the key header.
            ASSERT_EQ(backend.requests().size(), before + 1);
            EXPECT_FALSE(backend.requests().last().hasHeader("X-Wyrle-Key"));
        }
    }
}

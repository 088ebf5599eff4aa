// The asset endpoints: paths with encoded ids and queries, policies, and the
// two calls that send themselves, checked on the wire.

#include "api/assets/AssetsAPI.h"

#include "api/assets/AssetAPIError.h"
#include "api/assets/AssetFanoutRecords.h"
#include "api/assets/AssetHandoffEndpoints.h"
#include "api/assets/AssetHandoffRecords.h"
#include "api/assets/AssetRequests.h"
#include "api/assets/AssetShareEndpoints.h"
#include "api/client/APIError.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetExternalShare.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QUuid>

using namespace quorell;
using namespace quorell::test;

namespace {

using AssetsAPIWire = APIClientFixture;
using Kind = AssetAction::Kind;

// The id holds a slash and a space, so the fetch test can expect the encoded form in the request
// target and the raw form in the decoded record.
const QByteArray assetsWireAsset =
    R"({"id":"a/b c","type":"deck","title":"Plan","status":"approved","custody":"server_blind","wyrle_id":"w1"})";

// The turn status is a made-up word. A reader that mapped statuses onto a fixed set would lose it,
// and the send test expects it back unchanged.
const QByteArray assetsWireHandoff =
    R"({"source_asset_id":"a1","brief_asset_id":"b1","source_status":"approved","source_reviewed":true,)"
    R"("target_thread_id":"t1","role_id":"r1","turn_id":"u1","turn_status":"queued_somewhere"})";
// Answers both the status fetch and the cancel. The slash in its id has to survive the trip
// through the path.
const QByteArray assetsWireFanout =
    R"({"fanout_id":"f/1","source_asset_id":"a1","source_status":"approved","source_reviewed":false,)"
    R"("target_thread_id":"t1","status":"cancelling","children":[{"role_id":"r1","status":"cancelled"}]})";

} // namespace

// Builds paths without a client or a server and compares them as text, so a change in escaping, in
// the order of query keys or in which keys are left out shows up here first.
TEST(AssetsAPIEndpoints, PathsAndQueries)
{
    // Shows several query rules at once: a type holding empty text still writes "type=", an empty
    // thread id leaves its key out, and the time loses its 600 milliseconds and has its colons
    // escaped, giving 03%3A04%3A05Z.
    AssetListFilter everything{.type = AssetType{QString()},
        .status = AssetStatus::approved,
        .createdByAgentId = QStringLiteral("ag 1"),
        .threadId = QStringLiteral(""),
        .approvedOnly = true,
        .includeArchived = true,
        .updatedAfter = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 600), Qt::UTC)};
    // An unknown status has no value to send, so the key is dropped. With nothing else set the
    // path ends at "/assets", without a bare question mark.
    AssetListFilter unknownStatus{.status = AssetStatus::unknown};
    // An absent file id and an empty one differ: std::nullopt gives "/download" with no query,
    // while an empty QString gives "/download?file_id=". The UUID case keeps its mixed case, so
    // ids are not normalised on the way into the path.
    const std::pair<QString, const char *> cases[] = {
        {AssetsAPI::assetPath(QStringLiteral("a/b c")), "/assets/a%2Fb%20c"},
        {AssetsAPI::assetPath(QStringLiteral("5F1B2C3D-AAAA-bbbb-CCCC-0123456789ab")),
            "/assets/5F1B2C3D-AAAA-bbbb-CCCC-0123456789ab"},
        {AssetsAPI::assetDownloadSpec(QStringLiteral("a1"), std::nullopt).path, "/assets/a1/download"},
        {AssetsAPI::assetDownloadSpec(QStringLiteral("a1"), QStringLiteral("x&y")).path,
            "/assets/a1/download?file_id=x%26y"},
        {AssetsAPI::assetDownloadSpec(QStringLiteral("a1"), QString()).path, "/assets/a1/download?file_id="},
        {AssetsAPI::wyrleAssetListSpec(QStringLiteral("w?1"), {}).path, "/wyrles/w%3F1/assets"},
        {AssetsAPI::wyrleAssetListSpec(QStringLiteral("w1"), unknownStatus).path, "/wyrles/w1/assets"},
        {AssetsAPI::wyrleAssetListSpec(QStringLiteral("w1"), everything).path,
            "/wyrles/w1/assets?type=&status=approved&created_by_agent_id=ag%201&approved_only=true"
            "&include_archived=true&updated_after=2026-01-02T03%3A04%3A05Z"},
        {AssetsAPI::assetCreationSpec(QStringLiteral("w/1")).path, "/wyrles/w%2F1/assets"},
        {AssetsAPI::assetDownloadSpec(QStringLiteral("a1"), QStringLiteral("+/?#=:")).path,
            "/assets/a1/download?file_id=%2B%2F%3F%23%3D%3A"},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(path, QLatin1String(expected));

    // Letters, marks and digits of any script stay; everything else is encoded,
    // a percent sign included.
    const std::pair<QString, QString> ids[] = {
        {QString::fromUtf8("caf\u00e9-\u0645\u0631\u062d\u0628\u0627.\u0662_~"),
            QString::fromUtf8("/assets/caf\u00e9-\u0645\u0631\u062d\u0628\u0627.\u0662_~")},
        {QStringLiteral("e\u0301"), QStringLiteral("/assets/e\u0301")},
        {QStringLiteral("50%?#\u00a0\U0001F600"), QStringLiteral("/assets/50%25%3F%23%C2%A0%F0%9F%98%80")},
        {QStringLiteral(".a"), QStringLiteral("/assets/.a")},
    };
    // Encoding works on UTF-8 bytes: the no-break space becomes %C2%A0 and the emoji the four
    // bytes %F0%9F%98%80. The "e" with a combining accent must come back as the same two code
    // points, so composing the text first would fail here.
    for (const auto &[id, path] : ids)
        EXPECT_EQ(AssetsAPI::assetPath(id), path);
    // Never the raw id in place of one that cannot be a segment.
    for (const QString &unfit : {QString(), QStringLiteral("."), QStringLiteral(".."), QString(QChar(0xD800))}) {
        // An empty segment or a dot segment would change which resource the URL names, and a lone
        // surrogate has no UTF-8 form to encode. Dots are refused just as a whole segment: ".a"
        // passes above. The failure line runs when assetPath returns instead of throwing.
        try {
            AssetsAPI::assetPath(unfit);
            ADD_FAILURE() << "no error for an unfit id";
        } catch (const APIError &error) {
            EXPECT_TRUE(error.caseAs<apierror::InvalidPathSegment>());
        }
    }
}

// Covers the mapping from an action to its request: status transitions give a POST to their own
// verb, other actions give an empty optional.
TEST(AssetsAPIEndpoints, StatusActions)
{
    // The verb is not simply the name of the kind: sendBack goes out as "reopen".
    const std::pair<AssetAction, const char *> transitions[] = {
        {AssetAction::of(Kind::propose), "propose"},
        {AssetAction::of(Kind::approve), "approve"},
        {AssetAction::of(Kind::sendBack), "reopen"},
        {AssetAction::of(Kind::archive), "archive"},
        {AssetAction::of(Kind::unarchive), "unarchive"},
    };
    for (const auto &[action, verb] : transitions) {
        const auto spec = AssetsAPI::statusActionSpec(action, QStringLiteral("a 1"));
        // Asserted rather than expected, because the next lines dereference the optional.
        ASSERT_TRUE(spec);
        EXPECT_EQ(spec->path, QStringLiteral("/assets/a%201/actions/") + QLatin1String(verb));
        EXPECT_EQ(spec->method, HTTPMethod::post);
        // Tests that no header map is set, which is not the same as an empty one.
        EXPECT_FALSE(spec->headers);
    }
    // Downloads, sends, deletions and handoffs change no status. They produce no spec and no
    // exception, so a caller has to test the result before using it.
    for (const AssetAction &none : {AssetAction::of(Kind::download), AssetAction::sendTo(AssetSendDestination::agent),
             AssetAction::of(Kind::deleteProposal), AssetAction::of(Kind::createHandoff)})
        EXPECT_FALSE(AssetsAPI::statusActionSpec(none, QStringLiteral("a1")));
}

// Pairs the JSON body of a minimal create request with the equality and the texts of the asset
// errors.
TEST(AssetsAPIEndpoints, CreateRequestBodyAndErrors)
{
    // The wyrle id is set here yet missing from the expected body, since it belongs in the path.
    // Thread id and description are left unset, and their keys are left out instead of written as
    // null. Comparing parsed documents makes key order irrelevant.
    const CreateAssetRequest bare{.title = QStringLiteral("T"),
        .assetType = AssetType{QStringLiteral("report")},
        .wyrleId = QStringLiteral("w1"),
        .custody = AssetCustody::serverReadable};
    EXPECT_EQ(QJsonDocument(bare.toJson()),
        QJsonDocument::fromJson(R"({"title":"T","type":"report","custody":"server_readable"})"));

    // Both errors are the same case with different actions inside, so equality has to look at the
    // payload and not just at the case.
    const AssetAPIError approve(assetapierror::NotAStatusTransition{AssetAction::of(Kind::approve)});
    const AssetAPIError slack(assetapierror::NotAStatusTransition{AssetAction::sendTo(AssetSendDestination::slack)});
    EXPECT_NE(approve, slack);
    EXPECT_EQ(AssetAPIError(assetapierror::DownloadUnavailable{}), AssetAPIError(assetapierror::DownloadUnavailable{}));
    // The message opens with the label of the action, its ellipsis included, so a change of that
    // label changes this text too.
    EXPECT_EQ(slack.message(), QStringLiteral("Slack\u2026 is not an asset status transition."));
    EXPECT_EQ(AssetAPIError(assetapierror::AssetUnavailable{}).message(),
        u"The asset could not be loaded in this context.");
}

TEST_F(AssetsAPIWire, FetchAssetEncodesTheIdAndSendsTheKey)
{
    // The route placeholder stands for one path segment. An unescaped slash in the id would split
    // it in two.
    backend.on("GET", "/api/v1/assets/{id}")
        .always(fake::Reply::json(QJsonDocument::fromJson(assetsWireAsset).object()));
    const Asset asset = runTask(AssetsAPI::fetchAsset(QStringLiteral("a/b c"), *client));
    EXPECT_EQ(asset.id, u"a/b c");
    // The target is checked as sent, before any decoding, with the "/api/v1" prefix that the path
    // from assetPath does not have.
    EXPECT_EQ(sent().target, "/api/v1/assets/a%2Fb%20c");
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());
    EXPECT_FALSE(sent().header("Authorization").isEmpty());
}

// A refusal by the server must reach the caller as the client's own error, with the status code
// intact, and not be turned into an asset error.
TEST_F(AssetsAPIWire, FetchAssetPassesClientErrorsOn)
{
    backend.on("GET", "/api/v1/assets/{id}")
        .always(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("gone")}}, 404));
    const auto error = apiErrorOf(AssetsAPI::fetchAsset(QStringLiteral("a1"), *client));
    // Both assertions guard the pointer used in the last line.
    ASSERT_TRUE(error);
    ASSERT_TRUE(error->caseAs<apierror::HTTPError>());
    EXPECT_EQ(error->caseAs<apierror::HTTPError>()->statusCode, 404);
}

TEST_F(AssetsAPIWire, CreateAssetPutsTheWyrleInThePathOnly)
{
    backend.on("POST", "/api/v1/wyrles/{id}/assets")
        .always(fake::Reply::json(QJsonDocument::fromJson(assetsWireAsset).object(), 201));
    // The space in the wyrle id makes its encoding visible in the target, and both optional fields
    // are set this time, to complement the minimal body tested above.
    const CreateAssetRequest request{.title = QStringLiteral("Plan"),
        .assetType = AssetType{QStringLiteral("deck")},
        .wyrleId = QStringLiteral("w 1"),
        .threadId = QStringLiteral("t1"),
        .custody = AssetCustody::serverBlind,
        .description = QStringLiteral("d")};
    const Asset asset = runTask(AssetsAPI::createAsset(request, *client));
    EXPECT_EQ(asset.title, u"Plan");
    EXPECT_EQ(sent().target, "/api/v1/wyrles/w%201/assets");
    // The whole body is compared, so a wyrle id written there as well as in the path would fail
    // the test.
    EXPECT_EQ(QJsonDocument::fromJson(sent().body),
        QJsonDocument::fromJson(
            R"({"title":"Plan","type":"deck","thread_id":"t1","custody":"server_blind","description":"d"})"));
}

// Sends once as the signed-in user and once in the name of another, with the same ids, so the
// expected user is the one difference between the two calls.
TEST_F(AssetsAPIWire, SendToAgentSendsTheRequestForItsUserOnly)
{
    backend.on("POST", "/api/v1/assets/{id}/actions/send-to-agent")
        .always(fake::Reply::json(QJsonDocument::fromJson(assetsWireHandoff).object()));
    AssetsAPI::SendToAgentRequest request;
    request.targetThreadId = QStringLiteral("t1");
    request.roleId = QStringLiteral("r1");
    request.clientMessageId = QStringLiteral("m1");
    // Two separate ids are passed in, and a random pair per run means the header check below
    // cannot pass on a fixed value.
    const QUuid idempotency = QUuid::createUuid();
    const QUuid trace = QUuid::createUuid();

    const auto reply = runTask(
        AssetsAPI::sendToAgent(QStringLiteral("a1"), request, idempotency, trace, QStringLiteral("uid-1"), *client));
    EXPECT_EQ(reply.briefAssetId, u"b1");
    EXPECT_EQ(reply.turnStatus, u"queued_somewhere"); // any status text reads
    EXPECT_EQ(sent().json(), QJsonDocument(request.toJson()));
    // QUuid writes braces by default. The header takes the bare lower-case form, so both have to
    // be asked for here.
    EXPECT_EQ(sent().header("Idempotency-Key"), idempotency.toByteArray(QUuid::WithoutBraces).toLower());

    // Bound to the user it was made for: nothing goes out for another one.
    const auto error = apiErrorOf(
        AssetsAPI::sendToAgent(QStringLiteral("a1"), request, idempotency, trace, QStringLiteral("uid-2"), *client));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->caseAs<apierror::NoAuthToken>());
    // The count is still one from the first call, which proves that the second was refused before
    // anything was sent and not by a reply.
    EXPECT_EQ(backend.requests().size(), 1);
}

// Takes the fetch with a matching user, the cancel with no user named, and then the fetch with a
// user who is not signed in.
TEST_F(AssetsAPIWire, FanoutStatusAndCancelAreBoundToTheGivenUser)
{
    backend.on("GET", "/api/v1/asset-fanouts/{id}")
        .always(fake::Reply::json(QJsonDocument::fromJson(assetsWireFanout).object()));
    backend.on("POST", "/api/v1/asset-fanouts/{id}/cancel")
        .always(fake::Reply::json(QJsonDocument::fromJson(assetsWireFanout).object()));

    // The server side sees the id decoded again as "f/1", so escaping and unescaping cancel out.
    const auto status = runTask(AssetsAPI::fetchFanout(QStringLiteral("f/1"), QStringLiteral("uid-1"), *client));
    EXPECT_EQ(status.fanoutId, u"f/1");
    EXPECT_EQ(backend.requests().last().pathParams.value(QStringLiteral("id")), u"f/1");
    // Passing std::nullopt names no expected user, and the call goes through for whoever is signed
    // in.
    const auto cancelled = runTask(AssetsAPI::cancelFanout(QStringLiteral("f/1"), std::nullopt, *client));
    EXPECT_EQ(cancelled.children.size(), 1);
    // The cancel is a POST without a body; the path says all there is to say.
    EXPECT_EQ(backend.requests().last().body, QByteArray());

    const auto error = apiErrorOf(AssetsAPI::fetchFanout(QStringLiteral("f/1"), QStringLiteral("uid-2"), *client));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->caseAs<apierror::NoAuthToken>());
    // Two requests come from the fetch and the cancel that succeeded. The refused third call adds
    // none.
    EXPECT_EQ(backend.requests().size(), 2);
}

// A share list is read strictly, unlike lists that drop a bad element and keep the rest: one
// unreadable share makes the whole call fail.
TEST_F(AssetsAPIWire, ShareListFailsWholeOnOneBadShare)
{
    const QByteArray good = R"({"id":"s1","allow_download":true,"file_count":2,"expires_at":"2026-12-20T10:00:00Z",)"
                            R"("created_by_you":true,"can_revoke":true})";
    // Every key is present; the fault is the text "yes" where allow_download needs a boolean.
    const QByteArray bad = R"({"id":"s2","allow_download":"yes","file_count":1,"expires_at":"2026-12-20T10:00:00Z",)"
                           R"("created_by_you":false,"can_revoke":false})";
    // The order of the replies matters: the first call gets the good share alone, later calls get
    // the good one followed by the bad one.
    backend.on("GET", "/api/v1/assets/{id}/external-shares")
        .once(fake::Reply::json(QJsonDocument::fromJson("[" + good + "]").array()))
        .always(fake::Reply::json(QJsonDocument::fromJson("[" + good + "," + bad + "]").array()));

    const auto shares =
        runTask(client->requestArray<AssetExternalShare>(AssetsAPI::shareListSpec(QStringLiteral("a1"))));
    ASSERT_EQ(shares.size(), 1);
    EXPECT_EQ(shares.first().id, u"s1");
    // This endpoint goes out without the key header, in contrast to the asset fetch.
    EXPECT_FALSE(backend.requests().last().hasHeader("X-Wyrle-Key"));

    const auto error =
        apiErrorOf(client->requestArray<AssetExternalShare>(AssetsAPI::shareListSpec(QStringLiteral("a1"))));
    ASSERT_TRUE(error);
    // A lenient reader would return "s1" here and hide that a share was lost.
    EXPECT_TRUE(error->caseAs<apierror::DecodingError>());
}

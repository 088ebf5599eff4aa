/*
 * Holds the demo's seeded assets to what a signed-in client can see of them: the events of a
 * thread, a wyrle's library, the files with their sizes, and an open proposal. The tests follow
 * ids from one route's answer into the next request, so the routes have to agree with each other.
 * Some also change an asset, by proposing, archiving or deleting its proposal, and read it again
 * afterwards.
 */
#include "tests/fakebackend/DemoBackendFixture.h"

namespace quorell::fake {
namespace {

class AssetDemoSeedTest : public DemoBackendFixture
{};

TEST_F(AssetDemoSeedTest, WeeklyPlanningShowsADraftAssetTheAssetRoutesServe)
{
    serveSignedIn();
    const QString threadId = QStringLiteral("c1d2e3f4-0001-4a00-8000-000000000001");
    // Sequences start at 1, so asking for what comes after 0 gives the thread from its beginning.
    const net::HTTPResponse events =
        call("GET", QStringLiteral("/api/v1/threads/") + threadId + QStringLiteral("/events?after_sequence=0"));
    ASSERT_EQ(events.status, 200);
    const QJsonArray listed = QJsonDocument::fromJson(events.body)[QStringLiteral("events")].toArray();
    // The thread's messages joined it before the asset was made.
    QStringList types;
    QList<qint64> sequences;
    for (const QJsonValue &listedEvent : listed) {
        types << listedEvent[QStringLiteral("event_type")].toString();
        sequences << listedEvent[QStringLiteral("server_sequence")].toInteger();
    }
    // Both lists are compared whole and in order, four messages and then the asset with sequences
    // 1 to 5. An event added to this thread's seed has to be added here as well.
    EXPECT_EQ(types,
        (QStringList{QStringLiteral("message.created"), QStringLiteral("message.created"),
            QStringLiteral("message.created"), QStringLiteral("message.created"), QStringLiteral("asset.created")}));
    EXPECT_EQ(sequences, (QList<qint64>{1, 2, 3, 4, 5}));
    // The EXPECTs above let the test go on after a failure, so the list is checked again before
    // its last entry is used.
    ASSERT_FALSE(listed.isEmpty());
    const QJsonObject event = listed.last().toObject();
    // The asset's id is read from the event instead of being written out here, which ties the
    // event to an asset that can be opened.
    const QString assetId = event[QStringLiteral("payload")][QStringLiteral("asset_id")].toString();

    const net::HTTPResponse asset = call("GET", QStringLiteral("/api/v1/assets/") + assetId);
    ASSERT_EQ(asset.status, 200);
    const QJsonDocument record = QJsonDocument::fromJson(asset.body);
    EXPECT_EQ(record[QStringLiteral("thread_id")].toString(), threadId);
    EXPECT_EQ(record[QStringLiteral("status")].toString(), QStringLiteral("draft"));
    // The event carries its own copy of the title, and the two must agree.
    EXPECT_EQ(record[QStringLiteral("title")].toString(),
        event[QStringLiteral("payload")][QStringLiteral("asset_title")].toString());

    // Proposing works on the seeded draft without a body and moves it to proposed.
    const net::HTTPResponse proposed =
        call("POST", QStringLiteral("/api/v1/assets/") + assetId + QStringLiteral("/actions/propose"));
    ASSERT_EQ(proposed.status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(proposed.body)[QStringLiteral("status")].toString(), QStringLiteral("proposed"));
}

TEST_F(AssetDemoSeedTest, TheWyrlesLibraryListsTheAssetWithItsFilesAndNotes)
{
    serveSignedIn();
    const QString wyrleId = QStringLiteral("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");
    const QString assetId = QStringLiteral("a55e7c0d-0001-4e00-8000-000000000001");
    // Gives the ids in the order the route lists them; the query is appended as it stands, and an
    // empty one asks for the default listing.
    const auto listedIds = [this, &wyrleId](const QString &query) {
        const net::HTTPResponse listing =
            call("GET", QStringLiteral("/api/v1/wyrles/") + wyrleId + QStringLiteral("/assets") + query);
        EXPECT_EQ(listing.status, 200);
        QStringList ids;
        for (const QJsonValue &asset : QJsonDocument::fromJson(listing.body).array())
            ids << asset[QStringLiteral("id")].toString();
        return ids;
    };
    const QString checklistId = QStringLiteral("a55e7c0d-0002-4e00-8000-000000000002");
    const QString interviewId = QStringLiteral("a55e7c0d-0003-4e00-8000-000000000003");
    // The order counts: a QStringList compares entry by entry.
    EXPECT_EQ(listedIds(QString()), (QStringList{assetId, checklistId, interviewId}));
    EXPECT_EQ(listedIds(QStringLiteral("?status=approved")), QStringList{interviewId});
    // A wyrle the demo doesn't have still answers with a JSON array, not with an error object.
    EXPECT_TRUE(call("GET", QStringLiteral("/api/v1/wyrles/other/assets")).body.startsWith("["));

    const net::HTTPResponse files = call("GET", QStringLiteral("/api/v1/assets/") + assetId + QStringLiteral("/files"));
    ASSERT_EQ(files.status, 200);
    const QJsonArray listed = QJsonDocument::fromJson(files.body).array();
    ASSERT_EQ(listed.size(), 3);
    const QString notesId = listed.first()[QStringLiteral("id")].toString();
    const net::HTTPResponse notes =
        call("GET", QStringLiteral("/api/v1/assets/") + assetId + QStringLiteral("/download?file_id=") + notesId);
    ASSERT_EQ(notes.status, 200);
    EXPECT_TRUE(notes.body.contains("swimlane"));
    // The length of the download is held against the size in the listing, not against a number
    // written here.
    EXPECT_EQ(notes.body.size(), listed.first()[QStringLiteral("size_bytes")].toInteger());

    // Archived, it leaves the listing unless archived assets are asked for.
    ASSERT_EQ(call("POST", QStringLiteral("/api/v1/assets/") + assetId + QStringLiteral("/actions/archive")).status,
        200);
    EXPECT_EQ(listedIds(QString()), (QStringList{checklistId, interviewId}));
    EXPECT_EQ(listedIds(QStringLiteral("?include_archived=true")), (QStringList{assetId, checklistId, interviewId}));
}

// What an asset's file list says of a file's size is what a download of it
// gets, in every wyrle: the library shows the listed size.
TEST_F(AssetDemoSeedTest, EveryFileServedIsListedAtItsRealSize)
{
    serveSignedIn();
    int served = 0;
    for (const QJsonValue &wyrle :
        QJsonDocument::fromJson(call("GET", QStringLiteral("/api/v1/wyrles")).body).array()) {
        const QString wyrlePath = QStringLiteral("/api/v1/wyrles/") + wyrle[QStringLiteral("id")].toString();
        // Archived assets are asked for too, so their files are checked along with the others.
        const QJsonArray assets =
            QJsonDocument::fromJson(call("GET", wyrlePath + QStringLiteral("/assets?include_archived=true")).body)
                .array();
        for (const QJsonValue &asset : assets) {
            const QString assetPath = QStringLiteral("/api/v1/assets/") + asset[QStringLiteral("id")].toString();
            for (const QJsonValue &file :
                QJsonDocument::fromJson(call("GET", assetPath + QStringLiteral("/files")).body).array()) {
                const net::HTTPResponse body = call("GET",
                    assetPath + QStringLiteral("/download?file_id=") + file[QStringLiteral("id")].toString());
                // A listed file that can't be downloaded has no real size to compare, so it is
                // passed over and not counted.
                if (body.status != 200)
                    continue;
                ++served;
                EXPECT_EQ(body.body.size(), file[QStringLiteral("size_bytes")].toInteger())
                    << file[QStringLiteral("file_name")].toString().toStdString();
            }
        }
    }
    // Files can be skipped above and lists can be empty, so without this count the test could pass
    // having compared nothing.
    EXPECT_GE(served, 5) << "the demo's files were not reached";
}

TEST_F(AssetDemoSeedTest, TheChecklistsProposalIsDeletedOnceAndItStaysProposed)
{
    serveSignedIn();
    const QString checklistId = QStringLiteral("a55e7c0d-0002-4e00-8000-000000000002");
    const QString proposalPath = QStringLiteral("/api/v1/asset-proposals/9e1f0c2a-0001-4b00-8000-000000000001");
    const QJsonDocument before =
        QJsonDocument::fromJson(call("GET", QStringLiteral("/api/v1/assets/") + checklistId).body);
    EXPECT_TRUE(before[QStringLiteral("can_delete_proposal")].toBool());

    // The answer is 204, without content, so the asset is read again to see what changed.
    EXPECT_EQ(call("DELETE", proposalPath).status, 204);
    const QJsonDocument after =
        QJsonDocument::fromJson(call("GET", QStringLiteral("/api/v1/assets/") + checklistId).body);
    // Deleting the proposal leaves the status as it was; only the link to the proposal goes.
    EXPECT_EQ(after[QStringLiteral("status")].toString(), QStringLiteral("proposed"));
    // The key itself must be gone: a proposal_id of null would not count as undefined.
    EXPECT_TRUE(after[QStringLiteral("proposal_id")].isUndefined());
    EXPECT_FALSE(after[QStringLiteral("in_open_proposal")].toBool());
    // The proposal no longer exists, so a second deletion finds nothing.
    EXPECT_EQ(call("DELETE", proposalPath).status, 404);

    // The interview's transcript is a chunked payload.
    const QJsonArray files = QJsonDocument::fromJson(
        call("GET", QStringLiteral("/api/v1/assets/a55e7c0d-0003-4e00-8000-000000000003/files")).body)
                                 .array();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.first()[QStringLiteral("payload_format")].toString(), QStringLiteral("chunked-aead-v1"));
}

} // namespace
} // namespace quorell::fake

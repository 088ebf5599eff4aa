// The asset library over the real asset service, search index and client
// against the fake backend: it lists the wyrle's assets, finds one by a word
// inside its file, and reveals an asset the listing lacks.

#include "viewmodels/assets/AssetLibraryViewModel.h"

#include "api/assets/AssetsAPI.h"
#include "services/account/BackendUser.h"
#include "services/assets/AssetAvailabilityResolver.h"
#include "services/assets/AssetFileLoading.h"
#include "services/assets/AssetLibraryService.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingAnnouncer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Puts a view model on top of a working service and search index, whose requests are answered by
// canned replies. The single test sets a search, loads, waits for the index to finish reading
// files, and checks the match; it then reveals an asset by id and repeats the search under a new
// account stamp. The generation number links the test to the model, which asks for it through a
// callback. Results of a search are complete only after its read task has finished, so the test
// waits for that task before checking matches.
QJsonObject liveLibraryAsset(const QString &id, const QString &title, int fileCount)
{
    // The space in the workspace id is deliberate: it shows later whether the id is
    // percent-encoded in the request path.
    return QJsonObject{{u"id"_qs, id}, {u"wyrle_id"_qs, u"w 1"_qs}, {u"type"_qs, u"report"_qs}, {u"title"_qs, title},
        {u"status"_qs, u"approved"_qs}, {u"custody"_qs, u"server_readable"_qs}, {u"file_count"_qs, fileCount}};
}

class AssetLibraryLiveTest : public APIClientFixture
{
protected:
    // The order matters. The base setup comes first because the client is used here, the
    // downloader must exist before the service that takes it, and the model comes last because it
    // is handed both the service and the index.
    void SetUp() override
    {
        APIClientFixture::SetUp();
        ASSERT_TRUE(temporary.isValid());
        downloader = downloaderInto(temporary.path());
        service = std::make_unique<AssetLibraryService>(*client, *downloader);
        index = std::make_unique<AssetSearchIndex>(AssetFileLoading::live(*client));
        model = std::make_unique<AssetLibraryViewModel>(
            AssetLibraryViewModel::Dependencies{
                .service = *service,
                .availabilityResolver = resolver,
                .searchIndex = *index,
                .announcer = announcer,
                .bootstrapGeneration = [this] { return bootstrapGeneration; },
                .fetchAsset =
                    [this](QString assetId, CancellationToken token) {
                        return AssetsAPI::fetchAsset(std::move(assetId), *client, std::move(token));
                    },
                .deleteProposal = [](QString, QString, CancellationToken) -> QCoro::Task<void> { co_return; },
                .accountId = u"uid-1"_qs,
                .backendUser = backendUser,
                .connectedApps = [](const Asset &) { return std::optional<WyrleConnectedApps>(); },
                .finishAttempt = [](const FeatureAttempt &, FeatureAttemptOutcome,
                                     std::optional<AnalyticsFailureCategory>) {},
                .announceProposalChange = [](std::optional<QString>, std::optional<QString>, QString) {},
            },
            u"w 1"_qs, std::optional<bool>(false));
    }

    // The model goes first, while the service and index it was given still exist. Pumping events
    // afterwards lets queued work run before the fixture's members are destroyed.
    void TearDown() override
    {
        model.reset();
        pumpEvents();
    }

    // Members are destroyed in reverse order of declaration. Keep the model last, so that it goes
    // before the objects it was given, and the directory first, so that it outlasts the downloader
    // writing into it.
    QTemporaryDir temporary;
    std::unique_ptr<APIDownloader> downloader;
    std::unique_ptr<AssetLibraryService> service;
    std::unique_ptr<AssetSearchIndex> index;
    AssetAvailabilityResolver resolver{[]() -> QCoro::Task<bool> { co_return true; }};
    RecordingAnnouncer announcer;
    // Read through a callback at the time of use, so a test can raise it later without building a
    // new model.
    qint64 bootstrapGeneration = 1;
    BackendUser backendUser;
    std::unique_ptr<AssetLibraryViewModel> model;
};

} // namespace

TEST_F(AssetLibraryLiveTest, FindsAnAssetByAWordInItsFileAndRevealsOneOutsideTheList)
{
    // Neither title contains the search word. A match for a1 must therefore come from the text of
    // its file, and a2 reports no files at all.
    backend.on("GET", "/api/v1/wyrles/{id}/assets")
        .always(fake::Reply::json(
            QJsonArray{liveLibraryAsset(u"a1"_qs, u"Plan"_qs, 1), liveLibraryAsset(u"a2"_qs, u"Budget"_qs, 0)}));
    backend.on("GET", "/api/v1/assets/{id}/files")
        .always(fake::Reply::json(QJsonArray{QJsonObject{{u"id"_qs, u"f1"_qs}, {u"asset_id"_qs, u"a1"_qs},
            {u"file_name"_qs, u"notes.txt"_qs}, {u"mime_type"_qs, u"text/plain"_qs}, {u"size_bytes"_qs, 22}}}));
    backend.on("GET", "/api/v1/assets/{id}/download").always(fake::Reply::text("the zebra crossing is", "text/plain"));
    // The slash in this id would split the path into an extra segment if it were sent as it
    // stands. The last check of the test depends on it.
    backend.on("GET", "/api/v1/assets/{id}").always(fake::Reply::json(liveLibraryAsset(u"far/1"_qs, u"Archive"_qs, 0)));

    // The search is in place before the load, and its capital letter differs from the file's
    // "zebra", so the match must ignore case.
    model->setSearchText(u"Zebra"_qs);
    ASSERT_TRUE(runTask(model->load()));
    EXPECT_EQ(backend.requests().first().target, "/api/v1/wyrles/w%201/assets");
    ASSERT_TRUE(model->searchReadTask());
    // The load can end before the files are read. Until this task finishes, the visible list may
    // still lack the match.
    runTask(model->searchReadTask()->finished());
    ASSERT_EQ(model->visibleAssets().size(), 1);
    EXPECT_EQ(model->visibleAssets().first().id, u"a1"_qs);
    // The total counts both listed assets, including the one without files.
    EXPECT_EQ(announcer.texts(), QStringList{u"Searched all 2 assets on this device."_qs});
    // The stamp joins the account id and the generation: "uid-1" and 1 give "uid-1|1".
    EXPECT_EQ(index->account(), u"uid-1|1"_qs);

    // The asset is missing from the listing, so it is fetched by id, put in front and selected.
    // The search text is cleared on the way, which is why the next search has to set it again.
    EXPECT_TRUE(runTask(model->reveal(u"far/1"_qs)));
    EXPECT_EQ(model->libraryAssets().first().id, u"far/1"_qs);
    EXPECT_EQ(model->selectedAssetId(), u"far/1"_qs);
    EXPECT_EQ(model->searchText(), QString());
    // A new workspace bootstrap is another account stamp: nothing read before is kept.
    bootstrapGeneration = 2;
    model->setSearchText(u"Zebra"_qs);
    ASSERT_TRUE(runTask(model->load()));
    // Checked before the new read is awaited: entries gathered under stamp 1 must be gone already,
    // not replaced one by one.
    EXPECT_TRUE(model->searchEntries().isEmpty());
    runTask(model->searchReadTask()->finished());
    EXPECT_EQ(index->account(), u"uid-1|2"_qs);
    // The revealed asset stays in front while it is selected, beside the match.
    QStringList visible;
    for (const Asset &asset : model->visibleAssets())
        visible.append(asset.id);
    EXPECT_EQ(visible, (QStringList{u"far/1"_qs, u"a1"_qs}));

    // Searches all recorded requests, since the test does not fix at which position the fetch
    // comes. The slash must appear as %2F.
    const bool fetchedEncoded = std::any_of(backend.requests().cbegin(), backend.requests().cend(),
        [](const fake::Request &request) { return request.target == "/api/v1/assets/far%2F1"; });
    EXPECT_TRUE(fetchedEncoded);
}

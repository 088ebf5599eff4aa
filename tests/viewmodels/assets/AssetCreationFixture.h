/*
 * Runs an asset creation model against a fake HTTP backend, with real files on disk as the user's
 * choices. SetUp builds the services and registers the routes, and makeModel then creates the
 * model, shows it and waits until it has loaded the upload limits. After that a test fills the
 * form, submits it and looks at the recorded requests, created assets and announcements. Switches
 * such as keyVerified, threads and threadFailure are read when the model calls back, while limits
 * are changed through serveCapabilities before the model is made.
 */
#pragma once

#include "viewmodels/assets/AssetCreationModel.h"

#include "services/assets/AssetLibraryService.h"
#include "services/assets/creation/AssetCreationUploads.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/services/RecordedAnalytics.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tools/fakebackend/UploadSessionRoutes.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>

#include <memory>

namespace quorell::test {

// The asset creation model over the real asset service and uploads against
// the fake backend, with a file folder of its own. The backend creates
// "asset/1", lists no files and stores what is posted; upload sessions cut
// files into 256 KiB chunks.
class AssetCreationFixture : public APIClientFixture
{
protected:
    static constexpr qint64 mebibyte = 1024 * 1024;
    // 10 * 1024 * 1024 = 10485760 bytes, used by default for both the single upload and the file
    // maximum.
    static constexpr qint64 defaultLimit = 10 * mebibyte;

    // The base goes first, since the client and backend used below come from it.
    void SetUp() override
    {
        APIClientFixture::SetUp();
        // A fatal failure here ends SetUp, and the test body is then not run, so no test works
        // without its folder.
        ASSERT_TRUE(folder.isValid());
        downloader = downloaderInto(folder.path());
        service = std::make_unique<AssetLibraryService>(*client, *downloader);
        uploads = std::make_unique<AssetCreationUploads>(*client);
        fake::UploadSessionOptions options;
        // A file of 2 MiB goes up in eight chunks; one byte more makes a ninth.
        options.chunkSize = 256 * 1024;
        sessions = std::make_unique<fake::UploadSessionRoutes>(backend, options);
        backend.on("GET", "/api/v1/asset-upload-capabilities").always(fake::Reply::json(capabilities().toJson()));
        backend.on("POST", "/api/v1/wyrles/{id}/assets").always(fake::Reply::json(createdAssetJson()));
        backend.on("GET", "/api/v1/assets/{id}/files").always(fake::Reply::json(QJsonArray()));
        // The answer is fixed: it names file-1 and Plan.png whatever was posted, so what was
        // really sent has to be read from the backend's requests.
        backend.on("POST", "/api/v1/assets/{id}/files")
            .always(fake::Reply::json(QJsonObject{{u"id"_qs, u"file-1"_qs}, {u"asset_id"_qs, u"asset/1"_qs},
                {u"file_name"_qs, u"Plan.png"_qs}, {u"role"_qs, u"source"_qs}}));
    }

    void TearDown() override
    {
        // Destroyed while the backend and services still exist, because going away can start
        // aborts that need them.
        model.reset();
        // Background aborts answer before the test ends.
        pumpEvents();
        // The second round takes up what handling the first one set off.
        pumpEvents();
    }

    // With no arguments this equals the initial value of served, which is what the first model of
    // a test waits for.
    static AssetUploadCapabilities capabilities(qint64 single = defaultLimit, bool large = false,
        qint64 max = defaultLimit)
    {
        return AssetUploadCapabilities{.singleUploadMaxBytes = single, .largeFilesEnabled = large, .maxFileBytes = max};
    }

    static QJsonObject createdAssetJson()
    {
        return QJsonObject{{u"id"_qs, u"asset/1"_qs}, {u"wyrle_id"_qs, u"w1"_qs}, {u"type"_qs, u"image"_qs},
            {u"title"_qs, u"Plan"_qs}, {u"status"_qs, u"draft"_qs}, {u"custody"_qs, u"server_blind"_qs}};
    }

    // The limits the backend answers from now on, loaded by the model.
    void serveCapabilities(const AssetUploadCapabilities &limits)
    {
        // Stored along with the route, because waitForCapabilities compares the model's limits
        // with it. Changing the route alone to other limits would leave that wait without its
        // match.
        served = limits;
        backend.on("GET", "/api/v1/asset-upload-capabilities").always(fake::Reply::json(limits.toJson()));
    }

    AssetCreationModel::Inputs inputs(bool needsThread = true, bool withAttempt = true)
    {
        AssetCreationModel::Inputs made{
            .wyrleId = u"w1"_qs,
            .needsThread = needsThread,
            .attempt = std::nullopt,
            .onCreated = [this](const Asset &asset) { created.append(asset); },
        };
        // Starts a new attempt on each call, so a test that makes two models has two of them in
        // its analytics.
        if (withAttempt)
            made.attempt = analytics.service.startFeatureAttempt(FeatureAction::assetsCreate,
                AnalyticsEntryPoint::inlineContent, std::nullopt);
        return made;
    }

    AssetCreationModel::Dependencies dependencies()
    {
        return AssetCreationModel::Dependencies{
            .service = *service,
            .uploads = *uploads,
            .listThreads = [this](QString wyrleId, CancellationToken) -> QCoro::Task<QList<Thread>> {
                // Noted before the failure is thrown, so lists that fail are counted as asked for
                // too.
                threadsAskedFor.append(wyrleId);
                if (threadFailure)
                    std::rethrow_exception(threadFailure);
                co_return QList<Thread>(threads);
            },
            .isKeyVerified = [this] { return keyVerified; },
            .account = AccountHandle(signedIn.value_or(QString()), accountLife->token()),
            .analytics = analytics.service,
            .announcer = announcer,
            .clock = clock,
        };
    }

    // Waits for the limits asked for since asked to arrive.
    void waitForCapabilities(const AssetCreationModel &shown, int asked)
    {
        // Both halves are needed: the count shows that a new request went out, and the comparison
        // that its answer has reached the model. When the backend answers with an error, the wait
        // still ends if the limits the model keeps equal served.
        EXPECT_TRUE(pumpUntil([&] {
            return requestsTo("GET", "/asset-upload-capabilities") == asked + 1 && shown.capabilities() == served;
        }));
        pumpEvents();
    }

    // May be called again within a test; the earlier model is then replaced, and references to it
    // no longer hold.
    AssetCreationModel &makeModel(bool needsThread = true, bool withAttempt = true)
    {
        model = std::make_unique<AssetCreationModel>(dependencies(), inputs(needsThread, withAttempt));
        // Taken before shown(), which asks for the limits. For a second model asked is 1, and the
        // wait is for request number 2.
        const int asked = requestsTo("GET", "/asset-upload-capabilities");
        model->shown();
        waitForCapabilities(*model, asked);
        return *model;
    }

    // A file of size bytes in the folder, sparse: nothing of it is written.
    QString sparseFile(const QString &name, qint64 size)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Sets the length without writing data, so files at or above the 10 MiB limit cost little
        // time to make.
        EXPECT_TRUE(file.resize(size));
        return path;
    }

    QString fileWith(const QString &name, const QByteArray &contents)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(file.write(contents), contents.size());
        return path;
    }

    // A form ready to create: titled, a thread chosen, a small file.
    void fillForm(const QByteArray &contents = QByteArray("png bytes"))
    {
        // Needs makeModel() first. The title is set before the file because a blank title would be
        // taken from the file's name.
        model->setTitle(u"Plan"_qs);
        model->setSelectedThreadId(u"t1"_qs);
        model->importFile({fileWith(u"Plan.png"_qs, contents)});
    }

    void runSubmit()
    {
        // Starting comes first, so that the task waited for on the next line is this submit; on
        // return its outcome can be checked.
        model->startSubmit();
        runTask(model->submitTask().finished());
    }

    // Matches the end of the path, so "/files" counts requests for the files of any asset.
    int requestsTo(const QByteArray &method, const QByteArray &suffix) const
    {
        int count = 0;
        // The conditional covers the whole condition: a request adds 1 when both method and ending
        // match, otherwise 0.
        for (const fake::Request &request : backend.requests())
            count += request.method == method && request.path().endsWith(suffix) ? 1 : 0;
        return count;
    }

    // The signed-in account's session ends and uid's begins: the client
    // speaks for uid from now on.
    void switchAccount(const QString &uid)
    {
        // Cancels the old token before it is replaced, so a model made earlier sees its account's
        // session end. Models made afterwards get the new uid and token from dependencies().
        accountLife->cancel();
        accountLife = std::make_unique<CancellationSource>();
        signedIn = uid;
    }

    // Declared first among these members, so the files outlive the services and the model that may
    // read them.
    QTemporaryDir folder;
    // The session of the account signed in, whose handle the model is given.
    std::unique_ptr<CancellationSource> accountLife = std::make_unique<CancellationSource>();
    // Declared before service, which is built on it and so is destroyed ahead of it.
    std::unique_ptr<APIDownloader> downloader;
    std::unique_ptr<AssetLibraryService> service;
    std::unique_ptr<AssetCreationUploads> uploads;
    std::unique_ptr<fake::UploadSessionRoutes> sessions;
    RecordedAnalytics analytics{clock};
    RecordingAnnouncer announcer;
    AssetUploadCapabilities served = capabilities();
    bool keyVerified = true;
    QList<Thread> threads;
    // Null lets the thread list succeed; once set, it is rethrown on each request for threads
    // until cleared.
    std::exception_ptr threadFailure;
    QStringList threadsAskedFor;
    // Filled by the onCreated callback of inputs(), in the order the model reports the assets.
    QList<Asset> created;
    std::unique_ptr<AssetCreationModel> model;
};

} // namespace quorell::test

// A creation run against the fake backend: the asset made once, the small
// file's multipart post or its match, the large file's upload session with
// its progress, cancel, abort and a lost session, failures and retries,
// analytics, and an account that changes while a run waits.

#include "tests/viewmodels/assets/AssetCreationFixture.h"

#include "platform/crypto/SHA256Stream.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Runs an asset creation from a filled form to its result against a scripted backend, then checks
// what was sent, shown, announced and tracked. A test scripts or holds a route first, then builds
// the model, fills the form and starts the run, so the reply is in place when the request arrives.
// A small file follows the create as one multipart post, a larger one goes through an upload
// session in chunks. A failed run keeps its phase until the fake clock moves on, so endFlash comes
// before the next run. Requests, announcements and handed-over assets add up over all models built
// in one test.
class AssetCreationUploadTest : public AssetCreationFixture
{
protected:
    // Sessions open for files above 256 KiB, up to 20 MiB.
    void allowLargeFiles() { serveCapabilities(capabilities(256 * 1024, true, 20 * mebibyte)); }

    // A form with a large file of size bytes of real content.
    void fillLargeForm(qint64 size = 600 * 1024, const QString &name = u"Plan.bin"_qs)
    {
        // The tests call allowLargeFiles before makeModel, so the limits are known when the file
        // is chosen here.
        model->setTitle(u"Plan"_qs);
        model->setSelectedThreadId(u"t1"_qs);
        model->importFile({fileWith(name, QByteArray(size, 'x'))});
        // Shows that the model took the session path: the default 600 KiB is 614400 bytes, above
        // the 262144 of allowLargeFiles and below its 20 MiB. A failed assertion here ends this
        // helper alone, not the test that called it.
        ASSERT_TRUE(model->selectedLargeFile());
    }

    // Gives the matching requests in the order they were sent. The pointers lead into the
    // backend's own record, so read them before anything more is sent. The suffix is compared with
    // the path as the request holds it, percent-encoding included.
    QList<const fake::Request *> sentTo(const QByteArray &method, const QByteArray &suffix) const
    {
        QList<const fake::Request *> found;
        for (const fake::Request &request : backend.requests()) {
            if (request.method == method && request.path().endsWith(suffix))
                found.append(&request);
        }
        return found;
    }

    // Takes down a failed outcome: two seconds on the fake clock, then pumping until the phase is
    // idle. While the failure shows, canConfirm is false.
    void endFlash()
    {
        clock.advance(std::chrono::seconds(2));
        pumpUntil([this] { return model->phase() == ActionPhase::idle; });
    }
};

} // namespace

TEST_F(AssetCreationUploadTest, ASmallFileCreatesTheAssetThenPostsItselfAsTheSource)
{
    makeModel();
    fillForm("png bytes");
    // The blanks around the title and the blank description are there to be trimmed, which the
    // comparison of the whole create body below proves.
    model->setTitle(u"  Plan \n"_qs);
    model->setAssetDescription(u" \n "_qs);
    model->setCustody(AssetCustody::serverReadable);
    runSubmit();

    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created.first().id, u"asset/1"_qs);
    EXPECT_EQ(model->phase(), ActionPhase::idle);
    const auto creates = sentTo("POST", "/wyrles/w1/assets");
    ASSERT_EQ(creates.size(), 1);
    // Compares the whole object, so one extra key fails the test. The blank description must be
    // left out, not sent as an empty string.
    EXPECT_EQ(creates.first()->json().object(),
        (QJsonObject{{u"title"_qs, u"Plan"_qs}, {u"type"_qs, u"image"_qs}, {u"thread_id"_qs, u"t1"_qs},
            {u"custody"_qs, u"server_readable"_qs}}));
    // The id "asset/1" holds a slash, which has to travel as %2F. Unescaped, it would split into
    // two path segments and miss the route.
    const auto uploads = sentTo("POST", "/assets/asset%2F1/files");
    ASSERT_EQ(uploads.size(), 1);
    const QByteArray body = uploads.first()->body;
    // In a multipart body an empty line parts the headers of a part from its content, so these
    // checks tie each value to its own part.
    EXPECT_TRUE(body.contains("name=\"role\"\r\n\r\nsource\r\n"));
    EXPECT_TRUE(body.contains("name=\"file\"; filename=\"Plan.png\""));
    EXPECT_TRUE(body.contains("Content-Type: image/png\r\n\r\npng bytes\r\n"));
    EXPECT_EQ(uploads.first()->header("X-Wyrle-Key"), key.toUtf8());
    EXPECT_EQ(analytics.outcomes(), QStringList{u"success"_qs});
}

TEST_F(AssetCreationUploadTest, AFileTheAssetHoldsAlreadyIsNotSentAgainButAFailedListingStillUploads)
{
    // The digest of the very bytes fillForm puts in the form, so the listed file counts as the
    // same content.
    const QString checksum = SHA256Stream::hexDigest("png bytes");
    // The replies are used up in order: the first run gets a listing with the matching file, the
    // second a 500.
    backend.on("GET", "/api/v1/assets/{id}/files")
        .once(fake::Reply::json(QJsonArray{QJsonObject{{u"id"_qs, u"f0"_qs}, {u"asset_id"_qs, u"asset/1"_qs},
            {u"file_name"_qs, u"Plan.png"_qs}, {u"checksum"_qs, checksum}}}))
        .once(fake::Reply::json(QJsonObject(), 500));
    makeModel();
    fillForm("png bytes");
    runSubmit();
    // A match counts as a finished upload: the asset is handed over although no file was posted.
    EXPECT_EQ(created.size(), 1);
    EXPECT_EQ(requestsTo("POST", "/files"), 0);

    // A new model, but the same backend and the same created list, so the numbers below are totals
    // of both runs: two assets, one file post.
    makeModel();
    fillForm("png bytes");
    runSubmit();
    EXPECT_EQ(created.size(), 2);
    EXPECT_EQ(requestsTo("POST", "/files"), 1);
}

TEST_F(AssetCreationUploadTest, AFailedCreateKeepsTheFormOpenAndTheNextRunCreatesAgain)
{
    // One refusal is queued, so the second create gets the backend's usual answer.
    backend.on("POST", "/api/v1/wyrles/{id}/assets")
        .once(fake::Reply::json(QJsonObject{{u"detail"_qs, u"Wyrle is read-only"_qs}}, 403));
    makeModel();
    fillForm();
    runSubmit();

    EXPECT_TRUE(created.isEmpty());
    // With no asset behind it, the form stays in create mode: the details can be edited and the
    // button still says Create. Compare the failed upload below, where the asset exists.
    EXPECT_EQ(model->createdAsset(), std::nullopt);
    EXPECT_EQ(model->errorMessage(), u"HTTP 403: Wyrle is read-only"_qs);
    EXPECT_EQ(announcer.texts().last(), u"The asset wasn't created. HTTP 403: Wyrle is read-only"_qs);
    EXPECT_EQ(model->phase(), ActionPhase::failed);
    // The form can be edited at once, but confirming waits until the failure has been shown, hence
    // the check on both sides of endFlash.
    EXPECT_FALSE(model->canConfirm());
    EXPECT_TRUE(model->detailsEditable());
    EXPECT_EQ(model->confirmTitle(), u"Create"_qs);
    endFlash();
    EXPECT_TRUE(model->canConfirm());

    runSubmit();
    // The count includes the refused create: one request from each run.
    EXPECT_EQ(requestsTo("POST", "/wyrles/w1/assets"), 2);
    EXPECT_EQ(created.size(), 1);
    EXPECT_EQ(analytics.outcomes(), (QStringList{u"failure"_qs, u"success"_qs}));
}

TEST_F(AssetCreationUploadTest, AFailedUploadLeavesRetryModeWhichUploadsIntoTheSameAsset)
{
    backend.on("POST", "/api/v1/assets/{id}/files").once(fake::Reply::json(QJsonObject(), 500));
    makeModel();
    fillForm();
    runSubmit();

    // The create went through before the upload failed, and keeping that asset is what turns the
    // next run into a retry.
    ASSERT_TRUE(model->createdAsset());
    EXPECT_TRUE(announcer.texts().last().startsWith(u"The upload didn't finish. HTTP 500"_qs));
    EXPECT_EQ(model->confirmTitle(), u"Retry Upload"_qs);
    // The title and the other details went out with the create, which a retry doesn't repeat, so
    // they are locked while the file can still be changed.
    EXPECT_FALSE(model->detailsEditable());
    EXPECT_TRUE(model->showsRetryNote());
    endFlash();

    // The user may change the file before retrying.
    model->importFile({fileWith(u"Plan v2.png"_qs, "second")});
    runSubmit();
    // The retry skips the create: one create in all, but two file posts, the second with the new
    // file's name.
    EXPECT_EQ(requestsTo("POST", "/wyrles/w1/assets"), 1);
    EXPECT_EQ(requestsTo("POST", "/files"), 2);
    EXPECT_TRUE(sentTo("POST", "/files").last()->body.contains("filename=\"Plan v2.png\""));
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(model->phase(), ActionPhase::idle);
}

TEST_F(AssetCreationUploadTest, ALargeFileGoesUpThroughASessionWithProgress)
{
    allowLargeFiles();
    makeModel();
    fillLargeForm();
    QList<AssetUploadProgress> seen;
    // The field is also reported when the progress is cleared, so empty values are skipped and the
    // last entry is the last real progress. The model is the connection's context, which ends the
    // connection with it.
    QObject::connect(model.get(), &AssetCreationModel::changed, model.get(), [&](AssetCreationModel::Field field) {
        if (field == AssetCreationModel::Field::uploadProgress && model->uploadProgress())
            seen.append(*model->uploadProgress());
    });
    runSubmit();

    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(announcer.texts().first(), u"Uploading Plan.bin"_qs);
    ASSERT_FALSE(seen.isEmpty());
    // The last step has to reach the full 614400 bytes; a bar that stops short would fail here.
    EXPECT_EQ(seen.last().confirmedBytes, 600 * 1024);
    EXPECT_EQ(seen.last().totalBytes, 600 * 1024);
    EXPECT_FALSE(model->isUploadingLarge());
    // A finished session is forgotten, so there is nothing left for closing to abort.
    EXPECT_EQ(model->lastSessionId(), std::nullopt);
    // The 600 KiB go up in three chunks, and the multipart route isn't used at all.
    EXPECT_EQ(requestsTo("PUT", ""), 3);
    EXPECT_EQ(requestsTo("POST", "/files"), 0);
    // The key is the one the model still holds after the run, so success doesn't replace it.
    EXPECT_EQ(sentTo("POST", "/upload-sessions").first()->header("Idempotency-Key"), model->largeUploadKey().toUtf8());
}

TEST_F(AssetCreationUploadTest, ALostSessionGivesTheNextRunANewKeyAndOtherFailuresKeepIt)
{
    allowLargeFiles();
    // Completing fails twice in different ways: 503 leaves the session usable, 410 says it is
    // gone. The third run gets the usual answer.
    backend.on("POST", fake::UploadSessionRoutes::completePattern)
        .once(fake::Reply::json(QJsonObject(), 503))
        .once(fake::Reply::json(QJsonObject{{u"detail"_qs, u"Upload session expired"_qs}}, 410));
    makeModel();
    fillLargeForm();
    const QString firstKey = model->largeUploadKey();

    runSubmit();
    // Keeping the key lets the next run open with the same one and so carry on with the session it
    // names.
    EXPECT_EQ(model->largeUploadKey(), firstKey);
    // A failed large upload remembers its session, for closing to remove it.
    EXPECT_TRUE(model->lastSessionId());
    endFlash();

    runSubmit();
    EXPECT_EQ(model->errorMessage(), u"HTTP 410: Upload session expired"_qs);
    // Once the session is lost its key is of no more use, so both key and session are dropped
    // together.
    EXPECT_NE(model->largeUploadKey(), firstKey);
    EXPECT_EQ(model->lastSessionId(), std::nullopt);
    endFlash();

    runSubmit();
    ASSERT_EQ(created.size(), 1);
    // Three runs, three opens: the second repeats the first key after the 503, the third carries a
    // new one after the 410.
    const auto opened = sentTo("POST", "/upload-sessions");
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[1]->header("Idempotency-Key"), firstKey.toUtf8());
    EXPECT_NE(opened[2]->header("Idempotency-Key"), firstKey.toUtf8());
}

TEST_F(AssetCreationUploadTest, CancelBeforeAnyProgressSendsNoAbortAndSaysSoAtOnce)
{
    allowLargeFiles();
    const std::shared_ptr<fake::Gate> opening = backend.on("POST", fake::UploadSessionRoutes::openPattern).hold();
    makeModel();
    fillLargeForm();
    model->startSubmit();
    // Waits until the open request has reached the backend; otherwise the cancel could come before
    // the upload had begun.
    ASSERT_TRUE(pumpUntil([&] { return opening->hasArrived(); }));
    EXPECT_TRUE(model->isUploadingLarge());

    model->cancelUpload();
    // With no progress yet there is no session known to abort, so the message comes from
    // cancelUpload itself, before the run has ended.
    EXPECT_EQ(announcer.texts().last(), u"Upload cancelled"_qs);
    EXPECT_FALSE(model->isAborting());
    // The run ends while its open request is still held, so cancelling doesn't wait for the
    // server. The gate is answered afterwards.
    runTask(model->submitTask().finished());
    opening->release(fake::Reply::json(QJsonObject(), 500));
    EXPECT_EQ(model->phase(), ActionPhase::idle);
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    EXPECT_EQ(requestsTo("POST", "/abort"), 0);
    // The committed attempt leaves without a result; the asset exists, so the button retries.
    EXPECT_TRUE(analytics.outcomes().isEmpty());
    EXPECT_EQ(model->confirmTitle(), u"Retry Upload"_qs);
}

TEST_F(AssetCreationUploadTest, CancelAfterProgressAbortsTheSessionAndHoldsRetryUntilItsAnswer)
{
    allowLargeFiles();
    for (const int abortStatus : {200, 500}) {
        SCOPED_TRACE(abortStatus);
        // Both gates are set anew in each pass, since each holds one request and the model is
        // rebuilt too.
        const std::shared_ptr<fake::Gate> chunk = backend.on("PUT", fake::UploadSessionRoutes::chunkPattern).hold();
        const std::shared_ptr<fake::Gate> abort = backend.on("POST", fake::UploadSessionRoutes::abortPattern).hold();
        makeModel();
        fillLargeForm();
        const QString key = model->largeUploadKey();
        // The announcer keeps the texts of the earlier pass, so this pass looks at those after
        // this mark.
        const qsizetype heardBefore = announcer.texts().size();
        model->startSubmit();
        ASSERT_TRUE(pumpUntil([&] { return chunk->hasArrived(); }));
        // Progress is there before the first chunk is answered. It is what makes this cancel send
        // an abort, unlike the test above.
        ASSERT_TRUE(model->uploadProgress());

        model->cancelUpload();
        runTask(model->submitTask().finished());
        ASSERT_TRUE(pumpUntil([&] { return abort->hasArrived(); }));
        // Until the abort is answered it is unknown whether the session still exists, so a retry
        // is held back and nothing is announced beyond the start.
        EXPECT_TRUE(model->isAborting());
        EXPECT_FALSE(model->canSubmit());
        EXPECT_EQ(announcer.texts().mid(heardBefore), QStringList{u"Uploading Plan.bin"_qs});
        // The held chunk's late answer moves nothing.
        chunk->release(fake::Reply::json(QJsonObject(), 200));
        pumpEvents();
        EXPECT_EQ(model->uploadProgress(), std::nullopt);

        abort->release(fake::Reply::json(QJsonObject(), abortStatus));
        ASSERT_TRUE(pumpUntil([&] { return !model->isAborting(); }));
        EXPECT_TRUE(model->canSubmit());
        EXPECT_EQ(model->phase(), ActionPhase::idle);
        // After a 200 the session is gone and the next upload needs a new key. After a 500 its
        // part may still be stored, so the old key stays and a retry can finish it.
        if (abortStatus == 200) {
            EXPECT_EQ(announcer.texts().last(), u"Upload cancelled"_qs);
            EXPECT_NE(model->largeUploadKey(), key);
            EXPECT_EQ(model->errorMessage(), std::nullopt);
        } else {
            EXPECT_EQ(announcer.texts().last(), u"The upload stopped, but its uploaded part couldn't be removed"_qs);
            EXPECT_EQ(model->errorMessage(),
                u"The upload stopped, but its uploaded part couldn't be removed. Retry Upload to finish it."_qs);
            EXPECT_EQ(model->largeUploadKey(), key);
        }
    }
}

TEST_F(AssetCreationUploadTest, ARememberedSessionIsAbortedQuietlyByAnotherFileAndByClosing)
{
    allowLargeFiles();
    // One failed chunk for each of the two runs below, so each leaves a session behind.
    backend.on("PUT", fake::UploadSessionRoutes::chunkPattern)
        .once(fake::Reply::json(QJsonObject(), 503))
        .once(fake::Reply::json(QJsonObject(), 503));
    makeModel();
    fillLargeForm();
    runSubmit();
    ASSERT_TRUE(model->lastSessionId());
    endFlash();
    const QStringList heard = announcer.texts();

    // Another large file: the old session goes, and the new file gets a key of its own.
    const QString key = model->largeUploadKey();
    model->importFile({fileWith(u"Plan 2.bin"_qs, QByteArray(700 * 1024, 'y'))});
    EXPECT_NE(model->largeUploadKey(), key);
    // Choosing the file is enough to send the abort; no run has to start.
    ASSERT_TRUE(pumpUntil([&] { return requestsTo("POST", "/abort") == 1; }));
    runSubmit();
    ASSERT_TRUE(model->lastSessionId());

    // The abort is sent as the model goes, and has to reach the backend without it.
    model.reset();
    ASSERT_TRUE(pumpUntil([&] { return requestsTo("POST", "/abort") == 2; }));
    // Both additions come from the second run, so neither abort said anything.
    EXPECT_EQ(announcer.texts().size(), heard.size() + 2); // "Uploading", "didn't finish"
    pumpEvents();
}

TEST_F(AssetCreationUploadTest, CancelWithNothingUploadedJustCloses)
{
    makeModel();
    fillForm();
    int dismissed = 0;
    QObject::connect(model.get(), &AssetCreationModel::dismissRequested, model.get(), [&] { ++dismissed; });
    // The model doesn't close itself but asks its owner to, once and before the call returns. The
    // reset below plays the owner's part.
    model->cancelAndClose();
    EXPECT_EQ(dismissed, 1);
    model.reset();
    pumpEvents();
    EXPECT_EQ(requestsTo("POST", "/abort"), 0);
    EXPECT_EQ(requestsTo("POST", "/wyrles/w1/assets"), 0);
}

// A run whose account's session ends while it waits hands nothing on and
// shows nothing, but frees the form. The create carries no user of its own:
// an asset whose create answers once the next account is signed in is not
// taken, nor is a file sent into it.
TEST_F(AssetCreationUploadTest, AnAccountChangeMidRunAppliesNothingAndLeavesTheFormIdle)
{
    // One place where a run can wait: the request to hold, and the reply it gets after the account
    // has changed.
    struct Case
    {
        const char *name;
        bool large;
        const char *method;
        const char *pattern;
        QJsonObject reply;
    };
    allowLargeFiles();
    const QJsonObject storedFile{{u"id"_qs, u"f1"_qs}, {u"asset_id"_qs, u"asset/1"_qs},
        {u"file_name"_qs, u"Plan.png"_qs}};
    for (const Case &testCase : {Case{"create", false, "POST", "/api/v1/wyrles/{id}/assets", createdAssetJson()},
             Case{"small upload", false, "POST", "/api/v1/assets/{id}/files", storedFile},
             Case{"upload session", true, "PUT", fake::UploadSessionRoutes::chunkPattern, storedFile}}) {
        SCOPED_TRACE(testCase.name);
        // The pass before left the second account signed in, so each pass goes back to the first
        // before building its model.
        switchAccount(u"uid-1"_qs);
        created.clear();
        const std::shared_ptr<fake::Gate> held = backend.on(testCase.method, testCase.pattern).hold();
        makeModel();
        if (testCase.large)
            fillLargeForm();
        else
            fillForm();
        model->startSubmit();
        ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
        // Counted while the run waits, so any request sent after the switch shows up as a
        // difference below.
        const qsizetype asked = backend.requests().size();
        switchAccount(u"uid-2"_qs);
        // The reply is an ordinary answer, not an error, so it is the account change alone that
        // keeps the result from being applied.
        held->release(fake::Reply::json(testCase.reply));
        runTask(model->submitTask().finished());
        pumpEvents();
        EXPECT_TRUE(created.isEmpty());
        EXPECT_EQ(model->phase(), ActionPhase::idle);
        EXPECT_EQ(model->errorMessage(), std::nullopt);
        // For the create this means that neither a file listing nor an upload followed the answer.
        EXPECT_EQ(backend.requests().size(), asked);
    }
}

// A sheet opened for one account creates nothing once another signed in
// while it waited for its first answers: not in the first one's wyrle with
// the next one's token.
TEST_F(AssetCreationUploadTest, ASheetOpenedForOneAccountCreatesNothingForTheNext)
{
    // Held before the model exists, so its first request is caught.
    const std::shared_ptr<fake::Gate> held = backend.on("GET", "/api/v1/asset-upload-capabilities").hold();
    // Built by hand, because the account has to change while the capabilities are still awaited.
    model = std::make_unique<AssetCreationModel>(dependencies(), inputs());
    model->shown();
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    switchAccount(u"uid-2"_qs);
    held->release(fake::Reply::json(capabilities().toJson()));
    // The limits are still taken in after the switch, so the form can be filled and it is the run
    // itself that has to stop.
    ASSERT_TRUE(pumpUntil([&] { return model->capabilities() == served; }));
    fillForm();

    model->startSubmit();
    runTask(model->submitTask().finished());
    pumpEvents();

    EXPECT_EQ(requestsTo("POST", "/wyrles/w1/assets"), 0);
    EXPECT_EQ(requestsTo("POST", "/files"), 0);
    EXPECT_TRUE(created.isEmpty());
    EXPECT_EQ(model->phase(), ActionPhase::idle);
}

TEST_F(AssetCreationUploadTest, ARunWithoutAnAttemptSendsNoAnalytics)
{
    backend.on("POST", "/api/v1/assets/{id}/files").once(fake::Reply::json(QJsonObject(), 500));
    // Counted before the model is built, so events from opening the form would show as well.
    const qsizetype before = analytics.client.events().size();
    makeModel(true, false);
    fillForm();
    // A failed run and then a successful retry, so both kinds of outcome are shown to send
    // nothing.
    runSubmit();
    endFlash();
    runSubmit();
    EXPECT_EQ(created.size(), 1);
    EXPECT_EQ(analytics.client.events().size(), before);
}

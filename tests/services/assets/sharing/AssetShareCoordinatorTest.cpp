// The share coordinator over scripted dependencies: the file list and its
// account, the choices and their limits, the whole create flow, retries that
// send the same share again and upload only what is missing, replies the flow
// refuses, the texts of its failures, and runs that no longer apply.

#include "services/assets/sharing/AssetShareCoordinator.h"

#include "api/client/APIError.h"
#include "base/async/TaskHandle.h"
#include "platform/net/TransportError.h"
#include "services/assets/sharing/ExternalShareSealing.h"
#include "services/assets/sharing/ShareError.h"
#include "services/encryption/crypto/AESGCM.h"
#include "services/encryption/crypto/CryptoError.h"
#include "services/encryption/crypto/SHA256.h"
#include "tests/services/HeldReplies.h"
#include "tests/services/assets/sharing/AssetShareTestSupport.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Tests the coordinator without a network: make() binds each dependency to an answer method of the
// fixture, which records the call and then replies from fields the test has set. A test usually
// fills those fields, calls makeReady and runCreate, and compares the phase, the recorded calls
// and the reported field changes. Replies can also be held, so that a test decides when and in
// which order they arrive. The records belong to the fixture and not to the coordinator, so they
// carry over when a test makes a second coordinator, unless the test clears them.
std::exception_ptr shareCoordinatorHttpFailure(int status)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::nullopt}));
}

class AssetShareCoordinatorTest : public ::testing::Test
{
protected:
    using Field = AssetShareCoordinator::Field;
    using Draft = AssetsAPI::ExternalShareDraft;
    using Activation = AssetsAPI::ExternalShareActivation;

    static std::exception_ptr httpFailure(int status) { return shareCoordinatorHttpFailure(status); }

    // The wording for failures that have no text of their own, such as a lost connection, a 500 or
    // a draft that does not fit.
    const QString generalText = QStringLiteral("Couldn't make the link. Check your connection and try again.");
    const QString fileChangedText = QStringLiteral("A file changed since you opened this. Close and share again.");

    // One recorded create. The request is kept whole so that the requests of two runs can be
    // compared for equality.
    struct CreateCall
    {
        QString assetId;
        AssetsAPI::CreateExternalShareRequest request;
        QUuid idempotencyKey;
        QString account;
    };
    struct UploadCall
    {
        QString shareId;
        QString slotId;
        QByteArray sealed;
        QString account;
    };

    // The coordinator goes while the fields its dependencies reach through this still exist, and
    // the events still queued then run before the fixture itself is destroyed.
    void TearDown() override
    {
        coordinator.reset();
        pumpEvents();
    }

    // Replaces any earlier coordinator with a new one that has loaded nothing. Scripted failures,
    // hold flags and records stay as they are. The answer methods ignore the cancellation token,
    // so a cancelled run still gets its reply and the coordinator itself has to disregard it.
    void make()
    {
        AssetShareCoordinator::Dependencies dependencies;
        dependencies.loadFiles = [this](QString assetId, CancellationToken) { return answerLoad(std::move(assetId)); };
        dependencies.downloadFile = [this](QString assetId, QString fileId, QString account, CancellationToken) {
            return answerDownload(std::move(assetId), std::move(fileId), std::move(account));
        };
        dependencies.create = [this](QString assetId, AssetsAPI::CreateExternalShareRequest request, QUuid key,
                                  QString account, CancellationToken) {
            return answerCreate({std::move(assetId), std::move(request), key, std::move(account)});
        };
        dependencies.upload = [this](QString shareId, QString slotId, QByteArray sealed, QString account,
                                  CancellationToken) {
            return answerUpload({std::move(shareId), std::move(slotId), std::move(sealed), std::move(account)});
        };
        // The account is dropped here, so the activation tests can check only the share id.
        dependencies.activate = [this](QString shareId, QString, CancellationToken) {
            return answerActivate(std::move(shareId));
        };
        // The clock is read at each call, so advancing it between two runs is visible to the
        // coordinator.
        dependencies.now = [this] { return clock.now(); };
        dependencies.sharesDidChange = [this](const QString &assetId) { changedShares.append(assetId); };
        Asset asset;
        asset.id = QStringLiteral("asset-1");
        asset.title = QStringLiteral("Quarterly notes");
        coordinator = std::make_unique<AssetShareCoordinator>(asset, QStringLiteral("uid-1"), std::move(dependencies));
        // Connected after construction, so changes holds only what is reported from here on,
        // beginning with the load.
        QObject::connect(coordinator.get(), &AssetShareCoordinator::changed,
            [this](Field field) { changes.append(field); });
    }

    // Lists files and loads them: every shareable one starts chosen.
    void makeReady(const QList<AssetFile> &files)
    {
        listing = files;
        make();
        runTask(coordinator->load());
        // A failed ASSERT returns from this helper only, and the calling test goes on with a
        // coordinator that is not ready.
        ASSERT_EQ(coordinator->phase(), AssetShareCoordinator::Phase(sharephase::Ready()));
    }

    void runCreate() { runTask(coordinator->create()); }

    // Gives a marker text when the phase is not Failed, so a comparison fails readably instead of
    // reading a message that isn't there.
    QString failedText() const
    {
        const auto *failed = std::get_if<sharephase::Failed>(&coordinator->phase());
        return failed ? failed->message : QStringLiteral("<not failed>");
    }

    // Null in any phase but Created. The pointer leads into the coordinator's phase and must not
    // be used after that phase changes or the coordinator goes.
    const sharephase::Created *created() const { return std::get_if<sharephase::Created>(&coordinator->phase()); }

    // A draft of count slots, none uploaded yet, in position order.
    static Draft freshDraft(qsizetype count)
    {
        // The id mixes upper and lower case on purpose for the checks: requests must use it as
        // given, while the link's fragment carries it in lower case.
        Draft draft{.id = QStringLiteral("Share-ABC-1"), .state = QStringLiteral("draft")};
        for (qsizetype position = 0; position < count; ++position)
            draft.files.append({.id = QStringLiteral("slot-%1").arg(position),
                .position = position,
                .ciphertextSize = 0,
                .uploaded = false});
        return draft;
    }

    // Echoes the share id that was asked for unless activationId is set, which lets a test answer
    // for a different share.
    Activation activationOf(const QString &shareId) const
    {
        return {.id = activationId.value_or(shareId),
            .state = QStringLiteral("active"),
            .expiresAt = backendExpiry,
            .viewerUrl = viewerUrl};
    }

    // The call is recorded first, then a hold takes precedence over listingFailure, and only then
    // does the listing go out.
    QCoro::Task<QList<AssetFile>> answerLoad(QString assetId)
    {
        loadedAssets.append(assetId);
        // Held calls are numbered from 0 in the order they arrive, and a test answers them by that
        // number in whatever order it likes.
        if (holdLoads)
            co_return co_await heldLoads.next();
        if (listingFailure)
            std::rethrow_exception(listingFailure);
        co_return QList<AssetFile>(listing);
    }

    // A file without an entry in contents gets "content of " and its id. An entry with an empty
    // array counts as an entry and yields an empty file.
    QCoro::Task<QByteArray> answerDownload(QString assetId, QString fileId, QString account)
    {
        EXPECT_EQ(assetId, u8("asset-1"));
        EXPECT_EQ(account, u8("uid-1"));
        downloads.append(fileId);
        if (downloadFailure)
            std::rethrow_exception(downloadFailure);
        co_return contents.value(fileId, QByteArrayLiteral("content of ") + fileId.toUtf8());
    }

    // Records the call before it can fail or be held, so creates also counts refused attempts.
    QCoro::Task<Draft> answerCreate(CreateCall call)
    {
        creates.append(call);
        if (holdCreates)
            co_return co_await heldCreates.next();
        // Each call uses up one entry, and a null entry lets its call succeed. With a single 429
        // in the list, the first create fails and the second gets a draft.
        if (!createFailures.isEmpty()) {
            const std::exception_ptr failure = createFailures.takeFirst();
            if (failure)
                std::rethrow_exception(failure);
        }
        // Without draftFor the draft has one empty slot for each file in the request, which is the
        // shape the coordinator accepts.
        const Draft draft = draftFor ? draftFor(call) : freshDraft(call.request.files.size());
        co_return draft;
    }

    // Takes failures one per call like answerCreate, so {nullptr, error} lets the first upload
    // through and breaks the second. The broken one is recorded too.
    QCoro::Task<void> answerUpload(UploadCall call)
    {
        uploads.append(call);
        if (!uploadFailures.isEmpty()) {
            const std::exception_ptr failure = uploadFailures.takeFirst();
            if (failure)
                std::rethrow_exception(failure);
        }
        co_return;
    }

    QCoro::Task<Activation> answerActivate(QString shareId)
    {
        activations.append(shareId);
        // Unlike the create and upload failures this one is not used up: it applies to each
        // activation until a test clears it.
        if (activationFailure)
            std::rethrow_exception(activationFailure);
        co_return activationOf(shareId);
    }

    FakeClock clock;

    QList<AssetFile> listing;
    // Stays in force for each load until it is set back to null.
    std::exception_ptr listingFailure;
    bool holdLoads = false;
    HeldReplies<QList<AssetFile>> heldLoads;
    QStringList loadedAssets;

    // Content by file id, for files whose bytes matter to a test.
    QHash<QString, QByteArray> contents;
    std::exception_ptr downloadFailure;
    QStringList downloads;

    QList<CreateCall> creates;
    QList<std::exception_ptr> createFailures;
    std::function<Draft(const CreateCall &)> draftFor;
    bool holdCreates = false;
    HeldReplies<Draft> heldCreates;

    QList<UploadCall> uploads;
    QList<std::exception_ptr> uploadFailures;

    QStringList activations;
    std::exception_ptr activationFailure;
    // Empty means the reply names the share that was activated.
    std::optional<QString> activationId;
    QString viewerUrl = QStringLiteral("https://viewer.example/s");
    // Set apart from the expiry the client asks for, so a test can see that the link reports the
    // backend's date.
    QDateTime backendExpiry = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000, Qt::UTC);

    QStringList changedShares;
    QList<Field> changes;
    // Declared last and therefore destroyed first, before the fields that its dependencies use.
    std::unique_ptr<AssetShareCoordinator> coordinator;
};

} // namespace

// Loading

TEST_F(AssetShareCoordinatorTest, LoadingDropsThumbnailsKeepsLargeFilesApartAndChoosesTheRest)
{
    // An image/png would be shareable by its type, so it is the role set on the next line that
    // keeps it out.
    AssetFile thumbnail = shareTestFile(u8("thumb"), u8("image/png"));
    thumbnail.setRole(AssetFileRole::thumbnail);
    // The format is compared with its exact case, so this upper-case spelling makes an ordinary
    // file and not a large one.
    AssetFile otherFormat = shareTestFile(u8("other-format"));
    otherFormat.payloadFormat = u8("CHUNKED-AEAD-V1");
    // Of the five entries, 0, 3 and 4 become files in listing order, 2 goes to the large files and
    // 1 appears nowhere.
    listing = {shareTestFile(u8("a")), thumbnail, largeShareTestFile(u8("big")), otherFormat, shareTestFile(u8("b"))};
    make();
    EXPECT_EQ(coordinator->phase(), AssetShareCoordinator::Phase(sharephase::Loading()));
    EXPECT_FALSE(coordinator->canCreate());

    runTask(coordinator->load());

    EXPECT_EQ(loadedAssets, QStringList{u8("asset-1")});
    EXPECT_EQ(coordinator->files(), (QList<AssetFile>{listing[0], listing[3], listing[4]}));
    EXPECT_EQ(coordinator->largeFiles(), QList<AssetFile>{listing[2]});
    EXPECT_EQ(coordinator->selectedFileIds(), (QSet<QString>{u8("a"), u8("other-format"), u8("b")}));
    EXPECT_EQ(coordinator->phase(), AssetShareCoordinator::Phase(sharephase::Ready()));
    EXPECT_TRUE(coordinator->canCreate());
    // The phase is reported last, so whoever reacts to Ready finds the lists and the choice
    // already filled.
    EXPECT_EQ(changes, (QList<Field>{Field::files, Field::largeFiles, Field::selectedFileIds, Field::phase}));
}

// An empty result is still a successful load: the phase is Ready, and only the lack of a chosen
// file blocks creating.
TEST_F(AssetShareCoordinatorTest, AnAssetOfOnlyThumbnailsIsReadyWithNothingToShare)
{
    AssetFile thumbnail = shareTestFile(u8("thumb"), u8("image/png"));
    thumbnail.setRole(AssetFileRole::thumbnail);
    makeReady({thumbnail});
    EXPECT_TRUE(coordinator->files().isEmpty());
    EXPECT_TRUE(coordinator->largeFiles().isEmpty());
    EXPECT_TRUE(coordinator->selectedFileIds().isEmpty());
    EXPECT_FALSE(coordinator->canCreate());
}

TEST_F(AssetShareCoordinatorTest, AFailedListCanBeLoadedAgain)
{
    listingFailure = httpFailure(500);
    make();
    runTask(coordinator->load());
    EXPECT_EQ(coordinator->phase(), AssetShareCoordinator::Phase(sharephase::LoadFailed()));
    EXPECT_FALSE(coordinator->canCreate());

    // The same coordinator is used again, so LoadFailed must not block another load.
    listingFailure = nullptr;
    listing = {shareTestFile(u8("a"))};
    runTask(coordinator->load());
    EXPECT_EQ(coordinator->phase(), AssetShareCoordinator::Phase(sharephase::Ready()));
    EXPECT_EQ(coordinator->files().size(), 1);
}

TEST_F(AssetShareCoordinatorTest, AnOlderLoadChangesNothing)
{
    holdLoads = true;
    make();
    // Each load runs up to its held reply before the next one starts, so the first is held as 0
    // and the second as 1.
    startTaskNow([this](CancellationToken token) { return coordinator->load(token); });
    startTaskNow([this](CancellationToken token) { return coordinator->load(token); });
    heldLoads.succeed(1, {shareTestFile(u8("newer"))});
    // The overtaken load answers last with a different list, which must not replace the newer one.
    heldLoads.succeed(0, {shareTestFile(u8("older"))});
    ASSERT_EQ(coordinator->files().size(), 1);
    EXPECT_EQ(coordinator->files().first().id, u8("newer"));

    startTaskNow([this](CancellationToken token) { return coordinator->load(token); });
    startTaskNow([this](CancellationToken token) { return coordinator->load(token); });
    // The numbering goes on across loads, so this pair is 2 and 3.
    heldLoads.succeed(3, {shareTestFile(u8("newest"))});
    // A late failure is dropped like a late list; otherwise a good listing would turn into
    // LoadFailed.
    heldLoads.fail(2, httpFailure(500));
    EXPECT_EQ(coordinator->phase(), AssetShareCoordinator::Phase(sharephase::Ready()));
    EXPECT_EQ(coordinator->files().first().id, u8("newest"));
}

// Choosing

TEST_F(AssetShareCoordinatorTest, ALinkTakesOneToTwentyChosenFiles)
{
    QList<AssetFile> files;
    for (int index = 0; index < 21; ++index)
        files.append(shareTestFile(u8("f%1").arg(index)));
    makeReady(files);
    // Loading chooses all files even beyond the limit of 20, and it is canCreate that refuses
    // until one is taken off.
    EXPECT_EQ(coordinator->selectedFileIds().size(), 21);
    EXPECT_FALSE(coordinator->canCreate());

    coordinator->setSelected(false, files[0]);
    EXPECT_TRUE(coordinator->canCreate());

    // With nothing chosen creating is blocked again, and a single file is enough to allow it.
    for (const AssetFile &file : files)
        coordinator->setSelected(false, file);
    EXPECT_FALSE(coordinator->canCreate());
    coordinator->setSelected(true, files[5]);
    EXPECT_TRUE(coordinator->canCreate());
}

TEST_F(AssetShareCoordinatorTest, LargeFilesCountTowardTheLimitButNeverMakeALinkOnTheirOwn)
{
    QList<AssetFile> files;
    for (int index = 0; index < 20; ++index)
        files.append(shareTestFile(u8("f%1").arg(index)));
    const AssetFile large = largeShareTestFile(u8("large"));
    makeReady(files + QList<AssetFile>{large});
    // Loading leaves large files unchosen, so the 20 ordinary files alone are exactly at the
    // limit.
    EXPECT_FALSE(coordinator->selectedFileIds().contains(u8("large")));
    EXPECT_TRUE(coordinator->canCreate());

    coordinator->setSelected(true, large);
    EXPECT_FALSE(coordinator->canCreate()) << "21 ids, one of them large";

    for (const AssetFile &file : files)
        coordinator->setSelected(false, file);
    EXPECT_EQ(coordinator->selectedFileIds(), QSet<QString>{u8("large")});
    EXPECT_FALSE(coordinator->canCreate()) << "only a large file chosen would make an empty link";
    // Running create while canCreate is false does nothing at all: no download, no request and no
    // change of phase.
    runCreate();
    EXPECT_TRUE(downloads.isEmpty());
    EXPECT_TRUE(creates.isEmpty());
    EXPECT_EQ(coordinator->phase(), AssetShareCoordinator::Phase(sharephase::Ready()));

    // With f3 and the large file chosen, the link is allowed, but only f3 is downloaded and
    // sealed.
    coordinator->setSelected(true, files[3]);
    ASSERT_TRUE(coordinator->canCreate());
    runCreate();
    ASSERT_EQ(creates.size(), 1);
    const AssetsAPI::CreateExternalShareRequest &request = creates[0].request;
    ASSERT_EQ(request.files.size(), 1);
    EXPECT_EQ(request.files[0].sourceFileId, u8("f3"));
    EXPECT_EQ(downloads, QStringList{u8("f3")});
    // The reviewed ids cover the whole listing and not the choice, so all 20 ordinary files and
    // the large one are there although 18 or more are unchosen.
    EXPECT_EQ(request.reviewedFileIds.size(), 21);
    EXPECT_EQ(request.reviewedFileIds.last(), u8("large"));
}

TEST_F(AssetShareCoordinatorTest, FilesNeedingDownloadAreTheChosenOnesALinkCannotPreview)
{
    const AssetFile pdf = shareTestFile(u8("pdf"), u8("application/pdf"));
    const AssetFile png = shareTestFile(u8("png"), u8("image/png"));
    // The type is matched without regard to spaces, letter case or parameters, so this counts as
    // text/plain.
    const AssetFile text = shareTestFile(u8("text"), u8(" Text/Plain ; charset=utf-8"));
    const AssetFile zip = shareTestFile(u8("zip"), u8("application/zip"));
    makeReady({pdf, png, text, zip});
    // Left unchosen, the zip must not be named in the result. While downloads are allowed the
    // result is empty even though the PDF is chosen.
    coordinator->setSelected(false, zip);
    EXPECT_TRUE(coordinator->filesNeedingDownload().isEmpty());

    coordinator->setAllowDownload(false);
    EXPECT_EQ(coordinator->filesNeedingDownload(), QList<AssetFile>{pdf});
}

// Creating

TEST_F(AssetShareCoordinatorTest, ACreatedLinkSealsTheChosenFilesInOrderAndCarriesTheKeyOnlyInItsFragment)
{
    const QByteArray second = QByteArrayLiteral("second file");
    contents.insert(u8("b"), second);
    // An empty file must pass through sealing like any other, so c is given no bytes.
    contents.insert(u8("c"), QByteArray());
    makeReady(
        {shareTestFile(u8("a")), shareTestFile(u8("b"), u8("image/png"), sha256Hex(second)), shareTestFile(u8("c"))});
    coordinator->setExpiry(AssetShareExpiry::thirtyDays);
    coordinator->setAllowDownload(false);
    // Forgets what loading and the choices reported, so the list compared below holds only what
    // create reports.
    changes.clear();

    runCreate();

    const sharephase::Created *link = created();
    ASSERT_TRUE(link) << failedText().toStdString();
    EXPECT_EQ(link->expiresAt, backendExpiry);
    EXPECT_EQ(downloads, (QStringList{u8("a"), u8("b"), u8("c")}));
    ASSERT_EQ(creates.size(), 1);
    EXPECT_EQ(creates[0].assetId, u8("asset-1"));
    EXPECT_EQ(creates[0].account, u8("uid-1"));
    const AssetsAPI::CreateExternalShareRequest &request = creates[0].request;
    // The request asks for 30 days from the clock, while the finished link shows the expiry from
    // the activation reply.
    EXPECT_EQ(request.expiresAt, clock.now().addDays(30));
    EXPECT_FALSE(request.allowDownload);
    EXPECT_EQ(request.files[1].checksum, sha256Hex(second));
    // Sealing adds a 12-byte nonce and a 16-byte tag, so zero bytes of content become 28.
    EXPECT_EQ(request.files[2].ciphertextSize, 28);
    EXPECT_EQ(request.reviewedFileIds, (QStringList{u8("a"), u8("b"), u8("c")}));

    // The fragment: the lower-case share id, the grant secret of the body, the key.
    const QStringList parts = shareLinkFragmentParts(link->link);
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0], u8("share-abc-1"));
    EXPECT_EQ(parts[1], request.grantSecret);
    const std::optional<SymmetricKey> key = shareLinkKey(link->link);
    ASSERT_TRUE(key);
    const QString keyText = base64URLText(*key);
    // The request is searched for the key in the same text form that the link's fragment uses.
    EXPECT_FALSE(QJsonDocument(request.toJson()).toJson().contains(keyText.toLatin1()));

    ASSERT_EQ(uploads.size(), 3);
    for (qsizetype position = 0; position < 3; ++position) {
        SCOPED_TRACE(position);
        // The backend's own spelling of the id is used for uploads; lowering the case is for the
        // fragment only.
        EXPECT_EQ(uploads[position].shareId, u8("Share-ABC-1"));
        EXPECT_EQ(uploads[position].slotId, u8("slot-%1").arg(position));
        EXPECT_EQ(uploads[position].account, u8("uid-1"));
        // Each box opens under the label of its own position, which shows that files were neither
        // swapped nor sealed under a shared label.
        const QByteArray plain = aesgcm::open(*key, uploads[position].sealed, externalShareFileLabel(position));
        // Both b and c have entries in contents, so the default applies to position 0 alone.
        EXPECT_EQ(plain, contents.value(downloads[position], QByteArrayLiteral("content of a")));
    }
    EXPECT_EQ(activations, QStringList{u8("Share-ABC-1")});

    // The preparation with its key is dropped once the link exists, while the sent flag stays set.
    EXPECT_FALSE(coordinator->prepared());
    EXPECT_TRUE(coordinator->isCreateSent());
    EXPECT_EQ(changedShares, QStringList{u8("asset-1")});
    // One change to Creating and one to Created, with nothing else reported along the way.
    EXPECT_EQ(changes, (QList<Field>{Field::phase, Field::phase}));
    EXPECT_FALSE(coordinator->canCreate());
    coordinator->setSelected(false, coordinator->files().first());
    // The choice stays fixed after the link is made, so all three files remain chosen.
    EXPECT_EQ(coordinator->selectedFileIds().size(), 3);
    runCreate();
    EXPECT_EQ(creates.size(), 1) << "one link per coordinator";
}

TEST_F(AssetShareCoordinatorTest, ARetryAfterTooManyLinksSendsTheSameShareAgain)
{
    makeReady({shareTestFile(u8("a")), shareTestFile(u8("b"))});
    // One entry only, so the second run reaches the draft.
    createFailures = {httpFailure(429)};

    runCreate();
    EXPECT_EQ(failedText(), u8("You've made a lot of links recently. Try again later."));
    // The preparation must outlive the failure, since the retry has to send the same key, secret
    // and sealed files.
    ASSERT_TRUE(coordinator->prepared());
    EXPECT_TRUE(coordinator->isCreateSent());
    EXPECT_TRUE(uploads.isEmpty());
    EXPECT_TRUE(coordinator->canCreate());

    // Once sent, the share is fixed: choices no longer change it.
    coordinator->setSelected(false, coordinator->files().first());
    coordinator->setExpiry(AssetShareExpiry::oneDay);
    EXPECT_EQ(coordinator->selectedFileIds().size(), 2);
    // An expiry worked out again on the retry would now be five hours later, and the comparison of
    // the two requests would catch it.
    clock.advance(std::chrono::hours(5));

    runCreate();
    ASSERT_TRUE(created()) << failedText().toStdString();
    ASSERT_EQ(creates.size(), 2);
    // The same key lets the backend recognise the second request as a repeat and not make a second
    // share.
    EXPECT_EQ(creates[1].idempotencyKey, creates[0].idempotencyKey);
    EXPECT_EQ(creates[1].request, creates[0].request);
    EXPECT_EQ(downloads.size(), 2) << "the sealed files were kept";
    EXPECT_EQ(uploads.size(), 2);
}

TEST_F(AssetShareCoordinatorTest, ARetryUploadsOnlyTheSlotsTheBackendStillLacks)
{
    makeReady({shareTestFile(u8("a")), shareTestFile(u8("b")), shareTestFile(u8("c"))});
    // The first upload succeeds and the second loses its connection. The third is not attempted,
    // which is why two uploads are recorded.
    uploadFailures = {nullptr,
        std::make_exception_ptr(net::TransportError(net::TransportError::Code::networkConnectionLost))};

    runCreate();
    EXPECT_EQ(failedText(), generalText);
    ASSERT_EQ(uploads.size(), 2);
    EXPECT_TRUE(activations.isEmpty());
    // Copied now because the preparation is gone after the retry succeeds.
    const QList<QByteArray> sealed = coordinator->prepared()->sealedFiles;

    // The backend holds slot 0 now; its list comes out of order.
    draftFor = [](const CreateCall &) {
        Draft draft = freshDraft(3);
        draft.files[0].uploaded = true;
        // The list now reads slot 2, slot 1, slot 0, with slot 0 uploaded. Slots must be paired
        // with files by position: pairing by list index would send file 0 for slot 2.
        std::swap(draft.files[0], draft.files[2]);
        return draft;
    };
    // Only the uploads of the retry are to be counted below.
    uploads.clear();
    runCreate();
    ASSERT_TRUE(created()) << failedText().toStdString();
    ASSERT_EQ(uploads.size(), 2);
    EXPECT_EQ(uploads[0].slotId, u8("slot-1"));
    EXPECT_EQ(uploads[0].sealed, sealed[1]);
    EXPECT_EQ(uploads[1].slotId, u8("slot-2"));
    EXPECT_EQ(uploads[1].sealed, sealed[2]);
}

TEST_F(AssetShareCoordinatorTest, ADraftWhoseSlotsDoNotMatchTheFilesUploadsNothing)
{
    // For three files the positions must be 0, 1 and 2, each once. A wrong count, a gap, a repeat
    // or a number out of range must each refuse the draft before any upload.
    const struct
    {
        const char *name;
        QList<qint64> positions;
    } cases[] = {
        {"two slots for three files", {0, 1}},
        {"four slots for three files", {0, 1, 2, 3}},
        {"positions from one", {1, 2, 3}},
        {"a position twice", {0, 1, 1}},
        {"a negative position", {-1, 0, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through all cases, so the records are emptied for each, while
        // makeReady supplies a new coordinator.
        creates.clear();
        uploads.clear();
        makeReady({shareTestFile(u8("a")), shareTestFile(u8("b")), shareTestFile(u8("c"))});
        // The positions are captured by value because the fixture keeps this function beyond the
        // loop that made it.
        draftFor = [positions = c.positions](const CreateCall &) {
            Draft draft = freshDraft(0);
            for (const qint64 position : positions)
                draft.files.append({.id = u8("slot-%1").arg(position), .position = position});
            return draft;
        };
        runCreate();
        EXPECT_EQ(failedText(), generalText);
        // The create did go out; it is the draft in its reply that is refused.
        EXPECT_EQ(creates.size(), 1);
        EXPECT_TRUE(uploads.isEmpty());
        EXPECT_TRUE(activations.isEmpty());
    }
}

TEST_F(AssetShareCoordinatorTest, AnActivationForAnotherShareOrARefusedViewerFails)
{
    // The first case differs from the real id only in letter case, so the ids must match exactly.
    // The other two keep the right id and vary only the viewer address.
    const struct
    {
        const char *name;
        std::optional<QString> id;
        QString viewer;
    } cases[] = {
        {"another share", u8("share-abc-1"), u8("https://viewer.example/s")},
        {"a plain http viewer", std::nullopt, u8("http://viewer.example/s")},
        {"a viewer with a query", std::nullopt, u8("https://viewer.example/s?x=1")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        makeReady({shareTestFile(u8("a"))});
        // Assigned in each case, so an empty value also undoes the id left by the case before.
        activationId = c.id;
        viewerUrl = c.viewer;
        changedShares.clear();
        runCreate();
        EXPECT_EQ(failedText(), generalText);
        // The preparation is kept and no change is announced, as the share has not become a usable
        // link.
        EXPECT_TRUE(coordinator->prepared());
        EXPECT_TRUE(changedShares.isEmpty());
    }
}

TEST_F(AssetShareCoordinatorTest, AFileThatChangedEndsThePreparationAndTheNextRunPreparesAfresh)
{
    // The content is the very text that was hashed, but the listed checksum is in upper case.
    // Checksums are compared exactly, so this counts as a changed file.
    contents.insert(u8("b"), QByteArrayLiteral("listed"));
    makeReady({shareTestFile(u8("a")),
        shareTestFile(u8("b"), u8("text/plain"), sha256Hex(QByteArrayLiteral("listed")).toUpper())});

    runCreate();
    EXPECT_EQ(failedText(), fileChangedText);
    // No create was sent, so the preparation can be thrown away, and the next run starts with new
    // downloads.
    EXPECT_FALSE(coordinator->prepared());
    EXPECT_FALSE(coordinator->isCreateSent());
    EXPECT_TRUE(creates.isEmpty());

    runCreate();
    // Two runs of two files each: nothing from the first run was reused.
    EXPECT_EQ(downloads, (QStringList{u8("a"), u8("b"), u8("a"), u8("b")}));

    // A refused download is worded by its status like a refused create, and it too ends the run
    // before anything is sent.
    downloadFailure = httpFailure(409);
    runCreate();
    EXPECT_EQ(failedText(), u8("This asset can't be shared right now. It may have changed; close and try again."));
    EXPECT_TRUE(creates.isEmpty());
}

TEST_F(AssetShareCoordinatorTest, TwoPreparationsShareNoSecret)
{
    makeReady({shareTestFile(u8("a"))});
    // A failed create keeps the preparation readable, whereas a successful one would drop it.
    createFailures = {httpFailure(500)};
    runCreate();
    const AssetShareCoordinator::Prepared &first = *coordinator->prepared();
    // The values are copied out because the next makeReady destroys the coordinator that first
    // refers into.
    const QByteArray firstBox = first.sealedFiles[0];
    const SymmetricKey firstKey = first.key;
    const SymmetricKey firstSecret = first.grantSecret;
    const QUuid firstIdempotencyKey = first.idempotencyKey;

    makeReady({shareTestFile(u8("a"))});
    // The first run used up the failure, so it is scripted again.
    createFailures = {httpFailure(500)};
    runCreate();
    const AssetShareCoordinator::Prepared &second = *coordinator->prepared();
    EXPECT_FALSE(second.key == firstKey);
    EXPECT_FALSE(second.grantSecret == firstSecret);
    // The secret goes to the backend and the key must not, so the two may never be the same value.
    EXPECT_FALSE(second.grantSecret == second.key);
    EXPECT_NE(second.idempotencyKey, firstIdempotencyKey);
    // Different keys alone would make the whole boxes differ, so the leading 12 bytes are also
    // compared by themselves.
    EXPECT_NE(second.sealedFiles[0].left(12), firstBox.left(12));
    EXPECT_NE(second.sealedFiles[0], firstBox);
    // The records were not cleared between the runs, so both requests can be compared here.
    ASSERT_EQ(creates.size(), 2);
    EXPECT_NE(creates[0].request.grantSecret, creates[1].request.grantSecret);
    EXPECT_NE(creates[0].request.encryptedShareManifest, creates[1].request.encryptedShareManifest);
}

TEST_F(AssetShareCoordinatorTest, FailuresAreWordedByKind)
{
    // Four statuses and a changed file have texts of their own. Other errors share the general
    // text, including a 500, an authorization failure and a reply the flow refuses.
    const struct
    {
        const char *name;
        std::exception_ptr error;
        QString text;
    } cases[] = {
        {"a file changed", std::make_exception_ptr(ShareError(ShareError::Kind::fileChanged)), fileChangedText},
        {"400", httpFailure(400), u8("This share couldn't be made. Close this and try again.")},
        {"409", httpFailure(409),
            u8("This asset can't be shared right now. It may have changed; close and try again.")},
        {"429", httpFailure(429), u8("You've made a lot of links recently. Try again later.")},
        {"503", httpFailure(503), u8("Links can't be made in this environment.")},
        {"500", httpFailure(500), generalText},
        {"unauthorized", std::make_exception_ptr(APIError(apierror::Unauthorized{})), generalText},
        {"transport", std::make_exception_ptr(net::TransportError(net::TransportError::Code::timedOut)), generalText},
        {"unexpected", std::make_exception_ptr(ShareError(ShareError::Kind::unexpectedResponse)), generalText},
        {"crypto", std::make_exception_ptr(CryptoError(CryptoError::Kind::underlyingFailure)), generalText},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Called on the class itself, so wording an error needs no coordinator and no share in
        // progress.
        EXPECT_EQ(AssetShareCoordinator::failureText(c.error), c.text);
    }
}

// Runs that no longer apply

TEST_F(AssetShareCoordinatorTest, WhileCreatingTheChoiceIsHeld)
{
    makeReady({shareTestFile(u8("a"))});
    holdCreates = true;
    // Runs the create up to its held reply, so the checks below see the coordinator in the middle
    // of a run.
    startTaskNow([this](CancellationToken token) { return coordinator->create(token); });
    ASSERT_EQ(heldCreates.count(), 1);
    EXPECT_EQ(coordinator->phase(), AssetShareCoordinator::Phase(sharephase::Creating()));
    EXPECT_FALSE(coordinator->canCreate());
    // Ignored while creating, or the choice shown could differ from the files already sealed and
    // sent.
    coordinator->setSelected(false, coordinator->files().first());
    EXPECT_EQ(coordinator->selectedFileIds().size(), 1);
    // Answers the held create so that the run finishes within the test.
    heldCreates.fail(0, httpFailure(500));
}

TEST_F(AssetShareCoordinatorTest, ACancelledOrAbandonedRunChangesNothing)
{
    makeReady({shareTestFile(u8("a"))});
    holdCreates = true;
    const TaskHandle run = startTaskNow([this](CancellationToken token) { return coordinator->create(token); });
    run.cancel();
    // The reply still arrives after the cancel. The run must stop there without uploading and
    // without turning the phase into Failed, so Creating remains.
    heldCreates.succeed(0, freshDraft(1));
    EXPECT_EQ(coordinator->phase(), AssetShareCoordinator::Phase(sharephase::Creating()));
    EXPECT_TRUE(uploads.isEmpty());

    // The sheet let its coordinator go while the create was out.
    makeReady({shareTestFile(u8("a"))});
    // Creates are still held from the first part, and this one is number 1 because the cancelled
    // run took 0.
    startTaskNow([this](CancellationToken token) { return coordinator->create(token); });
    coordinator.reset();
    // The coordinator is already gone when the reply comes, so the resumed run must not touch it
    // or go on to the uploads.
    heldCreates.succeed(1, freshDraft(1));
    EXPECT_TRUE(uploads.isEmpty());
    EXPECT_TRUE(activations.isEmpty());

    // The sheet went with its account's content while the list was out.
    holdLoads = true;
    // makeReady would not do here, since its load would be held and Ready not reached.
    make();
    startTaskNow([this](CancellationToken token) { return coordinator->load(token); });
    coordinator.reset();
    // Earlier runs in this test have already downloaded files, so the check compares counts and
    // does not expect an empty list.
    const qsizetype downloaded = downloads.size();
    heldLoads.succeed(heldLoads.count() - 1, {shareTestFile(u8("late"))});
    // Runs whatever the late reply may have queued, so that a stray download would show before the
    // counts are compared.
    pumpEvents();
    EXPECT_EQ(downloads.size(), downloaded);
    EXPECT_TRUE(activations.isEmpty());
}

TEST_F(AssetShareCoordinatorTest, PublishedFieldsReportRealChangesOnly)
{
    makeReady({shareTestFile(u8("a"))});
    changes.clear();
    // Seven days, downloads allowed and the one file chosen are already the state after loading,
    // so these three calls must report nothing.
    coordinator->setExpiry(AssetShareExpiry::sevenDays);
    coordinator->setAllowDownload(true);
    coordinator->setSelected(true, coordinator->files().first());
    EXPECT_TRUE(changes.isEmpty());
    // Each setter now alters its value and must report its own field exactly once, in the order of
    // the calls.
    coordinator->setExpiry(AssetShareExpiry::oneDay);
    coordinator->setAllowDownload(false);
    coordinator->setSelected(false, coordinator->files().first());
    EXPECT_EQ(changes, (QList<Field>{Field::expiry, Field::allowDownload, Field::selectedFileIds}));
}

// The live copy against the fake backend, with real keys: the wyrles, agents
// and threads loaded, prepare, the source ciphertext downloaded, opened with
// the account key and sealed again for the target wyrle, uploaded, finalize,
// and where it leads; then the same send interrupted, resumed after a
// relaunch over a real settings file with the same ids. Also the cancel call
// on the wire.

#include "services/assets/crosswyrle/AssetCrossWyrleHandoffCoordinator.h"

#include "api/client/APIError.h"
#include "services/assets/crosswyrle/AssetCrossWyrleCoordinatorFactory.h"
#include "tests/api/client/APIErrorOf.h"

#include "base/notify/NotificationBus.h"
#include "base/text/UUID.h"
#include "services/account/AccountSession.h"
#include "services/encryption/EncryptionError.h"
#include "services/encryption/EncryptionService.h"
#include "services/roles/RoleService.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/services/assets/crosswyrle/AssetCrossWyrleTestSupport.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempSettings.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// The space and the slash are deliberate test data: unescaped, the slash would split the id into
// two path segments. Every call that names the transfer must send it as transfer%201%2Fa.
const QString kCrossWyrleTransferId = QStringLiteral("transfer 1/a");
const QByteArray kCrossWyrleTransferPath = "/api/v1/asset-transfers/transfer%201%2Fa";
const QByteArray kCrossWyrlePlaintext = "Quarterly plan, second draft.\n";

// The one file part of a multipart body: its head lines and its bytes.
struct CrossWyrleFilePart
{
    // The header lines without the blank line that ends them.
    QByteArray head;
    QByteArray bytes;
};

// Reads a body that holds exactly one part and does not look for further delimiters. Anything of
// another shape gives an empty part, so a malformed upload shows up as a failed comparison in the
// test and not as a read out of range.
CrossWyrleFilePart crossWyrleFilePart(const fake::Request &request)
{
    const QByteArray prefix = "multipart/form-data; boundary=";
    const QByteArray type = request.header("Content-Type");
    if (!type.startsWith(prefix))
        return {};
    const QByteArray boundary = type.sliced(prefix.size());
    const QByteArray opening = "--" + boundary + "\r\n";
    // The line break before the last delimiter belongs to the delimiter and not to the file, so it
    // is counted here and kept out of the bytes.
    const QByteArray closing = "\r\n--" + boundary + "--\r\n";
    const QByteArray &body = request.body;
    const qsizetype headEnd = body.indexOf("\r\n\r\n");
    if (!body.startsWith(opening) || !body.endsWith(closing) || headEnd < 0)
        return {};
    // With boundary abc, a one-byte head and five file bytes, the opening takes 7 bytes, the
    // closing 11 and the body 28. The blank line is found at 8, so the head is 1 byte from 7, and
    // the file starts at 12 and runs for 28 - 11 - 8 - 4 = 5 bytes.
    return {body.mid(opening.size(), headEnd - opening.size()),
        body.mid(headEnd + 4, body.size() - closing.size() - headEnd - 4)};
}

// How a key request ended: the key, or the account-change error it failed with.
QCoro::Task<void> crossWyrleKeyOutcome(QCoro::Task<SymmetricKey> asked, std::optional<SymmetricKey> &key,
    bool &changedAccount, bool &done)
{
    // The results go out through references, so the caller's variables must live until done is
    // set.
    try {
        key = co_await std::move(asked);
    } catch (const EncryptionError &error) {
        // Another encryption error leaves the flag false, so a test that expects an account change
        // cannot pass on some other failure.
        changedAccount = error.caseAs<encryptionerror::FirebaseUserChanged>() != nullptr;
    } catch (...) {
    }
    // Set after success and after any failure, so a caller that pumps events until then does not
    // wait in vain.
    done = true;
}

// Built with the records' own toJson, so the replies have the form that the models themselves
// write.
QJsonArray crossWyrleArray(const auto &records)
{
    QJsonArray array;
    for (const auto &record : records)
        array.append(record.toJson());
    return array;
}

} // namespace

// Puts the real client, role service and encryption service in front of a fake backend, with only
// the secret store replaced. The same set of keys feeds the secret store, the fingerprint reply,
// the sealed source files and the check of the upload, so a copy succeeds only if every step uses
// the right key.
class AssetCrossWyrleHandoffLiveTest : public APIClientFixture
{
protected:
    // The order matters: the base sets up the client and clock that the services take, the
    // encryption service must exist before it can name the slot for the account key, and the
    // routes come last.
    void SetUp() override
    {
        APIClientFixture::SetUp();
        // The user id is read from signedIn whenever it is asked for, so a test can switch
        // accounts in the middle of a call.
        encryption = std::make_unique<EncryptionService>(EncryptionService::Dependencies{
            .secrets = secrets,
            .clock = clock,
            .currentFirebaseUserIdProvider = [this] { return signedIn; },
            .keyItemScopeProvider = [] { return std::optional<QString>(u8("proj.production")); },
            .decryptionKeyLookupOverride = {},
            .fingerprints = EncryptionService::fingerprintCalls(*client),
        });
        roleService = std::make_unique<RoleService>(
            RoleService::Dependencies{.api = *client, .clock = clock, .session = *account, .notifications = bus});
        // Placed under the service and account name that the encryption service itself looks up,
        // so the key is found as a stored one would be.
        secrets.setSecret(EncryptionService::synchronizableService, encryption->keychainAccount(u8("uid-1")),
            keys.accountKey.rawBytes());
        serveWorkspace();
    }

    // The coordinator goes first, and the events it leaves behind are then run while the services
    // and the client still exist.
    void TearDown() override
    {
        coordinator.reset();
        pumpEvents();
    }

    // The source wyrle, wyrle-b with its agent and discussion, and the
    // transfer: a first file to copy and a second the backend already has.
    void serveWorkspace()
    {
        const QList<Wyrle> wyrles{crossWyrleWyrle(u8("wyrle-src"), u8("Source")),
            crossWyrleWyrle(u8("wyrle-b"), u8("Berlin"))};
        backend.on("GET", "/api/v1/wyrles").always(fake::Reply::json(crossWyrleArray(wyrles)));
        // Answers with the fingerprint of the very key in the secret store, so the key check
        // passes unless a test changes one side.
        backend.on("GET", "/api/v1/auth/key-fingerprint")
            .always(fake::Reply::json(QJsonObject{
                {u8("fingerprint"), EncryptionService::keyFingerprint(keys.accountKey)}}));
        backend.on("GET", "/api/v1/wyrles/{wyrle_id}/roles")
            .always(fake::Reply::json(crossWyrleArray(QList<Role>{crossWyrleRole(u8("role-2"), u8("wyrle-b"))})));
        backend.on("GET", "/api/v1/wyrles/{wyrle_id}/threads")
            .always(fake::Reply::json(
                crossWyrleArray(QList<Thread>{crossWyrleThread(u8("thread-1"), u8("wyrle-b"), u8("role-2"))})));

        const CrossWyrleKeyPlan::SealedSource first = keys.sealedSource(u8("src/a"), u8("dst/a"), kCrossWyrlePlaintext);
        CrossWyrleKeyPlan::SealedSource second = keys.sealedSource(u8("src/b"), u8("dst/b"), "already copied");
        // Marked before the file is copied into the transfer below. This flag is what makes the
        // copy skip it.
        second.file.uploaded = true;
        AssetsAPI::AssetTransfer prepared;
        prepared.transferId = kCrossWyrleTransferId;
        prepared.status = u8("awaiting_upload");
        prepared.targetWyrleId = u8("wyrle-b");
        prepared.targetThreadId = u8("thread-1");
        prepared.roleId = u8("role-2");
        prepared.custody = u8("server_blind");
        prepared.files = {first.file, second.file};
        // Made from the same keys that sealed the source files, so the account key can open what
        // is downloaded.
        prepared.crypto = keys.crypto();
        backend.on("POST", "/api/v1/assets/{asset_id}/actions/cross-wyrle-handoff")
            .always(fake::Reply::json(prepared.toJson()));

        // Kept in a member so that a test can put a single failing reply ahead of the standing
        // one.
        sourceRoute = &backend.on("GET", "/api/v1/asset-transfers/{transfer_id}/source-files/{file_id}");
        // The ciphertext is captured by value, because the route is used long after this
        // function's locals are gone.
        sourceRoute->always([ciphertext = first.ciphertext](const fake::Request &) {
            return fake::Reply::text(ciphertext, "application/octet-stream");
        });
        backend.on("POST", "/api/v1/asset-transfers/{transfer_id}/files/{file_id}")
            .always([this](const fake::Request &request) {
                // Each upload is recorded whole, so a test can take the body apart later and count
                // how many files were really sent.
                received.append(request);
                return fake::Reply::json(QJsonObject{{u8("target_file_id"), request.pathParams.value(u8("file_id"))},
                    {u8("uploaded"), true}});
            });

        // Starts as a copy of the prepared transfer, so ids and files agree between the two
        // replies and only the outcome differs.
        AssetsAPI::AssetTransfer completed = prepared;
        completed.status = u8("completed");
        completed.targetAssetId = u8("asset-copy");
        // In upper case on purpose: the result of the send is expected to carry it in lower case.
        completed.turnId = u8("ABCDEF00-1111-4222-8333-444444444444");
        completed.files[0].uploaded = true;
        backend.on("POST", "/api/v1/asset-transfers/{transfer_id}/finalize")
            .always(fake::Reply::json(completed.toJson()));
    }

    // Also plays a relaunch when called again with reopened settings. The wyrle load is run to its
    // end, and that is the step that restores a stored send, so a caller can look at the active
    // operation right away.
    void makeCoordinator(UserDefaults &userDefaults)
    {
        coordinator = std::make_unique<AssetCrossWyrleHandoffCoordinator>(AssetCrossWyrleHandoffCoordinator::live(
            *client, *roleService, account->handle(), *encryption, userDefaults, [] { return false; },
            [](const QList<Role> &roles, const QString &) { return roles; }));
        // The space in the asset id shows that it is escaped in the path, where it becomes
        // asset%201.
        coordinator->configure(
            {.accountUserID = u8("uid-1"), .sourceWyrleId = u8("wyrle-src"), .sourceAssetId = u8("asset 1")});
        runTask(coordinator->loadTargetWyrles());
    }

    // Empty when the send failed; the reason is then in the coordinator's error message.
    std::optional<AssetHandoffNavigationResult> send() { return runTask(coordinator->send()); }

    // Paths are given as they go over the wire, with their escapes.
    QList<fake::Request> sentTo(QByteArrayView method, QByteArrayView path) const
    {
        return backend.requests(method, path);
    }

    // Declared ahead of the role service and the coordinator, which use it. Members are destroyed
    // in reverse order, so the session outlasts both.
    std::unique_ptr<AccountSession> account = std::make_unique<AccountSession>(u8("uid-1"));
    FakeSecretStore secrets;
    CrossWyrleKeyPlan keys;
    std::unique_ptr<EncryptionService> encryption;
    NotificationBus bus;
    std::unique_ptr<RoleService> roleService;
    fake::Route *sourceRoute = nullptr;
    QList<fake::Request> received;
    std::unique_ptr<AssetCrossWyrleHandoffCoordinator> coordinator;
};

// Follows one send through all its requests. The checks come in the order of the steps, and each
// looks at what that step may and may not carry, such as the account key, which goes with finalize
// but not with prepare.
TEST_F(AssetCrossWyrleHandoffLiveTest, CopiesTheAssetIntoTheOtherWyrleAndStartsTheAgent)
{
    // Started before the coordinator is made, so the loads are covered by the log check too.
    const LogCapture logs;
    makeCoordinator(defaults);
    runTask(coordinator->selectWyrle(u8("wyrle-b")));
    coordinator->setInstruction(u8("Check the numbers"));

    const std::optional<AssetHandoffNavigationResult> result = send();

    ASSERT_TRUE(result) << coordinator->errorMessage().value_or(u8("no message")).toStdString();
    EXPECT_EQ(result->threadId, u8("thread-1"));
    EXPECT_EQ(result->roleId, u8("role-2"));
    EXPECT_EQ(result->turnId, u8("abcdef00-1111-4222-8333-444444444444"));
    // The transfer is completed, but the turn it started has only begun, so the two states differ.
    EXPECT_EQ(result->turnStatus, u8("running"));
    EXPECT_EQ(result->thread.id, u8("thread-1"));
    // A finished send removes its record, or the next opening of the sheet would restore it.
    EXPECT_EQ(defaults.data(AssetCrossWyrleOperationStore::userDefaultsKey), std::nullopt);

    // The loads, bound to the account that opened the sheet.
    ASSERT_EQ(sentTo("GET", "/api/v1/wyrles").size(), 1);
    EXPECT_EQ(sentTo("GET", "/api/v1/wyrles/wyrle-b/roles").size(), 1);
    EXPECT_EQ(sentTo("GET", "/api/v1/wyrles/wyrle-b/threads").size(), 1);

    // Prepare: the operation id as the key, no account key.
    const QList<fake::Request> prepares = sentTo("POST", "/api/v1/assets/asset%201/actions/cross-wyrle-handoff");
    ASSERT_EQ(prepares.size(), 1);
    const fake::Request &prepare = prepares.first();
    EXPECT_EQ(prepare.header("Authorization"), "Bearer id-token-1");
    EXPECT_FALSE(prepare.hasHeader("X-Wyrle-Key"));
    const QString idempotencyKey = QString::fromLatin1(prepare.header("Idempotency-Key"));
    // Text that normalises to itself is already a well-formed UUID in lower case.
    EXPECT_EQ(text::normalizedUuid(idempotencyKey, text::LetterCase::lower), idempotencyKey);
    const QJsonObject prepareBody = prepare.json().object();
    EXPECT_EQ(prepareBody.value(u8("target_wyrle_id")), u8("wyrle-b"));
    EXPECT_EQ(prepareBody.value(u8("target_thread_id")), u8("thread-1"));
    EXPECT_EQ(prepareBody.value(u8("role_id")), u8("role-2"));
    EXPECT_EQ(prepareBody.value(u8("instruction")), u8("Check the numbers"));
    const QString clientMessageId = prepareBody.value(u8("client_message_id")).toString();
    EXPECT_EQ(text::normalizedUuid(clientMessageId, text::LetterCase::lower), clientMessageId);
    // The two ids do different jobs, one for the prepare call and one for the message, so they
    // must not be the same value.
    EXPECT_NE(clientMessageId, idempotencyKey);

    // Only the file the backend lacks went down and up again.
    EXPECT_EQ(sentTo("GET", kCrossWyrleTransferPath + "/source-files/src%2Fa").size(), 1);
    EXPECT_TRUE(sentTo("GET", kCrossWyrleTransferPath + "/source-files/src%2Fb").isEmpty());
    // One upload for a transfer of two files: the second was marked as uploaded in the prepare
    // reply.
    ASSERT_EQ(received.size(), 1);
    const fake::Request &upload = received.first();
    // The path names the target file, dst/a, though the bytes came from src/a.
    EXPECT_EQ(upload.target, kCrossWyrleTransferPath + "/files/dst%2Fa");
    EXPECT_EQ(upload.header("Authorization"), "Bearer id-token-1");
    const CrossWyrleFilePart part = crossWyrleFilePart(upload);
    // The name in the form is a fixed one and gives nothing away about the asset.
    EXPECT_EQ(part.head,
        "Content-Disposition: form-data; name=\"file\"; filename=\"sealed.bin\"\r\n"
        "Content-Type: application/octet-stream");
    EXPECT_EQ(keys.openedTarget(u8("dst/a"), part.bytes), kCrossWyrlePlaintext)
        << "sealed under the target wyrle's key, bound to the target file";
    EXPECT_FALSE(part.bytes.contains(kCrossWyrlePlaintext));
    // The digest is taken over the sealed bytes that travel, not over the plaintext, so it can be
    // compared without any key.
    EXPECT_EQ(upload.header("X-Quorell-Ciphertext-SHA256"), sha256Hex(part.bytes).toLatin1());

    // Finalize: the trace id, the instruction and the account key.
    const QList<fake::Request> finalizes = sentTo("POST", kCrossWyrleTransferPath + "/finalize");
    ASSERT_EQ(finalizes.size(), 1);
    const QString traceId = QString::fromLatin1(finalizes.first().header("X-Quorell-Trace-ID"));
    EXPECT_EQ(text::normalizedUuid(traceId, text::LetterCase::lower), traceId);
    EXPECT_NE(traceId, idempotencyKey);
    // Compared as a whole object, so any further field in the body would fail the test.
    EXPECT_EQ(finalizes.first().json().object(), (QJsonObject{{u8("instruction"), u8("Check the numbers")}}));
    EXPECT_EQ(finalizes.first().header("X-Wyrle-Key"), key.toLatin1());

    // Nothing secret in any log line.
    const QString keyText = QString::fromLatin1(keys.accountKey.rawBytes().toBase64());
    // The key is searched for in its Base64 form, as text, since raw bytes would hardly show up in
    // a log line.
    for (const QString &line : logs.lines()) {
        // Trimmed because the plaintext ends in a line break, which a single log line might not
        // hold even if the text had leaked.
        EXPECT_FALSE(line.contains(QString::fromUtf8(kCrossWyrlePlaintext.trimmed()))) << line.toStdString();
        EXPECT_FALSE(line.contains(keyText)) << line.toStdString();
        EXPECT_FALSE(line.contains(u8("id-token-1"))) << line.toStdString();
    }
}

// The first run stops after prepare has answered and before any file is uploaded. The second run
// has only the settings file to go by and must carry on with the same ids.
TEST_F(AssetCrossWyrleHandoffLiveTest, AnInterruptedCopyResumesAfterARelaunchWithTheSameIds)
{
    // Outlives both runs, so the file stays in place while the objects that read it come and go.
    const TempSettings settings;
    {
        const std::unique_ptr<SettingsUserDefaults> firstRun = settings.open();
        makeCoordinator(*firstRun);
        runTask(coordinator->selectWyrle(u8("wyrle-b")));
        // This single 503 is served ahead of the standing reply, so the first download fails and
        // the one after the relaunch succeeds.
        sourceRoute->once(fake::Reply::json(QJsonObject{{u8("detail"), u8("busy")}}, 503));
        EXPECT_EQ(send(), std::nullopt);
        EXPECT_EQ(coordinator->errorMessage(), u8("Quorell couldn't send the asset. Try again."));
        // Dropped while its settings are still open, since they close at the end of this block.
        coordinator.reset();
    }
    // Nothing had been uploaded yet, so the single upload counted at the end belongs to the second
    // run.
    ASSERT_TRUE(received.isEmpty());

    std::unique_ptr<SettingsUserDefaults> relaunched = settings.open();
    const std::optional<AssetCrossWyrlePendingOperation> stored =
        AssetCrossWyrleOperationStore::live(*relaunched).load(u8("uid-1"), u8("asset 1"));
    ASSERT_TRUE(stored);
    // The record gained the transfer id when prepare answered, although the send failed
    // afterwards.
    EXPECT_EQ(stored->transferId, kCrossWyrleTransferId);

    // No wyrle is selected by hand this time: the choices checked below come from the record.
    makeCoordinator(*relaunched);
    ASSERT_TRUE(coordinator->active());
    EXPECT_EQ(coordinator->active()->transferId, kCrossWyrleTransferId);
    EXPECT_EQ(coordinator->selectedThreadId(), u8("thread-1"));
    EXPECT_EQ(coordinator->selectedRoleId(), u8("role-2"));
    EXPECT_TRUE(send());

    const QList<fake::Request> prepares = sentTo("POST", "/api/v1/assets/asset%201/actions/cross-wyrle-handoff");
    // Prepare is sent again even though the transfer id is known. The same key and the same body
    // make it a repeat of the first call and not a second copy.
    ASSERT_EQ(prepares.size(), 2);
    EXPECT_EQ(prepares[1].header("Idempotency-Key"), prepares[0].header("Idempotency-Key"));
    EXPECT_EQ(prepares[1].json(), prepares[0].json());
    EXPECT_EQ(prepares[1].header("Idempotency-Key"), stored->operationId.toByteArray(QUuid::WithoutBraces));
    // The trace id is also taken from the record. Finalize was reached only in the second run, so
    // its first request is the one to look at.
    EXPECT_EQ(sentTo("POST", kCrossWyrleTransferPath + "/finalize").first().header("X-Quorell-Trace-ID"),
        stored->traceId.toByteArray(QUuid::WithoutBraces));
    EXPECT_EQ(received.size(), 1);

    // Coordinator first, then settings, and only then is the file opened afresh, so the check
    // reads what was written and not what an object still held in memory.
    coordinator.reset();
    relaunched.reset();
    EXPECT_EQ(AssetCrossWyrleOperationStore::live(*settings.open()).load(u8("uid-1"), u8("asset 1")), std::nullopt);
}

// Calls the live dependency directly, without a coordinator, so just this one request is under
// test.
TEST_F(AssetCrossWyrleHandoffLiveTest, TheCancelCallNamesTheTransferAndSendsNoBody)
{
    AssetsAPI::AssetTransfer cancelled;
    cancelled.transferId = kCrossWyrleTransferId;
    cancelled.status = u8("cancelled");
    cancelled.roleId = u8("role-2");
    cancelled.custody = u8("server_blind");
    backend.on("POST", "/api/v1/asset-transfers/{transfer_id}/cancel").always(fake::Reply::json(cancelled.toJson()));
    const AssetCrossWyrleHandoffCoordinator::Dependencies live = AssetCrossWyrleHandoffCoordinator::live(
        *client, *roleService, account->handle(), *encryption, defaults, [] { return false; },
        [](const QList<Role> &roles, const QString &) { return roles; });

    EXPECT_EQ(runTask(live.cancel(kCrossWyrleTransferId, u8("uid-1"), {})), cancelled);
    const fake::Request &sentCancel = sent();
    EXPECT_EQ(sentCancel.target, kCrossWyrleTransferPath + "/cancel");
    EXPECT_EQ(sentCancel.bodySize, 0);
    EXPECT_EQ(sentCancel.header("Authorization"), "Bearer id-token-1");
    // Cancelling opens and seals nothing, so the account key does not go along.
    EXPECT_FALSE(sentCancel.hasHeader("X-Wyrle-Key"));

    // Another account signed in: refused before anything is sent.
    signedIn = u8("uid-2");
    // The call is still made for uid-1 while uid-2 is signed in. It must fail on that mismatch and
    // not go out with the other account's token.
    const std::optional<APIError> refused = apiErrorOf(live.cancel(kCrossWyrleTransferId, u8("uid-1"), {}));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->caseAs<apierror::NoAuthToken>());
    // The one request is the cancel that went through, so the refused call never reached the
    // backend.
    EXPECT_EQ(backend.requests().size(), 1);
}

TEST_F(AssetCrossWyrleHandoffLiveTest, TheAccountKeyIsCheckedAgainstTheBackendForThatAccountOnly)
{
    const AssetCrossWyrleHandoffCoordinator::Dependencies live = AssetCrossWyrleHandoffCoordinator::live(
        *client, *roleService, account->handle(), *encryption, defaults, [] { return false; },
        [](const QList<Role> &roles, const QString &) { return roles; });
    // Compared inside EXPECT_TRUE, which prints only true or false on a mismatch and keeps the
    // key's bytes out of the test output.
    EXPECT_TRUE(runTask(live.userKey(u8("uid-1"), {})) == keys.accountKey);
    EXPECT_EQ(sentTo("GET", "/api/v1/auth/key-fingerprint").size(), 1);

    try {
        // uid-1 is still the signed-in account, so a request for uid-2 has to be refused with the
        // account-change error.
        runTask(live.userKey(u8("uid-2"), {}));
        ADD_FAILURE() << "another account's key was handed out";
    } catch (const EncryptionError &error) {
        EXPECT_TRUE(error.caseAs<encryptionerror::FirebaseUserChanged>());
    }
}

TEST_F(AssetCrossWyrleHandoffLiveTest, AMadeCoordinatorStartsIdleAndTouchesNothingUntilLoaded)
{
    // Qualified because the fixture has a makeCoordinator of its own, which would hide the free
    // function.
    const std::shared_ptr<AssetCrossWyrleHandoffCoordinator> made =
        quorell::makeCoordinator(AssetCrossWyrleLiveServices{.client = *client,
            .roles = *roleService,
            .account = account->handle(),
            .encryption = *encryption,
            .defaults = defaults,
            .agentSendsBlocked = [] { return false; },
            .visibleRoles = [](const QList<Role> &roles, const QString &) { return roles; }});
    EXPECT_EQ(made->context(), std::nullopt);
    EXPECT_TRUE(made->allWyrles().isEmpty());
    EXPECT_EQ(made->selectedWyrleId(), std::nullopt);
    EXPECT_TRUE(made->instruction().isEmpty());
    EXPECT_EQ(made->phase(), AssetCrossWyrleHandoffCoordinator::Phase::idle());
    EXPECT_EQ(made->errorMessage(), std::nullopt);
    EXPECT_EQ(made->agentStartedAfterStop(), std::nullopt);
    EXPECT_EQ(made->generation(), 0u);
    EXPECT_EQ(made->active(), std::nullopt);
    EXPECT_FALSE(made->canSend());
    // Building the coordinator sends no request and, as the next check shows, writes no settings.
    // Both wait for configure and a load.
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_EQ(defaults.data(AssetCrossWyrleOperationStore::userDefaultsKey), std::nullopt);

    made->configure({.accountUserID = u8("uid-1"), .sourceWyrleId = u8("wyrle-src"), .sourceAssetId = u8("asset 1")});
    runTask(made->loadTargetWyrles());
    // Two wyrles are served and one of them is the source.
    ASSERT_EQ(made->wyrles().size(), 1);
    EXPECT_EQ(made->wyrles().first().id, u8("wyrle-b"));
}

// The account signs out or changes while the backend checks the key's
// fingerprint: the key that was loaded for it is never handed out.
TEST_F(AssetCrossWyrleHandoffLiveTest, AKeyCheckThatOutlivesItsAccountHandsOutNoKey)
{
    const AssetCrossWyrleHandoffCoordinator::Dependencies live = AssetCrossWyrleHandoffCoordinator::live(
        *client, *roleService, account->handle(), *encryption, defaults, [] { return false; },
        [](const QList<Role> &roles, const QString &) { return roles; });
    // The second value is empty and stands for signing out; the first is a change to another
    // account.
    for (const std::optional<QString> &then : {std::optional<QString>(u8("uid-2")), std::optional<QString>()}) {
        // Set back each time, since the round before left another account or none.
        signedIn = u8("uid-1");
        // Holds the fingerprint reply, which leaves the key request open at the moment when the
        // account changes.
        const std::shared_ptr<fake::Gate> check = backend.on("GET", "/api/v1/auth/key-fingerprint").hold();
        std::optional<SymmetricKey> key;
        bool changedAccount = false;
        bool done = false;
        // The returned task is not kept: a QCoro task starts at once, and its end is seen through
        // done.
        crossWyrleKeyOutcome(live.userKey(u8("uid-1"), {}), key, changedAccount, done);
        // Waiting for the request to arrive makes sure that the checks before it have passed for
        // uid-1. Changed earlier, the account would be refused at the start and the later check
        // would go untested.
        ASSERT_TRUE(pumpUntil([&] { return check->hasArrived(); }));
        signedIn = then;
        // The fingerprint is the right one, so the refusal can be due only to the change of
        // account.
        check->release(
            fake::Reply::json(QJsonObject{{u8("fingerprint"), EncryptionService::keyFingerprint(keys.accountKey)}}));
        ASSERT_TRUE(pumpUntil([&] { return done; }));
        EXPECT_FALSE(key.has_value());
        EXPECT_TRUE(changedAccount) << then.value_or(u8("signed out")).toStdString();
    }
}

// A stored account key of another length than 32 bytes is no key to copy
// with: the key service refuses it before anything is sealed.
TEST_F(AssetCrossWyrleHandoffLiveTest, AStoredKeyOfTheWrongLengthIsNeverHandedOut)
{
    const AssetCrossWyrleHandoffCoordinator::Dependencies live = AssetCrossWyrleHandoffCoordinator::live(
        *client, *roleService, account->handle(), *encryption, defaults, [] { return false; },
        [](const QList<Role> &roles, const QString &) { return roles; });
    // One length below 32 bytes and one above it, so neither a lower nor an upper limit alone
    // would pass.
    for (const qsizetype length : {16, 64}) {
        // Overwrites the good key that SetUp stored in the same slot.
        secrets.setSecret(EncryptionService::synchronizableService, encryption->keychainAccount(u8("uid-1")),
            QByteArray(length, 'k'));
        try {
            runTask(live.userKey(u8("uid-1"), {}));
            ADD_FAILURE() << length << " bytes were handed out as a key";
        } catch (const EncryptionError &) {
        } catch (const APIError &error) {
            // An encryption error of any kind will do, but an API error must be the one for an
            // unavailable key. A network failure, for example, would not count as a refusal.
            EXPECT_TRUE(error.caseAs<apierror::EncryptionKeyUnavailable>()) << length;
        }
    }
}

/*
 * Tests WyrleSettingsModel, the page that renames a wyrle, changes its icon or photo, switches
 * notification privacy and deletes it. The operations are lambdas that record their arguments and
 * wait until a test finishes or fails them, so requests can overlap with edits, with leaving the
 * page and with the end of the account. A test makes the page appear, acts, lets the event loop
 * run and then answers by index. What the page told others is read from counters for its signals,
 * its bus posts and its save notes.
 */
#include "viewmodels/wyrlesettings/WyrleSettingsModel.h"

#include "api/client/APIError.h"
#include "base/async/EventLoop.h"
#include "base/notify/NotificationBus.h"
#include "services/threads/ThreadNotifications.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/DeferredCalls.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include <chrono>

namespace quorell {
namespace {

using namespace std::chrono_literals;
using test::u8;
using Field = WyrleSettingsModel::Field;

// An HTTP error without a server message, so the text that the page shows is its own.
std::exception_ptr wyrleSettingsHttpFailure(int status)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::nullopt}));
}

// Compact JSON makes a request comparable as one string, and shows that a save sends the changed
// fields alone.
QString wyrleSettingsBodyText(const WyrlesAPI::UpdateWyrleRequest &body)
{
    return QString::fromUtf8(QJsonDocument(body.toJson()).toJson(QJsonDocument::Compact));
}

// The page's model over operations the test answers in any order, a user it
// signs in and out, and a workspace store it fills.
class WyrleSettingsModelTest : public ::testing::Test
{
protected:
    // Signals and bus posts are counted apart, because some endings must reach the bus but not the
    // page.
    void SetUp() override
    {
        QObject::connect(model.get(), &WyrleSettingsModel::saved, model.get(), [this] { ++savedCount; });
        QObject::connect(model.get(), &WyrleSettingsModel::deleted, model.get(),
            [this](const QString &id) { deletedIds.append(id); });
        bus.observe<DidUpdateWyrle>(&bus, [this](const DidUpdateWyrle &) { ++updatePosts; });
        bus.observe<DidDeleteWyrle>(&bus,
            [this](const DidDeleteWyrle &n) { deletePosts.append(n.firebaseUserId + u':' + n.wyrleId); });
    }

    void TearDown() override
    {
        // Any failure would do here; its one task is to end the calls that a test left waiting, so
        // that no coroutine stays suspended on them.
        const std::exception_ptr ended = wyrleSettingsHttpFailure(599);
        model->disappeared();
        // Failing a call can let its loop send the next one, as with a name queued behind a save.
        // Several rounds catch those later calls too.
        for (int round = 0; round < 20; ++round) {
            updates.failWaiting(ended);
            avatars.failWaiting(ended);
            uploads.failWaiting(ended);
            deletions.failWaiting(ended);
            test::pumpEvents();
        }
    }

    static Wyrle studio()
    {
        return Wyrle{.id = u8("w/1"), .name = u8("Studio"), .iconSymbol = u8("flask"), .iconTint = u8("moss")};
    }

    // Appearing seeds the page and may ask for the avatar; the pump lets that work reach its first
    // wait.
    void appear()
    {
        model->appeared();
        test::pumpEvents();
    }

    // Lets started loops reach their request.
    void settle() { test::pumpEvents(); }

    QStringList sentBodies() const { return updates.argsSent(); }

    // The index counts updates of all kinds in the order they were sent. Without a failure the
    // call succeeds, and the pump lets the page react, which may send the next request.
    void answerUpdate(int index, std::exception_ptr failure = {})
    {
        if (failure)
            updates.calls[index].reply.fail(failure);
        else
            updates.calls[index].reply.finish();
        settle();
    }

    test::FakeClock clock;
    test::RecordingAnnouncer announcer;
    NotificationBus bus;
    // Cancelled when the account's session ends.
    CancellationSource accountLife;
    // The account that a deletion is made for. Tests reset it to act as signed out.
    std::optional<WorkspaceAccountMutationContext> context =
        WorkspaceAccountMutationContext{.firebaseUserID = u8("uid-1"), .sessionGeneration = 3};
    // The answer to whether a deletion's account is still the current one. It is set by hand,
    // apart from the context itself and from accountLife.
    bool contextCurrent = true;
    QList<Wyrle> stored;
    // Counts the noteWyrleSaved calls, expected once per save that succeeds while the account
    // lives.
    int fenceMoves = 0;
    int savedCount = 0;
    int updatePosts = 0;
    QStringList deletePosts;
    QStringList deletedIds;
    test::DeferredCalls<void> updates;
    test::DeferredCalls<QByteArray> avatars;
    test::DeferredCalls<void> uploads;
    test::DeferredCalls<void> deletions;
    QHash<QString, QByteArray> photoFiles;

    // The lambdas capture this and the references point at members above, so those must be
    // declared earlier. The model comes last because its initializer reads this struct, which also
    // makes it the first member destroyed.
    WyrleSettingsDependencies dependencies{
        .clock = clock,
        .announcer = announcer,
        .notifications = bus,
        .account = AccountHandle(u8("uid-1"), accountLife.token()),
        .storedWyrle = [this](const QString &id) -> std::optional<Wyrle> {
            // Looks the wyrle up at each call, so a test changes what the page finds by assigning
            // stored.
            for (const Wyrle &wyrle : stored) {
                if (wyrle.id == id)
                    return wyrle;
            }
            return std::nullopt;
        },
        .updateWyrle =
            [this](QString wyrleId, WyrlesAPI::UpdateWyrleRequest body) {
                // The empty token means that the page has no way to cancel an update. Avatar loads
                // are different and pass their token on.
                return updates.take(wyrleId + u' ' + wyrleSettingsBodyText(body), {});
            },
        .noteWyrleSaved = [this] { ++fenceMoves; },
        .fetchAvatar =
            [this](QString wyrleId, QString avatar, QString userId, CancellationToken token) {
                return avatars.take(wyrleId + u' ' + avatar + u' ' + userId, std::move(token));
            },
        .uploadAvatar =
            [this](QString wyrleId, QByteArray jpeg, QString userId) {
                return uploads.take(wyrleId + u' ' + QString::number(jpeg.size()) + u' ' + userId, {});
            },
        .readPhoto = [this](QString path) -> QCoro::Task<std::optional<QByteArray>> {
            // Read off the main thread: the answer comes on a later turn.
            co_await nextEventLoopTurn();
            // A path without an entry gives no bytes, which stands for a photo that cannot be
            // read.
            const std::optional<QByteArray> bytes =
                photoFiles.contains(path) ? std::optional(photoFiles.value(path)) : std::nullopt;
            co_return bytes;
        },
        .accountContext = [this] { return context; },
        .isContextCurrent = [this](const WorkspaceAccountMutationContext &) { return contextCurrent; },
        .deleteWyrle =
            [this](QString wyrleId, WorkspaceAccountMutationContext c) {
                return deletions.take(wyrleId + u' ' + c.firebaseUserID, {});
            },
    };
    std::shared_ptr<WyrleSettingsModel> model = WyrleSettingsModel::make(dependencies, studio());
};

TEST_F(WyrleSettingsModelTest, SeedsFromTheWyrleAndTheStoreOnce)
{
    // The wyrle has no symbol, an unknown tint and no avatar, so the face falls back to the house
    // in warm. The photo comes from the store's copy, which does have an avatar.
    Wyrle wyrle = studio();
    wyrle.iconSymbol.reset();
    wyrle.iconTint = u8("no-such-tint");
    wyrle.settings = WyrleSettings{.notificationPrivacy = true};
    stored = {Wyrle{.id = u8("w/1"), .avatar = u8("a1")}};
    // A second model over the same fakes. The fixture's own model never appears here, so the
    // avatar request is this one's.
    const auto seeded = WyrleSettingsModel::make(dependencies, wyrle);
    seeded->appeared();
    EXPECT_EQ(seeded->name(), u8("Studio"));
    EXPECT_EQ(seeded->shownFace(), (IconFace{.symbol = u8("house"), .tint = IconTint::warm, .isPhoto = true}));
    EXPECT_TRUE(seeded->keepsDetailsOutOfNotifications());
    EXPECT_EQ(avatars.argsSent(), QStringList{u8("w/1 a1 uid-1")}) << "the store's avatar is the one on the server";
    seeded->setName(u8("Typed"));
    seeded->disappeared();
    seeded->appeared();
    EXPECT_EQ(seeded->name(), u8("Typed")) << "seeding runs once per page";
    seeded->disappeared();
}

TEST_F(WyrleSettingsModelTest, TheNameIsLimitedTrimmedAndCountedByCharacters)
{
    appear();
    // Two code points and four UTF-16 units that show as one character. 44 letters and the flag
    // are 45 and show no counter; 45 letters and the flag are 46 and do.
    const QString flag = u8("\U0001F1EB\U0001F1F7");
    model->setName(QString(44, u'a') + flag);
    EXPECT_TRUE(model->nameCounterText().isEmpty()) << "45 characters";
    model->setName(QString(45, u'a') + flag);
    EXPECT_EQ(model->nameCounterText(), u8("46/50 characters."));
    // 49 letters and two flags are 51 characters. The limit of 50 drops the second flag whole;
    // cutting by UTF-16 units would have split one.
    model->setName(QString(49, u'a') + flag + flag);
    EXPECT_EQ(model->name(), QString(49, u'a') + flag) << "a flag counts as one and is never cut";

    model->setName(u8("   "));
    model->commitName();
    EXPECT_EQ(model->name(), u8("Studio")) << "blank puts the last name back";
    model->setName(u8("  Studio  "));
    model->commitName();
    EXPECT_EQ(model->name(), u8("Studio"));
    settle();
    EXPECT_TRUE(updates.calls.isEmpty()) << "neither a blank nor an unchanged name is sent";

    // Spaces and the line break are trimmed from the field as well as from the request.
    model->setName(u8("  Atelier \n"));
    model->commitName();
    settle();
    EXPECT_EQ(model->name(), u8("Atelier"));
    EXPECT_EQ(sentBodies(), QStringList{u8("w/1 {\"name\":\"Atelier\"}")});
}

TEST_F(WyrleSettingsModelTest, NamesCommittedDuringASaveGoOneAfterAnother)
{
    appear();
    model->setName(u8("One"));
    model->commitName();
    settle();
    // "One" is still unanswered, so "Two" has to wait. The page counts as saving until both are
    // through, and that holds the deletion back.
    model->setName(u8("Two"));
    model->commitName();
    settle();
    ASSERT_EQ(updates.calls.size(), 1) << "one request at a time";
    EXPECT_TRUE(model->isSavingName());
    EXPECT_FALSE(model->canDelete());
    answerUpdate(0);
    ASSERT_EQ(sentBodies(), (QStringList{u8("w/1 {\"name\":\"One\"}"), u8("w/1 {\"name\":\"Two\"}")}));
    EXPECT_TRUE(model->isSavingName());
    answerUpdate(1);
    EXPECT_FALSE(model->isSavingName());
    EXPECT_EQ(model->savedName(), u8("Two"));
    EXPECT_EQ(model->deleteConfirmationTitle(), u8("Delete Two?"));
    // Both saves are reported, not just the last: one signal, one post and one note for each.
    EXPECT_EQ(savedCount, 2);
    EXPECT_EQ(updatePosts, 2);
    EXPECT_EQ(fenceMoves, 2);
}

TEST_F(WyrleSettingsModelTest, AFailedNameSaveRestoresTheFieldUnlessTheUserTypedOn)
{
    appear();
    model->setName(u8("Atelier"));
    model->commitName();
    settle();
    // The field still holds the committed name, so the failure may put "Studio" back. In the
    // second half the user has typed on, and the field is left alone.
    answerUpdate(0, wyrleSettingsHttpFailure(500));
    EXPECT_EQ(model->name(), u8("Studio"));
    EXPECT_EQ(model->errorMessage(), u8("Couldn't save the wyrle's settings. Try again."));
    EXPECT_EQ(announcer.texts(), QStringList{u8("Couldn't save the wyrle's settings. Try again.")});

    model->setName(u8("Atelier"));
    model->commitName();
    EXPECT_FALSE(model->errorMessage()) << "a new commit clears the line";
    settle();
    model->setName(u8("Still typing"));
    answerUpdate(1, wyrleSettingsHttpFailure(500));
    EXPECT_EQ(model->name(), u8("Still typing")) << "what was typed since stays";
    // The saved name is "Studio" again after the failure, so the typed text differs from it and is
    // sent as a third request.
    model->commitName();
    settle();
    EXPECT_EQ(updates.calls.size(), 3) << "the committed name went back, so the typing is a change";
}

TEST_F(WyrleSettingsModelTest, PrivacyFlipFlopEndsAtTheFinalPositionAndARefusalRestoresTheAcceptedOne)
{
    appear();
    model->setKeepsDetailsOutOfNotifications(true);
    settle();
    // Three flips while the first save is out. They are not queued one by one: when the answer
    // comes, the last position, false, is sent.
    model->setKeepsDetailsOutOfNotifications(false);
    model->setKeepsDetailsOutOfNotifications(true);
    model->setKeepsDetailsOutOfNotifications(false);
    ASSERT_EQ(updates.calls.size(), 1);
    answerUpdate(0);
    ASSERT_EQ(sentBodies(),
        (QStringList{u8("w/1 {\"settings\":{\"notification_privacy\":true}}"),
            u8("w/1 {\"settings\":{\"notification_privacy\":false}}")}));
    // Switched on while false is on its way. The server then accepts false and refuses true with
    // the 409, so the switch returns to false.
    model->setKeepsDetailsOutOfNotifications(true);
    answerUpdate(1);
    ASSERT_EQ(updates.calls.size(), 3);
    answerUpdate(2, wyrleSettingsHttpFailure(409));
    EXPECT_FALSE(model->keepsDetailsOutOfNotifications()) << "back at the last accepted position";
    EXPECT_EQ(model->errorMessage(), u8("Couldn't save the wyrle's settings. Try again."));
    EXPECT_FALSE(model->isSavingNotificationPrivacy());
}

TEST_F(WyrleSettingsModelTest, OnceItsAccountEndsThePageCanNeitherSwitchNorRenameAndALateReplyStaysQuiet)
{
    appear();
    model->setName(u8("Atelier"));
    model->commitName();
    settle();
    // The account ends while the rename is at the server. The name was saved there, so the model
    // keeps it, but no signal, post or note may follow.
    accountLife.cancel();
    answerUpdate(0);
    EXPECT_EQ(model->savedName(), u8("Atelier")) << "the saved field is stored";
    EXPECT_EQ(savedCount, 0);
    EXPECT_EQ(updatePosts, 0);
    EXPECT_EQ(fenceMoves, 0);

    // With the account gone the switch and the face keep their old values and nothing is sent. The
    // count stays at 1, the rename from before.
    model->setKeepsDetailsOutOfNotifications(true);
    EXPECT_FALSE(model->keepsDetailsOutOfNotifications());
    model->setName(u8("Other"));
    model->commitName();
    model->applyFace(u8("leaf"), IconTint::rose);
    settle();
    EXPECT_EQ(updates.calls.size(), 1);
    EXPECT_EQ(model->name(), u8("Other")) << "the text stays in the field";
    EXPECT_EQ(model->shownFace().symbol, u8("flask"));
}

TEST_F(WyrleSettingsModelTest, ASymbolSaveDropsThePhotoUnlessAPhotoWasCroppedMeanwhile)
{
    stored = {Wyrle{.id = u8("w/1"), .avatar = u8("a1")}};
    appear();
    // The load that appear() started for the store's "a1". Its bytes are what the symbol save has
    // to drop later.
    avatars.calls[0].reply.finish(QByteArray("photo"));
    settle();
    ASSERT_EQ(model->avatarImageData(), QByteArray("photo"));
    model->applyFace(u8("leaf"), IconTint::rose);
    EXPECT_FALSE(model->shownFace().isPhoto) << "the symbol shows at once";
    settle();
    EXPECT_EQ(sentBodies(), QStringList{u8("w/1 {\"icon_symbol\":\"leaf\",\"icon_tint\":\"rose\"}")});
    answerUpdate(0);
    EXPECT_FALSE(model->avatarImageData()) << "a symbol face is saved: the photo's bytes go";

    // This symbol save is still waiting when the cropped photo arrives. Its success must not clear
    // the new bytes, as the first save did with the old ones.
    model->applyFace(u8("heart"), IconTint::rose);
    settle();
    model->cropped(QByteArray("cropped"));
    settle();
    answerUpdate(1);
    EXPECT_EQ(model->avatarImageData(), QByteArray("cropped"));
    EXPECT_EQ(updates.calls.size(), 2) << "the upload owns the icon now";
    EXPECT_FALSE(model->isSavingFace());
}

TEST_F(WyrleSettingsModelTest, APhotoGoesFromThePromptThroughTheCropToTheUpload)
{
    appear();
    photoFiles.insert(u8("/photos/a.png"), QByteArray("first"));
    photoFiles.insert(u8("/photos/b.png"), QByteArray("second"));
    // Both picks come before the event loop turns, so both reads are under way at once and the
    // earlier result has to be ignored.
    model->pickPhoto(u8("/photos/a.png"));
    model->pickPhoto(u8("/photos/b.png"));
    settle();
    ASSERT_TRUE(model->photoToCrop());
    EXPECT_EQ(model->photoToCrop()->data, QByteArray("second")) << "only the last pick opens the sheet";

    // The size of 1234 bytes shows up in the recorded upload and proves that the cropped data went
    // out, not the file that was picked.
    model->cropped(QByteArray(1234, 'j'));
    EXPECT_FALSE(model->photoToCrop());
    EXPECT_TRUE(model->shownFace().isPhoto);
    EXPECT_TRUE(model->isUploadingAvatar());
    EXPECT_TRUE(model->canDelete()) << "an upload does not hold the deletion back";
    settle();
    ASSERT_EQ(uploads.argsSent(), QStringList{u8("w/1 1234 uid-1")});
    uploads.calls[0].reply.finish();
    ASSERT_TRUE(test::pumpUntil([&] { return !model->isUploadingAvatar(); }));
    EXPECT_EQ(savedCount, 1);
    EXPECT_EQ(updatePosts, 1);

    model->pickPhoto(u8("/photos/missing.png"));
    settle();
    EXPECT_EQ(model->errorMessage(), u8("Couldn't open that photo. Choose another."));
    // The symbol is chosen in the same turn, before the read can answer. The photo then arrives
    // for a choice that is over and must not open the crop sheet.
    model->pickPhoto(u8("/photos/a.png"));
    model->applyFace(u8("leaf"), IconTint::moss);
    settle();
    EXPECT_FALSE(model->photoToCrop()) << "a symbol chosen while the photo loads drops it";
}

TEST_F(WyrleSettingsModelTest, AFailedUploadPutsTheSavedFaceBackAndSaysSo)
{
    appear();
    model->cropped(QByteArray("jpeg"));
    settle();
    uploads.calls[0].reply.fail(wyrleSettingsHttpFailure(500));
    ASSERT_TRUE(test::pumpUntil([&] { return !model->isUploadingAvatar(); }));
    // The face showed the photo as soon as it was cropped; the failure takes that back to the
    // saved symbol.
    EXPECT_FALSE(model->shownFace().isPhoto);
    EXPECT_EQ(model->errorMessage(), u8("Couldn't upload the photo. Try again."));
    EXPECT_EQ(savedCount, 0);

    // With the account ended the upload is turned down before any request. The uploading mark
    // still has to clear, and the message asks for a sign-in instead of another try.
    accountLife.cancel();
    model->cropped(QByteArray("jpeg"));
    ASSERT_TRUE(test::pumpUntil([&] { return !model->isUploadingAvatar(); }));
    EXPECT_EQ(model->errorMessage(), u8("Sign in again to change the photo."));
    EXPECT_EQ(uploads.calls.size(), 1);
}

TEST_F(WyrleSettingsModelTest, APhotoChangedElsewhereIsReloadedUntilItArrivesOrIsGone)
{
    appear();
    stored = {Wyrle{.id = u8("w/1"), .avatar = u8("a2")}};
    // The post makes the page compare its avatar with the store's. The request is there when
    // post() returns, so no pump is needed before the assertion.
    bus.post(DidUpdateWyrle{});
    ASSERT_EQ(avatars.argsSent(), QStringList{u8("w/1 a2 uid-1")});
    avatars.calls[0].reply.fail(std::make_exception_ptr(APIError(apierror::NetworkError{})));
    // The clock may move only once the retry is asleep: time advanced earlier would not count
    // towards its ten seconds.
    ASSERT_TRUE(test::pumpUntil([&] { return clock.pendingSleepers() == 1; }));
    clock.advance(10s);
    ASSERT_TRUE(test::pumpUntil([&] { return avatars.calls.size() == 2; })) << "asked again ten seconds later";
    avatars.calls[1].reply.finish(QByteArray("new photo"));
    settle();
    EXPECT_EQ(model->avatarImageData(), QByteArray("new photo"));
    EXPECT_TRUE(model->shownFace().isPhoto);

    // The page already shows "a2", so the same notification now starts no load.
    bus.post(DidUpdateWyrle{});
    EXPECT_EQ(avatars.calls.size(), 2) << "the shown avatar is the server's";

    stored = {Wyrle{.id = u8("w/1"), .avatar = u8("a3")}};
    bus.post(DidUpdateWyrle{});
    // A network error may pass, so it is retried, but a 404 means that the photo is gone. The
    // bytes and the photo face go, and "a3" is remembered as missing.
    avatars.calls[2].reply.fail(wyrleSettingsHttpFailure(404));
    settle();
    EXPECT_FALSE(model->avatarImageData());
    EXPECT_FALSE(model->shownFace().isPhoto);
    EXPECT_EQ(clock.pendingSleepers(), 0) << "a 404 is not retried";
    bus.post(DidUpdateWyrle{});
    EXPECT_EQ(avatars.calls.size(), 3) << "the missing id is not asked for again";
}

TEST_F(WyrleSettingsModelTest, AReloadOvertakenByALocalEditStopsAndOneOnTheOwnUploadNeverStarts)
{
    appear();
    stored = {Wyrle{.id = u8("w/1"), .avatar = u8("a2")}};
    bus.post(DidUpdateWyrle{});
    // The file does not exist, but the pick alone counts as a local edit. The waiting reload is
    // now out of date, so its network error starts no sleep.
    model->pickPhoto(u8("/photos/none.png"));
    avatars.calls[0].reply.fail(std::make_exception_ptr(APIError(apierror::NetworkError{})));
    settle();
    EXPECT_EQ(clock.pendingSleepers(), 0) << "no retry once the page's own edit moved past it";
    EXPECT_FALSE(model->shownFace().isPhoto);

    model->cropped(QByteArray("jpeg"));
    settle();
    // The upload is unanswered when the store changes to "a9". The page takes that change for its
    // own upload, and the one avatar request stays the one from before.
    stored = {Wyrle{.id = u8("w/1"), .avatar = u8("a9")}};
    bus.post(DidUpdateWyrle{});
    EXPECT_EQ(avatars.calls.size(), 1) << "the page's own upload causes no reload";
}

TEST_F(WyrleSettingsModelTest, ADeletionIsSentOnceAndReportsOnlyToItsPage)
{
    appear();
    model->performDelete();
    // The first call marks the deletion as running at once, so this one finds it and sends
    // nothing.
    model->performDelete();
    settle();
    ASSERT_EQ(deletions.argsSent(), QStringList{u8("w/1 uid-1")});
    EXPECT_TRUE(model->isDeleting());
    EXPECT_FALSE(model->canDelete());
    deletions.calls[0].reply.finish();
    settle();
    EXPECT_FALSE(model->isDeleting());
    EXPECT_EQ(deletedIds, QStringList{u8("w/1")});
    EXPECT_EQ(deletePosts, QStringList{u8("uid-1:w/1")});

    // An unsaved name is in the field when the page leaves. For a wyrle that still exists it could
    // be committed, but here it has to be dropped.
    model->setName(u8("After"));
    model->disappeared();
    settle();
    EXPECT_TRUE(updates.calls.isEmpty()) << "nothing is saved for a deleted wyrle";
}

TEST_F(WyrleSettingsModelTest, ADeletionThatEndsAfterTheSwitchOrTheLeavingOnlyPosts)
{
    appear();
    model->performDelete();
    settle();
    // The account is no longer the current one when the server confirms. The wyrle is gone all the
    // same, so the bus hears of it, while the page's deleted signal stays silent.
    contextCurrent = false;
    deletions.calls[0].reply.finish();
    settle();
    EXPECT_TRUE(deletedIds.isEmpty());
    EXPECT_EQ(deletePosts.size(), 1);

    const auto second = WyrleSettingsModel::make(dependencies, studio());
    second->appeared();
    second->performDelete();
    settle();
    // The page leaves while its deletion runs, so there is nobody left to read the error.
    second->disappeared();
    deletions.calls[1].reply.fail(wyrleSettingsHttpFailure(500));
    settle();
    EXPECT_FALSE(second->errorMessage()) << "a failure after the page left says nothing";

    // Back on the first model, which is still on screen and free to delete again. Both models
    // share one list of calls, so this deletion is at index 2.
    contextCurrent = true;
    model->performDelete();
    settle();
    deletions.calls[2].reply.fail(wyrleSettingsHttpFailure(500));
    settle();
    EXPECT_EQ(model->errorMessage(), u8("Couldn't delete the wyrle. Try again."));

    // Without a context there is no account to delete for. The message is set before
    // performDelete() returns, and the count stays at 3.
    context.reset();
    model->performDelete();
    EXPECT_EQ(model->errorMessage(), u8("Sign in again before deleting this wyrle."));
    EXPECT_EQ(deletions.calls.size(), 3);
}

} // namespace
} // namespace quorell

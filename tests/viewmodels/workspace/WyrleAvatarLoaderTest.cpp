/*
 * Loads wyrle pictures through a source made of a fake clock, an account, a deferred fetch and a
 * cache in memory. A load starts once the loader is shown and has a wyrle with an avatar: it tries
 * the cache, then fetches, and stores and decodes the reply. A failure that may pass leads to a
 * ten second sleep on the fake clock and another try, so tests wait for a pending sleeper before
 * they advance the time.
 */
#include "viewmodels/workspace/WyrleAvatarLoader.h"

#include "api/client/APIError.h"
#include "services/account/AccountSession.h"
#include "services/account/CurrentAccount.h"
#include "tests/support/Async.h"
#include "tests/support/EncodedImage.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "viewmodels/workspace/WyrleAvatarSource.h"

#include <QtGui/QColor>

#include <gtest/gtest.h>

#include <chrono>

namespace quorell {
namespace {

using namespace std::chrono_literals;
using test::u8;

// PNG keeps colours exactly, so one pixel of the decoded picture is enough to tell which bytes
// were shown.
QByteArray pictureBytes(const QColor &color)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(color);
    return test::encodedImage(image, "PNG");
}

Wyrle pictured(const QString &id, std::optional<QString> avatar)
{
    return Wyrle{.id = id, .avatar = std::move(avatar)};
}

// Pictures fetched when the test answers, a cache in memory and an account
// the test signs in and out.
class WyrleAvatarLoaderTest : public ::testing::Test
{
protected:
    WyrleAvatarLoaderTest() { account.signIn(u8("uid-1")); }

    // With no picture this is an invalid colour, which equals neither red nor blue.
    QColor shownColor() const { return loader.image().isNull() ? QColor() : loader.image().pixelColor(0, 0); }
    test::DeferredCalls<QByteArray>::Call &lastFetch() { return fetches.calls.last(); }
    static std::exception_ptr notFound()
    {
        return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 404, .message = std::nullopt}));
    }

    test::FakeClock clock;
    CurrentAccount account{[](AccountSession &) {}};
    test::DeferredCalls<QByteArray> fetches;
    QMap<QString, QByteArray> cache;
    // Declared after the clock, account, fetches and cache it works on, and before the loader
    // built from it. Members are destroyed in reverse order, so the loader goes first.
    WyrleAvatarSource source{
        .clock = clock,
        .account = account,
        .fetch =
            [this](QString wyrleId, QString avatar, QString userId, CancellationToken token) {
                return fetches.take(wyrleId + u' ' + avatar + u' ' + userId, std::move(token));
            },
        .readCached = [this](const QString &wyrleId, const QString &avatar) -> std::optional<QByteArray> {
            // The key names the wyrle and its avatar version, so a new version misses the cache
            // and is fetched.
            const QString key = wyrleId + u'-' + avatar;
            return cache.contains(key) ? std::optional(cache.value(key)) : std::nullopt;
        },
        .storeCached = [this](const QByteArray &data, const QString &wyrleId,
                           const QString &avatar) { cache.insert(wyrleId + u'-' + avatar, data); },
    };
    WyrleAvatarLoader loader{source};
};

TEST_F(WyrleAvatarLoaderTest, FetchesOnceThenReadsTheCacheAndNothingLoadsWhileHidden)
{
    loader.setWyrle(pictured(u8("w/1"), u8("v1")));
    EXPECT_TRUE(fetches.calls.isEmpty()) << "not on screen yet";
    loader.shown();
    // The request goes out within shown() itself, with no events pumped in between.
    ASSERT_EQ(fetches.argsSent(), QStringList{u8("w/1 v1 uid-1")});
    lastFetch().reply.finish(pictureBytes(Qt::red));
    ASSERT_TRUE(test::pumpUntil([&] { return loader.loadTask().isFinished(); }));
    EXPECT_EQ(shownColor(), QColor(Qt::red));
    EXPECT_EQ(loader.imageWyrleId(), u8("w/1"));
    EXPECT_TRUE(cache.contains(u8("w/1-v1")));

    WyrleAvatarLoader again(source);
    again.setWyrle(pictured(u8("w/1"), u8("v1")));
    again.shown();
    // A cached picture is there as soon as shown() returns. This second loader shares nothing with
    // the first but the source.
    EXPECT_FALSE(again.image().isNull());
    EXPECT_EQ(fetches.calls.size(), 1) << "the cached picture needs no request";
}

TEST_F(WyrleAvatarLoaderTest, ANewPictureOfTheSameWyrleReplacesTheOldOneOnlyOnceDecodedAndA404KeepsIt)
{
    cache.insert(u8("w1-v1"), pictureBytes(Qt::red));
    loader.setWyrle(pictured(u8("w1"), u8("v1")));
    loader.shown();
    ASSERT_EQ(shownColor(), QColor(Qt::red));

    // Same wyrle, new avatar version: the old picture stays until a new one is decoded. The loader
    // is on screen, so the fetch starts right away.
    loader.setWyrle(pictured(u8("w1"), u8("v2")));
    EXPECT_EQ(shownColor(), QColor(Qt::red)) << "no flash of the disc while v2 loads";
    lastFetch().reply.fail(notFound());
    ASSERT_TRUE(test::pumpUntil([&] { return loader.loadTask().isFinished(); }));
    EXPECT_EQ(shownColor(), QColor(Qt::red));
    EXPECT_EQ(clock.pendingSleepers(), 0) << "404: no picture on the server, no retry";

    // The 404 ended the load for v2, but a new avatar version starts another.
    loader.setWyrle(pictured(u8("w1"), u8("v3")));
    lastFetch().reply.finish(pictureBytes(Qt::blue));
    ASSERT_TRUE(test::pumpUntil([&] { return loader.loadTask().isFinished(); }));
    EXPECT_EQ(shownColor(), QColor(Qt::blue));

    loader.setWyrle(pictured(u8("w1"), std::nullopt));
    EXPECT_TRUE(loader.image().isNull()) << "no avatar: the disc at once";
}

TEST_F(WyrleAvatarLoaderTest, AnotherWyrleOrNoneClearsThePictureAtOnce)
{
    cache.insert(u8("w1-v1"), pictureBytes(Qt::red));
    loader.setWyrle(pictured(u8("w1"), u8("v1")));
    loader.shown();
    ASSERT_FALSE(loader.image().isNull());
    loader.setWyrle(pictured(u8("w2"), u8("v1")));
    EXPECT_TRUE(loader.image().isNull()) << "w2's disc until its own picture is decoded";
    // Back to w1, whose picture comes from the cache at once; the open fetch for w2 is left
    // unanswered.
    loader.setWyrle(pictured(u8("w1"), u8("v1")));
    ASSERT_FALSE(loader.image().isNull());
    loader.setWyrle(std::nullopt);
    EXPECT_TRUE(loader.image().isNull());
}

TEST_F(WyrleAvatarLoaderTest, RetriesEveryTenSecondsWhileSignedOutOrFailingAndDropsAReplyForAnotherUser)
{
    // Signed out there is no user to fetch for, so the load sleeps and looks at the account again
    // after ten seconds.
    account.signOut();
    loader.setWyrle(pictured(u8("w1"), u8("v1")));
    loader.shown();
    EXPECT_TRUE(fetches.calls.isEmpty());
    ASSERT_TRUE(test::pumpUntil([&] { return clock.pendingSleepers() == 1; }));

    account.signIn(u8("uid-1"));
    clock.advance(10s);
    ASSERT_TRUE(test::pumpUntil([&] { return fetches.calls.size() == 1; }));
    lastFetch().reply.fail(
        std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 500, .message = std::nullopt})));
    ASSERT_TRUE(test::pumpUntil([&] { return clock.pendingSleepers() == 1; }));
    // Nine seconds and then one more pin the wait to exactly ten.
    clock.advance(9s);
    test::pumpEvents();
    EXPECT_EQ(fetches.calls.size(), 1) << "not before ten seconds";
    clock.advance(1s);
    ASSERT_TRUE(test::pumpUntil([&] { return fetches.calls.size() == 2; }));

    // The open request was sent for uid-1. Its reply arrives under uid-2, so it is neither shown
    // nor stored; the load sleeps and then asks again as uid-2.
    account.signIn(u8("uid-2"));
    lastFetch().reply.finish(pictureBytes(Qt::red));
    ASSERT_TRUE(test::pumpUntil([&] { return clock.pendingSleepers() == 1; }));
    EXPECT_TRUE(loader.image().isNull()) << "uid-1's picture is not shown to uid-2";
    EXPECT_TRUE(cache.isEmpty());
    clock.advance(10s);
    ASSERT_TRUE(test::pumpUntil([&] { return fetches.calls.size() == 3; }));
    EXPECT_EQ(fetches.argsSent().last(), u8("w1 v1 uid-2"));

    // Signed out and in again: the same user, but a session of its own.
    account.signOut();
    // The user id is the same as when the request was sent, so comparing ids alone would let this
    // reply through.
    account.signIn(u8("uid-2"));
    lastFetch().reply.finish(pictureBytes(Qt::red));
    ASSERT_TRUE(test::pumpUntil([&] { return clock.pendingSleepers() == 1; }));
    EXPECT_TRUE(loader.image().isNull()) << "a reply of the ended session is not shown";
    EXPECT_TRUE(cache.isEmpty());

    // Hiding also ends a load that is asleep between tries; the clock is not advanced here.
    loader.hidden();
    ASSERT_TRUE(test::pumpUntil([&] { return loader.loadTask().isFinished(); }));
    EXPECT_EQ(clock.pendingSleepers(), 0) << "off screen: the load ends";
}

TEST_F(WyrleAvatarLoaderTest, BytesThatDoNotDecodeAreKeptAndEndTheLoadWithTheDisc)
{
    // Cached bytes that do not decode count as a miss. The fetched ones replace them in the cache
    // before decoding fails, and the load then ends without a retry: the id is set, the picture is
    // null.
    cache.insert(u8("w1-v1"), QByteArrayLiteral("not a picture"));
    loader.setWyrle(pictured(u8("w1"), u8("v1")));
    loader.shown();
    ASSERT_EQ(fetches.calls.size(), 1) << "an unreadable cache file is fetched again";
    lastFetch().reply.finish(QByteArrayLiteral("still not"));
    ASSERT_TRUE(test::pumpUntil([&] { return loader.loadTask().isFinished(); }));
    EXPECT_TRUE(loader.image().isNull());
    EXPECT_EQ(loader.imageWyrleId(), u8("w1"));
    EXPECT_EQ(cache.value(u8("w1-v1")), QByteArrayLiteral("still not"));
    EXPECT_EQ(clock.pendingSleepers(), 0);
}

} // namespace
} // namespace quorell

/*
 * Runs the preview loader through a real fetcher against a fake HTTP backend on loopback, so
 * redirects, limits, page reading and caching are tested together. The fixture's loader shares its
 * clock, cache and sign-in epoch with the tests, which can change them while a load is under way.
 * Most checks run a load to its end and then look at the preview, the cache and the requests the
 * backend received. Where a load must be caught half-way, it is started first and the event loop
 * is pumped until its request has arrived.
 */
#include "services/linkpreview/LinkPreviewLoader.h"

#include "services/linkpreview/LinkPreviewCache.h"
#include "services/linkpreview/SafeWebFetcher.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"
#include "tools/fakebackend/Reply.h"
#include "tools/fakebackend/Route.h"
#include "tools/fakebackend/demo/LinkPreviewPages.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using namespace std::chrono_literals;

// Runs the event loop until the condition holds (or a safety bound passes).
void linkPreviewPumpUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer poll;
    // Polling lets the condition be any predicate, with no signal needed to announce that it
    // became true.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    // This bound runs on real time, not on the fake clock. The function does not tell which of the
    // two timers ended the wait, so callers assert their condition again afterwards.
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start(1);
    bound.start(5s);
    if (!done())
        loop.exec();
}

class LinkPreviewLoaderTest : public ::testing::Test
{
protected:
    // The backend must be listening before a test builds an address, since page() starts from its
    // baseUrl(). A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(backend.listen());
        fake::demo::serveLinkPreviewPages(backend);
    }

    QUrl page(const QString &path) const
    {
        QUrl url = backend.baseUrl();
        url.setPath(path);
        return url;
    }
    // Counts what reached the backend, whatever it answered, so failed loads and repeated redirect
    // hops are included.
    int requestsFor(const QString &path) const
    {
        int count = 0;
        for (const fake::Request &request : backend.requests())
            count += request.path() == path.toUtf8() ? 1 : 0;
        return count;
    }

    // The order of these members matters: the fetcher is built on the clock, and the loader on the
    // fetcher and the cache. Destruction runs the other way round, so the loader goes first.
    fake::FakeBackend backend;
    test::FakeClock clock;
    // Tests reach the fake backend on loopback; everything else keeps the
    // default limits.
    SafeWebFetcher fetcher{clock,
        WebFetchPolicy{.allowsAddress = [](const QHostAddress &a) { return a.isLoopback(); }}};
    quint64 epoch = 7;
    LinkPreviewCache cache{kLinkPreviewCacheLimits};
    // The callback captures the fixture, not the number, so a later ++epoch is seen by a load
    // already running.
    LinkPreviewLoader loader{{.fetcher = fetcher, .cache = cache, .signInEpoch = [this] { return epoch; }}};
};

TEST_F(LinkPreviewLoaderTest, LoadsTitleSiteAndPictureAndServesTheCacheAfterwards)
{
    const QUrl url = page(u"/preview/page"_qs);
    const SharedLinkPreview preview = test::runTask(loader.load(url));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->url, url);
    EXPECT_EQ(preview->title, u"Field notes & sketches"_qs);
    EXPECT_EQ(preview->site, u"127.0.0.1"_qs);
    ASSERT_TRUE(preview->image.has_value());
    // A size can only come from a decoded picture, so the image was fetched and read, not merely
    // named by the page.
    EXPECT_EQ(preview->image->size(), QSize(64, 32));

    // The same object again, and nothing more on the wire.
    const qsizetype sent = backend.requests().size();
    EXPECT_EQ(test::runTask(loader.load(url)).get(), preview.get());
    EXPECT_EQ(loader.cached(url).get(), preview.get());
    EXPECT_EQ(backend.requests().size(), sent);
}

TEST_F(LinkPreviewLoaderTest, ALoaderOfAnotherRootKeepsItsOwnCache)
{
    const QUrl url = page(u"/preview/page"_qs);
    ASSERT_TRUE(test::runTask(loader.load(url)));
    LinkPreviewCache otherCache{kLinkPreviewCacheLimits};
    // Shares the fetcher and the epoch with the first loader and differs only in its cache, so the
    // miss below shows that previews are kept in the cache object alone.
    LinkPreviewLoader other{{.fetcher = fetcher, .cache = otherCache, .signInEpoch = [this] { return epoch; }}};
    EXPECT_FALSE(other.cached(url));
    const qsizetype sent = backend.requests().size();
    ASSERT_TRUE(test::runTask(other.load(url)));
    // Compared with "greater than" because one load can send several requests, for the page and
    // for its picture.
    EXPECT_GT(backend.requests().size(), sent);
    otherCache.clear();
    EXPECT_TRUE(loader.cached(url));
}

TEST_F(LinkPreviewLoaderTest, SiteComesFromTheAddressAfterRedirectsWhileTheKeyStaysTheAskedOne)
{
    // The redirect leads to another host name (localhost): that hop is resolved
    // and checked again, and the pinned connection still names its host.
    backend.on("GET", "/preview/elsewhere")
        .always(fake::Reply::empty(302).withHeader("Location",
            QStringLiteral("http://localhost:%1/preview/plain").arg(backend.baseUrl().port()).toUtf8()));
    const QUrl url = page(u"/preview/elsewhere"_qs);
    const SharedLinkPreview preview = test::runTask(loader.load(url));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->url, url);
    EXPECT_EQ(preview->site, u"localhost"_qs);
    EXPECT_EQ(preview->title, u"A plain page"_qs);
    EXPECT_FALSE(preview->image.has_value());
    // The last request is the page itself, as this preview has no picture to fetch after it.
    EXPECT_EQ(backend.requests().last().header("Host"),
        QStringLiteral("localhost:%1").arg(backend.baseUrl().port()).toUtf8());
    EXPECT_TRUE(loader.cached(url));
}

TEST_F(LinkPreviewLoaderTest, FailedLoadsLeaveNothingAndFetchAgainNextTime)
{
    for (const QString &path : {u"/preview/empty"_qs, u"/preview/error"_qs, u"/preview/missing"_qs}) {
        const QUrl url = page(path);
        EXPECT_FALSE(test::runTask(loader.load(url))) << path.toStdString();
        EXPECT_FALSE(loader.cached(url)) << path.toStdString();
        EXPECT_FALSE(test::runTask(loader.load(url))) << path.toStdString();
        // Two loads make two requests: a failure is not remembered, a load does not try again by
        // itself, and the cached() call in between sends nothing.
        EXPECT_EQ(requestsFor(path), 2) << path.toStdString();
    }
}

TEST_F(LinkPreviewLoaderTest, NoCookiesAreKeptOrSent)
{
    // This page has to come first: only a cookie set by an earlier answer could turn up in the
    // requests that follow.
    ASSERT_TRUE(test::runTask(loader.load(page(u"/preview/plain"_qs)))); // answers with Set-Cookie
    ASSERT_TRUE(test::runTask(loader.load(page(u"/preview/page"_qs))));
    for (const fake::Request &request : backend.requests())
        EXPECT_TRUE(request.header("Cookie").isEmpty()) << request.path().toStdString();
}

TEST_F(LinkPreviewLoaderTest, AStalledPageEndsAtTheTimeLimit)
{
    const QUrl url = page(u"/preview/stalled"_qs);
    auto load = loader.load(url);
    // Waits until the request is with the backend, so that the clock is moved while the page is
    // being awaited and not before the load got that far.
    linkPreviewPumpUntil([this] { return requestsFor(u"/preview/stalled"_qs) == 1; });
    ASSERT_EQ(requestsFor(u"/preview/stalled"_qs), 1);
    // Ten seconds pass at once on the fake clock; the test itself does not wait for them.
    clock.advance(10s);
    EXPECT_FALSE(test::runTask(std::move(load)));
    EXPECT_FALSE(loader.cached(url));
}

TEST_F(LinkPreviewLoaderTest, ASignOutDuringTheLoadDropsTheResult)
{
    const std::shared_ptr<fake::Gate> gate = backend.on("GET", "/preview/held").hold();
    const QUrl url = page(u"/preview/held"_qs);
    auto load = loader.load(url);
    linkPreviewPumpUntil([&gate] { return gate->hasArrived(); });
    ASSERT_TRUE(gate->hasArrived());
    ++epoch; // the reset raises the epoch, then empties the caches
    cache.clear();
    // The answer arrives after the cache was emptied. Without comparing epochs, the loader would
    // put this page back into the cache, where the next account could see it.
    gate->release(fake::Reply::text("<title>Previous account</title>", "text/html"));
    EXPECT_FALSE(test::runTask(std::move(load)));
    EXPECT_EQ(cache.count(), 0);
}

TEST_F(LinkPreviewLoaderTest, TheDefaultPolicyRefusesThisMachine)
{
    // Built without a policy argument, so the defaults apply instead of the fixture's loopback
    // exception.
    SafeWebFetcher guarded(clock);
    LinkPreviewLoader strict({.fetcher = guarded, .cache = cache, .signInEpoch = [] { return quint64(0); }});
    // One host is an address, the other a name that must be resolved first; both have to be
    // refused.
    for (const QString &host : {u"127.0.0.1"_qs, u"localhost"_qs}) {
        QUrl url = page(u"/preview/page"_qs);
        url.setHost(host);
        EXPECT_FALSE(test::runTask(strict.load(url))) << host.toStdString();
    }
    // The backend is listening and would have recorded a request, so an empty list means the
    // refusal came before anything was sent.
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(LinkPreviewLoaderTest, RedirectsAreCheckedHopByHop)
{
    // Out of http(s), or out of the allowed addresses: no preview.
    backend.on("GET", "/preview/to-file").always(fake::Reply::empty(302).withHeader("Location", "file:///etc/passwd"));
    backend.on("GET", "/preview/to-private")
        .always(fake::Reply::empty(302).withHeader("Location", "http://10.0.0.1/preview/page"));
    // Points to itself. The chain is ended by counting redirects, not by recognising an address
    // seen before.
    backend.on("GET", "/preview/loop").always(fake::Reply::empty(302).withHeader("Location", "/preview/loop"));
    for (const QString &path : {u"/preview/to-file"_qs, u"/preview/to-private"_qs, u"/preview/loop"_qs})
        EXPECT_FALSE(test::runTask(loader.load(page(path)))) << path.toStdString();
    EXPECT_EQ(requestsFor(u"/preview/loop"_qs), 6); // the first hop and five redirects
}

TEST_F(LinkPreviewLoaderTest, APictureOverItsLimitOrNotAPictureGivesATextOnlyPreview)
{
    backend.on("GET", "/preview/huge-page")
        .always(fake::Reply::text("<title>Huge</title><meta property='og:image' content='/preview/huge.png'>",
            "text/html"));
    // One byte more than the limit, the smallest body that exceeds it.
    backend.on("GET", "/preview/huge.png")
        .always(fake::Reply::text(QByteArray(LinkPreviewLoader::kMaxImageBytes + 1, 'x'), "image/png"));
    backend.on("GET", "/preview/junk-page")
        .always(fake::Reply::text("<title>Junk</title><meta property='og:image' content='/preview/junk.png'>",
            "text/html"));
    // Declared as image/png, yet the bytes do not decode: the content type alone does not make a
    // picture.
    backend.on("GET", "/preview/junk.png").always(fake::Reply::text("not a picture", "image/png"));
    for (const QString &path : {u"/preview/huge-page"_qs, u"/preview/junk-page"_qs}) {
        const SharedLinkPreview preview = test::runTask(loader.load(page(path)));
        ASSERT_TRUE(preview) << path.toStdString();
        EXPECT_FALSE(preview->image.has_value()) << path.toStdString();
    }
}

TEST_F(LinkPreviewLoaderTest, PreviewForATextFetchesOnlyItsFirstWebLink)
{
    // A mail address stands before the first link and a second link after it; neither may be
    // taken.
    const QString text = u"mail me@example.com, then "_qs + page(u"/preview/page"_qs).toString() + u" and "_qs
        + page(u"/preview/plain"_qs).toString();
    const SharedLinkPreview preview = test::runTask(loader.preview(text));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->title, u"Field notes & sketches"_qs);
    EXPECT_EQ(requestsFor(u"/preview/plain"_qs), 0);
    EXPECT_FALSE(test::runTask(loader.preview(u"nothing to see"_qs)));
}

} // namespace
} // namespace quorell

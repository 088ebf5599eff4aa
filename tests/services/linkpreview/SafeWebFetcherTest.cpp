// The link-preview fetcher against loopback peers: the framing and limits of
// the app's transport hold for what outside links point at too.
#include "services/linkpreview/SafeWebFetcher.h"

#include "tests/support/Async.h"
#include "tests/support/ClosingPeer.h"
#include "tests/support/FakeClock.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Reply.h"
#include "tools/fakebackend/Route.h"

#include <QtNetwork/QHostAddress>

#include <gtest/gtest.h>

namespace quorell {
namespace {

class SafeWebFetcherTest : public ::testing::Test
{
protected:
    test::FakeClock clock;
    SafeWebFetcher fetcher{clock,
        WebFetchPolicy{.allowsAddress = [](const QHostAddress &a) { return a.isLoopback(); }}};
};

// A chunked page whose framing breaks ends early: what came is no page,
// though it could pass for a whole one.
TEST_F(SafeWebFetcherTest, APageWhoseChunksBreakIsNoPage)
{
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n"
                            "12\r\n<title>Cut</title>\r\n";
    for (const QByteArray &broken : {QByteArray("zz\r\n\r\n"), QByteArray("10000000000000000\r\nmore\r\n0\r\n\r\n")}) {
        SCOPED_TRACE(broken.constData());
        test::ClosingPeer peer(head + broken);
        ASSERT_TRUE(peer.listen());
        EXPECT_FALSE(test::runTask(fetcher.fetch(peer.url(), 512 * 1024, SafeWebFetcher::BodyLimit::cut)));
    }
    test::ClosingPeer whole(head + "0\r\n\r\n");
    ASSERT_TRUE(whole.listen());
    const auto page = test::runTask(fetcher.fetch(whole.url(), 512 * 1024, SafeWebFetcher::BodyLimit::cut));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body, "<title>Cut</title>");
    EXPECT_EQ(page->contentType, "text/html");
}

// The limit counts the bytes as decoded: a small coded body that unpacks to
// far more is cut at the limit for a page and refused for a picture.
TEST_F(SafeWebFetcherTest, ACodedBodyIsBoundedAsDecoded)
{
    fake::FakeBackend backend;
    ASSERT_TRUE(backend.listen());
    const QByteArray unpacked(16 * 1024 * 1024, 'a');
    const QByteArray packed = qCompress(unpacked).mid(4); // the zlib stream alone
    backend.on("GET", "/bomb").always(fake::Reply::text(packed, "image/png").withHeader("Content-Encoding", "deflate"));
    QUrl url = backend.baseUrl();
    url.setPath(QStringLiteral("/bomb"));
    constexpr qint64 limit = 64 * 1024;
    const auto cut = test::runTask(fetcher.fetch(url, limit, SafeWebFetcher::BodyLimit::cut));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->body, unpacked.left(limit));
    EXPECT_EQ(cut->contentType, "image/png");
    EXPECT_FALSE(test::runTask(fetcher.fetch(url, limit, SafeWebFetcher::BodyLimit::refuse)));
    EXPECT_TRUE(test::runTask(fetcher.fetch(url, unpacked.size(), SafeWebFetcher::BodyLimit::refuse)));
}

} // namespace
} // namespace quorell

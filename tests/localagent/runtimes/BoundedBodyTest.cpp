// A streamed body read up to a byte limit, against a server on loopback: a
// body of exactly the limit is kept, one byte more is refused, and a body
// that fails as it arrives fails the read.

#include "localagent/runtimes/BoundedBody.h"

#include "platform/net/HTTPStream.h"
#include "platform/net/HTTPTransport.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/FakeBackend.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace quorell::boundedbodytest {
namespace {

using fake::Reply;

class BoundedBodyTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(backend.listen()); }

    // Serves body in parts of partBytes, chunked, and reads it with limit.
    std::optional<QByteArray> read(const QByteArray &body, qsizetype limit, qsizetype partBytes = 65536)
    {
        Reply reply;
        reply.framing = Reply::Framing::chunked;
        for (qsizetype at = 0; at < body.size(); at += partBytes)
            reply.parts.append({.data = body.mid(at, partBytes)});
        backend.on("GET", "/body").once(reply);
        return test::runTask(readAll(limit));
    }

    QCoro::Task<std::optional<QByteArray>> readAll(qsizetype limit)
    {
        net::HTTPRequest request;
        request.url = backend.baseUrl().resolved(QUrl(QStringLiteral("/body")));
        const std::unique_ptr<net::HTTPStream> stream = co_await transport.open(std::move(request));
        co_return co_await readBoundedBody(*stream, limit);
    }

    fake::FakeBackend backend;
    net::HTTPTransport transport;
};

TEST_F(BoundedBodyTest, KeepsABodyOfAtMostTheLimit)
{
    const QByteArray full(524288, 'x');
    EXPECT_EQ(read(full, 524288), std::optional<QByteArray>(full));
    EXPECT_EQ(read(full + 'y', 524288), std::nullopt);
    EXPECT_EQ(read(QByteArray("ab"), 2, 1), std::optional<QByteArray>("ab"));
    EXPECT_EQ(read(QByteArray("abc"), 2, 1), std::nullopt);
    EXPECT_EQ(read(QByteArray(), 0), std::optional<QByteArray>(QByteArray()));
    EXPECT_EQ(read(QByteArray("a"), 0), std::nullopt);
    EXPECT_EQ(read(QByteArray("a"), -1), std::nullopt);
}

TEST_F(BoundedBodyTest, ABodyCutShortFailsTheRead)
{
    backend.on("GET", "/body").once(Reply::text(QByteArray(1000, 'x')).droppingAfter(10));
    EXPECT_THROW(test::runTask(readAll(4096)), std::exception);
}

} // namespace
} // namespace quorell::boundedbodytest

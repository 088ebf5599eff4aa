// The fake backend under load: deep pipelines, large bodies, idle clients.
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"

#include "tests/fakebackend/RawClient.h"
#include "tests/support/Async.h"
#include "tests/support/Sanitizers.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include <fcntl.h>
#include <sys/resource.h>

namespace quorell::fake {
namespace {

using namespace std::chrono_literals;
using test::bodyOf;
using test::get;
using test::pumpUntil;
using test::RawClient;

QByteArray post(const QByteArray &target, const QByteArray &body)
{
    return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\n\r\n" + body;
}

QByteArray sha256Hex(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// Real time, but well under a second: what a time-out or back-off does in it.
void runEventLoopFor(std::chrono::milliseconds span)
{
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

class FakeBackendLimitsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(backend.listen()) << backend.errorString().toStdString(); }

    FakeBackend backend;
};

TEST_F(FakeBackendLimitsTest, AnswersThousandsOfPipelinedRequestsInOrderWithoutNesting)
{
    constexpr int count = 30000;
    std::uintptr_t shallowest = UINTPTR_MAX;
    std::uintptr_t deepest = 0;
    backend.on("GET", "/p/{n}").always([&](const Request &request) {
        const char marker = 0;
        const auto depth = reinterpret_cast<std::uintptr_t>(&marker);
        shallowest = std::min(shallowest, depth);
        deepest = std::max(deepest, depth);
        return Reply::text(request.pathParams.value(QStringLiteral("n")).toLatin1() + ';');
    });

    QByteArray pipeline;
    for (int i = 0; i < count; ++i)
        pipeline += get("/p/" + QByteArray::number(i), i + 1 == count ? "Connection: close\r\n" : "");
    RawClient client(backend.port());
    client.send(pipeline);
    ASSERT_TRUE(client.waitForClose(60s));

    QByteArray bodies;
    const QByteArray &received = client.received();
    for (qsizetype at = received.indexOf("\r\n\r\n"); at >= 0; at = received.indexOf("\r\n\r\n", at + 4))
        bodies += received.mid(at + 4, received.indexOf(';', at) + 1 - (at + 4));
    QByteArray expected;
    for (int i = 0; i < count; ++i)
        expected += QByteArray::number(i) + ';';
    EXPECT_EQ(bodies.size(), expected.size());
    EXPECT_TRUE(bodies == expected);
    // Every request is answered at about the same depth of the stack.
    EXPECT_LT(deepest - shallowest, 64u * 1024u);
}

TEST_F(FakeBackendLimitsTest, KeepsOnlyTheNewestRequestsAndTheHeadOfEachBody)
{
    Limits limits;
    limits.recordedRequests = 3;
    limits.recordedBodyBytes = 4;
    backend.setLimits(limits);
    backend.on("POST", "/r").always(Reply::empty());

    RawClient client(backend.port());
    QByteArray bodies[5];
    for (int i = 0; i < 5; ++i) {
        bodies[i] = QByteArray::number(i) + "-body";
        client.send(post("/r", bodies[i]));
    }
    ASSERT_TRUE(client.waitFor([](const QByteArray &received) { return received.count("204 No Content") == 5; }));

    const QList<Request> &recorded = backend.requests();
    ASSERT_EQ(recorded.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QByteArray &whole = bodies[i + 2];
        EXPECT_EQ(recorded[i].body, whole.left(4));
        EXPECT_EQ(recorded[i].bodySize, whole.size());
        EXPECT_EQ(recorded[i].bodySha256, sha256Hex(whole));
        EXPECT_FALSE(recorded[i].hasWholeBody());
    }
}

// A fixed reply never reads the body, so any size streams through; a handler
// or a gate gets it whole, up to the limit.
TEST_F(FakeBackendLimitsTest, GivesWholeBodiesOnlyToRoutesThatReadThem)
{
    Limits limits;
    limits.recordedBodyBytes = 16;
    limits.maxBodyBytes = 64 * 1024;
    backend.setLimits(limits);
    backend.on("POST", "/fixed").always(Reply::empty());
    QByteArray handled;
    backend.on("POST", "/handled").always([&](const Request &request) {
        handled = request.body;
        return Reply::empty();
    });
    const auto gate = backend.on("POST", "/held").hold();

    const QByteArray small(limits.maxBodyBytes, 's');
    const QByteArray large = QByteArray(3 * 1024 * 1024, 'x') + "end";
    const struct
    {
        QByteArray target;
        QByteArray body;
        QByteArray statusLine;
    } cases[] = {
        {"/fixed", large, "HTTP/1.1 204 No Content"},
        {"/nowhere", large, "HTTP/1.1 404 Not Found"},
        {"/handled", small, "HTTP/1.1 204 No Content"},
        {"/handled", small + 'x', "HTTP/1.1 413 Content Too Large"},
        {"/held", small + 'x', "HTTP/1.1 413 Content Too Large"},
    };
    for (const auto &c : cases) {
        RawClient client(backend.port());
        client.send(post(c.target, c.body));
        ASSERT_TRUE(client.waitForText("\r\n\r\n")) << c.target.toStdString();
        EXPECT_TRUE(client.received().startsWith(c.statusLine + "\r\n")) << c.target.toStdString();
    }
    EXPECT_TRUE(handled == small);
    EXPECT_FALSE(gate->hasArrived());

    ASSERT_EQ(backend.requests().size(), 3);
    for (const Request &request : backend.requests()) {
        const QByteArray &whole = request.target == "/handled" ? small : large;
        EXPECT_EQ(request.bodySize, whole.size()) << request.target.toStdString();
        EXPECT_EQ(request.bodySha256, sha256Hex(whole)) << request.target.toStdString();
        EXPECT_EQ(request.body, whole.left(16)) << request.target.toStdString();
    }
}

TEST_F(FakeBackendLimitsTest, ClosesConnectionsThatStayIdleButNotOnesBeingAnswered)
{
    Limits limits;
    limits.idleTimeout = 100ms;
    backend.setLimits(limits);
    backend.on("GET", "/quick").always(Reply::text("quick"));
    const auto gate = backend.on("GET", "/held").hold();

    QElapsedTimer clock;
    clock.start();
    RawClient silent(backend.port());
    RawClient halfway(backend.port());
    halfway.send("GET /quick HTTP/1.1\r\nHo");
    RawClient answered(backend.port());
    answered.send(get("/quick"));
    RawClient waiting(backend.port());
    waiting.send(get("/held"));
    ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));

    EXPECT_TRUE(silent.waitForClose());
    EXPECT_TRUE(halfway.waitForClose());
    EXPECT_TRUE(answered.waitForClose());
    EXPECT_TRUE(answered.received().endsWith("\r\n\r\nquick"));
    EXPECT_GE(clock.elapsed(), 90); // a coarse timer may fire 5% early

    // Held past several time-outs, the reply still goes out; idle after it,
    // the connection closes. Each connection opened afterwards is closed
    // one time-out after it came, so by then the held one has waited longer.
    for (int timeout = 0; timeout < 3; ++timeout) {
        RawClient later(backend.port());
        EXPECT_TRUE(later.waitForClose());
    }
    EXPECT_TRUE(waiting.isOpen());
    gate->release(Reply::text("late"));
    EXPECT_TRUE(waiting.waitForClose());
    EXPECT_TRUE(waiting.received().endsWith("\r\n\r\nlate"));
}

// Lowers this process's descriptor limit to the lowest free descriptor, so
// that no new one can be opened, and restores it when it goes.
class DescriptorShortage
{
public:
    DescriptorShortage()
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        const rlimit low{lowestFreeDescriptor(), m_saved.rlim_max};
        m_lowered = setrlimit(RLIMIT_NOFILE, &low) == 0;
    }
    ~DescriptorShortage() { end(); }
    DescriptorShortage(const DescriptorShortage &) = delete;
    DescriptorShortage &operator=(const DescriptorShortage &) = delete;

    bool isLowered() const { return m_lowered; }
    void end()
    {
        if (std::exchange(m_lowered, false))
            setrlimit(RLIMIT_NOFILE, &m_saved);
    }

private:
    static rlim_t lowestFreeDescriptor()
    {
        int fd = 0;
        while (fcntl(fd, F_GETFD) != -1)
            ++fd;
        return static_cast<rlim_t>(fd);
    }

    rlimit m_saved{};
    bool m_lowered = false;
};

// The passes the event loop made while it ran for the span: each try to
// accept takes one, so a server that retries at once makes thousands, however
// fast or loaded the machine.
int loopPassesDuring(std::chrono::milliseconds span)
{
    int passes = 0;
    const QMetaObject::Connection counting = QObject::connect(QCoreApplication::eventDispatcher(),
        &QAbstractEventDispatcher::aboutToBlock, [&passes] { ++passes; });
    runEventLoopFor(span);
    QObject::disconnect(counting);
    return passes;
}

TEST_F(FakeBackendLimitsTest, WaitsOutADescriptorShortageAndThenAcceptsAgain)
{
    // The sanitizers' runtime opens descriptors of its own to check memory,
    // and reports good objects as bad when it can't.
    if (test::underAddressSanitizer)
        GTEST_SKIP() << "needs a build without sanitizers";
    backend.on("GET", "/after").always(Reply::text("served"));
    // Connected by the kernel, but not accepted: the event loop has not run.
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, backend.port());
    client.write(get("/after", "Connection: close\r\n"));
    {
        DescriptorShortage shortage;
        ASSERT_TRUE(shortage.isLowered());
        const int passes = loopPassesDuring(300ms);
        shortage.end();
        EXPECT_EQ(backend.openConnections(), 0);
        // Pauses from 10 ms doubling: some six tries in 300 ms.
        EXPECT_LT(passes, 40) << "ran " << passes << " passes retrying";
    }
    QByteArray received;
    ASSERT_TRUE(pumpUntil([&] {
        received += client.readAll();
        return client.state() == QAbstractSocket::UnconnectedState;
    }));
    EXPECT_TRUE(received.endsWith("\r\n\r\nserved")) << received.toStdString();
}

} // namespace
} // namespace quorell::fake

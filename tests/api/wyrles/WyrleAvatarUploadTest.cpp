/*
 * Tests the avatar upload over a real local TCP connection, so that the exact bytes of the request
 * can be checked. The fixture starts RawAvatarPeer, points the client's API address at it and
 * sends through upload. The peer collects each request until it is complete, stores it, runs an
 * optional hook and writes its scripted reply. RawAvatarRequest then splits the stored bytes into
 * head and body. The hook lets a test change the signed-in user between request and reply.
 */
#include "api/wyrles/WyrlesAPI.h"

#include "api/client/APIError.h"
#include "api/client/AppEnvironment.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/support/TestText.h"

#include <QtCore/QRegularExpression>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <functional>

using namespace quorell;
using namespace quorell::test;

namespace {

// A peer that keeps each request exactly as its bytes arrived and answers it
// with its scripted reply.
class RawAvatarPeer : public QObject
{
public:
    // The loop empties the queue of waiting connections, since one signal may find more than one
    // of them.
    RawAvatarPeer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    // Port 0 lets the system choose a free port, so origin() gives a usable address only after
    // this has succeeded.
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    // Read at the moment of answering, so a test can change it between uploads.
    QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    // Runs when a whole request has come, before the reply goes.
    std::function<void()> onRequest;
    QList<QByteArray> requests;

private:
    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // TCP may deliver a request in pieces, so each connection keeps its own buffer in the
        // mutable lambda and returns until the head and the whole body have come.
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, pending = QByteArray()]() mutable {
            pending += socket->readAll();
            const qsizetype headEnd = pending.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            const QRegularExpression length(QStringLiteral("\r\ncontent-length: *(\\d+)"),
                QRegularExpression::CaseInsensitiveOption);
            // Two bytes past headEnd keep the line break of the last header. The pattern needs a
            // line break before the name, so text in the middle of another header cannot match.
            // Without a Content-Length the body counts as empty.
            const auto match = length.match(QString::fromLatin1(pending.left(headEnd + 2)));
            const qsizetype bodySize = match.hasMatch() ? match.captured(1).toLongLong() : 0;
            // The 4 is the blank-line separator. A 100-byte head before the separator and a
            // 1180-byte body need 1284 bytes in all.
            if (pending.size() < headEnd + 4 + bodySize)
                return;
            requests.append(pending);
            pending.clear();
            if (onRequest)
                onRequest();
            socket->write(reply);
            // Qt closes the connection only after the pending reply has been written, so the reply
            // is not cut off.
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
};

// Splits a raw request at its first blank line. The head keeps its last line break, so that
// header() can find the end of every value, including the last.
struct RawAvatarRequest
{
    QByteArray head;
    QByteArray body;

    explicit RawAvatarRequest(const QByteArray &raw)
    {
        const qsizetype end = raw.indexOf("\r\n\r\n");
        head = raw.left(end + 2);
        body = raw.mid(end + 4);
    }
    // The value of the one header line of that name; its position in the head.
    std::pair<QByteArray, qsizetype> header(const QByteArray &name) const
    {
        // Names are matched without regard to case, and the leading line break ties the match to
        // the start of a line. The search runs on a lowered copy of the same length, so the
        // position also holds in the original head.
        const qsizetype at = head.toLower().indexOf("\r\n" + name.toLower() + ": ");
        if (at < 0)
            return {QByteArray(), -1};
        // Skips the line break before the name, the name itself, and the colon and space after it.
        const qsizetype valueStart = at + 2 + name.size() + 2;
        return {head.mid(valueStart, head.indexOf("\r\n", valueStart) - valueStart), at};
    }
};

class WyrleAvatarUploadTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, and the peer must be listening before its
        // origin is read, because the origin contains the chosen port.
        APIClientFixture::SetUp();
        ASSERT_TRUE(peer.listen());
        info.set(InfoKey::quorellApiUrl, peer.origin());
    }

    // The default user is the one signed in by the fixture, so a test names a user only when it
    // wants a mismatch.
    QCoro::Task<void> upload(QString wyrleId, QByteArray image, QString expectedUserId = u8("uid-1"))
    {
        return WyrlesAPI::uploadAvatar(std::move(wyrleId), std::move(image), std::move(expectedUserId), *client);
    }

    RawAvatarPeer peer;
};

} // namespace

TEST_F(WyrleAvatarUploadTest, SendsTheFormByteForByte)
{
    QByteArray image(1000, '\0');
    // Since 7 and 256 share no factor, the first 256 steps produce every byte value once,
    // including zero and line breaks. Any text conversion or cut at a zero byte would change the
    // image.
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 7);
    runTask(upload(u8("w/1"), image));
    ASSERT_EQ(peer.requests.size(), 1);
    const RawAvatarRequest sent(peer.requests.first());

    EXPECT_TRUE(sent.head.startsWith("POST /api/v1/wyrles/w%2F1/avatar HTTP/1.1\r\n")) << sent.head.constData();
    const auto [contentType, contentTypeAt] = sent.header("Content-Type");
    // The boundary is an upper-case UUID without braces, 36 characters long; the sizes checked
    // below depend on that length.
    const QRegularExpression form(QStringLiteral(
        "^multipart/form-data; boundary=([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})$"));
    const auto match = form.match(QString::fromLatin1(contentType));
    ASSERT_TRUE(match.hasMatch()) << contentType.constData();
    const QByteArray boundary = match.captured(1).toLatin1();

    const QByteArray expected = "--" + boundary + "\r\n"
        + "Content-Disposition: form-data; name=\"file\"; filename=\"avatar.jpg\"\r\n"
        + "Content-Type: image/jpeg\r\n\r\n" + image + "\r\n--" + boundary + "--\r\n";
    // The framing is 180 bytes: 40 for the opening boundary line, 68 for the disposition, 28 for
    // the type with its blank line and 44 for the closing boundary. The image adds 1000.
    EXPECT_EQ(sent.body.size(), 1180);
    EXPECT_EQ(sent.body, expected);
    EXPECT_EQ(sent.body.left(40), "--" + boundary + "\r\n");
    EXPECT_EQ(sent.body.right(44), "\r\n--" + boundary + "--\r\n");

    // The headers, in their order; no account key.
    const auto [bearer, bearerAt] = sent.header("Authorization");
    const auto [defaultWyrle, defaultWyrleAt] = sent.header("X-Quorell-Default-Wyrle");
    const auto [installation, installationAt] = sent.header("X-Installation-Id");
    const auto [requestId, requestIdAt] = sent.header("X-Request-Id");
    EXPECT_EQ(bearer, "Bearer id-token-1");
    EXPECT_EQ(defaultWyrle, "1");
    EXPECT_EQ(installation, installationId.value().toUtf8());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F-]{36}$")).match(QString::fromLatin1(requestId)).hasMatch());
    // The request id must be a value of its own and not the boundary used again.
    EXPECT_NE(requestId, boundary);
    EXPECT_LT(contentTypeAt, bearerAt);
    EXPECT_LT(bearerAt, defaultWyrleAt);
    EXPECT_LT(defaultWyrleAt, installationAt);
    EXPECT_LT(installationAt, requestIdAt);
    // Position -1 means that the header is absent, which an empty value alone would not show.
    EXPECT_EQ(sent.header("X-Wyrle-Key").second, -1);
    EXPECT_TRUE(keyAsked.isEmpty());

    // An empty image is not refused: the framing alone.
    runTask(upload(u8("w1"), QByteArray()));
    ASSERT_EQ(peer.requests.size(), 2);
    EXPECT_EQ(RawAvatarRequest(peer.requests.last()).body.size(), 180);
}

TEST_F(WyrleAvatarUploadTest, RepliesAreReadByStatusAlone)
{
    const struct
    {
        QByteArray reply;
        // Unset means that the upload must succeed; otherwise this is the status the error must
        // carry.
        std::optional<int> failure;
    } cases[] = {
        {"HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n", std::nullopt},
        {"HTTP/1.1 200 OK\r\nContent-Length: 8\r\nConnection: close\r\n\r\nnot json", std::nullopt},
        {"HTTP/1.1 401 Unauthorized\r\nContent-Length: 17\r\nConnection: close\r\n\r\n{\"detail\":\"nope\"}", 401},
        {"HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/json\r\nContent-Length: 17\r\n"
         "Connection: close\r\n\r\n{\"detail\":\"boom\"}",
            500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reply.left(16).constData());
        peer.reply = c.reply;
        const auto error = apiErrorOf(upload(u8("w1"), "JPEG"));
        if (!c.failure) {
            EXPECT_FALSE(error);
            continue;
        }
        ASSERT_TRUE(error);
        const auto *http = error->caseAs<apierror::HTTPError>();
        ASSERT_TRUE(http);
        EXPECT_EQ(http->statusCode, *c.failure);
        // Both error bodies contain a detail text, yet the error carries only the status and no
        // message.
        EXPECT_FALSE(http->message.has_value());
    }
    // One request for each case shows that neither the 401 nor the 500 led to another attempt.
    EXPECT_EQ(peer.requests.size(), 4);
}

TEST_F(WyrleAvatarUploadTest, OnlyForTheExpectedUserFromStartToReply)
{
    // Another user, nobody, or no token: nothing is sent.
    EXPECT_TRUE(apiErrorOf(upload(u8("w1"), "JPEG", u8("uid-2")))->caseAs<apierror::NoAuthToken>());
    // uid-1 is still signed in here and matches the expected user, so it is the missing token
    // alone that stops the upload.
    tokens.remove(u8("uid-1"));
    EXPECT_TRUE(apiErrorOf(upload(u8("w1"), "JPEG"))->caseAs<apierror::NoAuthToken>());
    signedIn.reset();
    EXPECT_TRUE(apiErrorOf(upload(u8("w1"), "JPEG"))->caseAs<apierror::NoAuthToken>());
    EXPECT_TRUE(peer.requests.isEmpty());

    // Another account signs in while the token is fetched: still nothing sent.
    signedIn = u8("uid-1");
    tokens.insert(u8("uid-1"), u8("id-token-1"));
    // The hook runs during the token lookup, after the upload has begun, so a user check made only
    // at the start would miss the change.
    onTokenAsked = [this] { signedIn = u8("uid-2"); };
    EXPECT_TRUE(apiErrorOf(upload(u8("w1"), "JPEG"))->caseAs<apierror::NoAuthToken>());
    EXPECT_TRUE(peer.requests.isEmpty());

    // ... or while the request is under way: the 200 does not count.
    onTokenAsked = nullptr;
    signedIn = u8("uid-1");
    // The peer calls this once the whole request is in and before it answers, so the account has
    // already changed when the 200 arrives.
    peer.onRequest = [this] { signedIn = u8("uid-2"); };
    EXPECT_TRUE(apiErrorOf(upload(u8("w1"), "JPEG"))->caseAs<apierror::NoAuthToken>());
    // The request did go out this time, so the error must come from a check made after sending.
    EXPECT_EQ(peer.requests.size(), 1);
}

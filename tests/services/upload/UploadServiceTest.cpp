// The chat upload against the fake backend on loopback: what goes on the
// wire byte for byte, how the answer reads, and who may be signed in.

#include "services/upload/UploadService.h"

#include "api/client/APIError.h"
#include "base/error/ErrorCategory.h"
#include "base/json/JSONError.h"
#include "platform/info/InfoDictionary.h"
#include "platform/net/HTTPTransport.h"
#include "platform/net/TransportError.h"
#include "services/upload/UploadError.h"
#include "tests/support/Async.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/TaskOutcome.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"
#include "tools/fakebackend/Reply.h"
#include "tools/fakebackend/Request.h"

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace quorell;
using namespace quorell::test;

namespace {

const QString uploadUser = QString::fromLatin1("uid-1");
const QString uploadOtherUser = QString::fromLatin1("uid-2");
const QByteArray uploadRoute = QByteArrayLiteral("/api/v1/chat/upload");

// The JSON text as written: numbers keep every digit.
fake::Reply uploadReply(const char *json, int status = 200)
{
    return fake::Reply::text(json, "application/json", status);
}

// The size of 7 fits the default "PNGDATA", but it is a fixed answer: the fake server does not
// measure what it receives.
const char *const uploadAccepted =
    R"({"file_id":"file-1","filename":"a.png","content_type":"image/png","size":7,"expires_at":"2026-12-18T00:00:00Z"})";

// The error a task ends with, when it is an E; any other error goes through.
template <typename E>
std::optional<E> uploadFailure(QCoro::Task<FileAttachmentDetail> task)
{
    // An upload that succeeds gives an empty optional and its result is dropped, so callers must
    // check the optional before reading the error.
    try {
        runTask(std::move(task));
    } catch (const E &error) {
        return error;
    }
    return std::nullopt;
}

// The boundary a request's "Content-Type" names: an upper-case UUID, or
// nothing.
std::optional<QString> uploadBoundary(const fake::Request &request)
{
    // Anchored at both ends, so a quoted or lower-case boundary, or a further parameter behind it,
    // counts as no boundary.
    static const QRegularExpression form(QStringLiteral(
        "^multipart/form-data; boundary=([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})$"));
    const auto match = form.match(QString::fromLatin1(request.header("Content-Type")));
    return match.hasMatch() ? std::optional<QString>(match.captured(1)) : std::nullopt;
}

} // namespace

// Runs a real UploadService over a real transport against the fake backend. The signed-in user and
// the token source are lambdas over this fixture's fields, so a test can change who is signed in
// while an upload is under way.
class UploadServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The backend has to listen before its base URL is read, and the service is built last
        // from what is then in place.
        ASSERT_TRUE(backend.listen());
        info.set(InfoKey::quorellApiUrl, backend.baseUrl().toString());
        service = std::make_unique<UploadService>(UploadService::Dependencies{
            .transport = transport,
            .info = info,
            .currentFirebaseUserID = [this] { return signedIn; },
            .idToken = [this](QString uid) -> QCoro::Task<std::optional<QString>> {
                // Decided before the hook runs, so a hook that changes `signedIn` leaves this
                // answer as it was: the token for uid-1 is still handed over after uid-1 has
                // signed out.
                const bool hasToken = signedIn == uid;
                // Most tests leave the hook empty, and calling an empty std::function throws.
                if (afterToken)
                    afterToken();
                co_return hasToken ? std::optional<QString>(QStringLiteral("id-token-") + uid) : std::nullopt;
            },
        });
    }

    // Uploads on behalf of uid-1 whoever is in `signedIn`; the tests of a changed user rest on
    // that difference.
    QCoro::Task<FileAttachmentDetail> upload(QByteArray data = QByteArrayLiteral("PNGDATA"),
        QString name = QStringLiteral("a.png"))
    {
        return service->uploadFile(std::move(data), std::move(name), QStringLiteral("image/png"), uploadUser);
    }

    fake::FakeBackend backend;
    net::HTTPTransport transport;
    FakeInfoDictionary info;
    // Read by the lambdas at each call, not once at construction.
    std::optional<QString> signedIn = uploadUser;
    // Runs once the token source has decided, before the token is handed over.
    std::function<void()> afterToken;
    // Held by pointer so that a test can destroy the service during an upload. Declared last, it
    // is also destroyed first, before the fields its lambdas use.
    std::unique_ptr<UploadService> service;
};

TEST_F(UploadServiceTest, SendsOneFileFormByteForByte)
{
    backend.on("POST", uploadRoute).always(uploadReply(uploadAccepted));
    // Bytes that are no text, and a name that tries to end its header line.
    const QByteArray bytes("\x00\xff\r\n--\"x", 8);

    // The quote, the CR and the LF in the name each become one underscore, so a"b, CR, LF, X-Evil
    // is sent as a_b__X-Evil and stays within its header line. The type's trailing LF becomes one
    // too. The data needs its explicit length of 8 because it starts with a zero byte.
    const FileAttachmentDetail file = runTask(
        service->uploadFile(bytes, QStringLiteral("a\"b\r\nX-Evil: 1.png"), QStringLiteral("image/png\n"), uploadUser));
    // The details come from the server's answer, not from what was sent: the name is the plain
    // a.png, and the size is 7 although 8 bytes went out.
    EXPECT_EQ(file,
        (FileAttachmentDetail{.id = QStringLiteral("file-1"),
            .name = QStringLiteral("a.png"),
            .mimeType = QStringLiteral("image/png"),
            .sizeBytes = 7}));

    // A fatal check, since first() on an empty list is not allowed.
    ASSERT_EQ(backend.requests().size(), 1);
    const fake::Request &post = backend.requests().first();
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.target, uploadRoute);
    const std::optional<QString> boundary = uploadBoundary(post);
    ASSERT_TRUE(boundary) << post.header("Content-Type").constData();
    const QByteArray b = boundary->toLatin1();
    // Compared as a whole, so the data must appear unescaped, and the CRLF before the closing
    // boundary belongs to the form, not to the file.
    EXPECT_EQ(post.body,
        "--" + b
            + "\r\n"
              "Content-Disposition: form-data; name=\"file\"; filename=\"a_b__X-Evil: 1.png\"\r\n"
              "Content-Type: image/png_\r\n"
              "\r\n"
            + bytes + "\r\n--" + b + "--\r\n");
    EXPECT_EQ(post.header("Authorization"), "Bearer id-token-uid-1");
    EXPECT_EQ(post.header("X-Quorell-Default-Wyrle"), "1");
    // Counts the whole form, boundaries and part headers included, not just the file's bytes.
    EXPECT_EQ(post.header("Content-Length"), QByteArray::number(post.body.size()));
    // Not the API client's request: no account key, installation or request id.
    for (const char *absent : {"X-Wyrle-Key", "X-Installation-Id", "X-Request-Id", "Idempotency-Key"})
        EXPECT_FALSE(post.hasHeader(absent)) << absent;

    // Every upload has a boundary of its own.
    runTask(upload());
    ASSERT_EQ(backend.requests().size(), 2);
    EXPECT_NE(uploadBoundary(backend.requests().last()), boundary);
}

TEST_F(UploadServiceTest, ReadsTheAnswer)
{
    // The id and a numeric size are required: leaving either out fails, and so does the size as
    // the string "9". A null expires_at and an unknown url do no harm. 9007199254740993 is 2^53 +
    // 1, which a double would round to ...992, so the size must be read as an integer.
    const struct
    {
        const char *json;
        std::optional<FileAttachmentDetail> file; // none: a JSONError
    } cases[] = {
        {R"({"file_id":"f","filename":"n.txt","content_type":"text/plain","size":0})",
            FileAttachmentDetail{.id = QStringLiteral("f"),
                .name = QStringLiteral("n.txt"),
                .mimeType = QStringLiteral("text/plain"),
                .sizeBytes = 0}},
        {R"({"file_id":"f","filename":"n","content_type":"t/x","size":9007199254740993,"expires_at":null,"url":"u"})",
            FileAttachmentDetail{.id = QStringLiteral("f"),
                .name = QStringLiteral("n"),
                .mimeType = QStringLiteral("t/x"),
                .sizeBytes = 9007199254740993}},
        {R"({"file_id":"f","filename":"n","content_type":"t/x"})", std::nullopt},
        {R"({"file_id":"f","filename":"n","content_type":"t/x","size":"9"})", std::nullopt},
        {R"({"filename":"n","content_type":"t/x","size":9})", std::nullopt},
        {R"(["f"])", std::nullopt},
    };
    for (const auto &c : cases) {
        // Each row queues its own answer for one request just before it uploads.
        backend.on("POST", uploadRoute).once(uploadReply(c.json));
        if (c.file)
            EXPECT_EQ(runTask(upload()), *c.file) << c.json;
        else
            EXPECT_TRUE(uploadFailure<json::JSONError>(upload())) << c.json;
    }
}

TEST_F(UploadServiceTest, RefusalCarriesTheStatusAndTheServersText)
{
    // The body is quoted as it stands, JSON included, if it is valid UTF-8. A stray 0xFF, or a
    // character cut after two of its three bytes, gives "Unknown error" instead. An empty body is
    // valid, so nothing follows the prefix.
    const struct
    {
        fake::Reply reply;
        int status;
        QString message;
    } cases[] = {
        {fake::Reply::text("File too large", "text/plain", 413), 413, QStringLiteral("Upload failed: File too large")},
        {uploadReply(R"({"detail":"bad type"})", 400), 400, QStringLiteral(R"(Upload failed: {"detail":"bad type"})")},
        {fake::Reply::text("caf\xc3\xa9 \xe2\x80\x94 full", "text/plain", 507), 507,
            QString::fromUtf8("Upload failed: caf\xc3\xa9 \xe2\x80\x94 full")},
        {fake::Reply::text("ok\xff", "text/plain", 500), 500, QStringLiteral("Upload failed: Unknown error")},
        {fake::Reply::text("cut \xe2\x80", "text/plain", 502), 502, QStringLiteral("Upload failed: Unknown error")},
        {fake::Reply::empty(404), 404, QStringLiteral("Upload failed: ")},
    };
    for (const auto &c : cases) {
        backend.on("POST", uploadRoute).once(c.reply);
        const std::optional<UploadError> error = uploadFailure<UploadError>(upload());
        // Fatal, because the checks below dereference the optional.
        ASSERT_TRUE(error) << c.status;
        EXPECT_EQ(error->typeName(), QStringLiteral("UploadService"));
        // For a refusal the error code is the HTTP status itself; a missing token has the code 2
        // instead.
        EXPECT_EQ(error->errorCode(), c.status);
        EXPECT_EQ(error->httpStatus(), c.status);
        EXPECT_EQ(error->message(), c.message);
    }
}

TEST_F(UploadServiceTest, RefusedUnlessTheSameUserIsSignedInThroughout)
{
    enum class Outcome { noToken, noAuthToken };
    using Who = std::optional<QString>;
    const struct
    {
        const char *what;
        Who atStart;
        Who afterToken;               // who is signed in once the token is had
        // Two levels of optional: an empty outer one leaves the user alone, while Who() is present
        // but empty and signs the user out.
        std::optional<Who> onTheWire; // who is signed in once the server took the file
        Outcome outcome;
        // How many requests reach the server: none if the user is wrong before sending, one if the
        // change comes later.
        qsizetype sent;
    } cases[] = {
        {"nobody signed in", std::nullopt, std::nullopt, std::nullopt, Outcome::noToken, 0},
        {"another user signed in", uploadOtherUser, uploadOtherUser, std::nullopt, Outcome::noToken, 0},
        {"signed out before sending", uploadUser, std::nullopt, std::nullopt, Outcome::noAuthToken, 0},
        {"switched before sending", uploadUser, uploadOtherUser, std::nullopt, Outcome::noAuthToken, 0},
        {"signed out on the wire", uploadUser, uploadUser, Who(), Outcome::noAuthToken, 1},
        {"switched on the wire", uploadUser, uploadUser, uploadOtherUser, Outcome::noAuthToken, 1},
    };
    std::optional<Who> wireSwitch;
    // The server keeps the file: the refusal is ours.
    backend.on("POST", uploadRoute).always([&](const fake::Request &) {
        // Runs when the request has arrived and before the answer goes back, so the service's
        // check before sending has passed and the one after the answer has to notice the change.
        if (wireSwitch)
            signedIn = *wireSwitch;
        return uploadReply(uploadAccepted);
    });
    for (const auto &c : cases) {
        // Starts each row's count of requests from zero.
        backend.clearRequests();
        signedIn = c.atStart;
        // Holds a reference to the current row and is replaced in the next round, before another
        // upload can call it.
        afterToken = [this, &c] { signedIn = c.afterToken; };
        wireSwitch = c.onTheWire;
        // The two outcomes are different types. Without a token the upload ends in an UploadError;
        // with a token but a changed user it ends in an APIError.
        if (c.outcome == Outcome::noToken) {
            const std::optional<UploadError> error = uploadFailure<UploadError>(upload());
            ASSERT_TRUE(error) << c.what;
            EXPECT_EQ(error->errorCode(), 2) << c.what;
            EXPECT_EQ(error->message(), QStringLiteral("No auth token")) << c.what;
            EXPECT_EQ(error->category(), ErrorCategory::authRequired) << c.what;
        } else {
            const std::optional<APIError> error = uploadFailure<APIError>(upload());
            ASSERT_TRUE(error) << c.what;
            EXPECT_TRUE(error->caseAs<apierror::NoAuthToken>()) << c.what;
        }
        EXPECT_EQ(backend.requests().size(), c.sent) << c.what;
    }
}

TEST_F(UploadServiceTest, BaseURLThatCannotCarryTheToken)
{
    // http beyond this machine would show the token to the network; a
    // malformed override forms no URL. Either way nothing is sent.
    for (const char *base : {"http://uploads.example.com", "https://exa mple.com"}) {
        // Replaces the URL given in SetUp(). The service already exists, so it has to read the
        // setting when it uploads for this to count.
        info.set(InfoKey::quorellApiUrl, QString::fromLatin1(base));
        const std::optional<APIError> error = uploadFailure<APIError>(upload());
        ASSERT_TRUE(error) << base;
        EXPECT_TRUE(error->caseAs<apierror::InvalidURL>()) << base;
    }
    // Checked once after the loop, so it covers both URLs.
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(UploadServiceTest, TransportFailureReachesTheCallerUnchanged)
{
    // The status is 200 but the body breaks off after 3 bytes. An UploadError or JSONError would
    // pass through uploadFailure() and fail the test, so this also shows that the error is not
    // wrapped.
    backend.on("POST", uploadRoute).once(uploadReply(uploadAccepted).droppingAfter(3));
    EXPECT_TRUE(uploadFailure<net::TransportError>(upload()));
}

TEST_F(UploadServiceTest, UploadOutlivingTheServiceEndsCancelled)
{
    const std::shared_ptr<fake::Gate> gate = backend.on("POST", uploadRoute).hold();
    TaskOutcome<FileAttachmentDetail> outcome;
    // The upload starts here and stays suspended, as the gate withholds the answer.
    auto running = collect(upload(), outcome);
    // Waits for the request to arrive, so that the service goes away during the exchange and not
    // before it.
    ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));
    service.reset();
    // The answer is an acceptance, yet the task must end cancelled: a result that arrives after
    // the service is gone is not delivered.
    gate->release(uploadReply(uploadAccepted));
    ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.errorType, QStringLiteral("CancellationError"));
}

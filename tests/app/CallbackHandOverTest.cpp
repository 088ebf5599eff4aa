/*
 * Hands a callback URL from one process to another over a Unix socket file and checks who receives
 * it. The fixture owns the receiving end, whose callback appends to a list, while the sending end
 * is the static send, a plain QLocalSocket or a child process. Receiving runs on this thread's
 * event loop, so the tests pump that loop until the awaited effect shows. A test that expects a
 * delivery has to call listen() first.
 */
#include "app/CallbackHandOver.h"

#include "tests/support/Async.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QLocalSocket>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace quorell;
using namespace std::chrono_literals;

namespace {

// Set by the parent test for its child. An unset or empty socket variable is what makes the child
// test skip in an ordinary run.
const char *const kChildSocketVariable = "QUORELL_TEST_HANDOVER_SOCKET";
const char *const kChildUrlVariable = "QUORELL_TEST_HANDOVER_URL";
// The nested link is percent-encoded, so comparing URLs after the trip also shows that its
// encoding survives.
const QUrl kHandOverCallback(QStringLiteral("com.example.apps.123-abc://firebaseauth/link?deep_link_id=https%3A%2F%2Fh%2F%3Flink%3Dx"));

// A socket file at path that nobody listens at, as a crashed instance leaves.
void leaveStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The strict comparison leaves room for the closing zero, which the zeroed struct supplies. A
    // failed ASSERT leaves this helper, not the test that called it.
    ASSERT_LT(size_t(name.size()), sizeof(address.sun_path));
    std::copy(name.begin(), name.end(), address.sun_path);
    // Binding creates the file and closing the descriptor does not remove it. As ::listen is not
    // called, connecting to it is refused.
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);
}

class CallbackHandOverTest : public ::testing::Test
{
protected:
    // The order of these members matters: path is built from folder, and handOver uses path and
    // received. Destruction runs the other way, so handOver goes while the folder and the list
    // still exist.
    QTemporaryDir folder; // private to this user, as the runtime folder is
    const QString path = folder.path() + QStringLiteral("/callback");
    QList<QUrl> received;
    CallbackHandOver handOver{path, [this](const QUrl &url) { received.append(url); }};
};

} // namespace

// The second process of ASecondProcessHandsItsURLToTheFirst: this binary run
// again, doing what the app's entry does with a URL argument.
TEST(CallbackHandOverChild, SendsItsArgument)
{
    if (qEnvironmentVariableIsEmpty(kChildSocketVariable))
        GTEST_SKIP() << "only runs as the second process of CallbackHandOverTest";
    const auto url = CallbackHandOver::callbackArgument(
        {QStringLiteral("quorell"), QStringLiteral("--x"), qEnvironmentVariable(kChildUrlVariable)});
    ASSERT_TRUE(url);
    // A failed assertion gives the child a nonzero exit code, which is how the parent learns of
    // it.
    ASSERT_TRUE(CallbackHandOver::send(qEnvironmentVariable(kChildSocketVariable), *url));
}

TEST_F(CallbackHandOverTest, ASecondProcessHandsItsURLToTheFirst)
{
    ASSERT_TRUE(handOver.listen());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With inherited sharding variables the child's single test could fall to another shard, and
    // the child would exit with 0 having sent nothing.
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    environment.insert(QString::fromLatin1(kChildSocketVariable), path);
    environment.insert(QString::fromLatin1(kChildUrlVariable), kHandOverCallback.toString(QUrl::FullyEncoded));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // Without the filter the child would run this test too and start a child of its own.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CallbackHandOverChild.*")});
    // Pumped, not blocked on, because this process has to serve the socket while the child is
    // sending.
    ASSERT_TRUE(test::pumpUntil([&] { return child.state() == QProcess::NotRunning; }, 30s));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(received, QList<QUrl>{kHandOverCallback});
}

TEST_F(CallbackHandOverTest, OneInstanceListensAndAStaleSocketIsReplaced)
{
    leaveStaleSocket(path);
    EXPECT_FALSE(CallbackHandOver::send(path, kHandOverCallback, 100ms));
    ASSERT_TRUE(handOver.listen());

    // A live listener is not replaced as the stale file was. The client below connects after this
    // attempt, so it also shows that the first instance still answers.
    CallbackHandOver second(path, [](const QUrl &) { ADD_FAILURE() << "the second instance got a callback"; });
    EXPECT_FALSE(second.listen());

    QLocalSocket client;
    client.connectToServer(path);
    ASSERT_TRUE(client.waitForConnected(1000));
    client.write(kHandOverCallback.toEncoded() + '\n');
    // The reply is three bytes long, so waiting for all of them keeps readAll() from seeing part
    // of it.
    ASSERT_TRUE(test::pumpUntil([&] { return !received.isEmpty() && client.bytesAvailable() >= 3; }));
    EXPECT_EQ(received, QList<QUrl>{kHandOverCallback});
    EXPECT_EQ(client.readAll(), QByteArrayLiteral("ok\n"));
}

TEST_F(CallbackHandOverTest, TakesOneLineOfBoundedLength)
{
    ASSERT_TRUE(handOver.listen());
    QLocalSocket flood;
    flood.connectToServer(path);
    ASSERT_TRUE(flood.waitForConnected(1000));
    // 20480 bytes without a newline: no line ever ends, so the connection has to be closed on
    // length alone.
    flood.write(QByteArray(20 * 1024, 'a'));
    ASSERT_TRUE(test::pumpUntil([&] { return flood.state() == QLocalSocket::UnconnectedState; }));

    QLocalSocket twice;
    twice.connectToServer(path);
    ASSERT_TRUE(twice.waitForConnected(1000));
    twice.write(kHandOverCallback.toEncoded() + "\nother:/second\n");
    ASSERT_TRUE(test::pumpUntil([&] { return twice.state() == QLocalSocket::UnconnectedState; }));
    // One entry covers both clients: the flood delivered nothing, and the second line of the other
    // was dropped.
    EXPECT_EQ(received, QList<QUrl>{kHandOverCallback});
}

TEST_F(CallbackHandOverTest, SendsOnlyToASocketOfThisUser)
{
    // Three targets that cannot take a URL: an ordinary file, a missing one and an empty path.
    // Each send reports false.
    QFile plain(path);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(CallbackHandOver::send(path, kHandOverCallback, 100ms));
    EXPECT_FALSE(CallbackHandOver::send(folder.path() + QStringLiteral("/absent"), kHandOverCallback, 100ms));
    EXPECT_FALSE(CallbackHandOver::send(QString(), kHandOverCallback, 100ms));
}

TEST(CallbackHandOverArguments, FindsTheFirstAbsoluteURLThatIsNoFile)
{
    const QString program = QStringLiteral("quorell");
    // A name such as notes.txt has no scheme and so is relative. Of two fitting URLs the first
    // wins, and the last row shows that the program's own position does not count.
    const struct
    {
        QStringList arguments;
        std::optional<QUrl> url;
    } cases[] = {
        {{program}, std::nullopt},
        {{program, QStringLiteral("--verbose"), QStringLiteral("notes.txt")}, std::nullopt},
        {{program, QStringLiteral("file:///home/u/x")}, std::nullopt},
        {{program, QStringLiteral("com.example.app:/link?x=1"), QStringLiteral("https://h/")}, QUrl(QStringLiteral("com.example.app:/link?x=1"))},
        {{QStringLiteral("https://not-an-argument/")}, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CallbackHandOver::callbackArgument(c.arguments), c.url) << c.arguments.join(u' ').toStdString();
}

/*
 * Exercises the hand-over of a launch link from one process to another over a local socket. The
 * listener keeps a token in a file beside its socket; a sender reads it and writes the token and
 * the link, each ended by a newline, and an accepted link goes to the callback and is answered
 * with "ok". Some tests start this binary again as a real second launch, configured through
 * environment variables, while others write to a raw QLocalSocket to control the exact bytes. The
 * listener runs on the test's own event loop, so waits for its work pump events instead of
 * blocking.
 */
#include "app/LaunchHandOver.h"
#include "platform/files/ProtectedFiles.h"

#include "tests/support/Async.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtNetwork/QLocalSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace quorell;
using namespace std::chrono_literals;

namespace {

// startSecondLaunch sets both variables and the child test reads them. Without the first one the
// child test takes itself to be part of an ordinary run and skips.
const char *const kChildSocketVariable = "QUORELL_TEST_HANDOVER_SOCKET";
const char *const kChildUrlVariable = "QUORELL_TEST_HANDOVER_URL";
// Holds percent-encoded characters, so comparing it as a string also shows that nothing on the way
// decodes or re-encodes the link.
const QString kHandOverCallback =
    QStringLiteral("com.example.apps.123-abc://firebaseauth/link?deep_link_id=https%3A%2F%2Fh%2F%3Flink%3Dx");

// A socket file at path that nobody listens at, as a crashed instance leaves.
void leaveStaleSocket(const QString &path)
{
    // Plain POSIX calls, because close() leaves the file made by bind() in the folder, whereas a
    // QLocalServer removes its socket file when it closes.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // Strictly less, so that at least one byte of the zeroed address remains after the name as its
    // terminator.
    ASSERT_LT(size_t(name.size()), sizeof(address.sun_path));
    std::copy(name.begin(), name.end(), address.sun_path);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);
}

class LaunchHandOverTest : public ::testing::Test
{
protected:
    // The listening instance's token, as a second launch reads it: beside
    // the socket.
    QByteArray token() const
    {
        QFile file(path + QStringLiteral(".token"));
        // A missing file reads as an empty token, which the listener refuses, so a test that goes
        // on with it fails at its later checks.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // This binary run again as a second launch handing link to the socket.
    void startSecondLaunch(QProcess &child, const QString &link) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A sharded run would pass its variables on, and GoogleTest in the child would apply them
        // to the one filtered test. It might then run nothing and still exit with 0, which the
        // parent would take for a sent link.
        environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        environment.insert(QString::fromLatin1(kChildSocketVariable), path);
        environment.insert(QString::fromLatin1(kChildUrlVariable), link);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=LaunchHandOverChild.*")});
    }

    QTemporaryDir folder; // private to this user, as the runtime folder is
    const QString path = folder.path() + QStringLiteral("/callback");
    QStringList received;
    // Declared last because it uses path and received: it is built after them and destroyed before
    // them, so its callback cannot reach a list that is gone. Construction alone does not listen;
    // a test calls listen() when it wants the socket.
    LaunchHandOver handOver{path, [this](const QString &link) { received.append(link); }};
};

} // namespace

// The second process of ASecondProcessHandsItsLinkToTheFirst: this binary
// run again, doing what the app's entry does with its arguments.
TEST(LaunchHandOverChild, SendsItsArgument)
{
    if (qEnvironmentVariableIsEmpty(kChildSocketVariable))
        GTEST_SKIP() << "only runs as the second process of LaunchHandOverTest";
    QStringList arguments{QStringLiteral("quorell"), QStringLiteral("--x")};
    // The parent sets the variable even when there is no link, so it is tested for being empty and
    // not for being absent. linkArgument then finds nothing and an empty link is sent, which the
    // listener still reports.
    if (!qEnvironmentVariableIsEmpty(kChildUrlVariable))
        arguments << qEnvironmentVariable(kChildUrlVariable);
    const auto link = LaunchHandOver::linkArgument(arguments);
    ASSERT_TRUE(LaunchHandOver::send(qEnvironmentVariable(kChildSocketVariable), link.value_or(QString())));
}

TEST_F(LaunchHandOverTest, ASecondProcessHandsItsLinkToTheFirst)
{
    ASSERT_TRUE(handOver.listen());
    // The case of an app link is kept as given; a launch without a link sends none.
    const QString appLink = QStringLiteral("quorell://Settings?pane=Usage");
    for (const QString &link : {kHandOverCallback, appLink, QString()}) {
        QProcess child;
        startSecondLaunch(child, link);
        // A blocking waitForFinished would stop the event loop on which the listener has to read
        // the link and answer the child. pumpUntil keeps it running.
        ASSERT_TRUE(test::pumpUntil([&] { return child.state() == QProcess::NotRunning; }, 30s));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);
    }
    // One child ends before the next starts, so the links must arrive in the order of the loop.
    EXPECT_EQ(received, (QStringList{kHandOverCallback, appLink, QString()}));
}

// An instance listens before it writes its token: a launch in that moment
// waits for the token rather than start a second app.
TEST_F(LaunchHandOverTest, ALaunchWhileTheInstanceWritesItsTokenWaitsForIt)
{
    ASSERT_TRUE(handOver.listen());
    // Saving the token and removing its file while the socket stays open recreates the moment
    // between the two steps. The same bytes have to go back later, because the instance still
    // expects this token.
    const QByteArray listening = token();
    ASSERT_TRUE(QFile::remove(path + QStringLiteral(".token")));

    QProcess child;
    startSecondLaunch(child, kHandOverCallback);
    ASSERT_TRUE(child.waitForStarted());
    // Long enough for the child to have reached the socket.
    QElapsedTimer waited;
    waited.start();
    // Also ends when the child exits, so a launch that gives up is reported at once and not after
    // the full 1.5 seconds.
    while (waited.elapsed() < 1500 && child.state() != QProcess::NotRunning) {
        test::pumpEvents();
        QThread::msleep(10);
    }
    EXPECT_NE(child.state(), QProcess::NotRunning) << "the launch gave up before the token was written";
    // Written whole and in one step, as the instance writes it: a launch
    // reading a file still being written would send half a token.
    ProtectedFiles::write(path + QStringLiteral(".token"), listening);

    ASSERT_TRUE(test::pumpUntil([&] { return child.state() == QProcess::NotRunning; }, 30s));
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(received, QStringList{kHandOverCallback});
}

TEST_F(LaunchHandOverTest, OneInstanceListensAndAStaleSocketIsReplaced)
{
    leaveStaleSocket(path);
    // The file exists but nobody accepts on it, so send() has to report failure. listen() must
    // then succeed on the same path, although bind() by itself refuses a name that already exists.
    EXPECT_FALSE(LaunchHandOver::send(path, kHandOverCallback, 100ms));
    ASSERT_TRUE(handOver.listen());

    LaunchHandOver second(path, [](const QString &) { ADD_FAILURE() << "the second instance got a link"; });
    // The socket file exists here as it did above, but this time an instance answers behind it, so
    // it must not be replaced.
    EXPECT_FALSE(second.listen());

    QLocalSocket client;
    client.connectToServer(path);
    ASSERT_TRUE(client.waitForConnected(1000));
    // Written by hand with the token as it reads now, which shows that the refused second instance
    // took over neither the socket nor the token file.
    client.write(token() + '\n' + kHandOverCallback.toUtf8() + '\n');
    // Both conditions are needed: the callback may have run before the three bytes of "ok" and its
    // newline reach the client.
    ASSERT_TRUE(test::pumpUntil([&] { return !received.isEmpty() && client.bytesAvailable() >= 3; }));
    EXPECT_EQ(received, QStringList{kHandOverCallback});
    EXPECT_EQ(client.readAll(), QByteArrayLiteral("ok\n"));
}

TEST_F(LaunchHandOverTest, TakesOneLineOfBoundedLength)
{
    ASSERT_TRUE(handOver.listen());
    QLocalSocket flood;
    flood.connectToServer(path);
    ASSERT_TRUE(flood.waitForConnected(1000));
    // 20 × 1024 = 20,480 bytes without a newline. The listener has to hang up by itself instead of
    // collecting input until a line ends.
    flood.write(QByteArray(20 * 1024, 'a'));
    ASSERT_TRUE(test::pumpUntil([&] { return flood.state() == QLocalSocket::UnconnectedState; }));

    QLocalSocket twice;
    twice.connectToServer(path);
    ASSERT_TRUE(twice.waitForConnected(1000));
    // Three lines in one write: the token, the link and another line. Only the first link may be
    // delivered, and a list of one also shows that the flood before it delivered nothing.
    twice.write(token() + '\n' + kHandOverCallback.toUtf8() + "\nother:/second\n");
    ASSERT_TRUE(test::pumpUntil([&] { return twice.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(received, QStringList{kHandOverCallback});
}

TEST_F(LaunchHandOverTest, AConnectionThatSendsNoLinkInTimeIsClosed)
{
    // 3,000 idle connections were held open, a descriptor each.
    const QString quickPath = folder.path() + QStringLiteral("/quick");
    LaunchHandOver quick(
        quickPath, [this](const QString &link) { received.append(link); },
        LaunchHandOver::Patience{.perConnection = std::chrono::milliseconds(1)});
    ASSERT_TRUE(quick.listen());
    // token() reads the file beside the fixture's path, and this listener has a path of its own.
    QFile tokenFile(quickPath + QStringLiteral(".token"));
    ASSERT_TRUE(tokenFile.open(QIODevice::ReadOnly));
    const QByteArray quickToken = tokenFile.readAll();
    // Silence, ten characters of the token, and the whole token followed by a link without its
    // closing newline. The last shows that even with the right token an unfinished line is not
    // taken as a link.
    for (const QByteArray &sent : {QByteArray(), quickToken.first(10), quickToken + '\n' + "quorell://half"}) {
        SCOPED_TRACE(sent.toStdString());
        QLocalSocket idle;
        idle.connectToServer(quickPath);
        ASSERT_TRUE(idle.waitForConnected(1000));
        idle.write(sent);
        ASSERT_TRUE(test::pumpUntil([&] { return idle.state() == QLocalSocket::UnconnectedState; }));
        EXPECT_EQ(idle.readAll(), QByteArray());
    }
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(LaunchHandOverTest, OnlyAFewConnectionsWaitAtOnce)
{
    const QString fewPath = folder.path() + QStringLiteral("/few");
    // Ten minutes per connection rules out a timeout as the reason for any closing below, which
    // leaves the limit of three waiting.
    LaunchHandOver few(
        fewPath, [this](const QString &link) { received.append(link); },
        LaunchHandOver::Patience{.perConnection = std::chrono::minutes(10), .waiting = 3});
    ASSERT_TRUE(few.listen());
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < 3; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(fewPath);
        ASSERT_TRUE(idle.back()->waitForConnected(1000));
    }
    QLocalSocket beyond;
    beyond.connectToServer(fewPath);
    // The connection is made first and closed by the listener afterwards, so a sender beyond the
    // limit sees a hang-up and not a refusal to connect.
    ASSERT_TRUE(beyond.waitForConnected(1000));
    ASSERT_TRUE(test::pumpUntil([&] { return beyond.state() == QLocalSocket::UnconnectedState; }));
    for (const auto &socket : idle)
        EXPECT_EQ(socket->state(), QLocalSocket::ConnectedState);

    // One that leaves makes room for a launch.
    idle.front()->abort();
    // abort() closes this end at once, but the listener notices only when its events run. Its
    // accepted sockets are its child objects, so waiting until two of them are connected makes
    // sure that the launch below finds room.
    ASSERT_TRUE(test::pumpUntil([&] {
        const QList<QLocalSocket *> accepted = few.findChildren<QLocalSocket *>();
        return std::count_if(accepted.cbegin(), accepted.cend(), [](const QLocalSocket *socket) {
            return socket->state() == QLocalSocket::ConnectedState;
        }) == 2;
    }));
    QFile tokenFile(fewPath + QStringLiteral(".token"));
    ASSERT_TRUE(tokenFile.open(QIODevice::ReadOnly));
    QLocalSocket launch;
    launch.connectToServer(fewPath);
    ASSERT_TRUE(launch.waitForConnected(1000));
    launch.write(tokenFile.readAll() + '\n' + kHandOverCallback.toUtf8() + '\n');
    ASSERT_TRUE(test::pumpUntil([&] { return launch.state() == QLocalSocket::UnconnectedState; }));
    // Bytes that arrived before the disconnect stay in the socket's buffer, so the answer can be
    // read after the state has changed.
    EXPECT_EQ(launch.readAll(), QByteArray("ok\n"));
    EXPECT_EQ(received, QStringList{kHandOverCallback});
}

TEST_F(LaunchHandOverTest, APeerOfThisUserThatCannotReadTheTokenHandsOverNothing)
{
    ASSERT_TRUE(handOver.listen());
    const QByteArray listening = token();
    ASSERT_EQ(listening.size(), 64);
    // Removing the read and write bits of the owner and current user has to leave nothing, so any
    // group, other or execute permission fails the check.
    EXPECT_EQ(QFile(path + QStringLiteral(".token")).permissions()
            & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
        QFile::Permissions());

    const QByteArray link = QByteArrayLiteral("quorell://invites/accept?token=ATTACKER\n");
    QByteArray oneDigitOff = listening;
    // Changes the last character only: '0' becomes '1' and anything else becomes '0'. The result
    // keeps the full length of 64 and always differs from the token.
    oneDigitOff.back() = oneDigitOff.back() == '0' ? '1' : '0';
    // No token line, a short wrong one, one of full length that is wrong in its last place, and an
    // empty one. Each has to be closed without an answer.
    for (const QByteArray &sent :
        {link, QByteArrayLiteral("guessed\n") + link, oneDigitOff + '\n' + link, '\n' + link}) {
        SCOPED_TRACE(sent.toStdString());
        QLocalSocket peer;
        peer.connectToServer(path);
        ASSERT_TRUE(peer.waitForConnected(1000));
        peer.write(sent);
        ASSERT_TRUE(test::pumpUntil([&] { return peer.state() == QLocalSocket::UnconnectedState; }));
        EXPECT_EQ(peer.readAll(), QByteArray());
    }
    EXPECT_TRUE(received.isEmpty());

    // Each instance has a token of its own.
    const QString otherPath = folder.path() + QStringLiteral("/other");
    LaunchHandOver other(otherPath, [](const QString &) {});
    ASSERT_TRUE(other.listen());
    QFile otherToken(otherPath + QStringLiteral(".token"));
    ASSERT_TRUE(otherToken.open(QIODevice::ReadOnly));
    EXPECT_NE(otherToken.readAll(), listening);
}

TEST_F(LaunchHandOverTest, SendsOnlyToASocketOfThisUser)
{
    // None of the three paths leads to a socket: an ordinary file, a name absent from the folder,
    // and an empty path. handOver does not listen in this test, so the file can take its place.
    QFile plain(path);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(LaunchHandOver::send(path, kHandOverCallback, 100ms));
    EXPECT_FALSE(LaunchHandOver::send(folder.path() + QStringLiteral("/absent"), kHandOverCallback, 100ms));
    EXPECT_FALSE(LaunchHandOver::send(QString(), kHandOverCallback, 100ms));
}

TEST_F(LaunchHandOverTest, RefusesToSendALinkOfMoreThanOneLine)
{
    ASSERT_TRUE(handOver.listen());
    // A newline ends the link on the wire, so a link containing one would arrive cut off there. A
    // carriage return is refused as well, even at the very end.
    EXPECT_FALSE(LaunchHandOver::send(path, QStringLiteral("quorell://activity\nquorell://settings"), 100ms));
    EXPECT_FALSE(LaunchHandOver::send(path, QStringLiteral("quorell://activity\r"), 100ms));
    EXPECT_TRUE(received.isEmpty());
}

TEST(LaunchHandOverArguments, FindsTheFirstAbsoluteURLThatIsNoFileAsGiven)
{
    const QString program = QStringLiteral("quorell");
    const struct
    {
        QStringList arguments;
        std::optional<QString> link;
    } cases[] = {
        {{program}, std::nullopt},
        {{program, QStringLiteral("--verbose"), QStringLiteral("notes.txt")}, std::nullopt},
        {{program, QStringLiteral("file:///home/u/x")}, std::nullopt},
        {{program, QStringLiteral("com.example.app:/link?x=1"), QStringLiteral("https://h/")},
            QStringLiteral("com.example.app:/link?x=1")},
        {{program, QStringLiteral("Quorell://Thread/X")}, QStringLiteral("Quorell://Thread/X")},
        {{QStringLiteral("https://not-an-argument/")}, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LaunchHandOver::linkArgument(c.arguments), c.link) << c.arguments.join(u' ').toStdString();
}

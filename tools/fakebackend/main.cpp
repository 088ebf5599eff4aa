/*
 * Runs the fake backend as a command-line program that serves the demo workspace from an event
 * loop. The options are parsed and range-checked first, so a bad value ends the program with
 * status 2 before any backend exists; a failed listen ends it with 1. Then the demo is set up, the
 * request log is connected and the port is opened, and only after that is the address printed.
 * Errors and the request log go to standard error, apart from the address and sign-in lines on
 * standard output.
 */
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/QuitOnSignals.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTextStream>

#include <chrono>
#include <cstdio>

using namespace quorell::fake;

namespace {
// Enough for any workspace or thread worth measuring; a typo of a few digits
// more would only fill the memory.
constexpr int kMostGeneratedThreads = 1'000'000;
// Counted per thread, not in total: 1'000 threads with 50 messages each ask for 50'000 messages.
constexpr int kMostGeneratedMessages = 100'000;
// 67'108'864 bytes, which still fits the int that the option is parsed into.
constexpr int kMostAnswerBytes = 64 * 1024 * 1024;
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorell-fakebackend"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A local stand-in for the Quorell backend on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Serve the seeded demo workspace."));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port to listen on; 0 picks a free one."),
        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption threads(QStringLiteral("threads"),
        QStringLiteral("Adds this many generated threads to the demo's first wyrle, the same every run."),
        QStringLiteral("count"), QStringLiteral("0"));
    const QCommandLineOption messages(QStringLiteral("messages"),
        QStringLiteral("Gives each generated thread this many messages, the person's and the agent's in turn."),
        QStringLiteral("count"), QStringLiteral("0"));
    const QCommandLineOption answerBytes(QStringLiteral("answer-bytes"),
        QStringLiteral("Answers the first message sent in a thread with a long markdown answer of about this many "
                       "bytes, streamed in 64-character pieces."),
        QStringLiteral("bytes"), QStringLiteral("0"));
    parser.addOption(demo);
    parser.addOption(port);
    parser.addOption(threads);
    parser.addOption(messages);
    parser.addOption(answerBytes);
    // For --help or an unknown option this call prints its text and ends the program, so the code
    // below sees only a command line that parsed.
    parser.process(app);

    // Each early return below destroys this stream, which flushes its message before the program
    // ends.
    QTextStream err(stderr);
    if (!parser.isSet(demo)) {
        err << "Nothing to serve: pass --demo.\n";
        return 2;
    }
    bool portOk = false;
    // A failed parse also gives 0, which is a valid port here, so only portOk tells the two apart.
    const uint portNumber = parser.value(port).toUInt(&portOk);
    // A number such as 70000 parses as uint but is no port: without the range check, the cast to
    // quint16 at listen() would turn it into 4464.
    if (!portOk || portNumber > 65535) {
        err << "The port must be a number from 0 to 65535.\n";
        return 2;
    }

    bool threadsOk = false;
    const int threadCount = parser.value(threads).toInt(&threadsOk);
    // Parsed as a signed number, so -5 parses and is turned down by the range check; a number too
    // large for int fails the parse instead.
    if (!threadsOk || threadCount < 0 || threadCount > kMostGeneratedThreads) {
        err << "The thread count must be a number from 0 to " << kMostGeneratedThreads << ".\n";
        return 2;
    }
    bool messagesOk = false;
    const int messageCount = parser.value(messages).toInt(&messagesOk);
    if (!messagesOk || messageCount < 0 || messageCount > kMostGeneratedMessages) {
        err << "The message count must be a number from 0 to " << kMostGeneratedMessages << ".\n";
        return 2;
    }

    bool answerBytesOk = false;
    const int answerByteCount = parser.value(answerBytes).toInt(&answerBytesOk);
    if (!answerBytesOk || answerByteCount < 0 || answerByteCount > kMostAnswerBytes) {
        err << "The answer's bytes must be a number from 0 to " << kMostAnswerBytes << ".\n";
        return 2;
    }

    QuitOnSignals quitOnSignals;
    // Declared after app, so it is destroyed before it, while the application object still exists.
    FakeBackend backend;
    // The demo is in place before the port opens, so even the first request finds it.
    serveDemo(backend, std::chrono::milliseconds(150), nullptr, {.count = threadCount, .messagesEach = messageCount},
        answerByteCount);
    // One line per request: method, path, status and the body's bytes, never
    // a header.
    QObject::connect(&backend, &FakeBackend::replied,
        [](const QByteArray &method, const QByteArray &path, int status, qsizetype bodyBytes) {
            // qsizetype differs in width between platforms, so the count is cast to the type that
            // %lld reads. A 42-byte answer to a GET of /a prints "GET /a 200 42".
            std::fprintf(stderr, "%s %s %d %lld\n", method.constData(), path.constData(), status,
                static_cast<long long>(bodyBytes));
        });
    // The port was checked to be at most 65535, so the cast keeps its value.
    if (!backend.listen(static_cast<quint16>(portNumber))) {
        err << "Cannot listen on 127.0.0.1:" << portNumber << ": " << backend.errorString() << '\n';
        return 1;
    }
    // Printed only once listening has succeeded: with port 0 there is no port to name before that.
    std::printf("listening on %s\n", backend.baseUrl().toString().toUtf8().constData());
    // The seeded user's sign-in, for whoever tries the demo: a fixture's, never a real account's.
    for (const QJsonValue &user : fixture(QStringLiteral("demo/identity.json"))[QStringLiteral("users")].toArray()) {
        // A field missing from the fixture prints as an empty word. The UTF-8 buffers are
        // temporaries that live until the end of this call, which is as long as printf needs them.
        std::printf("demo sign-in: %s %s\n", user[QStringLiteral("email")].toString().toUtf8().constData(),
            user[QStringLiteral("password")].toString().toUtf8().constData());
    }
    // Output to a pipe is buffered in blocks, and exec() does not return until the program quits:
    // without the flush, a script waiting for the address would not get it.
    std::fflush(stdout);
    return QCoreApplication::exec();
}

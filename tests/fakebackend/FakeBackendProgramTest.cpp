/*
 * Runs the fake backend as a child process and judges it from outside, by its output and exit
 * code. One test lets it start, reads its first two lines and then terminates it; the other passes
 * bad option values and expects it to quit by itself.
 */
#include <QtCore/QProcess>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <string>

namespace quorell::fake {
namespace {

// The run command shows what the program prints once it listens: where, and
// how to sign in to the demo.
TEST(FakeBackendProgram, SaysWhereItListensAndTheDemoSignInThenStopsOnATerm)
{
    // The destructor kills a child that is still running, so an assertion that returns early
    // leaves no server behind.
    QProcess program;
    program.start(QStringLiteral(QUORELL_FAKE_BACKEND_PROGRAM), {QStringLiteral("--demo")});
    ASSERT_TRUE(program.waitForStarted());
    QStringList lines;
    // Output can arrive in pieces: canReadLine takes only finished lines and leaves the rest
    // buffered for the next wait. The wait fails after 10 seconds without output or once the
    // program has ended, so the loop can't hang.
    while (lines.size() < 2 && program.waitForReadyRead(10000)) {
        while (program.canReadLine())
            lines.append(QString::fromUtf8(program.readLine()).trimmed());
    }
    ASSERT_GE(lines.size(), 2) << lines.join(u'|').toStdString();
    // Only the start is compared, so the port may be any.
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("listening on http://127.0.0.1:"))) << lines.at(0).toStdString();
    EXPECT_EQ(lines.at(1), QStringLiteral("demo sign-in: demo@example.com quorell-demo"));
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    // On Unix terminate sends SIGTERM, which would end an unprepared process as a crash; a normal
    // exit with code 0 shows that the program handles it.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

// A thread or message count or an answer's size that is not a count ends the
// program before it listens.
TEST(FakeBackendProgram, RefusesAThreadOrMessageCountThatIsNotOne)
{
    // Covers negatives, text that is no number, and values that are too large: 99999999999 does
    // not fit in 32 bits, and 67108865 is 64 MiB plus one byte.
    const struct
    {
        const char *option;
        QString count;
        const char *says;
    } cases[] = {
        {"--threads", QStringLiteral("-1"), "thread count"},
        {"--threads", QStringLiteral("many"), "thread count"},
        {"--threads", QStringLiteral("1000001"), "thread count"},
        {"--threads", QStringLiteral("99999999999"), "thread count"},
        {"--messages", QStringLiteral("-1"), "message count"},
        {"--messages", QStringLiteral("100001"), "message count"},
        {"--answer-bytes", QStringLiteral("-1"), "answer's bytes"},
        {"--answer-bytes", QStringLiteral("67108865"), "answer's bytes"},
    };
    for (const auto &each : cases) {
        const std::string name = std::string(each.option) + ' ' + each.count.toStdString();
        QProcess program;
        program.start(QStringLiteral(QUORELL_FAKE_BACKEND_PROGRAM),
            {QStringLiteral("--demo"), QString::fromLatin1(each.option), each.count, QStringLiteral("--port"),
                QStringLiteral("0")});
        // Finishing without being terminated is part of the check, since a program that accepted
        // the value would keep serving and run into the time-out.
        ASSERT_TRUE(program.waitForFinished(10000)) << name;
        EXPECT_EQ(program.exitCode(), 2) << name;
        // The listening line goes to standard output, so nothing there means the program stopped
        // before announcing an address.
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty()) << name;
        EXPECT_TRUE(program.readAllStandardError().contains(each.says)) << name;
    }
}

} // namespace
} // namespace quorell::fake

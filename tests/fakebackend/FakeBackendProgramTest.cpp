#include <QtCore/QProcess>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

namespace quorell::fake {
namespace {

// The run command shows what the program prints once it listens: where, and
// how to sign in to the demo.
TEST(FakeBackendProgram, SaysWhereItListensAndTheDemoSignInThenStopsOnATerm)
{
    QProcess program;
    program.start(QStringLiteral(QUORELL_FAKE_BACKEND_PROGRAM), {QStringLiteral("--demo")});
    ASSERT_TRUE(program.waitForStarted());
    QStringList lines;
    while (lines.size() < 2 && program.waitForReadyRead(10000)) {
        while (program.canReadLine())
            lines.append(QString::fromUtf8(program.readLine()).trimmed());
    }
    ASSERT_GE(lines.size(), 2) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("listening on http://127.0.0.1:"))) << lines.at(0).toStdString();
    EXPECT_EQ(lines.at(1), QStringLiteral("demo sign-in: demo@example.com quorell-demo"));
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

// A thread count that is not a count ends the program before it listens.
TEST(FakeBackendProgram, RefusesAThreadCountThatIsNotOne)
{
    for (const QString &count : {QStringLiteral("-1"), QStringLiteral("many"), QStringLiteral("1000001"),
             QStringLiteral("99999999999")}) {
        QProcess program;
        program.start(QStringLiteral(QUORELL_FAKE_BACKEND_PROGRAM),
            {QStringLiteral("--demo"), QStringLiteral("--threads"), count, QStringLiteral("--port"), QStringLiteral("0")});
        ASSERT_TRUE(program.waitForFinished(10000)) << count.toStdString();
        EXPECT_EQ(program.exitCode(), 2) << count.toStdString();
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty()) << count.toStdString();
        EXPECT_TRUE(program.readAllStandardError().contains("thread count")) << count.toStdString();
    }
}

} // namespace
} // namespace quorell::fake

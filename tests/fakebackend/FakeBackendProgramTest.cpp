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

} // namespace
} // namespace quorell::fake

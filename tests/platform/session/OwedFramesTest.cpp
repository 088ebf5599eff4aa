#include <QtCore/QProcess>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// On a Wayland compositor (the platform.wayland entry runs it on weston), a
// popup hidden again and again just as its frames land leaves the program
// running, and each hide waits for its frame, not for the wait's bound (two
// thousand bounds alone would take eight minutes). Without the wait a hide
// meets the frame thread rarely: about one run in three of 8,000 hides, more
// under load, ended in libwayland's abort.
TEST(OwedFrames, APopupHiddenAgainAndAgainAsItsFramesLandLeavesTheProgramRunning)
{
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("wayland")))
        GTEST_SKIP() << "needs a Wayland compositor";
    QProcess program;
    program.start(QStringLiteral(QUORELL_HIDING_POPUP_PROGRAM), {QStringLiteral("2000")});
    ASSERT_TRUE(program.waitForFinished(150'000)) << "still hiding after two and a half minutes";
    const QByteArray errors = program.readAllStandardError();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
    EXPECT_EQ(program.readAllStandardOutput().trimmed(), "hid 2000 times");
}

} // namespace
} // namespace quorell

/*
 * Drives VoiceCaptureService with a fake microphone and a fake clock, while the recordings are
 * real files in a temporary folder. The tests follow a recording from its start to a stop, which
 * keeps the file, or to a cancel, a failure or the service's destruction, which removes it. Time
 * moves when a test advances the clock and pumps events.
 */
#include "services/voice/VoiceCaptureError.h"
#include "services/voice/VoiceCaptureService.h"
#include "tests/support/Async.h"
#include "tests/support/FakeAudioCapture.h"
#include "tests/support/FakeClock.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

class VoiceCapture : public ::testing::Test
{
protected:
    // Called by the initializer of `service`, so temp, capture and clock must be declared before
    // it.
    VoiceCaptureService::Dependencies dependencies()
    {
        return {.capture = capture, .clock = clock, .temporaryFolder = temp.path()};
    }
    QString folder() const { return VoiceCaptureService::recordingsFolder(temp.path()); }
    QStringList recordings() const { return QDir(folder()).entryList(QDir::Files); }

    // The case of the VoiceCaptureError the task failed with.
    std::optional<VoiceCaptureError::Code> startFailure()
    {
        // An empty optional means that a recording has started and is still running, so later
        // steps can rely on it. Errors of other types pass through.
        try {
            test::runTask(service.startRecording());
        } catch (const VoiceCaptureError &error) {
            return error.code();
        }
        return std::nullopt;
    }

    QTemporaryDir temp;
    FakeAudioCapture capture;
    FakeClock clock;
    VoiceCaptureService service{dependencies()};
};

TEST_F(VoiceCapture, RecordsIntoAPrivateFileAndCountsSecondsUntilStopped)
{
    EXPECT_EQ(startFailure(), std::nullopt);
    ASSERT_TRUE(service.isRecording());
    EXPECT_EQ(capture.lastSettings, VoiceCaptureService::recordingSettings());
    EXPECT_EQ(capture.lastSettings->sampleRate, 44100);
    EXPECT_EQ(capture.lastSettings->channelCount, 1);
    EXPECT_EQ(capture.lastSettings->bitRate, 128000);

    // Advances one second at a time and pumps in between, so that each tick is handled before the
    // next is due.
    for (int second = 0; second < 3; ++second) {
        clock.advance(std::chrono::seconds(1));
        test::pumpEvents();
    }
    EXPECT_EQ(service.elapsedSeconds(), 3);

    const QString path = service.stopRecording();
    EXPECT_EQ(capture.stops, 1);
    EXPECT_FALSE(service.isRecording());
    // The count goes back to zero on stopping, so the length must be read before the stop.
    EXPECT_EQ(service.elapsedSeconds(), 0);
    const QFileInfo file(path);
    EXPECT_TRUE(file.exists());
    EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("voice-note-")));
    EXPECT_TRUE(file.fileName().endsWith(QStringLiteral(".m4a")));
    EXPECT_EQ(file.absolutePath(), QFileInfo(folder()).absoluteFilePath());
    // In Qt's flags the mask 0x0777 drops the separate owner digit and keeps user, group and
    // others. What is left must be read and write for the user alone.
    EXPECT_EQ(file.permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
    // The mask 0x0077 keeps the group's and others' bits, none of which may be set on the folder.
    EXPECT_EQ(QFileInfo(folder()).permissions() & 0x0077, QFileDevice::Permissions());

    // A tick after the stop must not start the count again.
    clock.advance(std::chrono::seconds(1));
    test::pumpEvents();
    EXPECT_EQ(service.elapsedSeconds(), 0);
}

TEST_F(VoiceCapture, CancelDeletesTheFileAndStopWithoutARecordingFails)
{
    ASSERT_EQ(startFailure(), std::nullopt);
    // The file exists as soon as the recording starts, so cancelling has something to delete.
    ASSERT_EQ(recordings().size(), 1);
    service.cancelRecording();
    EXPECT_FALSE(service.isRecording());
    EXPECT_TRUE(recordings().isEmpty());

    // Written out instead of EXPECT_THROW because the message is checked as well.
    try {
        service.stopRecording();
        ADD_FAILURE() << "stopped nothing";
    } catch (const VoiceCaptureError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("No voice recording is currently active."));
    }
    // Unlike a stop, a cancel with nothing active does nothing and does not throw.
    service.cancelRecording();
    EXPECT_FALSE(service.isRecording());
}

TEST_F(VoiceCapture, ASecondStartFailsAndLeavesTheFirstRecording)
{
    ASSERT_EQ(startFailure(), std::nullopt);
    EXPECT_EQ(startFailure(), VoiceCaptureError::Code::recordingAlreadyActive);
    EXPECT_EQ(VoiceCaptureError(VoiceCaptureError::Code::recordingAlreadyActive).message(),
        QStringLiteral("A voice recording is already in progress."));
    EXPECT_TRUE(service.isRecording());
    // The refused start must neither add a file nor remove the first one's.
    EXPECT_EQ(recordings().size(), 1);
}

TEST_F(VoiceCapture, WithoutTheMicrophoneNothingIsRecorded)
{
    struct Case
    {
        MicrophoneAuthorization authorization;
        bool grantsAccess;
        int accessRequests;
    };
    // For denied and restricted the fake would grant access if asked, so zero requests shows that
    // the service does not ask. An undetermined permission is asked for once, and the refusal
    // counts as denied.
    for (const Case &c :
        {Case{MicrophoneAuthorization::denied, true, 0}, Case{MicrophoneAuthorization::restricted, true, 0},
            Case{MicrophoneAuthorization::notDetermined, false, 1}}) {
        capture.authorization = c.authorization;
        capture.grantsAccess = c.grantsAccess;
        // The rows share one fake, so its count is reset for each.
        capture.accessRequests = 0;
        EXPECT_EQ(startFailure(), VoiceCaptureError::Code::permissionDenied);
        EXPECT_EQ(capture.accessRequests, c.accessRequests);
        EXPECT_FALSE(service.isRecording());
        EXPECT_TRUE(recordings().isEmpty());
    }
    EXPECT_EQ(VoiceCaptureError(VoiceCaptureError::Code::permissionDenied).message(),
        QStringLiteral("Microphone access is required to record voice commands."));

    // The same undetermined state with access granted goes on to record, in the same service that
    // has just failed three times.
    capture.authorization = MicrophoneAuthorization::notDetermined;
    capture.grantsAccess = true;
    EXPECT_EQ(startFailure(), std::nullopt);
}

TEST_F(VoiceCapture, ARecorderThatWillNotStartLeavesNothing)
{
    // The recorder is made but will not start, which gives the service's own error and leaves no
    // file.
    capture.records = false;
    EXPECT_EQ(startFailure(), VoiceCaptureError::Code::recorderStartFailed);
    EXPECT_FALSE(service.isRecording());
    EXPECT_TRUE(recordings().isEmpty());

    capture.records = true;
    // Here making the recorder throws, and that exception reaches the caller as it is, with the
    // service still idle.
    capture.failsToMake = true;
    EXPECT_THROW(test::runTask(service.startRecording()), std::runtime_error);
    EXPECT_FALSE(service.isRecording());
}

TEST_F(VoiceCapture, AnEncoderErrorIsKeptWithoutStoppingUntilTheNextStart)
{
    ASSERT_EQ(startFailure(), std::nullopt);
    capture.last->failEncoding(QStringLiteral("Disk full"));
    EXPECT_EQ(service.lastErrorMessage(), QStringLiteral("Disk full"));
    // An encoder error without a text gets the service's general message, which replaces "Disk
    // full".
    capture.last->failEncoding(std::nullopt);
    EXPECT_EQ(service.lastErrorMessage(), QStringLiteral("Unable to start voice recording."));
    EXPECT_TRUE(service.isRecording());

    // Needed before the next start, which would otherwise fail because a recording is active.
    service.cancelRecording();
    ASSERT_EQ(startFailure(), std::nullopt);
    EXPECT_EQ(service.lastErrorMessage(), std::nullopt);
}

TEST_F(VoiceCapture, LeftoversAndUnstoppedRecordingsAreRemoved)
{
    {
        // A second service on the same folder; leaving the block destroys it while it records, and
        // that must delete its file.
        VoiceCaptureService other(dependencies());
        test::runTask(other.startRecording());
        ASSERT_EQ(recordings().size(), 1);
    }
    EXPECT_TRUE(recordings().isEmpty());

    ASSERT_EQ(startFailure(), std::nullopt);
    // A stopped recording is left for the caller, so its file is still there for the next step.
    const QString kept = service.stopRecording();
    // Clears by folder, not by what a service remembers: the finished recording goes too, and so
    // does the folder itself.
    VoiceCaptureService::removeLeftoverRecordings(temp.path());
    EXPECT_FALSE(QFileInfo::exists(kept));
    EXPECT_FALSE(QFileInfo::exists(folder()));
}

} // namespace
} // namespace quorell::test

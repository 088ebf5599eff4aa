// Voice messages of the thread screen: recording, upload and hand-off to the
// chat view model, with every recording file deleted exactly once.

#include "base/async/SharedCompletion.h"
#include "services/voice/VoiceCaptureService.h"
#include "tests/support/Async.h"
#include "tests/support/FakeAudioCapture.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/chat/ChatViewModelFixture.h"
#include "viewmodels/chat/ChatComposing.h"
#include "viewmodels/thread/EnhancedChatVoice.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace quorell::test {
namespace {

// The whole banner text, prefix and reason, because the tests that deny the microphone compare it
// exactly.
const QString voiceDenied =
    QStringLiteral("Unable to start recording: Microphone access is required to record voice commands.");

// What one upload was given.
struct VoiceUpload
{
    QByteArray data;
    QString fileName;
    QString mimeType;
    QString uid;
};

// uid-1 is signed in. Uploads wait until the test answers them.
class EnhancedChatVoiceTest : public ChatViewModelFixture
{
protected:
    void SetUp() override
    {
        ChatViewModelFixture::SetUp();
        ASSERT_TRUE(temp.isValid());
        // Comes after the base set-up, which provides what the view model is built from, and after
        // the check that the temporary folder exists.
        makeVoice(makeViewModel());
    }

    // Builds the screen's voice part anew with the account signed in at this moment. The account
    // id is fixed from then on, so a test that changes `firebaseUserId` has to call this again.
    void makeVoice(ChatViewModel &model)
    {
        voice = std::make_unique<EnhancedChatVoice>(EnhancedChatVoice::Dependencies{
            .viewModel = model,
            .capture = recorder,
            .uploadFile = [this](QByteArray data, QString fileName, QString mimeType,
                              QString uid) -> QCoro::Task<FileAttachmentDetail> {
                // Noted before the wait, so an entry in `uploads` means an upload has begun but
                // may still be unanswered.
                uploads.append({data, fileName, mimeType, uid});
                co_return co_await upload.wait();
            },
            .accountId = firebaseUserId.value_or(QString()),
            .removeRecording =
                [this](const QString &path) {
                    // The path is noted and the file is then really deleted, so tests can check
                    // the number of deletions as well as the empty folder.
                    removed.append(path);
                    EnhancedChatVoice::defaultRemoveRecording(path);
                },
        });
    }

    void TearDown() override
    {
        // Goes first because it works with the view model the base class is about to release.
        voice.reset();
        ChatViewModelFixture::TearDown();
    }

    // Presses and lets the recorder start.
    void record()
    {
        // Waits until the start is over, whether or not it succeeded; a failure shows in
        // `voiceCaptureError`.
        voice->startVoiceRecording();
        EXPECT_TRUE(pumpUntil([&] { return !voice->isStartingRecording(); }));
    }

    // Releases and waits until the submission has reached its upload.
    void releaseUntilUpload()
    {
        // Returns at once if `uploads` already has an entry, so a test with a second recording
        // must clear the list first.
        voice->stopVoiceRecording();
        EXPECT_TRUE(pumpUntil([&] { return !uploads.isEmpty(); }));
    }

    // Needs a living `voice`, since it waits on its submission flag. A test that has destroyed the
    // part must finish the upload by itself.
    void answerUpload(const char *fileId)
    {
        FileAttachmentDetail detail;
        detail.id = u8(fileId);
        upload.finish(detail);
        EXPECT_TRUE(pumpUntil([&] { return !voice->isSubmittingVoiceEvent(); }));
    }

    QStringList recordings() const
    {
        return QDir(VoiceCaptureService::recordingsFolder(temp.path())).entryList(QDir::Files);
    }

    QStringList voiceEvents() const { return depCalls.filter(u8("sendVoiceEvent")); }

    // The submission left nothing behind: its one file deleted once, the
    // thread no longer counted as submitting.
    void expectSubmissionEnded()
    {
        // Counts deletions since the list was last cleared, so this fits one submission at a time.
        EXPECT_EQ(removed.size(), 1);
        EXPECT_TRUE(recordings().isEmpty());
        EXPECT_FALSE(voice->isSubmittingVoiceEvent());
        EXPECT_FALSE(voiceSubmissions.isSubmitting(sessionThread));
    }

    QTemporaryDir temp;
    FakeAudioCapture microphone;
    // Declared after the microphone and the folder because its initializer uses both, and members
    // are built in the order of declaration.
    VoiceCaptureService recorder{{.capture = microphone, .clock = clock, .temporaryFolder = temp.path()}};
    // Stays open until a test finishes or fails it. It settles one upload; a second one needs a
    // fresh completion.
    SharedCompletion<FileAttachmentDetail> upload = held<FileAttachmentDetail>();
    QList<VoiceUpload> uploads;
    QStringList removed;
    std::unique_ptr<EnhancedChatVoice> voice;
};

TEST_F(EnhancedChatVoiceTest, AQuickPressAndReleaseWaitsForTheRecorderThenUploadsAndHandsItOn)
{
    // Both errors are planted beforehand to show that pressing the button clears them straight
    // away, before the recorder has started.
    voice->setVoiceCaptureError(u8("old error"));
    vm->composer().setWorkspaceEventError(u8("old event error"));
    voice->startVoiceRecording();
    EXPECT_FALSE(voice->voiceCaptureError().has_value());
    EXPECT_FALSE(vm->composer().workspaceEventError().has_value());
    // Called while the start is still running. The release must not be lost, or the recording
    // would go on with nobody holding the button.
    voice->stopVoiceRecording();
    ASSERT_TRUE(pumpUntil([&] { return !uploads.isEmpty(); })) << "the release waited for the start";

    const VoiceUpload &sent = uploads.first();
    EXPECT_EQ(sent.data, "audio");
    EXPECT_TRUE(sent.fileName.startsWith(u8("voice-note-")) && sent.fileName.endsWith(u8(".m4a")));
    EXPECT_EQ(sent.mimeType, u8("audio/mp4"));
    EXPECT_EQ(sent.uid, u8("uid-1"));
    EXPECT_TRUE(voice->isSubmittingVoiceEvent());
    EXPECT_TRUE(voiceSubmissions.isSubmitting(sessionThread));
    EXPECT_TRUE(removed.isEmpty()) << "the file stays until the upload is over";

    // The blanks around the id are deliberate. The log puts its own space between arguments, so
    // the expected text has two on each side of file-1.
    answerUpload(" file-1 ");
    EXPECT_EQ(voiceEvents(), QStringList{QStringLiteral("sendVoiceEvent %1  file-1  uid-1").arg(sessionThread)})
        << "the id goes on as returned";
    expectSubmissionEnded();
}

TEST_F(EnhancedChatVoiceTest, AStartThatFailsShowsWhyAndItsReleaseSendsNothing)
{
    microphone.authorization = MicrophoneAuthorization::denied;
    voice->startVoiceRecording();
    voice->stopVoiceRecording();
    ASSERT_TRUE(pumpUntil([&] { return !voice->isStartingRecording(); }));
    // Gives the waiting release time to run after the failed start, so the checks below would
    // notice an upload it caused.
    pumpEvents();
    EXPECT_EQ(voice->voiceCaptureError(), voiceDenied);
    EXPECT_TRUE(uploads.isEmpty());
    EXPECT_FALSE(voice->isSubmittingVoiceEvent());

    voice->cancelVoiceRecordingNow();
    EXPECT_FALSE(voice->voiceCaptureError().has_value()) << "a cancel clears the error at once";
}

TEST_F(EnhancedChatVoiceTest, ACancelBeforeTheRecorderStartedWaitsForItThenDropsTheFile)
{
    voice->startVoiceRecording();
    // Set after the start, which clears errors itself, so its disappearance can be put down to the
    // cancel.
    voice->setVoiceCaptureError(u8("shown before"));
    voice->cancelVoiceRecordingNow();
    EXPECT_FALSE(voice->voiceCaptureError().has_value());
    ASSERT_TRUE(pumpUntil([&] { return !voice->isStartingRecording(); }));
    pumpEvents();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_TRUE(recordings().isEmpty());

    // The cancel clears the banner before the start has failed. The failure comes later and writes
    // its own text, which therefore remains.
    microphone.authorization = MicrophoneAuthorization::denied;
    voice->startVoiceRecording();
    voice->cancelVoiceRecordingNow();
    ASSERT_TRUE(pumpUntil([&] { return !voice->isStartingRecording(); }));
    EXPECT_EQ(voice->voiceCaptureError(), voiceDenied) << "the start's own error still shows";
}

TEST_F(EnhancedChatVoiceTest, ARecordingOfAScreenMadeSignedOutIsDroppedWithoutAWord)
{
    firebaseUserId.reset();
    makeVoice(*vm);
    record();
    voice->stopVoiceRecording();
    // There is no upload to wait for here, so the deletion of the file serves as the sign that the
    // submission has run.
    ASSERT_TRUE(pumpUntil([&] { return !removed.isEmpty(); }));
    EXPECT_TRUE(uploads.isEmpty());
    EXPECT_TRUE(voiceEvents().isEmpty());
    EXPECT_FALSE(voice->voiceCaptureError().has_value());
    expectSubmissionEnded();
}

// The upload started for uid-1 stays with it: once that account's view model
// went with its session, the uploaded file is sent for nobody.
TEST_F(EnhancedChatVoiceTest, AnUploadAnsweredAfterItsAccountWentSendsNothing)
{
    record();
    releaseUntilUpload();
    // Only the view model goes while the upload is pending; the voice part lives on and has to
    // finish its clean-up without it.
    vm.reset();
    answerUpload("file-1");
    EXPECT_TRUE(voiceEvents().isEmpty());
    EXPECT_FALSE(voice->voiceCaptureError().has_value());
    expectSubmissionEnded();
}

TEST_F(EnhancedChatVoiceTest, AFailedOrBlankUploadShowsItsErrorAndSendsNothing)
{
    record();
    releaseUntilUpload();
    upload.fail(std::make_exception_ptr(std::runtime_error("offline")));
    ASSERT_TRUE(pumpUntil([&] { return !voice->isSubmittingVoiceEvent(); }));
    ASSERT_TRUE(voice->voiceCaptureError().has_value());
    EXPECT_TRUE(voice->voiceCaptureError()->startsWith(u8("Voice command failed: ")));
    expectSubmissionEnded();

    // The three resets prepare a second round: the deletion count starts at zero, the failed
    // completion is replaced by an open one, and `releaseUntilUpload` waits for a new entry.
    removed.clear();
    upload = held<FileAttachmentDetail>();
    uploads.clear();
    record();
    EXPECT_FALSE(voice->voiceCaptureError().has_value()) << "a new recording starts without the old error";
    releaseUntilUpload();
    // An id of nothing but whitespace counts as missing, although blanks around a real id are
    // passed on unchanged.
    answerUpload(" \n");
    EXPECT_EQ(voice->voiceCaptureError(), u8("Audio upload completed without a valid file ID."));
    EXPECT_TRUE(voiceEvents().isEmpty());
    expectSubmissionEnded();
}

TEST_F(EnhancedChatVoiceTest, OneSubmissionAtATimeAndNoRecordingStartsDuringIt)
{
    record();
    releaseUntilUpload();
    // Both calls must return while the first upload is still unanswered; if either joined it,
    // `runTask` could not finish here.
    runTask(voice->finishVoiceRecording());
    runTask(voice->submitVoiceRecording());
    EXPECT_EQ(uploads.size(), 1) << "a second finish does nothing";

    voice->startVoiceRecording();
    pumpEvents();
    EXPECT_FALSE(voice->isStartingRecording());
    EXPECT_FALSE(recorder.isRecording()) << "a recording nobody could stop is never started";

    answerUpload("file-1");
    expectSubmissionEnded();
}

TEST_F(EnhancedChatVoiceTest, AStopThatFailsEndsTheSubmissionWithItsReason)
{
    // Nothing was recorded, so the recorder refuses to stop. The submission had already begun by
    // then, and both its own flag and the shared count for the thread must be taken back.
    runTask(voice->submitVoiceRecording());
    EXPECT_EQ(voice->voiceCaptureError(), u8("Voice command failed: No voice recording is currently active."));
    EXPECT_FALSE(voice->isSubmittingVoiceEvent());
    EXPECT_FALSE(voiceSubmissions.isSubmitting(sessionThread));
    EXPECT_TRUE(removed.isEmpty()) << "there was no file";
}

TEST_F(EnhancedChatVoiceTest, TheScreenGoingDuringTheUploadStillDeletesTheFileOnce)
{
    record();
    releaseUntilUpload();
    // From here the shared helpers cannot be used, because they read `voice`. The view model is
    // still there, which is why the event is sent, unlike in the test where that one went.
    voice.reset();
    FileAttachmentDetail detail;
    detail.id = u8("file-1");
    upload.finish(detail);
    ASSERT_TRUE(pumpUntil([&] { return !removed.isEmpty(); }));
    EXPECT_EQ(voiceEvents().size(), 1) << "the message still goes out through the view model";
    EXPECT_EQ(removed.size(), 1);
    EXPECT_TRUE(recordings().isEmpty());
    EXPECT_FALSE(voiceSubmissions.isSubmitting(sessionThread));
}

TEST_F(EnhancedChatVoiceTest, ARecorderErrorMovesIntoTheBannerUnlessItIsBlank)
{
    record();
    // The fake's latest recording, through which the test raises encoder errors; it must exist
    // before it is used below.
    ASSERT_TRUE(microphone.last);
    microphone.last->failEncoding(u8("   "));
    EXPECT_FALSE(voice->voiceCaptureError().has_value());
    EXPECT_EQ(recorder.lastErrorMessage(), u8("   ")) << "a blank message stays with the service";

    // A message with text moves over: the banner takes it, trailing space included, and the
    // service's copy is cleared so the error is held in one place.
    microphone.last->failEncoding(u8("Encoder broke "));
    EXPECT_EQ(voice->voiceCaptureError(), u8("Encoder broke ")) << "kept as it came";
    EXPECT_FALSE(recorder.lastErrorMessage().has_value());
}

} // namespace
} // namespace quorell::test

/*
 * Carries a voice message from the recorder through an upload to the chat view model. A start runs
 * as a task held in m_startTask; finishing and cancelling first wait for it, so a quick release
 * cannot overtake a recorder that is still starting. Submitting stops the recorder, reads the
 * file, uploads it and passes the uploaded id on, while a Submission object in the coroutine's
 * frame does the clean-up at whichever exit is taken. This object or the view model may go during
 * a wait, so both are checked through QPointer afterwards.
 */
#include "viewmodels/thread/EnhancedChatVoice.h"

#include "base/error/Error.h"
#include "base/async/GuardedAwait.h"
#include "base/text/Whitespace.h"
#include "platform/files/ProtectedFileError.h"
#include "services/streaming/StreamingSession.h"
#include "services/upload/MimeTypes.h"
#include "services/voice/VoiceCaptureService.h"
#include "viewmodels/chat/ChatComposing.h"
#include "viewmodels/chat/ChatContext.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/chat/VoiceSubmissionRegistry.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>

#include <exception>
#include <memory>

namespace quorell {

namespace {

QString voiceFailure(const std::exception_ptr &error)
{
    return QStringLiteral("Voice command failed: ") + errorMessage(error);
}

QByteArray voiceReadRecording(const QString &path)
{
    // A file that cannot be opened becomes an exception carrying the bare file name and the
    // system's reason, which the submission's catch turns into the banner text.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ProtectedFileError(ProtectedFileError::Kind::readFailed, QFileInfo(path).fileName(), file.errorString());
    return file.readAll();
}

} // namespace

// Ends one submission on whichever path leaves it: the stopped recording is
// deleted, the flag cleared and the thread's count lowered, each once.
struct EnhancedChatVoice::Submission
{
    QPointer<EnhancedChatVoice> owner;
    VoiceSubmissionRegistry &registry;
    QString threadId;
    // A copy of the callable, so the file can still be deleted when the voice object has gone
    // before the submission ends.
    std::function<void(const QString &)> removeRecording;
    std::optional<QString> file{};

    Submission(EnhancedChatVoice &voice, VoiceSubmissionRegistry &submissions, QString thread)
        : owner(&voice)
        , registry(submissions)
        , threadId(std::move(thread))
        , removeRecording(voice.m_deps.removeRecording)
    {
        // Paired with endVoiceSubmission() in the destructor; the thread id is kept here so that
        // both calls name the same thread.
        registry.beginVoiceSubmission(threadId);
    }
    // A copy would delete the file and lower the thread's count a second time.
    Submission(const Submission &) = delete;
    Submission &operator=(const Submission &) = delete;
    ~Submission()
    {
        // Empty until the recorder has stopped and returned a path, so a failed stop leaves
        // nothing to delete.
        if (file)
            removeRecording(*file);
        if (owner)
            owner->setSubmitting(false);
        registry.endVoiceSubmission(threadId);
    }
};

void EnhancedChatVoice::defaultRemoveRecording(const QString &path)
{
    QFile::remove(path);
}

EnhancedChatVoice::EnhancedChatVoice(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    connect(&m_deps.capture, &VoiceCaptureService::changed, this, [this](VoiceCaptureService::Field field) {
        if (field == VoiceCaptureService::Field::lastErrorMessage)
            takeOverRecorderError();
        else if (field == VoiceCaptureService::Field::isRecording)
            m_notifier.notify(Field::isRecording);
    });
}

EnhancedChatVoice::~EnhancedChatVoice() = default;

bool EnhancedChatVoice::isRecording() const
{
    return m_deps.capture.isRecording();
}

void EnhancedChatVoice::setVoiceCaptureError(std::optional<QString> text)
{
    m_notifier.assign(m_voiceCaptureError, std::move(text), Field::voiceCaptureError);
}

void EnhancedChatVoice::setSubmitting(bool value)
{
    m_notifier.assign(m_isSubmitting, value, Field::isSubmittingVoiceEvent);
}

// A recorder error that arrives while recording shows in the banner; one of
// blanks stays with the service.
void EnhancedChatVoice::takeOverRecorderError()
{
    // Taken as a copy because the service's message is cleared below. If the clearing is announced
    // in turn, this method runs again, finds no message and returns.
    const std::optional<QString> message = m_deps.capture.lastErrorMessage();
    if (!message || text::trimWhitespaceAndNewlines(*message).isEmpty())
        return;
    setVoiceCaptureError(*message);
    m_deps.capture.clearLastErrorMessage();
}

void EnhancedChatVoice::startVoiceRecording()
{
    // Refused while recording, while an earlier start is under way, or while a submission runs.
    if (m_deps.capture.isRecording() || m_startTask || m_isSubmitting)
        return;
    setVoiceCaptureError(std::nullopt);
    m_deps.viewModel.composer().setWorkspaceEventError(std::nullopt);
    m_startTask = m_tasks.startLater([this](CancellationToken token) { return runStart(std::move(token)); });
    // Notified after m_startTask is set, since isStartingRecording() reads that member.
    m_notifier.notify(Field::isStartingRecording);
}

QCoro::Task<void> EnhancedChatVoice::runStart(CancellationToken token)
{
    const QPointer<EnhancedChatVoice> self(this);
    std::exception_ptr failure;
    try {
        co_await m_deps.capture.startRecording();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A cancelled start shows no error, but the lines below still run, or m_startTask would stay
    // set and block the next start.
    if (failure && !token.isCancelled())
        setVoiceCaptureError(QStringLiteral("Unable to start recording: ") + errorMessage(failure));
    m_startTask.reset();
    m_notifier.notify(Field::isStartingRecording);
}

QCoro::Task<void> EnhancedChatVoice::awaitStart()
{
    if (!m_startTask)
        co_return;
    // The handle is copied because runStart() resets m_startTask before its task has finished.
    const TaskHandle start = *m_startTask;
    co_await start.finished();
}

void EnhancedChatVoice::stopVoiceRecording()
{
    m_tasks.startLater([this](CancellationToken) { return finishVoiceRecording(); });
}

void EnhancedChatVoice::cancelVoiceRecordingNow()
{
    setVoiceCaptureError(std::nullopt);
    m_tasks.startLater([this](CancellationToken) { return cancelVoiceRecording(); });
}

QCoro::Task<void> EnhancedChatVoice::finishVoiceRecording()
{
    const QPointer<EnhancedChatVoice> self(this);
    co_await guarded(self, awaitStart());
    // A start that failed has left its message in the banner and no recording, so there is nothing
    // to submit.
    if (!m_deps.capture.isRecording())
        co_return;
    co_await submitVoiceRecording();
}

QCoro::Task<void> EnhancedChatVoice::cancelVoiceRecording()
{
    const QPointer<EnhancedChatVoice> self(this);
    co_await guarded(self, awaitStart());
    m_deps.capture.cancelRecording();
}

QCoro::Task<void> EnhancedChatVoice::submitVoiceRecording()
{
    if (m_isSubmitting)
        co_return;
    ChatViewModel &vm = m_deps.viewModel;
    // Set before the first wait, so a second call that comes during the upload returns at the test
    // above. The Submission's destructor clears it again.
    setSubmitting(true);
    Submission submission(*this, ChatContext::get(vm).services().voiceSubmissions, vm.thread().id);
    setVoiceCaptureError(std::nullopt);
    vm.composer().setWorkspaceEventError(std::nullopt);
    const QString uid = m_deps.accountId;
    std::shared_ptr<StreamingSession> session = vm.currentSession();
    // A session is passed on with the voice command only if it was sending at the moment the
    // recording was stopped; otherwise the command goes without one.
    if (session && !session->isSending)
        session.reset();

    try {
        submission.file = m_deps.capture.stopRecording();
    } catch (...) {
        setVoiceCaptureError(voiceFailure(std::current_exception()));
        co_return;
    }
    // Checked after the stop, so that without a signed-in user the recorder is still stopped and
    // its file deleted.
    if (uid.isEmpty())
        co_return;

    const QPointer<EnhancedChatVoice> self(this);
    const QPointer<ChatViewModel> model(&vm);
    const QFileInfo recording(*submission.file);
    std::optional<FileAttachmentDetail> uploaded;
    std::exception_ptr failure;
    try {
        // Read inside the try block, so an unreadable file is reported in the same way as a failed
        // upload.
        QByteArray data = voiceReadRecording(recording.filePath());
        const QString fileName = recording.fileName();
        const QString mimeType = mimeTypeForFileExtension(recording.suffix());
        uploaded = co_await m_deps.uploadFile(std::move(data), fileName, mimeType, uid);
    } catch (...) {
        failure = std::current_exception();
    }
    // The view model goes with its account's session: a recording is never
    // sent once its account signed out or another signed in.
    if (!model)
        co_return;
    if (failure) {
        // The view model can outlive this object. Then a failure is dropped, while an upload that
        // succeeded is still submitted below.
        if (self)
            setVoiceCaptureError(voiceFailure(failure));
        co_return;
    }
    // An id of nothing but blanks counts as missing, and the command is not sent.
    if (text::trimWhitespaceAndNewlines(uploaded->id).isEmpty()) {
        if (self)
            setVoiceCaptureError(QStringLiteral("Audio upload completed without a valid file ID."));
        co_return;
    }
    // The submission lives until this wait ends, so the submitting flag and the thread's count
    // stay up while the command is handed over.
    co_await model->submitVoiceCommand(uploaded->id, uid, session);
}

} // namespace quorell

/*
 * Runs one recording at a time through a start, a one-second ticker and then a stop or a cancel.
 * The recorder, its path and the recording flag are set together once the recorder runs. The held
 * path marks who owns the file: while it is set, a discard deletes the file, and a stop gives that
 * duty to the caller by clearing it. Starting suspends while permission is asked for, so its state
 * is checked again afterwards.
 */
#include "services/voice/VoiceCaptureService.h"

#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"
#include "platform/files/ProtectedFiles.h"
#include "services/voice/VoiceCaptureError.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QUuid>

#include <chrono>

namespace quorell {

AudioRecordingSettings VoiceCaptureService::recordingSettings()
{
    return AudioRecordingSettings{};
}

QString VoiceCaptureService::recordingsFolder(const QString &temporaryFolder)
{
    return QDir(temporaryFolder).filePath(QStringLiteral("voice-notes"));
}

void VoiceCaptureService::removeLeftoverRecordings(const QString &temporaryFolder)
{
    // The whole folder goes, so this must not run during a recording or while a stopped file is
    // still needed. The next start creates the folder again.
    ProtectedFiles::removeTree(recordingsFolder(temporaryFolder));
}

VoiceCaptureService::VoiceCaptureService(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

VoiceCaptureService::~VoiceCaptureService()
{
    // A recording nobody stopped is nobody's: leave no audio behind.
    cancelRecording();
}

QCoro::Task<bool> VoiceCaptureService::requestMicrophonePermission()
{
    // Only an undecided permission leads to a request; a refusal already made is answered at once.
    switch (m_deps.capture.microphoneAuthorization()) {
    case MicrophoneAuthorization::authorized:
        co_return true;
    case MicrophoneAuthorization::notDetermined:
        co_return co_await m_deps.capture.requestMicrophoneAccess();
    case MicrophoneAuthorization::denied:
    case MicrophoneAuthorization::restricted:
        co_return false;
    }
    co_return false;
}

QCoro::Task<void> VoiceCaptureService::startRecording()
{
    // Checked before the permission too, so that a second start fails without asking the user
    // anything.
    if (m_isRecording)
        throw VoiceCaptureError(VoiceCaptureError::Code::recordingAlreadyActive);
    const bool permitted = co_await guarded(this, requestMicrophonePermission());
    if (!permitted)
        throw VoiceCaptureError(VoiceCaptureError::Code::permissionDenied);
    // Another start may have won while the permission was asked for.
    if (m_isRecording)
        throw VoiceCaptureError(VoiceCaptureError::Code::recordingAlreadyActive);

    const QString folder = recordingsFolder(m_deps.temporaryFolder);
    ProtectedFiles::ensureFolder(folder, m_deps.temporaryFolder);
    // A fresh UUID gives each recording its own file, so a new one does not overwrite an earlier
    // file its caller still holds.
    const QString path = QDir(folder).filePath(
        QStringLiteral("voice-note-%1.m4a").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    std::unique_ptr<AudioRecording> recorder = m_deps.capture.makeRecording(path, recordingSettings());
    connect(recorder.get(), &AudioRecording::encodeErrorOccurred, this, &VoiceCaptureService::noteEncodeError);
    // The recorder stays local until it runs, so a refusal leaves the members as they were.
    // record() is not called when preparing fails.
    if (!recorder->prepareToRecord() || !recorder->record()) {
        // A recorder that began a file and then refused leaves nothing behind.
        QFile::remove(path);
        throw VoiceCaptureError(VoiceCaptureError::Code::recorderStartFailed);
    }

    // Recorder, path and a zero count are in place before the flag turns true, so whoever reacts
    // to the flag finds a complete recording.
    m_recorder = std::move(recorder);
    m_recordingPath = path;
    setElapsedSeconds(0);
    setRecording(true);
    setLastErrorMessage(std::nullopt);
    startTicker();
}

QString VoiceCaptureService::stopRecording()
{
    if (!m_isRecording)
        throw VoiceCaptureError(VoiceCaptureError::Code::notRecording);
    stopRecorderAndTicker();
    if (!m_recordingPath) {
        discardRecording();
        throw VoiceCaptureError(VoiceCaptureError::Code::missingRecordingFile);
    }
    const QString path = *m_recordingPath;
    m_recorder.reset();
    // The folder is private already; the file is too, whatever the encoder made.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // From here the file is the caller's: a later cancel, or the destructor, finds no path and
    // cannot delete it.
    m_recordingPath.reset();
    setElapsedSeconds(0);
    return path;
}

void VoiceCaptureService::cancelRecording()
{
    // Cancelling while idle is allowed: there is nothing to stop, and the discard finds no path to
    // remove.
    if (m_isRecording)
        stopRecorderAndTicker();
    discardRecording();
}

void VoiceCaptureService::startTicker()
{
    if (m_timer)
        m_timer->cancel();
    // The loop has no exit of its own and ends when cancelling the token breaks off the sleep. It
    // counts finished sleeps rather than reading a time: after three of them the count is 3, and a
    // stop at 3.9 seconds still shows 3.
    m_timer = m_tasks.startNow([this](CancellationToken token) -> QCoro::Task<void> {
        for (;;) {
            co_await guarded(this, m_deps.clock.sleep(std::chrono::seconds(1), token));
            setElapsedSeconds(m_elapsedSeconds + 1);
        }
    });
}

void VoiceCaptureService::stopRecorderAndTicker()
{
    // The recorder is stopped but kept; stopRecording() and discardRecording() each release it
    // afterwards.
    if (m_recorder)
        m_recorder->stop();
    if (m_timer) {
        m_timer->cancel();
        m_timer.reset();
    }
    setRecording(false);
}

void VoiceCaptureService::discardRecording()
{
    // The path is taken out of the member first, so a repeated discard has nothing left to delete.
    const std::optional<QString> path = std::exchange(m_recordingPath, std::nullopt);
    m_recorder.reset();
    setElapsedSeconds(0);
    // A file that cannot be removed is left for the next launch to clear.
    if (path)
        QFile::remove(*path);
}

void VoiceCaptureService::noteEncodeError(const std::optional<QString> &message)
{
    // Only the message changes: the recording stays active until it is stopped or cancelled.
    setLastErrorMessage(message.value_or(VoiceCaptureError(VoiceCaptureError::Code::recorderStartFailed).message()));
}

void VoiceCaptureService::setRecording(bool value)
{
    m_notifier.assign(m_isRecording, value, Field::isRecording);
}

void VoiceCaptureService::setElapsedSeconds(int value)
{
    m_notifier.assign(m_elapsedSeconds, value, Field::elapsedSeconds);
}

void VoiceCaptureService::setLastErrorMessage(std::optional<QString> value)
{
    m_notifier.assign(m_lastErrorMessage, std::move(value), Field::lastErrorMessage);
}

} // namespace quorell

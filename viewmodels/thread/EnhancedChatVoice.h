#pragma once

#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/chat/MessageDetails.h"

#include <QCoro/QCoroTask>

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class ChatViewModel;
class VoiceCaptureService;

// Voice messages of the thread screen: the composer's press-to-talk start,
// stop and cancel become a recording, an upload and a hand-off of the
// uploaded file to the chat view model. One start and one submission at a
// time; a start is refused while a submission runs, since nothing would stop
// that recording. Once stopped, the recording file is deleted exactly once,
// on every path, also when the screen goes meanwhile. A recording is sent
// only through the view model of the account it was made for, which goes with
// that account's session: a submission that outlived it ends without a word.
// Its failures become voiceCaptureError. Main thread only.
class EnhancedChatVoice final : public QObject
{
    Q_OBJECT

public:
    // Deletes a file, ignoring errors.
    static void defaultRemoveRecording(const QString &path);

    // UploadService::uploadFile for the user given.
    using UploadFile = std::function<QCoro::Task<FileAttachmentDetail>(QByteArray data, QString fileName,
        QString mimeType, QString firebaseUserId)>;

    struct Dependencies
    {
        ChatViewModel &viewModel;
        // The screen's recorder; it outlives this object.
        VoiceCaptureService &capture;
        UploadFile uploadFile;
        // The identity-service user whose content the screen is; empty when
        // nobody is signed in.
        QString accountId;
        // Deletes a stopped recording, ignoring errors.
        std::function<void(const QString &path)> removeRecording = defaultRemoveRecording;
    };

    explicit EnhancedChatVoice(Dependencies dependencies, QObject *parent = nullptr);
    ~EnhancedChatVoice() override;

    const std::optional<QString> &voiceCaptureError() const { return m_voiceCaptureError; }
    // The banner's Dismiss clears it.
    void setVoiceCaptureError(std::optional<QString> text);
    bool isSubmittingVoiceEvent() const { return m_isSubmitting; }
    // A start task is under way.
    bool isStartingRecording() const { return m_startTask.has_value(); }
    // The recorder records.
    bool isRecording() const;

    // The composer's gestures.
    void startVoiceRecording();
    // Finishes in a task started after this call.
    void stopVoiceRecording();
    // Clears the voice error at once, then cancels in a task.
    void cancelVoiceRecordingNow();

    // Waits for a start under way, then submits what is being recorded.
    QCoro::Task<void> finishVoiceRecording();
    QCoro::Task<void> submitVoiceRecording();
    // Waits for a start under way, then drops the recording and its file.
    QCoro::Task<void> cancelVoiceRecording();

    enum class Field { voiceCaptureError, isSubmittingVoiceEvent, isStartingRecording, isRecording };

Q_SIGNALS:
    // One of the fields changed.
    void changed(EnhancedChatVoice::Field field);

private:
    struct Submission;

    QCoro::Task<void> runStart(CancellationToken token);
    QCoro::Task<void> awaitStart();
    void takeOverRecorderError();
    void setSubmitting(bool value);

    FieldNotifier<EnhancedChatVoice, Field> m_notifier{*this, &EnhancedChatVoice::changed};
    Dependencies m_deps;
    std::optional<QString> m_voiceCaptureError;
    bool m_isSubmitting = false;
    std::optional<TaskHandle> m_startTask;
    TaskGroup m_tasks;
};

} // namespace quorell

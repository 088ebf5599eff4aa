#pragma once

#include "base/async/TaskGroup.h"
#include "base/notify/FieldNotifier.h"
#include "platform/audio/AudioCapture.h"

#include <QCoro/QCoroTask>

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>
#include <optional>

namespace quorell {

class Clock;

// Records one voice note at a time from the microphone into a
// "voice-note-<uuid>.m4a" file of a private temporary folder (0700, the file
// 0600), counting whole seconds while it records. A stop hands the file to
// the caller, who uploads it and removes it; a cancel deletes it; whatever a
// crash left is removed at the next launch (removeLeftoverRecordings). The
// thread screen owns one. Main thread only.
class VoiceCaptureService final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isRecording READ isRecording)
    Q_PROPERTY(int elapsedSeconds READ elapsedSeconds)

public:
    struct Dependencies
    {
        AudioCapture &capture;
        // The ticker's clock.
        Clock &clock;
        // The app's private scratch folder; recordings go to a folder in it.
        QString temporaryFolder;
    };

    // AAC in MPEG-4, 44.1 kHz, mono, high quality, 128 kbit/s, no metering.
    static AudioRecordingSettings recordingSettings();
    // Where recordings go inside the app's scratch folder.
    static QString recordingsFolder(const QString &temporaryFolder);
    // Removes every recording a previous run left behind; the root calls it
    // at launch.
    static void removeLeftoverRecordings(const QString &temporaryFolder);

    explicit VoiceCaptureService(Dependencies dependencies, QObject *parent = nullptr);
    // A recording still running is cancelled: its file goes.
    ~VoiceCaptureService() override;

    bool isRecording() const { return m_isRecording; }
    int elapsedSeconds() const { return m_elapsedSeconds; }
    const std::optional<QString> &lastErrorMessage() const { return m_lastErrorMessage; }
    // The screen took the error over to show it.
    void clearLastErrorMessage() { setLastErrorMessage(std::nullopt); }

    // Throws VoiceCaptureError, or the recorder's own error when it cannot be made.
    QCoro::Task<void> startRecording();
    // The recorded file; throws VoiceCaptureError.
    QString stopRecording();
    void cancelRecording();
    QCoro::Task<bool> requestMicrophonePermission();

    enum class Field { isRecording, elapsedSeconds, lastErrorMessage };

Q_SIGNALS:
    void changed(VoiceCaptureService::Field field);

private:
    void setRecording(bool value);
    void setElapsedSeconds(int value);
    void setLastErrorMessage(std::optional<QString> value);
    void startTicker();
    void stopRecorderAndTicker();
    void discardRecording();
    void noteEncodeError(const std::optional<QString> &message);

    FieldNotifier<VoiceCaptureService, Field> m_notifier{*this, &VoiceCaptureService::changed};
    Dependencies m_deps;
    bool m_isRecording{false};
    int m_elapsedSeconds{0};
    std::optional<QString> m_lastErrorMessage;
    std::unique_ptr<AudioRecording> m_recorder;
    std::optional<TaskHandle> m_timer;
    std::optional<QString> m_recordingPath;
    TaskGroup m_tasks;
};

} // namespace quorell

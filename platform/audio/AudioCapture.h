#pragma once

#include <QCoro/QCoroTask>

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>
#include <optional>

namespace quorell {

// Whether this app may use the microphone.
enum class MicrophoneAuthorization { authorized, notDetermined, denied, restricted };

enum class AudioRecordingFormat { mpeg4AAC };
enum class AudioEncoderQuality { low, medium, high };

// How a recording is encoded.
struct AudioRecordingSettings
{
    AudioRecordingFormat format{AudioRecordingFormat::mpeg4AAC};
    int sampleRate{44100};
    int channelCount{1};
    AudioEncoderQuality quality{AudioEncoderQuality::high};
    int bitRate{128000};
    bool meteringEnabled{false};
    friend bool operator==(const AudioRecordingSettings &, const AudioRecordingSettings &) = default;
};

// One recording from the microphone into one file. Main thread only.
class AudioRecording : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Each false when the recorder cannot.
    virtual bool prepareToRecord() = 0;
    virtual bool record() = 0;
    // Ends the file; the recording cannot start again.
    virtual void stop() = 0;

Q_SIGNALS:
    // The encoder failed while recording; the message when it gave one.
    void encodeErrorOccurred(const std::optional<QString> &message);
};

// The microphone: its permission, and recorders that write files. Main
// thread only.
class AudioCapture
{
public:
    virtual ~AudioCapture() = default;

    virtual MicrophoneAuthorization microphoneAuthorization() const = 0;
    // Asks the user; the answer.
    virtual QCoro::Task<bool> requestMicrophoneAccess() = 0;
    // A recorder writing filePath; throws when it cannot be made.
    virtual std::unique_ptr<AudioRecording> makeRecording(const QString &filePath,
        const AudioRecordingSettings &settings) = 0;
};

} // namespace quorell

/*
 * Records the default microphone into an MPEG-4 file with AAC sound through Qt Multimedia.
 * QtAudioCapture reports whether there is an input and makes the recordings; each recording owns
 * its input, recorder and capture session, wired together in its constructor. Encoder errors come
 * back through encodeErrorOccurred.
 */
#include "platform/audio/QtAudioCapture.h"

#include <QtCore/QUrl>
#include <QtMultimedia/QAudioDevice>
#include <QtMultimedia/QAudioInput>
#include <QtMultimedia/QMediaCaptureSession>
#include <QtMultimedia/QMediaDevices>
#include <QtMultimedia/QMediaFormat>
#include <QtMultimedia/QMediaRecorder>

namespace quorell {
namespace {

QMediaRecorder::Quality qtQuality(AudioEncoderQuality quality)
{
    switch (quality) {
    case AudioEncoderQuality::low:
        return QMediaRecorder::LowQuality;
    case AudioEncoderQuality::medium:
        return QMediaRecorder::NormalQuality;
    case AudioEncoderQuality::high:
        return QMediaRecorder::HighQuality;
    }
    // Reached only by a value outside the enumerators, which then counts as high.
    return QMediaRecorder::HighQuality;
}

// A capture session from the default input into one file.
class QtAudioRecording final : public AudioRecording
{
public:
    QtAudioRecording(const QString &filePath, const AudioRecordingSettings &settings)
    {
        QMediaFormat format(QMediaFormat::MPEG4);
        format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
        m_recorder.setMediaFormat(format);
        m_recorder.setAudioSampleRate(settings.sampleRate);
        m_recorder.setAudioChannelCount(settings.channelCount);
        m_recorder.setAudioBitRate(settings.bitRate);
        m_recorder.setQuality(qtQuality(settings.quality));
        // Qt's default mode aims at a constant quality; this one makes the bit rate set above the
        // target.
        m_recorder.setEncodingMode(QMediaRecorder::ConstantBitRateEncoding);
        m_recorder.setOutputLocation(QUrl::fromLocalFile(filePath));
        m_session.setAudioInput(&m_input);
        m_session.setRecorder(&m_recorder);
        // An empty error text becomes nullopt, so a listener never gets a blank message.
        connect(&m_recorder, &QMediaRecorder::errorOccurred, this, [this](QMediaRecorder::Error, const QString &text) {
            Q_EMIT encodeErrorOccurred(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
        });
    }

    // Needs both a usable recorder and an input device; the input was picked when this object was
    // made.
    bool prepareToRecord() override { return m_recorder.isAvailable() && !m_input.device().isNull(); }

    bool record() override
    {
        m_recorder.record();
        // QMediaRecorder::record() returns nothing, so success is read from the error and the
        // state right after the call. Later failures arrive only through the signal.
        return m_recorder.error() == QMediaRecorder::NoError
            && m_recorder.recorderState() == QMediaRecorder::RecordingState;
    }

    void stop() override { m_recorder.stop(); }

private:
    QAudioInput m_input{QMediaDevices::defaultAudioInput()};
    QMediaRecorder m_recorder;
    // Declared last so that it is destroyed first, while the input and recorder it points to still
    // exist.
    QMediaCaptureSession m_session;
};

} // namespace

MicrophoneAuthorization QtAudioCapture::microphoneAuthorization() const
{
    return QMediaDevices::audioInputs().isEmpty() ? MicrophoneAuthorization::restricted
                                                  : MicrophoneAuthorization::authorized;
}

QCoro::Task<bool> QtAudioCapture::requestMicrophoneAccess()
{
    // Shows no prompt: the answer comes straight from the current list of inputs.
    co_return microphoneAuthorization() == MicrophoneAuthorization::authorized;
}

std::unique_ptr<AudioRecording> QtAudioCapture::makeRecording(const QString &filePath,
    const AudioRecordingSettings &settings)
{
    return std::make_unique<QtAudioRecording>(filePath, settings);
}

} // namespace quorell

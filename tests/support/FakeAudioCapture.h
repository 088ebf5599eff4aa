/*
 * Plays the microphone for tests: the test sets the capture's public fields, and makeRecording
 * hands the chosen outcomes to each recording it creates. The capture counts the stops of all its
 * recordings, so the count remains after a recording is gone.
 */
#pragma once

#include "platform/audio/AudioCapture.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>

#include <stdexcept>

namespace quorell::test {

// A recording that writes a few bytes to its file when it starts.
class FakeAudioRecording final : public AudioRecording
{
public:
    FakeAudioRecording(QString path, bool prepares, bool records, int &stops)
        : m_path(std::move(path))
        , m_prepares(prepares)
        , m_records(records)
        , m_stops(stops)
    {
    }

    bool prepareToRecord() override { return m_prepares; }
    bool record() override
    {
        // The file is written even when the result is false, so a failed start can leave a file
        // behind.
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly))
            file.write("audio");
        return m_records;
    }
    void stop() override { ++m_stops; }
    void failEncoding(std::optional<QString> message) { Q_EMIT encodeErrorOccurred(message); }

private:
    QString m_path;
    bool m_prepares;
    bool m_records;
    // Refers to the capture's counter, so the capture must outlive its recordings.
    int &m_stops;
};

// The microphone as the test sets it; remembers its last recording.
class FakeAudioCapture final : public AudioCapture
{
public:
    MicrophoneAuthorization microphoneAuthorization() const override { return authorization; }
    QCoro::Task<bool> requestMicrophoneAccess() override
    {
        // Counted whether or not access is granted; authorization stays as the test set it.
        ++accessRequests;
        co_return grantsAccess;
    }
    std::unique_ptr<AudioRecording> makeRecording(const QString &filePath,
        const AudioRecordingSettings &settings) override
    {
        // Kept before the throw, so a failed attempt still shows its settings.
        lastSettings = settings;
        if (failsToMake)
            throw std::runtime_error("no recorder");
        auto recording = std::make_unique<FakeAudioRecording>(filePath, prepares, records, stops);
        last = recording.get();
        return recording;
    }

    MicrophoneAuthorization authorization{MicrophoneAuthorization::authorized};
    bool grantsAccess{true};
    bool failsToMake{false};
    // Copied when a recording is made; a later change affects only the next one.
    bool prepares{true};
    bool records{true};
    int accessRequests{0};
    int stops{0};
    std::optional<AudioRecordingSettings> lastSettings;
    // The caller owns the recording; this turns null once it is destroyed.
    QPointer<FakeAudioRecording> last;
};

} // namespace quorell::test

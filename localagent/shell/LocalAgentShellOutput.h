#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

// One output stream of a shell run.
namespace quorell::LocalAgentShellHelper {

// Keeps the first mebibyte of a stream and counts the rest. Used by the one
// thread that reads the stream's pipe, so it needs no lock.
class OutputCollector
{
public:
    static constexpr qsizetype keptLimit = 1'048'576;

    // Bytes read from the stream.
    void append(QByteArrayView bytes);
    // The end of the stream was seen.
    void markEnded() { m_ended = true; }
    bool ended() const { return m_ended; }
    qint64 totalBytes() const { return m_totalBytes; }

    // The kept bytes as text, each invalid byte one U+FFFD; a character the
    // cut went through is left out. When bytes were dropped, the note
    // "\n\n[Truncated - output is <total> bytes]" follows.
    QString collectedText() const;

private:
    QByteArray m_kept{};
    qint64 m_totalBytes{0};
    bool m_ended{false};
};

} // namespace quorell::LocalAgentShellHelper

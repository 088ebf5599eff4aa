#include "localagent/shell/LocalAgentShellOutput.h"

#include <algorithm>

namespace quorell::LocalAgentShellHelper {

namespace {

// The bytes up to the start of a UTF-8 sequence that the end cuts short.
QByteArrayView withoutCutCharacter(QByteArrayView bytes)
{
    // A sequence is at most four bytes: look at the last three for its lead.
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte
        const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? bytes.first(bytes.size() - back) : bytes;
    }
    return bytes;
}

} // namespace

void OutputCollector::append(QByteArrayView bytes)
{
    m_totalBytes += bytes.size();
    const qsizetype room = keptLimit - m_kept.size();
    if (room > 0)
        m_kept.append(bytes.first(std::min(room, bytes.size())));
}

QString OutputCollector::collectedText() const
{
    const bool truncated = m_kept.size() < m_totalBytes;
    QString text = QString::fromUtf8(truncated ? withoutCutCharacter(m_kept) : QByteArrayView(m_kept));
    if (truncated)
        text += QStringLiteral("\n\n[Truncated - output is %1 bytes]").arg(m_totalBytes);
    return text;
}

} // namespace quorell::LocalAgentShellHelper

/*
 * Keeps a failure's kind, file name and reason, and composes a readable sentence from them on
 * request.
 */
#include "platform/files/ProtectedFileError.h"

namespace quorell {

ProtectedFileError::ProtectedFileError(Kind kind, QString fileName, QString reason)
    : AreaError(kind)
    , m_fileName(std::move(fileName))
    , m_reason(std::move(reason))
{
}

QString ProtectedFileError::message() const
{
    const QString name = QStringLiteral("\u201C%1\u201D").arg(m_fileName);
    QString sentence;
    switch (kind()) {
    case Kind::invalidName:
        // Already a full sentence, so it returns at once and the reason is not included.
        return QStringLiteral("%1 can\u2019t be used as a file name.").arg(name);
    case Kind::folderUnavailable:
        sentence = QStringLiteral("Quorell couldn\u2019t prepare the folder %1").arg(name);
        break;
    case Kind::readFailed:
        sentence = QStringLiteral("Quorell couldn\u2019t read %1").arg(name);
        break;
    case Kind::writeFailed:
        sentence = QStringLiteral("Quorell couldn\u2019t save %1").arg(name);
        break;
    case Kind::removeFailed:
        sentence = QStringLiteral("Quorell couldn\u2019t remove %1").arg(name);
        break;
    }
    if (m_reason.isEmpty())
        return sentence + QLatin1Char('.');
    // The reason is a fragment without a final period: readFailed with "a.json" and "it is no
    // regular file" ends in “a.json”: it is no regular file.
    return sentence + QStringLiteral(": ") + m_reason + QLatin1Char('.');
}

} // namespace quorell

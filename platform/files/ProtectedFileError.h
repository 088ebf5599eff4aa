#pragma once

#include "base/error/Error.h"

namespace quorell {

// A failure of a private file or folder. The sentence names the file by its
// name only, never by its full path.
class ProtectedFileError final : public Error
{
public:
    enum class Kind {
        invalidName,     // a name from outside that would leave its folder
        folderUnavailable,
        readFailed,
        writeFailed,
        removeFailed,
    };

    ProtectedFileError(Kind kind, QString fileName, QString reason = {});

    Kind kind() const { return m_kind; }
    QString fileName() const { return m_fileName; }

    QString typeName() const override { return QStringLiteral("ProtectedFileError"); }
    QString message() const override;

private:
    Kind m_kind;
    QString m_fileName;
    QString m_reason;
};

} // namespace quorell

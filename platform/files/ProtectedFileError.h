#pragma once

#include "base/error/AreaError.h"

namespace quorell {

enum class ProtectedFileErrorKind {
    invalidName, // a name from outside that would leave its folder
    folderUnavailable,
    readFailed,
    writeFailed,
    removeFailed,
};

// A failure of a private file or folder. The sentence names the file by its
// name only, never by its full path.
class ProtectedFileError final : public AreaError<ProtectedFileErrorKind>
{
public:
    using Kind = ProtectedFileErrorKind;

    ProtectedFileError(Kind kind, QString fileName, QString reason = {});

    Kind kind() const { return errorCase(); }
    QString fileName() const { return m_fileName; }

    QString typeName() const override { return QStringLiteral("ProtectedFileError"); }
    QString message() const override;

private:
    QString m_fileName;
    QString m_reason;
};

} // namespace quorell

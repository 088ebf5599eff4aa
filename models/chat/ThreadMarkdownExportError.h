#pragma once

#include "base/error/AreaError.h"

#include <QtCore/QString>

namespace quorell {

enum class ThreadMarkdownExportErrorCode { empty, clipboardWriteFailed };

// Why a thread could not be copied; the message is the notice the person reads.
class ThreadMarkdownExportError final : public AreaError<ThreadMarkdownExportErrorCode>
{
public:
    using Code = ThreadMarkdownExportErrorCode;
    using AreaError::AreaError;

    Code code() const { return errorCase(); }
    QString typeName() const override { return QStringLiteral("ThreadMarkdownExportError"); }
    QString message() const override;
};

} // namespace quorell

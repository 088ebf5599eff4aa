#pragma once

#include "base/error/AreaError.h"

#include <QtCore/QString>

namespace quorell {

enum class AssetFilePresentationErrorKind { noFiles, emptyFile, importUnsupported };

// Why the library could not offer an asset's file.
class AssetFilePresentationError final : public AreaError<AssetFilePresentationErrorKind>
{
public:
    using Kind = AssetFilePresentationErrorKind;
    using AreaError::AreaError;

    Kind kind() const { return errorCase(); }
    QString typeName() const override { return QStringLiteral("AssetFilePresentationError"); }
    QString message() const override;
};

// What the exporter writes: a placed file, copied as it is. It can only be
// written, never opened.
struct AssetFileDocument
{
    QString fileURL{};

    // Copies the file to destination, replacing what is there; throws
    // ProtectedFileError when the file cannot be read or written.
    void write(const QString &destination) const;

    bool operator==(const AssetFileDocument &) const = default;
};

} // namespace quorell

#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace quorell::fake {
struct Request;
}

namespace quorell::fake::demo {

// One file part of a form.
struct UploadedPart
{
    QString fileName;
    QByteArray contentType;
    QByteArray bytes;
};

// The form's "file" part, or none when the body is no such form.
std::optional<UploadedPart> uploadedFilePart(const Request &request);

} // namespace quorell::fake::demo

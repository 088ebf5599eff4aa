#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <variant>

namespace quorell {

// Bytes sent unchanged (empty ones too) under their own "Content-Type".
struct RawRequestBody
{
    QByteArray data{};
    QString contentType{};

    friend bool operator==(const RawRequestBody &, const RawRequestBody &) = default;
};

// A multipart/form-data form: the text fields in the standard order of their
// names, then the one file. Names and the file name are escaped, values and
// bytes go unchanged; a MIME type that APIClient::validateMimeType refuses
// fails with invalidMimeType before anything else.
struct MultipartFormBody
{
    QMap<QString, QString> fields{};
    QString fileFieldName{};
    QString fileName{};
    QString mimeType{};
    QByteArray fileData{};
    // What the boundary's fresh upper-case UUID follows.
    QString boundaryPrefix = QStringLiteral("Quorell-");

    friend bool operator==(const MultipartFormBody &, const MultipartFormBody &) = default;
};

// What a request sends as its body: nothing of its own (an operation may still
// send a JSON body), raw bytes or a form. The client builds the bytes and the
// "Content-Type", which replaces the JSON one among the request's own headers.
using APIRequestBody = std::variant<std::monostate, RawRequestBody, MultipartFormBody>;

} // namespace quorell

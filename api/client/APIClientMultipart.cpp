/*
 * Checks MIME types and lays out a multipart/form-data body in memory. The form's MIME type must
 * pass the check before any bytes are built, because it goes into a part header unescaped, whereas
 * names have their quoting characters replaced. The returned bytes and content type share one
 * boundary, so they have to be sent together.
 */
#include "api/client/APIClient.h"

#include "api/client/APIError.h"
#include "base/text/StringOrder.h"
#include "base/text/UUID.h"

#include <QtCore/QChar>
#include <QtCore/QList>

#include <algorithm>
#include <string_view>

namespace quorell {

namespace {

// A name inside a quoted header parameter: backslash, quote, CR and LF
// would end or break the quoting, so each becomes "_".
QByteArray escapedPartName(const QString &name)
{
    QString escaped = name;
    for (QChar &c : escaped) {
        if (c == u'\\' || c == u'"' || c == u'\r' || c == u'\n')
            c = u'_';
    }
    return escaped.toUtf8();
}

// HTTP's token characters beyond letters and digits.
bool isTokenPunctuation(char32_t c)
{
    static constexpr std::u32string_view punctuation = U"!#$%&'*+-.^_`|~";
    return punctuation.find(c) != std::u32string_view::npos;
}

bool isMimeToken(QStringView piece)
{
    // all_of is true for an empty range, so without this test "image/" would pass with an empty
    // subtype.
    if (piece.isEmpty())
        return false;
    // Whole code points are tested: a letter outside the BMP is two surrogates in UTF-16, and
    // neither half counts as a letter.
    const QList<uint> scalars = piece.toUcs4();
    return std::all_of(scalars.cbegin(), scalars.cend(),
        [](uint c) { return QChar::isLetterOrNumber(c) || QChar::isMark(c) || isTokenPunctuation(c); });
}

} // namespace

bool APIClient::validateMimeType(QStringView text)
{
    // Parameters are searched too, since multipartBody writes the whole text into a header line,
    // which a line break would end.
    if (text.isEmpty() || text.contains(u'\r') || text.contains(u'\n'))
        return false;
    qsizetype start = 0;
    while (start < text.size() && text[start] == u';')
        ++start;
    if (start == text.size())
        return false;
    const QStringView rest = text.sliced(start);
    const qsizetype end = rest.indexOf(u';');
    // For ";image/png; q=1" start is 1 and end is 9, which leaves "image/png".
    const QStringView typePart = end < 0 ? rest : rest.first(end);
    const QList<QStringView> pieces = typePart.split(u'/');
    return pieces.size() == 2 && isMimeToken(pieces[0]) && isMimeToken(pieces[1]);
}

APIClient::EncodedBody APIClient::multipartBody(const MultipartFormBody &form)
{
    const auto &[fields, fileFieldName, fileName, mimeType, fileData, boundaryPrefix] = form;
    if (!validateMimeType(mimeType))
        throw APIError(apierror::InvalidMimeType{mimeType});

    const QByteArray boundary = boundaryPrefix.toUtf8() + text::newUuid(text::LetterCase::upper).toLatin1();
    const QByteArray delimiter = "--" + boundary + "\r\n";
    QByteArray body;
    body.reserve(fileData.size() + 512);
    for (const QString &name : text::sortedStandard(fields.keys())) {
        body += delimiter;
        body += "Content-Disposition: form-data; name=\"" + escapedPartName(name) + "\"\r\n\r\n";
        body += fields.value(name).toUtf8() + "\r\n";
    }
    body += delimiter;
    body += "Content-Disposition: form-data; name=\"" + escapedPartName(fileFieldName) + "\"; filename=\""
        + escapedPartName(fileName) + "\"\r\n";
    body += "Content-Type: " + mimeType.toUtf8() + "\r\n\r\n";
    body += fileData;
    // The leading CRLF belongs to the delimiter, not to the file, whose bytes stay unchanged.
    body += "\r\n--" + boundary + "--\r\n";

    return {.bytes = std::move(body), .contentType = "multipart/form-data; boundary=" + boundary};
}

} // namespace quorell

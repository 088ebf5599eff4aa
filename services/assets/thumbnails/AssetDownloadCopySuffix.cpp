/*
 * Picks the extension from the file name first and the MIME type second, putting both through the
 * same word test.
 */
#include "services/assets/thumbnails/AssetDownloadCopySuffix.h"

#include <QtCore/QMimeDatabase>
#include <QtCore/QMimeType>

#include <algorithm>

namespace quorell {

namespace {

constexpr qsizetype kMaxCopySuffixLength = 10;

bool isShortAlphanumericWord(const QString &text)
{
    // The ranges are spelled out because QChar::isLetterOrNumber() also accepts characters beyond
    // ASCII.
    const auto isAsciiLetterOrDigit = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    };
    return !text.isEmpty() && text.size() <= kMaxCopySuffixLength
        && std::all_of(text.cbegin(), text.cend(), isAsciiLetterOrDigit);
}

} // namespace

QString downloadCopySuffix(const QString &fileName, const QString &mimeType)
{
    const QString baseName = fileName.section(QLatin1Char('/'), -1);
    const qsizetype dot = baseName.lastIndexOf(QLatin1Char('.'));
    // A leading dot starts a hidden name, not an extension.
    if (dot > 0) {
        // "a/b.tar.gz" has the base name "b.tar.gz" and yields "gz"; "name." yields an empty word,
        // so the MIME type decides.
        const QString suffix = baseName.mid(dot + 1);
        if (isShortAlphanumericWord(suffix))
            return suffix;
    }
    const QString baseType = mimeType.section(QLatin1Char(';'), 0, 0).trimmed();
    // An unknown type has an empty preferred suffix, which the word test refuses.
    const QString preferred = QMimeDatabase().mimeTypeForName(baseType).preferredSuffix();
    return isShortAlphanumericWord(preferred) ? preferred : QString();
}

} // namespace quorell

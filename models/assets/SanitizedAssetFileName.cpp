#include "models/assets/SanitizedAssetFileName.h"

#include "base/text/Whitespace.h"

#include <QtCore/QTextBoundaryFinder>

#include <algorithm>

namespace quorell {

namespace {

// What one file name may take on the file systems of this computer.
constexpr qsizetype assetFileNameMaxBytes = 255;

qsizetype assetFileNameUtf8Size(QStringView text)
{
    return text.toUtf8().size();
}

QString withoutControlOrFormat(QStringView text)
{
    QString kept;
    kept.reserve(text.size());
    for (const char32_t scalar : text.toUcs4()) {
        const QChar::Category category = QChar::category(scalar);
        if (category != QChar::Other_Control && category != QChar::Other_Format)
            kept.append(QStringView(QChar::fromUcs4(scalar)));
    }
    return kept;
}

// The longest start of text, whole characters as a person counts them, that
// takes at most maxBytes of UTF-8.
QString assetFileNamePrefixWithin(QStringView text, qsizetype maxBytes)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype end = 0;
    qsizetype bytes = 0;
    qsizetype start = 0;
    for (qsizetype next = finder.toNextBoundary(); next != -1; next = finder.toNextBoundary()) {
        bytes += assetFileNameUtf8Size(text.sliced(start, next - start));
        if (bytes > maxBytes)
            break;
        end = next;
        start = next;
    }
    return text.first(end).toString();
}

// Cut to what a file system takes, the extension kept whole when it leaves
// room for some of the name before it.
QString assetFileNameFitted(const QString &name)
{
    if (assetFileNameUtf8Size(name) <= assetFileNameMaxBytes)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QStringView extension = dot > 0 ? QStringView(name).sliced(dot) : QStringView();
    const qsizetype extensionBytes = assetFileNameUtf8Size(extension);
    if (!extension.isEmpty() && extensionBytes < assetFileNameMaxBytes / 2) {
        const QString stem =
            assetFileNamePrefixWithin(QStringView(name).first(dot), assetFileNameMaxBytes - extensionBytes);
        if (!stem.isEmpty())
            return stem + extension.toString();
    }
    return assetFileNamePrefixWithin(name, assetFileNameMaxBytes);
}

} // namespace

QString sanitizedAssetFileName(const QString &fileName)
{
    const qsizetype lastSeparator = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    const QStringView lastPiece = QStringView(fileName).sliced(lastSeparator + 1);
    const QString name = text::trimWhitespaceAndNewlines(withoutControlOrFormat(lastPiece));
    if (name.isEmpty() || name == u"." || name == u"..")
        return QStringLiteral("Asset");
    const QString fitted = assetFileNameFitted(name);
    // A single character longer than a file name can be leaves nothing.
    return fitted.isEmpty() ? QStringLiteral("Asset") : fitted;
}

} // namespace quorell

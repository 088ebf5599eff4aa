/*
 * Answers what an export needs to know about a format, from its label to the file name to offer.
 * Label, description, extension and content type each come from a switch with no default, so a new
 * format needs a case in each one; a value outside the enum is undefined behaviour at
 * Q_UNREACHABLE. The only state kept is the PowerPoint MIME type.
 */
#include "services/decks/DeckExportFormat.h"

#include "base/text/Whitespace.h"

#include <QtCore/QMimeDatabase>

namespace quorell {

namespace {

// The characters a file name gives up: path separators, the old volume
// separator, and the control and format characters (Cc and Cf).
bool deckFileNameDrops(char32_t scalar)
{
    if (scalar == U'/' || scalar == U'\\' || scalar == U':')
        return true;
    const QChar::Category category = QChar::category(scalar);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

QString powerPointContentType()
{
    // A function-local static, so the MIME database is asked on the first call only.
    static const QString type = [] {
        // Matching by extension goes by the name alone, so no deck.pptx has to exist.
        const QMimeType known =
            QMimeDatabase().mimeTypeForFile(QStringLiteral("deck.pptx"), QMimeDatabase::MatchExtension);
        return known.isValid() && !known.isDefault() ? known.name() : QStringLiteral("application/octet-stream");
    }();
    return type;
}

} // namespace

std::optional<DeckExportFormat> deckExportFormat(QStringView raw)
{
    return json::fromRawValue<DeckExportFormat>(raw);
}

QString label(DeckExportFormat format)
{
    switch (format) {
    case DeckExportFormat::powerPoint:
        return QStringLiteral("PowerPoint");
    case DeckExportFormat::pdf:
        return QStringLiteral("PDF");
    case DeckExportFormat::html:
        return QStringLiteral("HTML");
    }
    Q_UNREACHABLE();
}

QString description(DeckExportFormat format)
{
    switch (format) {
    case DeckExportFormat::powerPoint:
        return QStringLiteral("Each slide goes on its matching slide layout, with text you can edit.");
    case DeckExportFormat::pdf:
        return QStringLiteral("One page per slide; a slide with more text than fits goes on over the next pages.");
    case DeckExportFormat::html:
        return QStringLiteral(
            "One web page with every slide, styled by the template. Choose another template to restyle it.");
    }
    Q_UNREACHABLE();
}

QString fileExtension(DeckExportFormat format)
{
    switch (format) {
    case DeckExportFormat::powerPoint:
        return QStringLiteral("pptx");
    case DeckExportFormat::pdf:
        return QStringLiteral("pdf");
    case DeckExportFormat::html:
        return QStringLiteral("html");
    }
    Q_UNREACHABLE();
}

QString contentType(DeckExportFormat format)
{
    switch (format) {
    case DeckExportFormat::powerPoint:
        return powerPointContentType();
    case DeckExportFormat::pdf:
        return QStringLiteral("application/pdf");
    case DeckExportFormat::html:
        return QStringLiteral("text/html");
    }
    Q_UNREACHABLE();
}

QString suggestedFileName(DeckExportFormat format, const QString &title)
{
    QString cleaned;
    cleaned.reserve(title.size());
    // Walks code points, not UTF-16 units, so a format character outside the BMP is seen whole and
    // known by its category.
    for (const char32_t scalar : title.toUcs4()) {
        if (deckFileNameDrops(scalar))
            cleaned.append(u'-');
        else
            cleaned.append(QString::fromUcs4(&scalar, 1));
    }
    // Line feeds and tabs are control characters and are dashes by now, so they aren't trimmed:
    // "\nQ1/Q2 " as PDF gives "-Q1-Q2.pdf".
    QString name = text::trimWhitespaceAndNewlines(cleaned);
    if (name.isEmpty())
        name = QStringLiteral("Deck");
    return name + u'.' + fileExtension(format);
}

} // namespace quorell

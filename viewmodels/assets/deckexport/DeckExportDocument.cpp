/*
 * Renders a deck into the bytes of the chosen format and, as a separate step, writes finished
 * bytes to the destination the user picked.
 */
#include "viewmodels/assets/deckexport/DeckExportDocument.h"

#include "platform/files/ProtectedFileError.h"
#include "services/decks/DeckHTMLWriter.h"
#include "services/decks/DeckPDFWriter.h"
#include "services/decks/DeckPPTXWriter.h"
#include "services/decks/ZipArchiveWriter.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

namespace quorell {

void DeckExportDocument::write(const QString &destination) const
{
    const QString name = QFileInfo(destination).fileName();
    // QSaveFile collects the bytes in a temporary file and renames it at commit. A throw before
    // that discards it and leaves the old file in place.
    QSaveFile file(destination);
    if (!file.open(QIODevice::WriteOnly))
        throw ProtectedFileError(ProtectedFileError::Kind::writeFailed, name, file.errorString());
    // A short write counts as a failure too, not just an error return.
    if (file.write(data) != data.size())
        throw ProtectedFileError(ProtectedFileError::Kind::writeFailed, name, file.errorString());
    if (!file.commit())
        throw ProtectedFileError(ProtectedFileError::Kind::writeFailed, name, file.errorString());
}

std::optional<QByteArray> deckExportData(DeckExportFormat format, DeckHTMLTemplate style, const Deck &deck,
    const QString &title, const DeckImages &images)
{
    std::optional<QByteArray> data;
    switch (format) {
    case DeckExportFormat::powerPoint:
        data = ZipArchiveWriter::archive(DeckPPTXWriter::entries(deck, title, images));
        break;
    case DeckExportFormat::pdf:
        data = DeckPDFWriter::pdf(deck, title, images);
        break;
    case DeckExportFormat::html:
        data = DeckHTMLWriter::html(deck, title, images, style).toUtf8();
        break;
    }
    // The HTML branch sets a value even for empty text, so emptiness is checked as well as
    // absence.
    if (!data || data->isEmpty())
        return std::nullopt;
    return data;
}

} // namespace quorell

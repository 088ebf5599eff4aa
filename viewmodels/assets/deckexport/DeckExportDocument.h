#pragma once

#include "base/error/AreaError.h"
#include "models/assets/Deck.h"
#include "services/decks/DeckExportFormat.h"
#include "services/decks/DeckHTMLTemplate.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// A deck that the chosen writer could not turn into a file (the PDF could not
// be begun, the package is past what an archive can hold).
class DeckExportRenderError final : public AreaError<>
{
public:
    QString typeName() const override { return QStringLiteral("DeckExportError"); }
    QString message() const override { return QStringLiteral("The deck couldn't be written in this format."); }
};

// The finished file of a deck export, in memory, as the save panel writes it.
// It can only be written, never opened.
struct DeckExportDocument
{
    QByteArray data{};

    // One regular file at destination holding data, whole or not at all: what
    // was there stays until the new file is complete. Throws
    // ProtectedFileError (writeFailed) when it can't be written.
    void write(const QString &destination) const;

    bool operator==(const DeckExportDocument &) const = default;
};

// The file's bytes for the format, with the asset's title: a PowerPoint
// package, a PDF or one HTML page in the chosen template (UTF-8). None when
// the writer gives nothing or empty bytes, so that no empty file is ever
// saved as if it were the deck.
std::optional<QByteArray> deckExportData(DeckExportFormat format, DeckHTMLTemplate style, const Deck &deck,
    const QString &title, const DeckImages &images);

} // namespace quorell

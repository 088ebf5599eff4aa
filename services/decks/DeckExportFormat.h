#pragma once

#include "base/json/RawValue.h"

#include <QtCore/QString>

#include <array>
#include <optional>

namespace quorell {

// What a deck is exported as, in the order the export sheet offers them.
enum class DeckExportFormat { powerPoint, pdf, html };

constexpr auto rawValues(DeckExportFormat)
{
    using F = DeckExportFormat;
    return std::to_array<json::RawValue<F>>({{F::powerPoint, "powerPoint"}, {F::pdf, "pdf"}, {F::html, "html"}});
}

// Exactly the three raw values; nothing for any other text.
std::optional<DeckExportFormat> deckExportFormat(QStringView raw);

// What the export sheet shows for the format.
QString label(DeckExportFormat format);
QString description(DeckExportFormat format);

// "pptx", "pdf" or "html".
QString fileExtension(DeckExportFormat format);

// The MIME type of the file: the system's type for ".pptx" (generic data
// when it knows none), "application/pdf", "text/html".
QString contentType(DeckExportFormat format);

// The title with "/", "\", ":" and every control or format character each
// made one "-", trimmed of white space and line breaks, "Deck" when that
// leaves nothing, then "." and the extension.
QString suggestedFileName(DeckExportFormat format, const QString &title);

} // namespace quorell

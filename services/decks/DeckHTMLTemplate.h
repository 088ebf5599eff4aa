#pragma once

#include "base/json/RawValue.h"

#include <QtCore/QString>

#include <array>
#include <optional>

namespace quorell {

// The styles of an exported HTML deck, in the order the export sheet offers
// them.
enum class DeckHTMLTemplate { light, dark };

constexpr auto rawValues(DeckHTMLTemplate)
{
    using T = DeckHTMLTemplate;
    return std::to_array<json::RawValue<T>>({{T::light, "light"}, {T::dark, "dark"}});
}

// Exactly the two raw values; nothing for any other text.
std::optional<DeckHTMLTemplate> deckHTMLTemplate(QStringView raw);

// "Light" or "Dark".
QString label(DeckHTMLTemplate style);

// The whole page with one "{{title}}" in its title element and one
// "{{slides}}" alone on its line in the body: the shared layout rules, then
// the template's colours and type. Made once.
const QString &documentTemplate(DeckHTMLTemplate style);

} // namespace quorell

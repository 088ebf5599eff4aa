/*
 * Builds the two page templates of an HTML deck by joining four literals: the head, the shared
 * layout rules, one set of colours, and the tail with the body. DeckHTMLWriter fills the two
 * placeholders and writes the class names that the rules here select, so a name has to change on
 * both sides together. Both pages are built on the first call of documentTemplate and then shared.
 */
#include "services/decks/DeckHTMLTemplate.h"

namespace quorell {

namespace {

// Ends inside the open style element, which kDeckHTMLTail closes.
constexpr char16_t kDeckHTMLHead[] = uR"(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{{title}}</title>
<style>
)";

// Type grows with the window between two bounds: h1 is 50px in a 1000px window and 64px from
// 1280px on. The zero min-height on the figure and its img lets a tall picture shrink so that its
// caption keeps its room. In print, 13.333in by 7.5in is 1280 by 720 CSS pixels, the size of the
// widest slide on screen.
constexpr char16_t kDeckHTMLSharedStyle[] = uR"(* { box-sizing: border-box; }
body { margin: 0; padding: 24px; display: flex; flex-direction: column; align-items: center; gap: 24px; }
.slide { width: min(100%, 1280px); aspect-ratio: 16 / 9; padding: 5% 6%; display: flex; flex-direction: column; border-radius: 6px; }
h1 { font-size: clamp(28px, 5vw, 64px); margin: 0; line-height: 1.1; }
h2 { font-size: clamp(22px, 3.2vw, 42px); margin: 0 0 3%; line-height: 1.15; }
.subtitle { font-size: clamp(16px, 2.2vw, 28px); margin: 2% 0 0; }
ul { margin: 0; padding-left: 1.2em; font-size: clamp(15px, 2vw, 26px); line-height: 1.4; }
.layout-title { justify-content: center; text-align: center; }
.layout-section { justify-content: flex-end; }
.columns { display: grid; grid-template-columns: 1fr 1fr; gap: 5%; flex: 1; }
.layout-image figure { margin: 0; flex: 1; min-height: 0; display: flex; flex-direction: column; }
.layout-image img { flex: 1; min-height: 0; width: 100%; object-fit: contain; }
figcaption { margin-top: 2%; font-size: clamp(13px, 1.6vw, 20px); text-align: center; }
@media print {
  @page { size: 13.333in 7.5in; margin: 0; }
  body { padding: 0; gap: 0; background: none; }
  .slide { width: 13.333in; min-height: 7.5in; aspect-ratio: auto; border-radius: 0; box-shadow: none; break-after: page; }
})";

// Serif type on white slides with a soft shadow.
constexpr char16_t kDeckHTMLLightColours[] =
    uR"(body { background: #e9e6df; color: #1f1d1a; font-family: Georgia, "Times New Roman", serif; }
.slide { background: #ffffff; box-shadow: 0 1px 4px rgba(0,0,0,.12); }
h1, h2 { color: #1f1d1a; }
.subtitle, figcaption { color: #5c5850; }
.layout-section { background: #f4f1ea; })";

// The system's sans-serif type, no shadow.
constexpr char16_t kDeckHTMLDarkColours[] =
    uR"(body { background: #0d0e10; color: #eceae6; font-family: -apple-system, "Helvetica Neue", Arial, sans-serif; }
.slide { background: #1b1d21; }
h1, h2 { color: #ffffff; }
.subtitle, figcaption { color: #a7a39b; }
.layout-section { background: #2a2d33; })";

constexpr char16_t kDeckHTMLTail[] = uR"(
</style>
</head>
<body>
{{slides}}
</body>
</html>)";

// Reads each piece up to its terminating null, so colours has to be null-terminated.
QString deckHTMLDocument(const char16_t *colours)
{
    return QString::fromUtf16(kDeckHTMLHead) + QString::fromUtf16(kDeckHTMLSharedStyle) + u'\n'
        + QString::fromUtf16(colours) + QString::fromUtf16(kDeckHTMLTail);
}

} // namespace

std::optional<DeckHTMLTemplate> deckHTMLTemplate(QStringView raw)
{
    return json::fromRawValue<DeckHTMLTemplate>(raw);
}

QString label(DeckHTMLTemplate style)
{
    switch (style) {
    case DeckHTMLTemplate::light:
        return QStringLiteral("Light");
    case DeckHTMLTemplate::dark:
        return QStringLiteral("Dark");
    }
    Q_UNREACHABLE();
}

const QString &documentTemplate(DeckHTMLTemplate style)
{
    // Both statics are made whichever style is asked for, and the reference returned stays valid
    // until the program ends.
    static const QString light = deckHTMLDocument(kDeckHTMLLightColours);
    static const QString dark = deckHTMLDocument(kDeckHTMLDarkColours);
    switch (style) {
    case DeckHTMLTemplate::light:
        return light;
    case DeckHTMLTemplate::dark:
        return dark;
    }
    Q_UNREACHABLE();
}

} // namespace quorell

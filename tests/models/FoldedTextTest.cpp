// Search that ignores letter case, diacritics and width, with matches mapped
// back onto whole characters of the original text.

#include "models/common/FoldedText.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// The original pieces the occurrences cover.
QStringList found(const QString &text, const char *term)
{
    QStringList pieces;
    for (const TextRange &range : FoldedText(text).occurrences(s(term)))
        pieces.append(text.sliced(range.start, range.length));
    return pieces;
}

} // namespace

TEST(FoldedText, OccurrencesIgnoreCaseDiacriticsAndWidth)
{
    struct Case
    {
        const char *label;
        const char *text;
        const char *term;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"case and accents", "Café CAFE cafe", "cafe", {s("Café"), s("CAFE"), s("cafe")}},
        {"accented term", "resume résumé", "RÉSUMÉ", {s("resume"), s("résumé")}},
        {"decomposed accent stays with its letter", "Cafe\u0301!", "cafe", {s("Cafe\u0301")}},
        {"full-width letters", "ＡＢＣ abc", "abc", {s("ＡＢＣ"), s("abc")}},
        {"half-width katakana", "ｶﾀｶﾅ", "カタカナ", {s("ｶﾀｶﾅ")}},
        {"voiced kana lose their mark", "ガ", "カ", {s("ガ")}},
        {"full case folding", "STRASSE Straße", "strasse", {s("STRASSE"), s("Straße")}},
        {"no match inside a folded character", "Maße", "s", {}},
        {"cyrillic", "Привет ПРИВЕТ", "привет", {s("Привет"), s("ПРИВЕТ")}},
        {"cased symbols", "Ⓐ Ⅻ", "ⓐ ⅻ", {s("Ⓐ Ⅻ")}},
        {"greek final sigma", "ΟΔΟΣ οδος", "οδοσ", {s("ΟΔΟΣ"), s("οδος")}},
        {"non-overlapping, left to right", "aaaa", "aa", {s("aa"), s("aa")}},
        {"emoji kept whole", "👍🏽 ok 👍", "👍", {s("👍")}},
        {"surrogate pairs", "𝒜 x 𝒜", "𝒜", {s("𝒜"), s("𝒜")}},
        {"crlf is one character", "a\r\nb", "\n", {}},
        {"nothing", "", "a", {}},
        {"term that folds to nothing", "a\u0301", "\u0301", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(found(s(c.text), c.term), c.expected);
    }
}

TEST(FoldedText, RangesAreUtf16OffsetsOfTheOriginal)
{
    const QString text = s("😀 Éclair, ÉCLAIR");
    EXPECT_EQ(FoldedText(text).occurrences(s("eclair")),
              (QList<TextRange>{{3, 6}, {11, 6}}));
    // A stray mark at the start folds to nothing and belongs to no match.
    EXPECT_EQ(FoldedText(s("\u0301ab")).occurrences(s("ab")), (QList<TextRange>{{1, 2}}));
    EXPECT_EQ(FoldedText::fold(s("ＡÉß")), s("aess"));
}

// Search that ignores letter case, diacritics and width, with matches mapped
// back onto whole characters of the original text.

#include "models/common/FoldedText.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

// The original pieces the occurrences cover.
QStringList found(const QString &text, const char *term)
{
    QStringList pieces;
    // The ranges are cut from the original text, not from its folded form, so the pieces keep
    // their case, accents and width.
    for (const TextRange &range : FoldedText(text).occurrences(u8(term)))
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
    // Folding can change the length, so a match must begin and end on whole characters of the
    // original. Maße folds to masse, yet s finds nothing, since each s is only half of ß. The same
    // holds for a line feed inside CRLF and for a thumb without its skin tone.
    const QList<Case> cases = {
        {"case and accents", "Café CAFE cafe", "cafe", {u8("Café"), u8("CAFE"), u8("cafe")}},
        {"accented term", "resume résumé", "RÉSUMÉ", {u8("resume"), u8("résumé")}},
        {"decomposed accent stays with its letter", "Cafe\u0301!", "cafe", {u8("Cafe\u0301")}},
        {"full-width letters", "ＡＢＣ abc", "abc", {u8("ＡＢＣ"), u8("abc")}},
        {"half-width katakana", "ｶﾀｶﾅ", "カタカナ", {u8("ｶﾀｶﾅ")}},
        {"voiced kana lose their mark", "ガ", "カ", {u8("ガ")}},
        {"full case folding", "STRASSE Straße", "strasse", {u8("STRASSE"), u8("Straße")}},
        {"no match inside a folded character", "Maße", "s", {}},
        {"cyrillic", "Привет ПРИВЕТ", "привет", {u8("Привет"), u8("ПРИВЕТ")}},
        {"cased symbols", "Ⓐ Ⅻ", "ⓐ ⅻ", {u8("Ⓐ Ⅻ")}},
        {"greek final sigma", "ΟΔΟΣ οδος", "οδοσ", {u8("ΟΔΟΣ"), u8("οδος")}},
        {"non-overlapping, left to right", "aaaa", "aa", {u8("aa"), u8("aa")}},
        {"emoji kept whole", "👍🏽 ok 👍", "👍", {u8("👍")}},
        {"surrogate pairs", "𝒜 x 𝒜", "𝒜", {u8("𝒜"), u8("𝒜")}},
        {"crlf is one character", "a\r\nb", "\n", {}},
        {"nothing", "", "a", {}},
        {"term longer than the text", "ab", "abc", {}},
        {"at the very end", "xxab", "AB", {u8("ab")}},
        {"term that folds to nothing", "a\u0301", "\u0301", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(found(u8(c.text), c.term), c.expected);
        // containsFolded expects a term that is folded already and must agree with occurrences in
        // every row, so it cannot be a plain substring search: that would find s in masse, or an
        // empty term anywhere.
        EXPECT_EQ(FoldedText(u8(c.text)).containsFolded(FoldedText::fold(u8(c.term))), !c.expected.isEmpty());
    }
}

TEST(FoldedText, RangesAreUtf16OffsetsOfTheOriginal)
{
    const QString text = u8("😀 Éclair, ÉCLAIR");
    // The emoji takes two UTF-16 units and the space one, so the first match starts at 3. Six
    // letters, a comma and a space later the second starts at 11.
    EXPECT_EQ(FoldedText(text).occurrences(u8("eclair")), (QList<TextRange>{{3, 6}, {11, 6}}));
    // A stray mark at the start folds to nothing and belongs to no match.
    EXPECT_EQ(FoldedText(u8("\u0301ab")).occurrences(u8("ab")), (QList<TextRange>{{1, 2}}));
    // Three characters become four, as ß folds to ss.
    EXPECT_EQ(FoldedText::fold(u8("ＡÉß")), u8("aess"));
}

TEST(FoldedText, ACharacterOfManyMarksFoldsInOnePass)
{
    // One letter followed by 250000 combining marks is still a single character. Work that went
    // over the marks again for each mark would grow with the square of that number.
    QString text = u8("e");
    for (int i = 0; i < 125000; ++i)
        text.append(QChar(0x0301)).append(QChar(0x0316));
    text += u8(" cafe");
    EXPECT_EQ(FoldedText(text).occurrences(u8("CAFÉ")), (QList<TextRange>{{text.size() - 4, 4}}));
    // The letter under all the marks is one match, the e of cafe the other.
    EXPECT_EQ(FoldedText(text).occurrences(u8("e")).size(), 2);
}

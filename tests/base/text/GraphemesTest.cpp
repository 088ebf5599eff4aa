// Counting and cutting by grapheme clusters (beside the scalar count).

#include "base/text/Graphemes.h"
#include "base/text/Scalars.h"

#include <gtest/gtest.h>

#include <QtCore/QList>

using namespace quorell;

TEST(Graphemes, GraphemeClustersCountAsOne)
{
    struct Case
    {
        const char16_t *text;
        qsizetype graphemes;
        qsizetype scalars;
        const char16_t *firstTwo;
    };
    const Case cases[] = {
        {u"", 0, 0, u""}, {u"abc", 3, 3, u"ab"}, {u"e\u0301e\u0301e\u0301", 3, 6, u"e\u0301e\u0301"}, // combining marks
        {u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466!", 2, 8,                        // ZWJ family
            u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466!"},
        {u"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA\U0001F1EF", 3, 5, // two flags, a lone indicator
            u"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA"},
        {u"\U0001F44D\U0001F3FDx", 2, 3, u"\U0001F44D\U0001F3FDx"},                                   // skin tone
        {u"\U0001F3F3\uFE0F\u200D\U0001F308a", 2, 5, u"\U0001F3F3\uFE0F\u200D\U0001F308a"},           // rainbow flag
        {u"\r\nx", 2, 3, u"\r\nx"}, {u"\u1100\u1161\u11A8\u1100", 2, 4, u"\u1100\u1161\u11A8\u1100"}, // Hangul jamo
        {u"\U0001F600\u0928\u092E\u0938\u094D\u0924\u0947\U0001F600", 5, 8, // emoji beside Devanagari
            u"\U0001F600\u0928"},
        {u"\U0001F600\u0E2A\u0E27\u0E31\U0001F600", 4, 5, u"\U0001F600\u0E2A"}, // and beside Thai
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toUtf8().toHex(' ').constData());
        EXPECT_EQ(text::graphemeCount(text), c.graphemes);
        EXPECT_EQ(text::scalarCount(text), c.scalars);
        EXPECT_EQ(text::truncatedToGraphemes(text, 2), QString::fromUtf16(c.firstTwo));
        EXPECT_EQ(text::truncatedToGraphemes(text, 0), QString());
        EXPECT_EQ(text::truncatedToGraphemes(text, 100), text);
    }
}

// Checked against the boundary finder over the whole basic plane: a unit that
// stands alone is a cluster of its own beside itself, ASCII, a letter that
// marks could follow, and the neighbours that join most.
TEST(Graphemes, UnitsThatStandAloneAreClustersOfTheirOwn)
{
    const QList<QChar> neighbours{QChar(u'a'), QChar(0x0915), QChar(0x1100), QChar(0xAC00), QChar(0x0D4E),
        QChar(0x0E01), QChar(0x200D), QChar(0x0301)};
    qsizetype alone = 0;
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const QChar unit(static_cast<char16_t>(u));
        if (!text::standsAlone(unit))
            continue;
        ++alone;
        for (const QChar neighbour : neighbours) {
            if (!text::standsAlone(neighbour))
                continue;
            for (const QString &pair : {QString(unit) + neighbour, QString(neighbour) + unit, QString(unit) + unit}) {
                if (text::graphemeCount(pair) != 2) {
                    ADD_FAILURE() << "U+" << std::hex << unsigned(u) << " joins its neighbour U+"
                                  << unsigned(neighbour.unicode());
                    return;
                }
            }
        }
    }
    EXPECT_GT(alone, 50000);
    for (const char16_t joining : {u'\r', char16_t(0x0301), char16_t(0x200D), char16_t(0x1100), char16_t(0xAC00),
             char16_t(0x0E33), char16_t(0xFF9E), char16_t(0xD83D)})
        EXPECT_FALSE(text::standsAlone(QChar(joining))) << std::hex << int(joining);
}

// Strict UTF-8: whole, well-formed sequences only, nothing replaced, and a
// leading byte-order mark kept or dropped as the caller says.

#include "base/text/UTF8.h"

#include <gtest/gtest.h>

using namespace quorell;

TEST(UTF8, StrictDecodingRefusesAnyBadByte)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        // Empty means the bytes were refused. The empty input is well-formed and gives a present,
        // empty string. In the continuation-byte row the literal is split because b is a hex digit
        // and would otherwise be read as part of the \x80 escape.
        std::optional<QString> text;
    } cases[] = {
        {"empty", QByteArray(""), QString()},
        {"ascii", QByteArray("plain"), QStringLiteral("plain")},
        {"two and four bytes", QByteArray("\xC3\xA9 \xF0\x9F\x98\x80"), QString::fromUtf8("\xC3\xA9 \xF0\x9F\x98\x80")},
        {"a cut sequence at the end", QByteArray("ab\xC3"), std::nullopt},
        {"a lone continuation byte",
            QByteArray("a\x80"
                       "b"),
            std::nullopt},
        {"an overlong form", QByteArray("\xC0\xAF"), std::nullopt},
        {"an encoded surrogate", QByteArray("\xED\xA0\x80"), std::nullopt},
        {"beyond U+10FFFF", QByteArray("\xF4\x90\x80\x80"), std::nullopt},
    };
    for (const auto &c : cases) {
        // Names the row in a failure message, as refused bytes have no text to show.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text::strictUtf8(c.bytes, text::InitialBom::kept), c.text);
    }
}

TEST(UTF8, ALeadingByteOrderMarkIsKeptOrDropped)
{
    const QByteArray bytes("\xEF\xBB\xBFhi");
    // The mark's three bytes decode to the single unit U+FEFF, which stays in front of the text.
    EXPECT_EQ(text::strictUtf8(bytes, text::InitialBom::kept), QString(QChar(0xFEFF)) + QStringLiteral("hi"));
    EXPECT_EQ(text::strictUtf8(bytes, text::InitialBom::dropped), QStringLiteral("hi"));
    // Only a leading one is special.
    EXPECT_EQ(text::strictUtf8(QByteArray("a\xEF\xBB\xBF"), text::InitialBom::dropped),
        QStringLiteral("a") + QChar(0xFEFF));
}

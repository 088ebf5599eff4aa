#include "ui/markdown/InlineMarkdownParser.h"

#include <gtest/gtest.h>

namespace quorell::inlinemarkdownparsertest {
namespace {

using Kind = InlineSpan::Kind;

// A span as the text it covers, so that a table reads as the output does.
struct Covered
{
    Kind kind;
    QString text;
    QString href;

    bool operator==(const Covered &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Covered &c)
{
    return out << static_cast<int>(c.kind) << ":" << c.text.toStdString() << ":" << c.href.toStdString();
}

QList<Covered> covered(const InlineMarkdown &parsed)
{
    QList<Covered> result;
    for (const InlineSpan &span : parsed.spans)
        result.append({span.kind, parsed.text.mid(span.start, span.end - span.start), span.href});
    return result;
}

struct ParseCase
{
    const char16_t *source;
    const char16_t *text;
    QList<Covered> spans;
};

QList<ParseCase> parseCases()
{
    const auto s = [](const char16_t *text) { return QString::fromUtf16(text); };
    return {
        // Emphasis by the flanking rules: inside words "_" is text, "*" is not.
        {u"*a* **b** ***c***", u"a b c",
            {{Kind::emphasis, s(u"a"), {}}, {Kind::strong, s(u"b"), {}}, {Kind::strong, s(u"c"), {}},
                {Kind::emphasis, s(u"c"), {}}}},
        {u"snake_case_name and un*frigging*believable", u"snake_case_name and unfriggingbelievable",
            {{Kind::emphasis, s(u"frigging"), {}}}},
        {u"a * b * and **open", u"a * b * and **open", {}},
        {u"**a*", u"*a", {{Kind::emphasis, s(u"a"), {}}}},
        {u"***a** b*", u"a b", {{Kind::strong, s(u"a"), {}}, {Kind::emphasis, s(u"a b"), {}}}},
        {u"_a_ __b__", u"a b", {{Kind::emphasis, s(u"a"), {}}, {Kind::strong, s(u"b"), {}}}},
        // Code spans: no markup inside, one space trimmed from both ends.
        {u"`a*b*` and `` a`b `` and `&amp;`", u"a*b* and a`b and &amp;",
            {{Kind::code, s(u"a*b*"), {}}, {Kind::code, s(u"a`b"), {}}, {Kind::code, s(u"&amp;"), {}}}},
        {u"`open and *x*", u"`open and x", {{Kind::emphasis, s(u"x"), {}}}},
        // Escapes and character references.
        {u"\\*a\\* \\q", u"*a* \\q", {}},
        {u"&amp; &copy; &#169; &#x41; &#0; &bogus; &#12345678;", u"& \u00a9 \u00a9 A \ufffd &bogus; &#12345678;", {}},
        // Links, with markup in their text and a title that is dropped.
        {u"[a *b*](https://x.com/\\_y?a=1&amp;b \"t\")", u"a b",
            {{Kind::emphasis, s(u"b"), {}}, {Kind::link, s(u"a b"), s(u"https://x.com/_y?a=1&b")}}},
        {u"[a](b(c)d) [e]()", u"a e", {{Kind::link, s(u"a"), s(u"b(c)d")}, {Kind::link, s(u"e"), {}}}},
        {u"[a](b c) [d] [e][f] [g](h", u"[a](b c) [d] [e][f] [g](h", {}},
        {u"[a [b](c) d](e)", u"[a b d](e)", {{Kind::link, s(u"b"), s(u"c")}}},
        {u"*[a*](b)", u"*a*", {{Kind::link, s(u"a*"), s(u"b")}}},
        {u"![alt *x*](p.png) !x", u"alt x !x", {{Kind::emphasis, s(u"x"), {}}}},
        // White space as written; block syntax is text.
        {u"# not a heading\n- item  with  spaces\n> quote", u"# not a heading\n- item  with  spaces\n> quote", {}},
        {u"a\\\nb", u"a\nb", {}},
    };
}

TEST(InlineMarkdownParser, ParsesTheInlineSyntaxTable)
{
    for (const ParseCase &c : parseCases()) {
        const InlineMarkdown parsed = parseInlineMarkdown(QString::fromUtf16(c.source));
        EXPECT_EQ(parsed.text, QString::fromUtf16(c.text)) << QString::fromUtf16(c.source).toStdString();
        EXPECT_EQ(covered(parsed), c.spans) << QString::fromUtf16(c.source).toStdString();
    }
}

TEST(InlineMarkdownParser, MapsEveryKeptCharacterOntoItself)
{
    for (const ParseCase &c : parseCases()) {
        const QString source = QString::fromUtf16(c.source);
        const InlineMarkdown parsed = parseInlineMarkdown(source);
        ASSERT_EQ(parsed.textOffsets.size(), source.size() + 1) << source.toStdString();
        EXPECT_EQ(parsed.textOffsets.back(), parsed.text.size()) << source.toStdString();
        for (qsizetype i = 0; i < source.size(); ++i) {
            const qsizetype offset = parsed.textOffsets.at(i);
            const qsizetype next = parsed.textOffsets.at(i + 1);
            ASSERT_LE(offset, next) << source.toStdString() << " at " << i << ": the map never goes back";
            // A character the parser kept as written lands on itself.
            if (next == offset + 1 && source.at(i) != u'&') {
                EXPECT_EQ(parsed.text.at(offset), source.at(i)) << source.toStdString() << " at " << i;
            }
        }
    }
    // Syntax maps onto where the text goes on: after "**" and "[" the first
    // kept character, after "](x)" the text that follows.
    const QString source = QStringLiteral("**a** [b](x) c");
    const InlineMarkdown parsed = parseInlineMarkdown(source);
    ASSERT_EQ(parsed.text, QStringLiteral("a b c"));
    EXPECT_EQ(parsed.textOffsets.at(source.indexOf(u'a')), 0);
    EXPECT_EQ(parsed.textOffsets.at(source.indexOf(u'b')), 2);
    EXPECT_EQ(parsed.textOffsets.at(source.indexOf(u'c')), 4);
    EXPECT_EQ(parsed.textOffsets.at(source.indexOf(u']')), 3);
}

TEST(InlineMarkdownParser, StaysLinearOnPathologicalInput)
{
    // Each of these makes a naive parser rescan the rest of the text from
    // every opener; they must come back at once and whole.
    const qsizetype count = 20000;
    const QString inputs[] = {
        QStringLiteral("[a](b").repeated(count),
        QStringLiteral("[").repeated(count) + QStringLiteral("a") + QStringLiteral("](b)").repeated(count),
        QStringLiteral("*a _b ").repeated(count),
        QStringLiteral("**a").repeated(count) + QStringLiteral("*").repeated(count),
        QStringLiteral("[a](b \"").repeated(count),
        QStringLiteral("&#1234").repeated(count),
    };
    for (const QString &input : inputs) {
        const InlineMarkdown parsed = parseInlineMarkdown(input);
        EXPECT_EQ(parsed.textOffsets.size(), input.size() + 1);
        EXPECT_LE(parsed.text.size(), input.size());
    }
}

} // namespace
} // namespace quorell::inlinemarkdownparsertest

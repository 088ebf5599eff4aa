/*
 * Supplies named sample texts for tests that feed Markdown in growing pieces. A test cuts prefixes
 * from a text, and the name tells which one failed.
 */
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

// Texts whose blocks change shape as they grow, to stream piece by piece.
namespace quorell::markdowntest {

struct StreamText
{
    const char *name;
    QString text;
};

inline QList<StreamText> streamTexts()
{
    using namespace Qt::StringLiterals;
    // In these texts a later line can change what an earlier one means: "===" turns the paragraph
    // above it into a heading, and "---|---" turns "A | B" into a table header. The escapes keep
    // combining marks, joiners and surrogate pairs exact, whatever an editor would do to them.
    return {
        {"paragraph then underline", u"A title\n===\n\nSome words\n---\nand more\n"_s},
        {"list that continues", u"- one\n- two\n  1. sub\n\n- three\n- [ ] task\n- [x] done\n1. first\n2. next"_s},
        {"fence across chunks", u"Intro text\n\n```cpp\nint a = 1;\n\nint b;\n```\nafter\n\n```\nstill open\n"_s},
        {"table growing rows", u"Rows:\n| A | B |\n|---|---|\n| 1 | 2 |\n| 3 | 4 | 5 |\n| 6 |\nafter the table"_s},
        {"graphemes and pairs",
            u"Caf\u0065\u0301 \U0001F44D\U0001F3FD and \U0001F468\u200D\U0001F469\u200D\U0001F467\n\n#\u0301 not a heading\n"
            u"- \U0001F44D item\n> quote \u00E9\n"_s},
        {"strong markers",
            u"This is **bold** and __under__ and *it*\n\n**Term**\n: a definition\n: another\nNext\n: more"_s},
        {"line breaks of other systems", u"line one\r\nline two\r\n\r\n- a\r- b\r\n```\r\ncode\r\n```\r\n\rend\r"_s},
        {"quotes, notes, images and rules",
            u"> a\n> > b\n>c\n\n[^1]: the note\n![alt](https://example.com/a.png)\n***\n# Done"_s},
        {"paragraph that becomes a table", u"a line\nA | B\n---|---\n1|2\n\nafter"_s},
    };
}

} // namespace quorell::markdowntest

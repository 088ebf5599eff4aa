// The title a skill file gets: the front matter's name only when it reads
// without doubt, else its folder's name.

#include "services/skills/SkillTitle.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace {

// The last path segment marks a skill file, so the first test varies the address while later ones
// keep this one.
const QString skillFileURI = u"https://raw.example/o/r/main/skills/pdf/SKILL.md"_s;

// The front matter of a SKILL.md in the folder "pdf".
QString titleOfSkillFile(const QString &content)
{
    // The folder and base names differ, so an expected "pdf" proves the folder fallback rather
    // than the last resort, "SKILL".
    return skillTitle(content, skillFileURI, u"pdf"_s, u"SKILL"_s);
}

// Pass lines without a final line break, since the closing fence brings its own.
QString skillFrontMatter(const QString &lines)
{
    return u"---\n"_s + lines + u"\n---\nBody text\n"_s;
}

TEST(SkillTitle, onlyAFileNamedSkillMdIsReadAndOtherwiseTheNamesFallBack)
{
    const QString named = skillFrontMatter(u"name: PDF Tools"_s);
    // The file name must match exactly, case included. A file that fails gets its own base name,
    // not the folder's, even with a valid name line.
    EXPECT_EQ(skillTitle(named, u"https://raw.example/o/r/main/pdf/notes.md"_s, u"pdf"_s, u"notes"_s), u"notes"_s);
    EXPECT_EQ(skillTitle(named, u"https://raw.example/o/r/main/pdf/skill.md"_s, u"pdf"_s, u"skill"_s), u"skill"_s);
    EXPECT_EQ(skillTitle(named, u"not a url"_s, u"pdf"_s, u"SKILL"_s), u"SKILL"_s);
    EXPECT_EQ(skillTitle(named, u"file:///home/me/skills/pdf/SKILL.md"_s, u"pdf"_s, u"SKILL"_s), u"PDF Tools"_s);

    EXPECT_EQ(titleOfSkillFile(u"# PDF Tools\nNo front matter."_s), u"pdf"_s);
    // The folder title comes from the argument: the address still says pdf, yet "repo" wins.
    EXPECT_EQ(skillTitle(u"plain"_s, skillFileURI, u"repo"_s, u"SKILL"_s), u"repo"_s);
    EXPECT_EQ(skillTitle(u"plain"_s, skillFileURI, QString(), u"SKILL"_s), u"SKILL"_s);
}

TEST(SkillTitle, theNameLineReadsAsAPlainOneLineName)
{
    const struct
    {
        QString frontMatterLines;
        QString title;
    } cases[] = {
        {u"name: PDF Tools"_s, u"PDF Tools"_s},
        {u"name:\tTabbed"_s, u"Tabbed"_s},
        {u"name: Tools # comment"_s, u"Tools"_s},
        {u"name: C#sharp"_s, u"C#sharp"_s},
        {u"name: 'It''s fine'"_s, u"It's fine"_s},
        {u"name: \"Tab\\there\""_s, u"Tab\there"_s},
        {u"name: \"caf\\u00e9\""_s, u"café"_s},
        {u"name: \"\\ud83d\\ude00 \\/ \\\"q\\\"\""_s, u"😀 / \"q\""_s},
        {u"name: 'Quoted' # comment"_s, u"Quoted"_s},
        {u"name: \"  Padded  \""_s, u"Padded"_s},
        // Lines before it that are no key, or keys whose collections close.
        {u"\n# a comment\n  indented: [\ndescription: Reads PDFs\nname: After Keys"_s, u"After Keys"_s},
        {u"tags: [a, b]\nname: Closed"_s, u"Closed"_s},
        {u"tags: ['x]', y]\nname: Quoted Bracket"_s, u"Quoted Bracket"_s},
        {u"meta: {a: 1}\nname: Closed Map"_s, u"Closed Map"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.frontMatterLines.toStdString());
        EXPECT_EQ(titleOfSkillFile(skillFrontMatter(c.frontMatterLines)), c.title);
    }
}

TEST(SkillTitle, aNameThatCouldMeanSomethingElseFallsBackToTheFolder)
{
    const QString fallingBack[] = {
        u"name:PDF"_s,
        u"name:"_s,
        u"name: "_s,
        u"name: \"  \""_s,
        u"name: 'unclosed"_s,
        u"name: \"unclosed"_s,
        u"name: 'closed' then more"_s,
        u"name: \"bad \\q escape\""_s,
        u"name: \"raw\ttab\""_s,
        u"name: \"lone \\ud83d\""_s,
        u"name: \"lone \\ude00\""_s,
        u"name: \"short \\u00\""_s,
        u"name: \"digits \\u٠٠٤١\""_s,
        u"name: yes"_s,
        u"name: NULL"_s,
        u"name: ~"_s,
        u"name: Off"_s,
        u"name: .NaN"_s,
        u"name: -.inf"_s,
        u"name: 42"_s,
        u"name: 1e3"_s,
        u"name: -0.5"_s,
        u"name: 0x1F"_s,
        u"name: Infinity"_s,
        u"name: nan"_s,
        u"name: - a"_s,
        u"name: a: b"_s,
        u"name: *ref"_s,
        u"name: |"_s,
        u"name: >"_s,
        u"name: [a]"_s,
        u"name: {a}"_s,
        u"name: #only a comment"_s,
        u"name: @handle"_s,
        u"name: `tick`"_s,
        u"tags: [a, b\nname: Swallowed"_s,
        u"meta: {a: [1,\nname: Swallowed"_s,
        u"  name: Indented"_s,
        u"Name: Capital"_s,
        u"title: No name line"_s,
    };
    for (const QString &lines : fallingBack) {
        SCOPED_TRACE(lines.toStdString());
        EXPECT_EQ(titleOfSkillFile(skillFrontMatter(lines)), u"pdf"_s);
    }
}

TEST(SkillTitle, theFrontMatterNeedsBothFencesAsWholeLines)
{
    // In the second case the block is empty and already closed, so the name after it is body text.
    const QString cases[] = {
        u"---\nname: No Closing Fence\n"_s,
        u"---\n---\nname: After The Block\n---\n"_s,
        u"--- \nname: Spaced Fence\n---\n"_s,
        u"\n---\nname: Not First\n---\n"_s,
        u"---\nname: Spaced Closing\n--- \n"_s,
    };
    for (const QString &content : cases) {
        SCOPED_TRACE(content.toStdString());
        EXPECT_EQ(titleOfSkillFile(content), u"pdf"_s);
    }
    EXPECT_EQ(titleOfSkillFile(u"---\r\nname: PDF Tools\r\n---\r\nBody\r\n"_s), u"PDF Tools"_s);
    // The closing fence may end the content without a line break, and the first of two name lines
    // wins.
    EXPECT_EQ(titleOfSkillFile(u"---\nname: First\nname: Second\n---"_s), u"First"_s);
}

TEST(SkillTitle, flowDepthCountsBracketsOutsideQuotesUpToAComment)
{
    // The escaped quote in the fifth case keeps its string open, so the "]" there is not counted
    // and the depth stays 1. "[a]# [" gives 1 - 1 + 1 = 1, because a # without a space before it
    // starts no comment. Surplus closings go below zero instead of being clamped.
    const struct
    {
        QString text;
        int depth;
    } cases[] = {
        {u"[a, b"_s, 1},
        {u"[a, b]"_s, 0},
        {u"{a: [1, 2"_s, 2},
        {u"['x]', y]"_s, 0},
        {u"[\"a\\\"]\", b"_s, 1},
        {u"[don't]"_s, 0},
        {u"[a, 'b # c"_s, 1},
        {u"[a] # ["_s, 0},
        {u"[a]# ["_s, 1},
        {u"]]"_s, -2},
        {QString(), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(flowCollectionDepth(c.text), c.depth);
    }
}

} // namespace

/*
 * Builds a long Markdown text of a wanted size by adding numbered copies of one section after a
 * short opening, and can cut it into equal pieces for streaming. The text depends only on the size
 * asked for, so two calls with the same size agree character for character.
 */
#include "tools/fakebackend/demo/LongAnswer.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace quorell::fake::demo {

namespace {

// The empty strings become blank lines, which keep blocks apart, such as the table from the list
// before it. The last one ends the section with a line break, so the next heading starts on its
// own line.
QString sectionText(int index)
{
    const QString n = QString::number(index);
    return QStringList{
        QStringLiteral("## Step ") + n + QStringLiteral(": what changed"),
        QString(),
        QStringLiteral("The build of module ") + n
            + QStringLiteral(" now caches its **intermediate** results, so a rebuild after a small edit "
                             "touches only the files that changed. See [the notes](https://example.com/notes) "
                             "and `cache/policy.h` for the _details_."),
        QStringLiteral("Timings were taken on a quiet machine; numbers vary by a few percent."),
        QString(),
        QStringLiteral("- Parse the manifest once"),
        QStringLiteral("- Hash every input file"),
        QStringLiteral("  1. content first"),
        QStringLiteral("  2. then the flags"),
        QStringLiteral("- Reuse what matches"),
        QString(),
        QStringLiteral("1. Open the settings"),
        QStringLiteral("2. Turn on **incremental builds**"),
        QStringLiteral("3. Restart"),
        QString(),
        QStringLiteral("- [x] Cache reads"),
        QStringLiteral("- [ ] Cache eviction"),
        QString(),
        QStringLiteral("| Target | Before | After | Note |"),
        QStringLiteral("|---|---:|---:|:---|"),
        QStringLiteral("| core | 41 s | 12 s | cold cache |"),
        QStringLiteral("| ui | 73 s | 20 s | `-j8` |"),
        QStringLiteral("| tests | 120 s | 35 s | sharded |"),
        QString(),
        QStringLiteral("```cpp"),
        QStringLiteral("auto key = hashOf(file.contents(), flags);"),
        QStringLiteral("if (const auto *hit = cache.find(key))"),
        QStringLiteral("    return *hit;"),
        QStringLiteral("return cache.insert(key, compile(file));"),
        QStringLiteral("```"),
        QString(),
        QStringLiteral("> Note: the cache lives in the build folder and is safe to delete."),
        QStringLiteral("> It is rebuilt on the next run."),
        QString(),
        QStringLiteral("---"),
        QString(),
    }
        .join(u'\n');
}

} // namespace

QString longMarkdownAnswer()
{
    // That is 204,800 UTF-16 units, and as many bytes in UTF-8, since the text is plain ASCII.
    return longMarkdownAnswer(200 * 1024);
}

QString longMarkdownAnswer(qsizetype atLeast)
{
    QString answer = QStringLiteral("# Build report\n\nHere is what I did, step by step.\n\n");
    // Sections are added whole, so the result can pass atLeast by up to one section. A size no
    // longer than the opening, zero included, gives the opening alone.
    for (int index = 1; answer.size() < atLeast; ++index)
        answer += sectionText(index);
    return answer;
}

QStringList longMarkdownAnswerPieces(qsizetype bytes)
{
    constexpr qsizetype pieceLength = 64;
    const QString answer = longMarkdownAnswer(bytes);
    QStringList pieces;
    // mid() stops at the end of the text, so 130 units would give pieces of 64, 64 and 2. Joined
    // in order, the pieces are the whole answer.
    for (qsizetype at = 0; at < answer.size(); at += pieceLength)
        pieces.append(answer.mid(at, pieceLength));
    return pieces;
}

} // namespace quorell::fake::demo

/*
 * Turns markdown into the plain words a reader would hear. The block parser cuts the message, a
 * visitor adds the words of each block to one shared list, and the list is joined with spaces
 * after missing end marks are filled in. Inline sources go through the same preparation and
 * parsing for a whole message and for a single cell.
 */
#include "ui/markdown/MarkdownSpokenText.h"

#include "base/text/Whitespace.h"
#include "ui/markdown/InlineMarkdownParser.h"
#include "ui/markdown/MarkdownBlockParser.h"
#include "ui/markdown/PreparedInline.h"

#include <QtCore/QStringList>

namespace quorell {

namespace {

struct SpokenSentences
{
    // Refers to the caller's list, which is why the const operators can append to it.
    QStringList &sentences;

    void say(const QString &shown) const
    {
        // Line breaks and runs of spaces become single spaces. Empty results are dropped, so each
        // sentence in the list has a last character, as endsASentence needs.
        const QString words = text::collapsedWhitespace(shown);
        if (!words.isEmpty())
            sentences.append(words);
    }

    void operator()(const markdownblock::Heading &heading) const { say(inlineSpokenText(heading.text)); }
    void operator()(const markdownblock::Paragraph &paragraph) const { say(inlineSpokenText(paragraph.text)); }
    // Code is told as it stands: parsing it as inline markdown would take characters such as "*"
    // for syntax.
    void operator()(const markdownblock::Code &code) const { say(code.code); }
    void operator()(const markdownblock::Blockquote &quote) const { say(inlineSpokenText(quote.text)); }
    void operator()(const markdownblock::UnorderedList &list) const { items(list.items); }
    void operator()(const markdownblock::OrderedList &list) const { items(list.items); }
    void operator()(const markdownblock::TaskList &list) const
    {
        for (const MarkdownListItem &item : list.items) {
            // The prefix makes the sentence non-empty, so an item without text still tells its
            // state. An item with no state counts as not checked.
            say((item.isChecked.value_or(false) ? QStringLiteral("Checked: ") : QStringLiteral("Not checked: "))
                + inlineSpokenText(item.text));
        }
    }
    void operator()(const markdownblock::Table &table) const
    {
        row(table.header);
        for (const QList<QString> &cells : table.rows)
            row(cells);
    }
    void operator()(const markdownblock::Image &image) const
    {
        const QString alt = text::trimWhitespaceAndNewlines(image.image.altText);
        // An image without alternative text is still announced.
        say(alt.isEmpty() ? QStringLiteral("Image") : QStringLiteral("Image: ") + alt);
    }
    void operator()(const markdownblock::DefinitionList &list) const
    {
        for (const MarkdownDefinitionEntry &entry : list.entries) {
            say(inlineSpokenText(entry.term));
            for (const QString &definition : entry.definitions)
                say(inlineSpokenText(definition));
        }
    }
    void operator()(const markdownblock::Footnote &footnote) const
    {
        say(footnote.id + QStringLiteral(": ") + inlineSpokenText(footnote.text));
    }
    // A rule shows no words.
    void operator()(const markdownblock::HorizontalRule &) const {}

    void items(const QList<MarkdownListItem> &list) const
    {
        for (const MarkdownListItem &item : list)
            say(inlineSpokenText(item.text));
    }
    void row(const QList<QString> &cells) const
    {
        QStringList shown;
        for (const QString &cell : cells) {
            // Empty cells are left out before joining, so no commas stand side by side: "a", ""
            // and "b" give "a, b". A row of empty cells says nothing.
            const QString words = text::collapsedWhitespace(inlineSpokenText(cell));
            if (!words.isEmpty())
                shown.append(words);
        }
        say(shown.join(QStringLiteral(", ")));
    }
};

bool endsASentence(const QString &sentence)
{
    static const QString ends = QStringLiteral(".!?:;\u2026");
    // The sentence must not be empty, since back reads its last character.
    return ends.contains(sentence.back());
}

} // namespace

QString inlineSpokenText(const QString &source)
{
    // Only the text of the parsed result is kept, without its styling.
    return parseInlineMarkdown(prepareInline(source).markdown).text;
}

QString markdownSpokenText(const QString &markdown)
{
    QStringList sentences;
    for (const MarkdownBlock &block : MarkdownBlockParser::parse(markdown))
        std::visit(SpokenSentences{.sentences = sentences}, block.value);
    // Each ends as a sentence before the next; the last as it was written,
    // since an answer still streaming may not have ended its own.
    for (qsizetype index = 0; index + 1 < sentences.size(); ++index) {
        // "Title" followed by "Body" becomes "Title. Body", while "Ready?" keeps its own mark.
        if (!endsASentence(sentences[index]))
            sentences[index].append(u'.');
    }
    return sentences.join(u' ');
}

} // namespace quorell

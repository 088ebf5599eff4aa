// The block parser and the inline styling over any UTF-16: no crash, blocks
// that hold their shape, formats inside their text, and roughly linear time:
// one input in 128 (by a hash, so that mutations move it) is also repeated
// into a long text, which must not take much more than eight times a text an
// eighth as long. Noise on a busy machine is absorbed by a best of two and a
// second of slack; a scan that turns quadratic on 128 K units takes longer.
#include "fuzz/FuzzInput.h"
#include "ui/markdown/InlineAttributedText.h"
#include "ui/markdown/MarkdownBlockParser.h"
#include "ui/markdown/MarkdownCopyText.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QHashFunctions>
#include <QtGui/QGuiApplication>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

using namespace quorell;

constexpr qsizetype kLongTextUnits = 1 << 17;

void checkMarkdownStyledText(const QString &source)
{
    const AttributedText styled = inlineAttributedText(source, nullptr);
    for (const QTextLayout::FormatRange &range : styled.formats) {
        fuzz::require(range.start >= 0 && range.length >= 0 && range.start + range.length <= styled.text.size(),
            "a format lies outside its text", source);
    }
}

void checkMarkdownListItems(const QList<MarkdownListItem> &items, const QString &input)
{
    fuzz::require(!items.isEmpty(), "an empty list", input);
    for (const MarkdownListItem &item : items)
        fuzz::require(item.indent >= 0, "a negative indent", input);
}

// The shape of each block, and its inline text through the styling as the
// view would pass it.
void checkMarkdownBlocks(const QString &input)
{
    const QList<MarkdownBlock> blocks = MarkdownBlockParser::parse(input);
    for (const MarkdownBlock &block : blocks) {
        if (const auto *heading = std::get_if<markdownblock::Heading>(&block.value))
            fuzz::require(heading->level >= 1 && heading->level <= 6, "a heading level out of range", input);
        if (const auto *list = std::get_if<markdownblock::UnorderedList>(&block.value))
            checkMarkdownListItems(list->items, input);
        if (const auto *list = std::get_if<markdownblock::OrderedList>(&block.value))
            checkMarkdownListItems(list->items, input);
        if (const auto *list = std::get_if<markdownblock::TaskList>(&block.value)) {
            checkMarkdownListItems(list->items, input);
            for (const MarkdownListItem &item : list->items)
                fuzz::require(item.isChecked.has_value(), "a task without a box", input);
        }
        if (const auto *definitions = std::get_if<markdownblock::DefinitionList>(&block.value)) {
            for (const MarkdownDefinitionEntry &entry : definitions->entries)
                fuzz::require(!entry.definitions.isEmpty(), "a term without a definition", input);
        }
        if (const auto *paragraph = std::get_if<markdownblock::Paragraph>(&block.value)) {
            fuzz::require(!paragraph->text.isEmpty(), "an empty paragraph", input);
            checkMarkdownStyledText(paragraph->text);
        }
    }
    markdownCopyText(blocks);
}

// The best of two runs.
qint64 markdownParseAndStyleNanoseconds(const QString &text)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 2; ++run) {
        QElapsedTimer timer;
        timer.start();
        MarkdownBlockParser::parse(text);
        inlineAttributedText(text, nullptr);
        best = std::min(best, timer.nsecsElapsed());
    }
    return best;
}

// The input repeated to a long text (lines of it joined into one when it
// holds no line feed: that is where a scan per line would turn quadratic).
void checkMarkdownRoughlyLinear(const QString &input)
{
    if (input.isEmpty())
        return;
    const QString longText = input.repeated(kLongTextUnits / input.size() + 1);
    const QString shortText = longText.first(longText.size() / 8);
    const qint64 shortTime = markdownParseAndStyleNanoseconds(shortText);
    const qint64 longTime = markdownParseAndStyleNanoseconds(longText);
    fuzz::require(longTime <= 24 * shortTime + 1'000'000'000, "time grows faster than the text", input);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Styled text may build fonts, which want an application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::unique_ptr<QGuiApplication> application = std::make_unique<QGuiApplication>(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = fuzz::utf16Text(data, size);
    checkMarkdownBlocks(input);
    checkMarkdownStyledText(input);
    if (qHashBits(data, size) % 128 == 0)
        checkMarkdownRoughlyLinear(input);
    return 0;
}

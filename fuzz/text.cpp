// The text helpers over any UTF-16, lone surrogates included: no crash, a cut
// is a prefix that never ends between the halves of a surrogate pair, and
// trimming only removes from the ends.
#include "base/text/CaseFolding.h"
#include "base/text/Graphemes.h"
#include "base/text/Whitespace.h"
#include "fuzz/FuzzInput.h"

#include <QtCore/QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace quorell;
    if (size < 1)
        return 0;
    const qsizetype maximum = data[0] % 64;
    const QString input = fuzz::utf16Text(data + 1, size - 1);

    const qsizetype count = text::graphemeCount(input);
    fuzz::require(count >= 0 && count <= input.size(), "grapheme count out of range", input);

    const QString cut = text::truncatedToGraphemes(input, maximum);
    fuzz::require(input.startsWith(cut), "a cut is not a prefix", input);
    // At most: Qt 6.4 counts a mark beside a complex script as a cluster of
    // its own in a longer text but not always in the cut, so not "equal".
    fuzz::require(text::graphemeCount(cut) <= maximum, "a cut keeps more clusters than asked", input);
    if (!cut.isEmpty() && cut.size() < input.size()) {
        fuzz::require(!(cut.back().isHighSurrogate() && input.at(cut.size()).isLowSurrogate()),
            "a cut splits a surrogate pair", input);
    }

    text::caseFolded(input);

    const QString trimmed = text::trimWhitespaceAndNewlines(input);
    fuzz::require(input.contains(trimmed), "trimming changed the middle", input);
    fuzz::require(text::trimWhitespaceAndNewlines(trimmed) == trimmed, "trimming twice trims more", input);
    const QString trimmedBlanks = text::trimSpacesAndTabs(input);
    fuzz::require(input.contains(trimmedBlanks), "trimming blanks changed the middle", input);
    fuzz::require(text::isBlank(input) == trimmed.isEmpty(), "blank and trimmed-empty disagree", input);

    const QString collapsed = text::collapsedWhitespace(input);
    fuzz::require(!collapsed.contains(QStringLiteral("  ")), "collapsed text keeps a double blank", input);
    text::splitLines(input);
    return 0;
}

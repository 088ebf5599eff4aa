// The shell command scanner over any text: no crash, the same outcome twice,
// and words that stay within the input: never more words than characters,
// no word longer than the text, a value never longer than its source, a name
// that ends its source, embedded texts that are short, distinct and never
// empty or the source itself, name patterns only on command words without
// a value; and the vetting of the text, which answers the same twice. The
// first byte picks how the rest reads: odd as
// raw UTF-16 (lone surrogates included), even as UTF-8, where mutations find
// the shell's ASCII operators far more often. One input in 128 is also
// repeated into a long text, which must not take much more than eight times
// a text an eighth as long.
#include "fuzz/FuzzInput.h"
#include "localagent/shell/LocalAgentShellCommand.h"
#include "localagent/shell/LocalAgentShellHelper.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QHashFunctions>
#include <QtCore/QSet>

#include <algorithm>
#include <limits>

namespace {

using namespace quorell;
namespace shell = quorell::LocalAgentShellCommand;

constexpr qsizetype kLongTextUnits = 1 << 17;

void checkShellWord(const shell::Word &word, const QString &input)
{
    fuzz::require(word.raw.size() <= input.size(), "a word longer than the text", input);
    if (word.resolved)
        fuzz::require(word.resolved->size() <= word.raw.size(), "a value longer than its source", input);
    // (A null text does not end with an empty one.)
    fuzz::require(word.runTimeName.isEmpty() || word.raw.endsWith(word.runTimeName),
        "a name that does not end its source", input);
    QSet<QString> seen;
    for (const QString &embedded : word.embeddedCommandStrings) {
        fuzz::require(!embedded.isEmpty(), "an empty embedded text", input);
        fuzz::require(embedded != word.raw, "an embedded text equal to its source", input);
        fuzz::require(embedded.size() <= word.raw.size(), "an embedded text longer than its source", input);
        fuzz::require(!seen.contains(embedded), "an embedded text twice", input);
        seen.insert(embedded);
    }
    if (word.namePattern) {
        fuzz::require(!word.resolved && word.isCommandPosition, "a name pattern on a word that needs none", input);
        word.namePattern->mayBe(u"sudo");
    }
    if (word.heredocBody) {
        fuzz::require(!word.heredocBody->isEmpty(), "an empty here-document body", input);
        fuzz::require(word.heredocBody->endsWith(u'\n'), "a here-document body without its last line feed", input);
        fuzz::require(word.heredocBody->size() <= input.size() + 1, "a here-document body longer than the text", input);
    }
}

void checkShellParse(const QString &input)
{
    const shell::Parse parsed = shell::parse(input);
    fuzz::require(shell::parse(input) == parsed, "two scans of one text differ", input);
    const auto *words = std::get_if<shell::Words>(&parsed);
    if (!words)
        return;
    fuzz::require(words->words.size() <= input.size(), "more words than characters", input);
    for (const shell::Word &word : words->words)
        checkShellWord(word, input);
}

// The vetting over the same text: one answer, twice; a text with a NUL is
// always found to hold one.
void checkShellVetting(const QString &input)
{
    const std::optional<QString> pattern = LocalAgentShellHelper::blockedCommandPattern(input);
    fuzz::require(LocalAgentShellHelper::blockedCommandPattern(input) == pattern, "two vettings of one text differ",
        input);
    const bool holdsNul = LocalAgentShellHelper::commandHoldsNul(input);
    fuzz::require(!input.contains(QChar(u'\0')) || holdsNul, "a literal NUL not found", input);
}

// The best of two runs.
qint64 shellParseNanoseconds(const QString &text)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 2; ++run) {
        QElapsedTimer timer;
        timer.start();
        shell::parse(text);
        best = std::min(best, timer.nsecsElapsed());
    }
    return best;
}

void checkShellRoughlyLinear(const QString &input)
{
    if (input.isEmpty())
        return;
    const QString longText = input.repeated(kLongTextUnits / input.size() + 1);
    const QString shortText = longText.first(longText.size() / 8);
    const qint64 shortTime = shellParseNanoseconds(shortText);
    const qint64 longTime = shellParseNanoseconds(longText);
    fuzz::require(longTime <= 24 * shortTime + 1'000'000'000, "time grows faster than the text", input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QString input = data[0] % 2
        ? fuzz::utf16Text(data + 1, size - 1)
        : QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    checkShellParse(input);
    checkShellVetting(input);
    if (qHashBits(data, size) % 128 == 0)
        checkShellRoughlyLinear(input);
    return 0;
}

/*
 * Scans the text once by code point, counting the non-starters met in a row as each character's
 * full decomposition shows them, and puts in a joiner before the count would pass the limit. A
 * second string is built only from the first joiner on; text that needs none goes straight to Qt's
 * normalization.
 */
#include "base/text/Normalization.h"

#include <QtCore/QChar>
#include <QtCore/QList>

#include <array>

namespace quorell::text {

namespace {

constexpr int maximumNonStarters = 30;
constexpr char16_t graphemeJoiner = 0x034F;

// A character's full decomposition; Unicode's longest is 18 characters.
struct Decomposed
{
    std::array<char32_t, 32> parts{};
    int size = 0;

    void add(char32_t c, int depth)
    {
        const QString decomposition = c < 0xC0 ? QString() : QChar::decomposition(c);
        // A character with no decomposition stands for itself. The depth limit ends the recursion,
        // and parts beyond the array are dropped.
        if (decomposition.isEmpty() || depth > 4) {
            if (size < int(parts.size()))
                parts[size++] = c;
            return;
        }
        for (const char32_t part : decomposition.toUcs4())
            add(part, depth + 1);
    }
};

// The non-starters (characters of a non-zero combining class) at the start
// and the end of a character's full decomposition, and whether it is made of
// nothing else.
struct NonStarters
{
    int leading = 0;
    int trailing = 0;
    bool all = false;
};

NonStarters nonStarters(char32_t c)
{
    if (c < 0x300)
        return {};
    Decomposed d;
    d.add(c, 0);
    NonStarters counts;
    while (counts.leading < d.size && QChar::combiningClass(d.parts[counts.leading]) != 0)
        ++counts.leading;
    // U+0344 decomposes to U+0308 U+0301: leading is 2, equal to size, so the whole character can
    // lengthen a run.
    counts.all = counts.leading == d.size;
    while (counts.trailing < d.size && QChar::combiningClass(d.parts[d.size - 1 - counts.trailing]) != 0)
        ++counts.trailing;
    return counts;
}

} // namespace

QString boundedNormalized(QStringView text, QString::NormalizationForm form)
{
    QString safe;
    bool joined = false;
    int run = 0;
    for (qsizetype at = 0; at < text.size();) {
        const bool pair = text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        const char32_t c = pair ? QChar::surrogateToUcs4(text[at], text[at + 1]) : text[at].unicode();
        const NonStarters counts = nonStarters(c);
        // After 30 marks one more makes 31, so the joiner goes in front of it and the count
        // restarts with that mark.
        if (run + counts.leading > maximumNonStarters) {
            if (!joined) {
                safe.reserve(text.size() + text.size() / maximumNonStarters + 1);
                safe.append(text.first(at));
                joined = true;
            }
            safe.append(QChar(graphemeJoiner));
            run = 0;
        }
        // A character with a starter in it ends the old run and begins a new one with the marks
        // after its last starter.
        run = counts.all ? run + counts.leading : counts.trailing;
        if (joined)
            safe.append(text.sliced(at, length));
        at += length;
    }
    return joined ? safe.normalized(form) : text.toString().normalized(form);
}

} // namespace quorell::text

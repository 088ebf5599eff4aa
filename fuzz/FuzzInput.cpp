/*
 * Turns raw fuzzer bytes into text and ends the process on a broken property, printing the text as
 * hex units so that lone surrogates stay readable.
 */
#include "fuzz/FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quorell::fuzz {

QString utf16Text(const uint8_t *data, size_t size)
{
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    // Rounds down to whole units: 5 bytes fill 2 units from 4.
    std::memcpy(text.data(), data, size / 2 * 2);
    return text;
}

void require(bool holds, const char *what, const QString &input)
{
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n", what);
    if (!input.isNull()) {
        std::fprintf(stderr, "UTF-16 units:");
        for (const QChar unit : input)
            std::fprintf(stderr, " %04x", unsigned(unit.unicode()));
        std::fprintf(stderr, "\n");
    }
    std::abort();
}

} // namespace quorell::fuzz

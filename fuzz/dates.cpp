// The strict ISO 8601 reader and the HTTP date reader: whatever parses writes
// a text that parses back to the same instant.
#include "base/time/HTTPDate.h"
#include "base/time/Iso8601.h"
#include "fuzz/FuzzInput.h"

#include <QtCore/QDateTime>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace quorell;
    // Malformed UTF-8 becomes U+FFFD here, so the readers see replacement characters, not the raw
    // bytes.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    if (const auto parsed = iso8601::parse(text)) {
        fuzz::require(parsed->isValid(), "ISO 8601: parsed an invalid date", text);
        // QDateTime resolves to milliseconds; written in whole seconds, a time ending in .250
        // would come back without it and fail the comparison below.
        const QString written = iso8601::format(*parsed, iso8601::Precision::milliseconds);
        const auto again = iso8601::parse(written);
        // Aborts when empty, so the dereference below always has a value.
        fuzz::require(again.has_value(), "ISO 8601: its own output does not parse", written);
        // QDateTime equality compares instants, so 12:00+02:00 may come back as 10:00Z.
        fuzz::require(*again == *parsed, "ISO 8601: the round trip moves the instant", written);
    }

    // Runs on the same text whether or not the ISO reader took it.
    if (const auto parsed = parseHttpDate(text)) {
        fuzz::require(parsed->isValid(), "HTTP date: parsed an invalid date", text);
        const QString written = formatHttpDate(*parsed);
        const auto again = parseHttpDate(written);
        fuzz::require(again.has_value(), "HTTP date: its own output does not parse", written);
        fuzz::require(*again == *parsed, "HTTP date: the round trip moves the instant", written);
    }
    return 0;
}

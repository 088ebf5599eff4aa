/*
 * Decodes base64 by looking up each character in a table built at compile time, four characters to
 * three bytes. Full quads run through one loop and a padded last quad is handled apart, so the
 * loop needs no padding logic. Any character outside the alphabet ends the decoding with no
 * result.
 */
#include "services/encryption/crypto/StrictBase64.h"

#include <array>
#include <cstdint>

namespace quorell {

namespace {

constexpr std::uint8_t notBase64 = 0xff;

constexpr std::array<std::uint8_t, 128> base64Values()
{
    std::array<std::uint8_t, 128> values{};
    // Marking every slot first makes the characters that the alphabet leaves out, '=' among them,
    // come out as invalid.
    values.fill(notBase64);
    constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::uint8_t i = 0; i < 64; ++i)
        values[std::size_t(alphabet[i])] = i;
    return values;
}

constexpr std::array<std::uint8_t, 128> kBase64Values = base64Values();

// The 6-bit value of a character, or notBase64.
std::uint8_t valueOf(char16_t c)
{
    return c < 128 ? kBase64Values[c] : notBase64;
}

} // namespace

// A table decoder: Qt's own runs a branch per character, an order of magnitude
// slower on the random text that sealed boxes are.
std::optional<QByteArray> strictBase64(const QString &text)
{
    const qsizetype length = text.size();
    if (length % 4 != 0)
        return std::nullopt;
    if (length == 0)
        return QByteArray();
    const char16_t *chars = reinterpret_cast<const char16_t *>(text.utf16());
    // The length is at least 4 here, so both reads stay inside the text. Eight characters ending
    // in one '=' give 8 / 4 * 3 - 1 = 5 bytes.
    const qsizetype padding = chars[length - 1] != u'=' ? 0 : chars[length - 2] != u'=' ? 1 : 2;
    QByteArray bytes(length / 4 * 3 - padding, Qt::Uninitialized);
    auto *out = reinterpret_cast<std::uint8_t *>(bytes.data());

    const qsizetype wholeQuads = padding == 0 ? length : length - 4;
    for (qsizetype i = 0; i < wholeQuads; i += 4) {
        const std::uint8_t a = valueOf(chars[i]), b = valueOf(chars[i + 1]), c = valueOf(chars[i + 2]),
                           d = valueOf(chars[i + 3]);
        // Valid values are below 64 and leave the top two bits clear, while notBase64 sets them,
        // so one test covers all four characters.
        if ((a | b | c | d) & 0xc0)
            return std::nullopt;
        *out++ = std::uint8_t(a << 2 | b >> 4);
        *out++ = std::uint8_t(b << 4 | c >> 2);
        *out++ = std::uint8_t(c << 6 | d);
    }
    if (padding == 0)
        return bytes;

    // The last quad, "xy==" or "xyz=".
    const qsizetype i = length - 4;
    // These lookups also catch surplus padding: "A===" counts as two pads, and its second
    // character is then an '=' that fails the test.
    const std::uint8_t a = valueOf(chars[i]), b = valueOf(chars[i + 1]);
    const std::uint8_t c = padding == 2 ? 0 : valueOf(chars[i + 2]);
    if ((a | b | c) & 0xc0)
        return std::nullopt;
    *out++ = std::uint8_t(a << 2 | b >> 4);
    // "TWE=" has the values 19, 22 and 4, which give the bytes 77 and 97, "Ma".
    if (padding == 1)
        *out = std::uint8_t(b << 4 | c >> 2);
    return bytes;
}

} // namespace quorell

/*
 * Parses IPv4 and IPv6 text into bytes in network order and tests addresses against CIDR blocks.
 * The IPv6 parser splits the text around "::", reads both sides as 16-bit groups and fills the gap
 * with zeros, using the IPv4 parser for a dotted tail. AddressBlock builds on both parsers and
 * then compares only the leading bits.
 */
#include "models/workspace/IPAddress.h"

#include "base/text/HexDigits.h"

#include <algorithm>

namespace quorell {

namespace {

// Limited to ASCII because QChar::isDigit also accepts the digits of other scripts.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

std::optional<quint8> parseDecimalOctet(QStringView part)
{
    // Three characters at most keep the value at 999 or below, so the sum cannot overflow. "0"
    // passes, "01" does not.
    if (part.isEmpty() || part.size() > 3 || (part.size() > 1 && part.front() == u'0'))
        return std::nullopt;
    int value = 0;
    for (const QChar c : part) {
        if (!isAsciiDigit(c))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > 255)
        return std::nullopt;
    return quint8(value);
}

std::optional<quint16> parseHexGroup(QStringView group)
{
    if (group.isEmpty() || group.size() > 4)
        return std::nullopt;
    quint16 value = 0;
    for (const QChar c : group) {
        const int digit = text::hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        // Four digits at most fit 16 bits, so the shift loses nothing: "1f" gives 1, then 0x1f.
        value = quint16(value << 4 | digit);
    }
    return value;
}

// The groups of one side of "::" (or of the whole text when it has none), as
// 16-bit values; a dotted-quad tail counts as two groups when allowed.
std::optional<QList<quint16>> parseGroups(QStringView side, bool ipv4TailAllowed)
{
    QList<quint16> groups;
    // An empty side is valid, as before the gap in "::1". A wholly empty text also gets through
    // here and fails later on its group count.
    if (side.isEmpty())
        return groups;
    // The split keeps empty pieces, so a stray colon as in "1:" yields one that parseHexGroup
    // refuses.
    const QList<QStringView> pieces = side.split(u':');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QStringView piece = pieces.at(i);
        if (ipv4TailAllowed && i == pieces.size() - 1 && piece.contains(u'.')) {
            const auto tail = parseIPv4Address(piece);
            if (!tail)
                return std::nullopt;
            groups.append(quint16((*tail)[0] << 8 | (*tail)[1]));
            groups.append(quint16((*tail)[2] << 8 | (*tail)[3]));
            continue;
        }
        const auto group = parseHexGroup(piece);
        if (!group)
            return std::nullopt;
        groups.append(*group);
    }
    return groups;
}

} // namespace

std::optional<IPv4Address> parseIPv4Address(QStringView text)
{
    const QList<QStringView> parts = text.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    IPv4Address address{};
    for (qsizetype i = 0; i < 4; ++i) {
        const auto octet = parseDecimalOctet(parts.at(i));
        if (!octet)
            return std::nullopt;
        address[size_t(i)] = *octet;
    }
    return address;
}

std::optional<IPv6Address> parseIPv6Address(QStringView text)
{
    if (const qsizetype zone = text.indexOf(u'%'); zone >= 0) {
        // A zone must have a name: "fe80::1%" fails, while "fe80::1%eth0" reads as "fe80::1".
        if (zone == text.size() - 1)
            return std::nullopt;
        text = text.first(zone);
    }

    const qsizetype gap = text.indexOf(QStringLiteral("::"));
    std::optional<QList<quint16>> head;
    std::optional<QList<quint16>> tail;
    if (gap < 0) {
        head = parseGroups(text, true);
        tail = QList<quint16>();
    } else {
        const QStringView after = text.sliced(gap + 2);
        if (after.contains(QStringLiteral("::")))
            return std::nullopt;
        // A dotted quad may only end the whole address, so it is not allowed before the gap.
        head = parseGroups(text.first(gap), false);
        tail = parseGroups(after, true);
    }
    if (!head || !tail)
        return std::nullopt;

    const qsizetype explicitGroups = head->size() + tail->size();
    // With a gap, seven groups are the limit, so "::" stands for at least one zero group.
    if (gap < 0 ? explicitGroups != 8 : explicitGroups > 7)
        return std::nullopt;

    QList<quint16> groups = *head;
    // Pads the head with zeros so that the tail lands at the end. For "fe80::1" the head grows
    // from one group to seven, and the tail adds the eighth. Without a gap the head already has
    // eight and nothing changes.
    groups.resize(8 - tail->size(), 0);
    groups.append(*tail);

    IPv6Address address{};
    for (size_t i = 0; i < 8; ++i) {
        address[2 * i] = quint8(groups.at(qsizetype(i)) >> 8);
        address[2 * i + 1] = quint8(groups.at(qsizetype(i)) & 0xff);
    }
    return address;
}

std::optional<AddressBlock> AddressBlock::fromCIDR(QStringView text)
{
    const QList<QStringView> pieces = text.split(u'/', Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return std::nullopt;

    AddressBlock block;
    if (const auto v4 = parseIPv4Address(pieces.at(0)))
        block.prefix = QList<quint8>(v4->begin(), v4->end());
    else if (const auto v6 = parseIPv6Address(pieces.at(0)))
        block.prefix = QList<quint8>(v6->begin(), v6->end());
    else
        return std::nullopt;

    const QStringView length = pieces.at(1);
    // Three digits at most keep toInt within range, and a sign is refused.
    if (length.size() > 3 || !std::all_of(length.begin(), length.end(), isAsciiDigit))
        return std::nullopt;
    block.length = length.toInt();
    if (block.length > block.prefix.size() * 8)
        return std::nullopt;
    return block;
}

bool AddressBlock::contains(std::span<const quint8> address) const
{
    if (size_t(prefix.size()) != address.size())
        return false;
    int remaining = length;
    for (size_t i = 0; i < address.size() && remaining > 0; ++i) {
        const int bits = std::min(remaining, 8);
        // The cast drops the bits above the low eight. For "fe80::/10" the first byte uses 0xff
        // and the second 0xc0, so feb0::1 is inside and fec0::1 is not. Both sides are masked, so
        // prefix bits beyond the length do not count. A length of 0 skips the loop and matches
        // every address of that size.
        const quint8 mask = quint8(0xff << (8 - bits));
        if ((address[i] & mask) != (prefix.at(qsizetype(i)) & mask))
            return false;
        remaining -= bits;
    }
    return true;
}

} // namespace quorell

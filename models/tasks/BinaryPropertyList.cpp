/*
 * Writes and reads binary property lists: the magic, the objects, a table of their offsets and a
 * trailer. The writer collects encoded entries and hands out their indexes as refs, so children
 * are added before the containers that name them; finish() then lays everything out. The reader
 * checks the trailer once in open(), and the later reads rely on those checks. It decodes one
 * object per call and leaves the refs inside a container for the caller to follow, so cyclic refs
 * cause no endless recursion here.
 */
#include "models/tasks/BinaryPropertyList.h"

#include <QtCore/QtEndian>

#include <algorithm>

namespace quorell::bplist {

namespace {

constexpr QByteArrayView plistMagic = "bplist00";
// Six zero bytes, two one-byte widths and three eight-byte numbers: 6 + 2 + 24 = 32.
constexpr qsizetype plistTrailerSize = 32;

// The fewest bytes of 1, 2, 4 or 8 that hold value.
int plistWidthFor(quint64 value)
{
    if (value <= 0xff)
        return 1;
    if (value <= 0xffff)
        return 2;
    if (value <= 0xffffffff)
        return 4;
    return 8;
}

// Writes the highest byte first: 0x1234 with width 2 shifts by 8, then 0, and appends 0x12 0x34.
void appendBigEndian(QByteArray &out, quint64 value, int width)
{
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xff));
}

// Does no bounds check of its own: the caller must have shown that width bytes lie within data
// from position on.
quint64 readBigEndian(const QByteArray &data, quint64 position, int width)
{
    quint64 value = 0;
    // The cast to quint8 matters where char is signed: a byte such as 0xff would otherwise spread
    // its sign over the higher bits.
    for (int i = 0; i < width; ++i)
        value = (value << 8) | quint8(data[qsizetype(position) + i]);
    return value;
}

// A marker with its count in the low nibble, or 0xf and an integer after it.
QByteArray plistHead(quint8 kind, quint64 count)
{
    QByteArray head;
    // Counts up to 14 fit in the marker, since 0xf announces a separate integer. For kind 0x5, 14
    // gives 0x5e, 15 gives 0x5f 0x10 0x0f, and 300 gives 0x5f 0x11 0x01 0x2c.
    if (count < 0xf) {
        head.append(char(kind << 4 | count));
        return head;
    }
    head.append(char(kind << 4 | 0xf));
    const int width = plistWidthFor(count);
    // The integer marker holds the width as a power of two: widths 1, 2, 4 and 8 become 0, 1, 2
    // and 3.
    head.append(char(0x10 | qCountTrailingZeroBits(quint32(width))));
    appendBigEndian(head, count, width);
    return head;
}

} // namespace

// The ref is the entry's index, so entries must keep their order once added. Equal values are not
// merged; each call makes a new entry.
Ref Writer::add(Entry entry)
{
    m_entries.append(std::move(entry));
    return m_entries.size() - 1;
}

Ref Writer::string(const QString &text)
{
    // Text wholly below 0x80 takes one byte per character, anything else two bytes per UTF-16
    // unit. The count is in units in both forms, so a surrogate pair counts as two.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    QByteArray head = plistHead(ascii ? 0x5 : 0x6, quint64(text.size()));
    if (ascii) {
        head.append(text.toLatin1());
    } else {
        for (const QChar c : text)
            appendBigEndian(head, c.unicode(), 2);
    }
    return add(Entry{.head = head});
}

Ref Writer::integer(qint64 value)
{
    // Negative values take the full eight bytes, as the format requires.
    const int width = value < 0 ? 8 : plistWidthFor(quint64(value));
    QByteArray head(1, char(0x10 | qCountTrailingZeroBits(quint32(width))));
    appendBigEndian(head, quint64(value), width);
    return add(Entry{.head = head});
}

Ref Writer::uid(quint32 value)
{
    const int width = plistWidthFor(value);
    // Unlike integers, a uid marker holds the width less one: 300 becomes 0x81 0x01 0x2c.
    QByteArray head(1, char(0x80 | (width - 1)));
    appendBigEndian(head, value, width);
    return add(Entry{.head = head});
}

Ref Writer::array(const QList<Ref> &items)
{
    return add(Entry{.head = plistHead(0xa, quint64(items.size())), .refs = items});
}

Ref Writer::dictionary(const QList<std::pair<Ref, Ref>> &entries)
{
    Entry entry{.head = plistHead(0xd, quint64(entries.size()))};
    // All keys come before all values, hence two loops. The count in the head is that of pairs,
    // half the number of refs.
    for (const auto &[key, value] : entries)
        entry.refs.append(key);
    for (const auto &[key, value] : entries)
        entry.refs.append(value);
    return add(std::move(entry));
}

QByteArray Writer::finish(Ref top) const
{
    // Each ref is below the entry count, so a width that holds the count holds every ref. The same
    // width is used throughout and recorded in the trailer.
    const int refSize = plistWidthFor(quint64(m_entries.size()));
    QByteArray out(plistMagic.data(), plistMagic.size());
    QList<quint64> offsets;
    for (const Entry &entry : m_entries) {
        offsets.append(quint64(out.size()));
        out.append(entry.head);
        for (const Ref ref : entry.refs)
            appendBigEndian(out, quint64(ref), refSize);
    }
    const quint64 offsetTable = quint64(out.size());
    // The table starts after the last object, so its own position is larger than each offset in it
    // and sets a width that fits them all.
    const int offsetSize = plistWidthFor(offsetTable);
    for (const quint64 offset : std::as_const(offsets))
        appendBigEndian(out, offset, offsetSize);
    // The trailer's order and widths must match the positions open() reads: 6, 7, 8, 16 and 24.
    out.append(QByteArray(6, '\0'));
    out.append(char(offsetSize));
    out.append(char(refSize));
    appendBigEndian(out, quint64(m_entries.size()), 8);
    appendBigEndian(out, quint64(top), 8);
    appendBigEndian(out, offsetTable, 8);
    return out;
}

std::optional<Reader> Reader::open(QByteArray data)
{
    const qsizetype size = data.size();
    // The size test comes first so that the trailer position below cannot be negative.
    if (size < plistMagic.size() + plistTrailerSize || !data.startsWith(plistMagic))
        return std::nullopt;
    const quint64 trailer = quint64(size - plistTrailerSize);
    const int offsetSize = quint8(data[qsizetype(trailer) + 6]);
    const int refSize = quint8(data[qsizetype(trailer) + 7]);
    const quint64 count = readBigEndian(data, trailer + 8, 8);
    const quint64 top = readBigEndian(data, trailer + 16, 8);
    const quint64 offsetTable = readBigEndian(data, trailer + 24, 8);
    const auto validWidth = [](int width) { return width == 1 || width == 2 || width == 4 || width == 8; };
    // The order of the tests counts: a zero offsetSize is refused before it divides, and a table
    // beyond the trailer before the subtraction could wrap. Dividing the room also avoids overflow
    // in count times offsetSize. With the trailer at 100, the table at 90 and two-byte offsets, at
    // most five objects pass.
    if (!validWidth(offsetSize) || !validWidth(refSize) || count == 0 || top >= count
        || offsetTable < quint64(plistMagic.size()) || offsetTable > trailer
        || count > (trailer - offsetTable) / quint64(offsetSize))
        return std::nullopt;

    Reader reader;
    reader.m_data = std::move(data);
    reader.m_offsetSize = offsetSize;
    reader.m_refSize = refSize;
    reader.m_count = qsizetype(count);
    reader.m_top = Ref(top);
    reader.m_offsetTable = offsetTable;
    return reader;
}

std::optional<quint64> Reader::offsetOf(Ref ref) const
{
    if (ref < 0 || ref >= m_count)
        return std::nullopt;
    const quint64 offset = readBigEndian(m_data, m_offsetTable + quint64(ref) * quint64(m_offsetSize), m_offsetSize);
    // An object must start after the magic and before the offset table, so callers can read its
    // marker byte without another check.
    if (offset < quint64(plistMagic.size()) || offset >= m_offsetTable)
        return std::nullopt;
    return offset;
}

// Expects position just past the marker. A short count leaves it there; a long one moves it past
// the integer, so 0x11 0x01 0x2c yields 300 and advances by three. On failure position is
// unchanged.
std::optional<quint64> Reader::readCount(quint64 &position, quint8 marker) const
{
    if ((marker & 0xf) != 0xf)
        return marker & 0xf;
    if (position >= m_offsetTable)
        return std::nullopt;
    const quint8 intMarker = quint8(m_data[qsizetype(position)]);
    if ((intMarker & 0xf0) != 0x10 || (intMarker & 0xf) > 3)
        return std::nullopt;
    const int width = 1 << (intMarker & 0xf);
    if (position + 1 + quint64(width) > m_offsetTable)
        return std::nullopt;
    const quint64 count = readBigEndian(m_data, position + 1, width);
    position += 1 + quint64(width);
    return count;
}

// position must not exceed m_offsetTable, or the subtraction would wrap; offsetOf and readCount
// see to that. On success it ends just past the refs, where a dictionary's values begin.
std::optional<QList<Ref>> Reader::readRefs(quint64 &position, quint64 count) const
{
    // Bounded by the bytes there are before anything is allocated.
    if (count > (m_offsetTable - position) / quint64(m_refSize))
        return std::nullopt;
    QList<Ref> refs;
    refs.reserve(qsizetype(count));
    for (quint64 i = 0; i < count; ++i, position += quint64(m_refSize)) {
        const quint64 ref = readBigEndian(m_data, position, m_refSize);
        if (ref >= quint64(m_count))
            return std::nullopt;
        refs.append(Ref(ref));
    }
    return refs;
}

// Gives nullopt for a bad ref or malformed object, but a default Object for a kind not handled
// here, so the two can be told apart.
std::optional<Object> Reader::object(Ref ref) const
{
    const auto offset = offsetOf(ref);
    if (!offset)
        return std::nullopt;
    quint64 position = *offset;
    const quint8 marker = quint8(m_data[qsizetype(position++)]);
    const quint8 kind = marker >> 4;
    // Captures position by reference, so it reflects the bytes left after readCount has moved on.
    const auto remaining = [&] { return m_offsetTable - position; };

    switch (kind) {
    case 0x1: {
        const int width = 1 << (marker & 0xf);
        if ((marker & 0xf) > 3 || quint64(width) > remaining())
            return std::nullopt;
        // The shorter forms are unsigned, the eight-byte one signed.
        return Object{.kind = Object::Kind::integer, .integer = qint64(readBigEndian(m_data, position, width))};
    }
    case 0x5:
    case 0x6: {
        const auto length = readCount(position, marker);
        const quint64 unit = kind == 0x5 ? 1 : 2;
        // Divides the room instead of doubling the length, which could overflow for a huge count.
        if (!length || *length > remaining() / unit)
            return std::nullopt;
        const qsizetype start = qsizetype(position);
        const qsizetype n = qsizetype(*length);
        if (kind == 0x5) {
            const QByteArrayView bytes = QByteArrayView(m_data).sliced(start, n);
            if (std::any_of(bytes.begin(), bytes.end(), [](char c) { return quint8(c) >= 0x80; }))
                return std::nullopt;
            return Object{.kind = Object::Kind::string, .text = QString::fromLatin1(bytes)};
        }
        QString text(n, Qt::Uninitialized);
        for (qsizetype i = 0; i < n; ++i)
            text[i] = QChar(char16_t(readBigEndian(m_data, quint64(start + 2 * i), 2)));
        return Object{.kind = Object::Kind::string, .text = text};
    }
    case 0x8: {
        const int width = (marker & 0xf) + 1;
        if (width > 8 || quint64(width) > remaining())
            return std::nullopt;
        return Object{.kind = Object::Kind::uid, .uid = readBigEndian(m_data, position, width)};
    }
    case 0xa: {
        const auto count = readCount(position, marker);
        auto items = count ? readRefs(position, *count) : std::nullopt;
        if (!items)
            return std::nullopt;
        return Object{.kind = Object::Kind::array, .refs = std::move(*items)};
    }
    case 0xd: {
        const auto count = readCount(position, marker);
        auto keys = count ? readRefs(position, *count) : std::nullopt;
        // Continues where the keys ended. Keys exist only if the count was read, so dereferencing
        // it is valid.
        auto values = keys ? readRefs(position, *count) : std::nullopt;
        if (!values)
            return std::nullopt;
        return Object{.kind = Object::Kind::dictionary, .refs = std::move(*keys), .values = std::move(*values)};
    }
    default:
        return Object{};
    }
}

std::optional<Object> Reader::value(const Object &dictionary, QStringView key) const
{
    if (dictionary.kind != Object::Kind::dictionary)
        return std::nullopt;
    // Scans in stored order, so the first of duplicate keys wins. refs and values run in parallel
    // because object() reads both with one count.
    for (qsizetype i = 0; i < dictionary.refs.size(); ++i) {
        if (isText(dictionary.refs[i], key))
            return object(dictionary.values[i]);
    }
    return std::nullopt;
}

bool Reader::isText(Ref ref, QStringView text) const
{
    // Compared in place: a long key shared by many entries is never decoded
    // once for each.
    const auto offset = offsetOf(ref);
    if (!offset)
        return false;
    quint64 position = *offset;
    const quint8 marker = quint8(m_data[qsizetype(position++)]);
    const quint8 kind = marker >> 4;
    if (kind != 0x5 && kind != 0x6)
        return false;
    const auto length = readCount(position, marker);
    const quint64 unit = kind == 0x5 ? 1 : 2;
    // Both sides count UTF-16 units, so a differing length settles it before any character is
    // read.
    if (!length || *length != quint64(text.size()) || *length > (m_offsetTable - position) / unit)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (readBigEndian(m_data, position + quint64(i) * unit, int(unit)) != text[i].unicode())
            return false;
    }
    return true;
}

} // namespace quorell::bplist

#include "services/decks/CRC32.h"

#include <array>

namespace quorell::CRC32 {

namespace {

constexpr quint32 kCRC32Polynomial = 0xEDB88320u;

// Entry i is i run through eight reflected shifts; made at compile time, so
// it is there before any thread asks for it.
constexpr std::array<quint32, 256> crc32Table()
{
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < table.size(); ++i) {
        quint32 value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1u) ? (value >> 1) ^ kCRC32Polynomial : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<quint32, 256> kCRC32Table = crc32Table();

} // namespace

quint32 checksum(QByteArrayView bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = (crc >> 8) ^ kCRC32Table[(crc ^ quint8(byte)) & 0xFFu];
    return crc ^ 0xFFFFFFFFu;
}

} // namespace quorell::CRC32

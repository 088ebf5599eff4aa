/*
 * Compares CRC32::checksum with known values for text, empty input and runs of one repeated byte.
 */
#include "services/decks/CRC32.h"

#include <QtCore/QByteArray>

#include <gtest/gtest.h>

using namespace quorell;

TEST(CRC32, PublishedCheckValues)
{
    const struct
    {
        // Bytes of 0xFF are negative where char is signed, so that row would expose sign
        // extension.
        QByteArray bytes;
        quint32 crc;
    } cases[] = {
        {QByteArrayLiteral("123456789"), 0xCBF43926u}, // the CRC-32/ISO-HDLC check value
        {QByteArray(), 0u},
        {QByteArrayLiteral("a"), 0xE8B7BE43u},
        {QByteArrayLiteral("abc"), 0x352441C2u},
        {QByteArrayLiteral("The quick brown fox jumps over the lazy dog"), 0x414FA339u},
        {QByteArray(32, '\0'), 0x190A55ADu},
        {QByteArray(32, '\xFF'), 0xFF6CAB0Bu},
    };
    // Hex keeps the unprintable inputs readable in a failure message.
    for (const auto &example : cases)
        EXPECT_EQ(CRC32::checksum(example.bytes), example.crc) << example.bytes.toHex().toStdString();
}

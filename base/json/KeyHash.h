#pragma once

#include <QtCore/QAnyStringView>
#include <QtCore/QLatin1String>

#include <cstring>
#include <type_traits>

namespace quorell::json::detail {

inline quint64 loadWord(const char *bytes)
{
    quint64 word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The bytes at both ends of a text of 1 to 8 bytes: every byte of it, read
// in two loads at most.
inline quint64 loadShort(const char *bytes, qsizetype size)
{
    if (size >= 4) {
        quint32 head;
        quint32 tail;
        std::memcpy(&head, bytes, sizeof head);
        std::memcpy(&tail, bytes + size - 4, sizeof tail);
        return (quint64(head) << 32) | tail;
    }
    return (quint64(uchar(bytes[0])) << 16) | (quint64(uchar(bytes[size / 2])) << 8) | uchar(bytes[size - 1]);
}

// Whether two texts of size bytes, at most 24, are the same: a word at a
// time, every byte read once or twice, none past the end.
Q_ALWAYS_INLINE bool sameShortBytes(const char *a, const char *b, qsizetype size)
{
    if (size > 16 && loadWord(a + 8) != loadWord(b + 8))
        return false;
    if (size >= 8)
        return loadWord(a) == loadWord(b) && loadWord(a + size - 8) == loadWord(b + size - 8);
    return size == 0 || loadShort(a, size) == loadShort(b, size);
}

// The hash mixes the size and the bytes at both ends, loaded a word at a
// time: equal keys hash alike, and two keys that hash alike only cost a
// search. hasHighBit tells whether any byte is outside ASCII.
Q_ALWAYS_INLINE quint64 latin1Hash(const char *bytes, qsizetype size, bool *hasHighBit)
{
    quint64 head = 0;
    quint64 tail = 0;
    quint64 allBits = 0;
    if (size > 8) {
        head = loadWord(bytes);
        tail = loadWord(bytes + size - 8);
        allBits = head | tail;
        for (qsizetype i = 8; i < size - 8; ++i)
            allBits |= uchar(bytes[i]);
    } else if (size > 0) {
        head = loadShort(bytes, size);
        allBits = head;
    }
    *hasHighBit = (allBits & 0x8080808080808080) != 0;
    return (head * 0x9E3779B97F4A7C15) ^ (tail * 0xC2B2AE3D27D4EB4F) ^ quint64(size);
}

// The key as Latin-1 text, which both of Qt's searches take without a
// conversion (every key a record names is an ASCII literal), and its hash;
// false for a key that only UTF-8 beyond ASCII or UTF-16 spells. Given back
// through the arguments, a word each: a returned pair read back whole would
// wait on the two stores that made it.
Q_ALWAYS_INLINE bool latin1Key(QAnyStringView key, QLatin1String *text, quint64 *hash)
{
    return key.visit([&](auto view) {
        using View = std::decay_t<decltype(view)>;
        if constexpr (std::is_same_v<View, QStringView>) {
            return false;
        } else {
            bool hasHighBit = false;
            *hash = latin1Hash(view.data(), view.size(), &hasHighBit);
            *text = QLatin1String(view.data(), view.size());
            return !hasHighBit || std::is_same_v<View, QLatin1String>;
        }
    });
}

} // namespace quorell::json::detail

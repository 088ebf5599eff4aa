/*
 * Builds hash tables over the ASCII keys of objects and reuses them for later objects with the
 * same keys in the same order. recentShape finds or makes the shape; indexOf then tries the key
 * remembered for that turn before it probes by hash. The remembered keys belong to the shape, not
 * to one object, and are written without a lock.
 */
#include "base/json/QtObjectShapes.h"

#include "base/json/KeyHash.h"

#include <QtCore/QCborMap>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace quorell::json::detail {

std::shared_ptr<const QtObjectShape> QtObjectShape::of(const QCborMap &members)
{
    auto shape = std::make_shared<QtObjectShape>();
    const qsizetype size = members.size();
    shape->m_keys.reserve(size);
    shape->m_keyBytes.reserve(size);
    // Ten keys give bit_ceil(20) = 32 slots. At least half stay empty, which is what ends the
    // probe loops, and the power of two lets the mask stand in for a modulo.
    shape->m_slots.resize(qsizetype(std::bit_ceil(std::size_t(size) * 2)));
    const quint64 mask = quint64(shape->m_slots.size() - 1);
    for (auto it = members.constBegin(); it != members.constEnd(); ++it) {
        const QString key = it.key().toString();
        // A key past ASCII may be spelled in more ways than its bytes.
        if (!it.key().isString()
            || !std::all_of(key.cbegin(), key.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
            return nullptr;
        }
        QByteArray bytes = key.toLatin1();
        bool hasHighBit = false;
        const quint64 hash = latin1Hash(bytes.constData(), bytes.size(), &hasHighBit);
        quint64 at = hash & mask;
        while (shape->m_slots.at(qsizetype(at)).index >= 0)
            at = (at + 1) & mask;
        // The index is taken before the append below, so it equals the member's position in the
        // object.
        shape->m_slots[qsizetype(at)] = {.hash = hash, .index = shape->m_keys.size()};
        shape->m_keys.append(QCborValue(key));
        shape->m_keyBytes.append(std::move(bytes));
    }
    return shape;
}

bool QtObjectShape::matches(const QCborMap &members) const
{
    // Equal sizes also keep the key iterator below from running past the end.
    if (members.size() != m_keys.size())
        return false;
    auto key = m_keys.cbegin();
    for (auto it = members.constBegin(); it != members.constEnd(); ++it, ++key) {
        if (!(it.key() == *key))
            return false;
    }
    return true;
}

qsizetype QtObjectShape::indexOf(QAnyStringView key, qsizetype turn) const
{
    if (turn >= qsizetype(m_asked.size()))
        return indexByHash(key);
    Asked &asked = m_asked[std::size_t(turn)];
    const qsizetype size = key.size();
    // A key of one-byte units with the bytes of an ASCII key asked before is
    // that key, whether spelled as UTF-8 or as Latin-1.
    const auto *bytes = static_cast<const char *>(key.data());
    // An unused entry has size -1 and matches nothing. Stored sizes never exceed 24, the limit of
    // sameShortBytes, and the byte count rules out non-empty UTF-16 keys.
    if (asked.size == size && key.size_bytes() == size && sameShortBytes(asked.bytes.data(), bytes, size))
        return asked.index;
    const qsizetype index = indexByHash(key);
    // Absent keys are remembered too, as -1. A Latin-1 key with a high byte gets this far but is
    // not stored, since the same bytes could spell something else in UTF-8.
    if (index >= -1 && size <= qsizetype(asked.bytes.size())
        && std::all_of(bytes, bytes + size, [](char c) { return uchar(c) < 0x80; })) {
        std::copy(bytes, bytes + size, asked.bytes.begin());
        asked.size = size;
        asked.index = index;
    }
    return index;
}

qsizetype QtObjectShape::indexByHash(QAnyStringView key) const
{
    QLatin1String text;
    quint64 hash = 0;
    if (!latin1Key(key, &text, &hash))
        return -2;
    const quint64 mask = quint64(m_slots.size() - 1);
    for (quint64 at = hash & mask;; at = (at + 1) & mask) {
        const Slot &slot = m_slots.at(qsizetype(at));
        if (slot.index < 0)
            return -1;
        // The stored hash spares most byte compares, but different keys can share a hash, so the
        // bytes decide.
        if (slot.hash != hash)
            continue;
        const QByteArray &bytes = m_keyBytes.at(slot.index);
        if (bytes.size() == text.size() && std::memcmp(bytes.constData(), text.data(), std::size_t(text.size())) == 0)
            return slot.index;
    }
}

std::shared_ptr<const QtObjectShape> recentShape(const QCborMap &members)
{
    // Enough for the records a reply nests and the lists beside them; a
    // shape not among them is made from the object's keys, which costs about
    // what searching them in the object would.
    thread_local std::array<std::shared_ptr<const QtObjectShape>, 8> recent;
    const auto found = std::find_if(recent.begin(), recent.end(),
        [&members](const auto &shape) { return shape && shape->matches(members); });
    if (found != recent.end()) {
        // Moves the hit to the front and keeps the order of the rest: A, B, C with C found becomes
        // C, A, B.
        std::rotate(recent.begin(), found, found + 1);
        return recent.front();
    }
    std::shared_ptr<const QtObjectShape> made = QtObjectShape::of(members);
    if (made) {
        // Brings the last entry, the one unused for longest, to the front, where the new shape
        // replaces it. A null result is not kept, so such an object is tried afresh each time.
        std::rotate(recent.begin(), recent.end() - 1, recent.end());
        recent.front() = made;
    }
    return made;
}

} // namespace quorell::json::detail

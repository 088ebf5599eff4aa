/*
 * Maps keys to member positions in one object, by a route that its size fixes at construction.
 * Lookups update the remembered hits and the turn count, so one search serves one object, passed
 * again on each call.
 */
#include "base/json/QtMemberSearch.h"

#include "base/json/KeyHash.h"
#include "base/json/Keys.h"
#include "base/json/QtObjectShapes.h"

#include <QtCore/QJsonObject>

#include <algorithm>

namespace quorell::json::detail {

QtMemberSearch::QtMemberSearch(const QJsonObject &object)
    : m_size(object.size())
    , m_small(m_size <= smallSize ? QCborMap::fromJsonObject(object) : QCborMap())
{
}

qsizetype QtMemberSearch::indexOf(const QJsonObject &object, QAnyStringView key)
{
    if (m_size > smallSize) {
        if (!m_shapeAsked) {
            m_shape = recentShape(QCborMap::fromJsonObject(object));
            m_shapeAsked = true;
        }
        if (m_shape) {
            // Only -2, a key the shape cannot hash, falls through to the ordered search; -1 is
            // already a final answer.
            if (const qsizetype index = m_shape->indexOf(key, m_turn++); index >= -1)
                return index;
        }
        return indexOfKey(object, key);
    }
    QLatin1String text;
    quint64 hash = 0;
    const bool latin1 = latin1Key(key, &text, &hash);
    // An empty object meets this at once: zero of zero members found, so a hashable key is absent
    // without a search.
    if (m_foundCount == m_size && m_foundByHashedKeys && latin1
        && std::none_of(m_foundHashes.cbegin(), m_foundHashes.cbegin() + m_foundCount,
            [hash](quint64 found) { return found == hash; })) {
        return -1;
    }
    // The map holds the object's members in the object's order; a key it
    // lacks is found past the last.
    const QCborMap::const_iterator found = latin1 ? m_small.constFind(text) : m_small.constFind(key.toString());
    const qsizetype index = found - m_small.constBegin();
    if (index >= m_size)
        return -1;
    // One bit per member counts it once, however often it is asked for; counting repeats would
    // reach m_size early and report members not yet found as absent.
    if (!(m_foundMembers & (1u << index))) {
        m_foundMembers |= 1u << index;
        if (latin1)
            m_foundHashes[std::size_t(m_foundCount)] = hash;
        else
            m_foundByHashedKeys = false;
        ++m_foundCount;
    }
    return index;
}

} // namespace quorell::json::detail

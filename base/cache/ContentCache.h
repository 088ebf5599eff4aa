#pragma once

#include <QtCore/QHash>
#include <QtCore/QtGlobal>

#include <list>
#include <optional>
#include <utility>

namespace quorell {

// A least-recently-used cache bounded by entry count and by total cost (bytes,
// for images). Reading an entry makes it the most recent; inserting beyond a
// limit evicts from the least recent end. An entry costlier than the whole
// budget is not kept. Main thread only.
template <typename Key, typename Value>
class ContentCache
{
public:
    struct Limits
    {
        qsizetype count = 0;
        qint64 cost = 0;
    };

    explicit ContentCache(Limits limits)
        : m_limits(limits)
    {
    }

    std::optional<Value> value(const Key &key)
    {
        const auto found = m_index.constFind(key);
        if (found == m_index.cend())
            return std::nullopt;
        m_entries.splice(m_entries.begin(), m_entries, *found);
        return m_entries.front().value;
    }

    bool contains(const Key &key) const { return m_index.contains(key); }

    void insert(const Key &key, Value value, qint64 cost = 1)
    {
        remove(key);
        if (cost < 0 || cost > m_limits.cost || m_limits.count <= 0)
            return;
        m_entries.push_front(Entry{key, std::move(value), cost});
        m_index.insert(key, m_entries.begin());
        m_totalCost += cost;
        while (m_index.size() > m_limits.count || m_totalCost > m_limits.cost)
            evictLeastRecent();
    }

    void remove(const Key &key)
    {
        const auto found = m_index.find(key);
        if (found == m_index.end())
            return;
        m_totalCost -= (*found)->cost;
        m_entries.erase(*found);
        m_index.erase(found);
    }

    void clear()
    {
        m_entries.clear();
        m_index.clear();
        m_totalCost = 0;
    }

    qsizetype count() const { return m_index.size(); }
    qint64 totalCost() const { return m_totalCost; }
    Limits limits() const { return m_limits; }

private:
    struct Entry
    {
        Key key;
        Value value;
        qint64 cost;
    };
    using Entries = std::list<Entry>;

    void evictLeastRecent()
    {
        const Entry &last = m_entries.back();
        m_totalCost -= last.cost;
        m_index.remove(last.key);
        m_entries.pop_back();
    }

    Limits m_limits;
    Entries m_entries;
    QHash<Key, typename Entries::iterator> m_index;
    qint64 m_totalCost = 0;
};

} // namespace quorell

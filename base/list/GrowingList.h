#pragma once

#include <QtCore/QList>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <span>
#include <utility>

namespace quorell {

// A list that grows at its end, whose copies share one store: a copy costs
// nothing, an append to the longest copy adds to the store in place (the
// shorter copies keep seeing their own beginning of it), and a copy tells at
// no cost that another is where it began. Any other change goes through
// edit() and gives the list a store of its own, so that proof cannot outlive
// a change. Copies that share a store belong to one thread.
template <typename T>
class GrowingList
{
public:
    using const_iterator = typename QList<T>::const_iterator;

    GrowingList() = default;
    // The store takes items as its own (a copy when they are shared), with
    // room for a quarter more, so that the appends after a list made whole
    // neither copy nor move it: the list made whole pays for that room.
    GrowingList(QList<T> items) : GrowingList(std::move(items), Shared{})
    {
        m_store->items.reserve(m_size + m_size / 4 + 8);
    }
    GrowingList(std::initializer_list<T> items) : GrowingList(QList<T>(items)) {}

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    const T &operator[](qsizetype i) const { return stored()[i]; }
    const T &first() const { return stored().first(); }
    const T &last() const { return stored()[m_size - 1]; }
    const_iterator begin() const { return m_store ? stored().cbegin() : const_iterator{}; }
    const_iterator end() const { return m_store ? stored().cbegin() + m_size : const_iterator{}; }
    std::span<const T> items() const { return {begin(), end()}; }
    // The items from index from on.
    std::span<const T> from(qsizetype from) const { return items().subspan(from); }
    // The items as a list of their own, sharing the store's data while the
    // store holds no more than this list (each later append to the store
    // then copies it once).
    QList<T> toList() const
    {
        if (!m_store)
            return {};
        if (stored().size() == m_size)
            return stored();
        return QList<T>(begin(), end());
    }

    // Adds to the store in place unless a longer copy added there first: this
    // list then takes a store of its own.
    void append(T item)
    {
        if (!m_store || m_store->items.size() != m_size)
            m_store = std::make_shared<Store>(toList());
        m_store->items.append(std::move(item));
        ++m_size;
    }
    void append(std::span<const T> items)
    {
        if (items.empty())
            return;
        if (!m_store || m_store->items.size() != m_size)
            m_store = std::make_shared<Store>(toList());
        m_store->items.append(QList<T>(items.begin(), items.end()));
        m_size += qsizetype(items.size());
    }
    // Any other change, made by change on the list; the list takes a store
    // of its own.
    template <typename Edit>
    void edit(Edit &&change)
    {
        QList<T> items = toList();
        std::forward<Edit>(change)(items);
        // Items the change left alone stay shared with the store before.
        *this = GrowingList(std::move(items), Shared{});
    }

    // How many leading items this list and other are known to share without
    // a look at them: all of the shorter one when they share their data (a
    // store, or a list's data under two stores), else none.
    qsizetype knownCommonPrefix(const GrowingList &other) const
    {
        const qsizetype shorter = std::min(m_size, other.m_size);
        if (shorter > 0 && stored().constData() == other.stored().constData())
            return shorter;
        return 0;
    }
    // Whether this list is known, without a look at its items, to be other
    // with items appended (or other itself).
    bool isKnownToGrowFrom(const GrowingList &other) const
    {
        return m_size >= other.m_size && knownCommonPrefix(other) == other.m_size;
    }

    // Equal items; lists known to share them are equal at once.
    bool operator==(const GrowingList &other) const
    {
        return m_size == other.m_size
            && (knownCommonPrefix(other) == m_size || std::equal(begin(), end(), other.begin()));
    }

private:
    struct Shared
    {
    };
    GrowingList(QList<T> items, Shared) : m_store(std::make_shared<Store>(std::move(items)))
    {
        m_size = m_store->items.size();
    }

    struct Store
    {
        explicit Store(QList<T> items) : items(std::move(items)) {}
        QList<T> items;
    };

    // Read through this alone: a look through the store's list must not detach it.
    const QList<T> &stored() const { return m_store->items; }

    std::shared_ptr<Store> m_store;
    qsizetype m_size{0};
};

} // namespace quorell

#pragma once

#include "base/list/PrependInPlace.h"

#include <QtCore/QList>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <span>
#include <utility>

namespace quorell {

// A list that grows at either end, whose copies share one store: a copy
// costs nothing, an append to the longest copy adds to the store in place, a
// prepend to the copy that begins the store puts items in front of it in
// place (the other copies keep seeing their own part of it), and a copy
// tells at no cost that another is where it began or where it ends. Any
// other change goes through edit() and gives the list a store of its own, so
// that proof cannot outlive a change. Copies that share a store belong to
// one thread.
template <typename T>
class GrowingList
{
public:
    using const_iterator = typename QList<T>::const_iterator;

    GrowingList() = default;
    // The store takes items as its own (a copy when they are shared), with
    // room for a quarter more, so that the appends after a list made whole
    // neither copy nor move it: the list made whole pays for that room.
    GrowingList(QList<T> items)
        : GrowingList(std::move(items), Shared{})
    {
        m_store->items.reserve(m_size + m_size / 4 + 8);
    }
    GrowingList(std::initializer_list<T> items)
        : GrowingList(QList<T>(items))
    {
    }

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    const T &operator[](qsizetype i) const { return stored()[index(i)]; }
    const T &first() const { return (*this)[0]; }
    const T &last() const { return (*this)[m_size - 1]; }
    const_iterator begin() const { return m_store ? stored().cbegin() + index(0) : const_iterator{}; }
    const_iterator end() const { return m_store ? stored().cbegin() + index(m_size) : const_iterator{}; }
    std::span<const T> items() const { return {begin(), end()}; }
    // The items from index from on.
    std::span<const T> from(qsizetype from) const { return items().subspan(from); }
    // The items as a list of their own, sharing the store's data while the
    // store holds no more than this list (each later change of the store
    // then copies it once).
    QList<T> toList() const
    {
        if (!m_store)
            return {};
        if (stored().size() == m_size)
            return stored();
        return QList<T>(begin(), end());
    }

    // The items as the store's own list, for a list that is all of its store
    // (the one copy that grows it at both ends): a reader of a plain list
    // shares them, and a copy it keeps makes the store's next change copy
    // them once.
    const QList<T> &wholeStore() const
    {
        static const QList<T> none;
        Q_ASSERT(!m_store || (beginsStore() && endsStore()));
        return m_store ? stored() : none;
    }

    // Adds to the store in place unless a longer copy added there first: this
    // list then takes a store of its own.
    void append(T item)
    {
        if (!endsStore())
            ownStore();
        m_store->items.append(std::move(item));
        ++m_size;
    }
    void append(std::span<const T> items)
    {
        if (items.empty())
            return;
        if (!endsStore())
            ownStore();
        m_store->items.append(QList<T>(items.begin(), items.end()));
        m_size += qsizetype(items.size());
    }
    // Puts items in front, in their order: in the store in place unless a
    // copy put others there first, when this list takes a store of its own.
    // The store grows its room in front as it grows at its end, so that a
    // long list taking a page in front at a time neither copies nor moves
    // its items at each.
    void prepend(std::span<const T> items)
    {
        if (items.empty())
            return;
        if (!beginsStore())
            ownStore();
        prependInPlace(m_store->items, items);
        const qsizetype count = qsizetype(items.size());
        m_store->inFront += count;
        m_start -= count;
        m_size += count;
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
    // a look at them: all of the shorter one when they begin at the same
    // item of one store (or of a list's data under two stores), else none.
    qsizetype knownCommonPrefix(const GrowingList &other) const
    {
        const qsizetype shorter = std::min(m_size, other.m_size);
        if (shorter > 0 && &first() == &other.first())
            return shorter;
        return 0;
    }
    // Whether this list is known, without a look at its items, to be other
    // with items appended (or other itself).
    bool isKnownToGrowFrom(const GrowingList &other) const
    {
        return m_size >= other.m_size && knownCommonPrefix(other) == other.m_size;
    }
    // How many items this list holds in front of all of other's, which end
    // it: known at no cost when they share a store, else found by comparing
    // other's items with this list's last ones; 0 when they do not end it.
    qsizetype frontOf(const GrowingList &other) const
    {
        const qsizetype front = m_size - other.m_size;
        if (other.m_size == 0 || front <= 0)
            return 0;
        if (&(*this)[front] == &other.first() || std::equal(other.begin(), other.end(), begin() + front))
            return front;
        return 0;
    }

    // Equal items; lists known to share them are equal at once.
    bool operator==(const GrowingList &other) const
    {
        return m_size == other.m_size
            && (knownCommonPrefix(other) == m_size || std::equal(begin(), end(), other.begin()));
    }

private:
    struct Shared
    {};
    GrowingList(QList<T> items, Shared)
        : m_store(std::make_shared<Store>(std::move(items)))
    {
        m_size = m_store->items.size();
    }

    struct Store
    {
        explicit Store(QList<T> items)
            : items(std::move(items))
        {
        }
        QList<T> items;
        // How many items were put in front of those it was made with: a
        // copy's place in the store counts from those, so that items put in
        // front move no copy's items.
        qsizetype inFront{0};
    };

    // Read through this alone: a look through the store's list must not detach it.
    const QList<T> &stored() const { return m_store->items; }
    // The store's index of this list's item i.
    qsizetype index(qsizetype i) const { return m_store->inFront + m_start + i; }
    bool beginsStore() const { return m_store && index(0) == 0; }
    bool endsStore() const { return m_store && index(m_size) == stored().size(); }
    void ownStore() { *this = GrowingList(toList(), Shared{}); }

    std::shared_ptr<Store> m_store;
    // Where this list's first item stands among those the store was made
    // with: negative for items put in front of them.
    qsizetype m_start{0};
    qsizetype m_size{0};
};

} // namespace quorell

#pragma once

#include <QtGlobal>

#include <list>
#include <utility>
#include <vector>

namespace quorell::detail {

// The children of an owner in the order they were added. Adding one hands
// back its place, which takes that child out in constant time however many
// there are: no other child is visited, compared or moved, so a group with
// many short children (one per relay message) costs the same per child
// whether it holds ten or a hundred thousand.
template <typename T>
class ChildList
{
public:
    using Place = typename std::list<T>::iterator;

    Place add(T child) { return m_children.insert(m_children.end(), std::move(child)); }
    // Each place is taken out once; it is no use afterwards.
    void remove(Place place) { m_children.erase(place); }

    bool isEmpty() const { return m_children.empty(); }
    qsizetype size() const { return qsizetype(m_children.size()); }
    const T &first() const { return m_children.front(); }
    // A copy to walk while children come and go.
    std::vector<T> snapshot() const { return {m_children.cbegin(), m_children.cend()}; }

private:
    std::list<T> m_children;
};

} // namespace quorell::detail

/*
 * Checks that ChildList removes a child by its place without touching the others, and that it
 * keeps the order of adding. The children count their own copies, moves, comparisons and
 * destructions in one shared global, which the cost test resets before each removal.
 */
#include "base/async/ChildList.h"

#include <gtest/gtest.h>

#include <vector>

using quorell::detail::ChildList;

namespace {

// What the list did to its children, counted by the children themselves.
struct ChildWork
{
    int copies = 0;
    int moves = 0;
    int comparisons = 0;
    int destructions = 0;

    // Destructions are left out, because the removed child itself must be destroyed once.
    int touches() const { return copies + moves + comparisons; }
};

ChildWork childWork;

struct CountedChild
{
    explicit CountedChild(int v)
        : value(v)
    {
    }
    CountedChild(const CountedChild &other)
        : value(other.value)
    {
        ++childWork.copies;
    }
    CountedChild(CountedChild &&other) noexcept
        : value(other.value)
    {
        ++childWork.moves;
    }
    CountedChild &operator=(const CountedChild &other)
    {
        value = other.value;
        ++childWork.copies;
        return *this;
    }
    CountedChild &operator=(CountedChild &&other) noexcept
    {
        value = other.value;
        ++childWork.moves;
        return *this;
    }
    ~CountedChild() { ++childWork.destructions; }
    friend bool operator==(const CountedChild &a, const CountedChild &b)
    {
        ++childWork.comparisons;
        return a.value == b.value;
    }

    int value;
};

// Reads through a snapshot, which may copy children and so add to the counts; not for use inside a
// measured step.
std::vector<int> valuesOf(const ChildList<CountedChild> &list)
{
    std::vector<int> values;
    for (const CountedChild &child : list.snapshot())
        values.push_back(child.value);
    return values;
}

} // namespace

// A group's bookkeeping must not grow with its size: taking one child out of
// a hundred thousand leaves every other child untouched.
TEST(ChildList, TakingAChildOutTouchesNoOtherChildWhateverTheCount)
{
    constexpr int count = 100'000;
    ChildList<CountedChild> list;
    std::vector<ChildList<CountedChild>::Place> places;
    places.reserve(count);
    for (int i = 0; i < count; ++i)
        places.push_back(list.add(CountedChild(i)));

    // Takes the first, the middle and the last, then 1 and count - 2, which have by then become
    // the first and the last themselves.
    for (const int at : {0, count / 2, count - 1, 1, count - 2}) {
        SCOPED_TRACE(at);
        // Adding has already moved children and destroyed temporaries, so the counts must start
        // again from zero.
        childWork = {};
        // Places handed out while adding must stay valid however many other children have been
        // removed since.
        list.remove(places[size_t(at)]);
        EXPECT_EQ(childWork.touches(), 0);
        EXPECT_EQ(childWork.destructions, 1);
    }
    EXPECT_EQ(list.size(), count - 5);
}

TEST(ChildList, KeepsTheOrderOfAddingAcrossRemovals)
{
    ChildList<CountedChild> list;
    std::vector<ChildList<CountedChild>::Place> places;
    for (int i = 0; i < 6; ++i)
        places.push_back(list.add(CountedChild(i)));
    list.remove(places[0]);
    list.remove(places[3]);
    // Goes to the end, not into the gap left by 0 or 3. With 5 removed as well, 0 to 6 leaves 1,
    // 2, 4, 6.
    const auto seventh = list.add(CountedChild(6));
    list.remove(places[5]);
    EXPECT_EQ(valuesOf(list), (std::vector<int>{1, 2, 4, 6}));
    EXPECT_EQ(list.first().value, 1);

    // A snapshot stays as it was while the list changes.
    const std::vector<CountedChild> before = list.snapshot();
    // Takes out 6 and then 1, so the list holds 2 and 4 while the earlier snapshot still has four
    // values.
    list.remove(seventh);
    list.remove(places[1]);
    EXPECT_EQ(before.size(), 4u);
    EXPECT_EQ(valuesOf(list), (std::vector<int>{2, 4}));

    list.remove(places[2]);
    list.remove(places[4]);
    EXPECT_TRUE(list.isEmpty());
}

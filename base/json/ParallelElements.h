#pragma once

#include "base/async/ParallelRanges.h"
#include "base/json/Codec.h"

#include <QtCore/QArrayDataPointer>
#include <QtCore/QList>

#include <algorithm>
#include <concepts>
#include <exception>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorell::json {

// A list this long is read in ranges on pool threads: a shorter one reads
// faster than the helpers start. Each helper reads into an arena of its own;
// seven read a 10,000-thread bootstrap a tenth faster than three, on an idle
// machine or a busy one, and the app's resident memory stayed the same.
inline constexpr qsizetype parallelElementsFrom = 2048;
inline constexpr qsizetype parallelElementsRange = 512;
inline constexpr int parallelElementsHelpers = 7;

// json::read of element into into; false, with into as it was, for one that
// does not read.
template <typename T>
bool readLossily(const Value &element, const Location &where, T &into)
{
    try {
        into = json::read<T>(element, where);
        return true;
    } catch (...) {
        rethrowUnlessJSONError();
        return false;
    }
}

// Each of elements read by read(element, index, into), which fills into and
// says whether the element is kept, in order; the others are left out, and
// keptFrom, when given, gets the index of each kept one. A long list is read
// in ranges on pool threads, with the result and any exception a loop over
// the whole gives (runInRanges): read may change nothing but into.
template <std::default_initializable T, typename Read>
QList<T> readElements(const QList<Value> &elements, const Read &read, QList<qsizetype> *keptFrom = nullptr)
{
    const qsizetype count = elements.size();
    if (count < parallelElementsFrom) {
        QList<T> result;
        result.reserve(count);
        for (qsizetype i = 0; i < count; ++i) {
            T value;
            if (!read(elements.at(i), i, value))
                continue;
            result.append(std::move(value));
            if (keptFrom)
                keptFrom->append(i);
        }
        return result;
    }
    // Each range makes its own elements in the list's storage: a list of
    // thousands of records is megabytes whose pages are first touched where
    // they are made, which on the caller alone cost as much as the reading.
    QArrayDataPointer<T> storage(QTypedArrayData<T>::allocate(count));
    if (!storage.data())
        throw std::bad_alloc();
    T *const slots = storage.data();
    enum Slot : char { unmade, made, kept };
    // A byte each, written by the range that makes it.
    std::vector<char> state(std::size_t(count), unmade);
    try {
        runInRanges(count, parallelElementsRange, parallelElementsHelpers, [&](qsizetype begin, qsizetype end) {
            for (qsizetype i = begin; i < end; ++i) {
                new (slots + i) T();
                state[std::size_t(i)] = made;
                if (read(elements.at(i), i, slots[i]))
                    state[std::size_t(i)] = kept;
            }
        });
    } catch (...) {
        for (qsizetype i = 0; i < count; ++i) {
            if (state[std::size_t(i)] != unmade)
                slots[i].~T();
        }
        throw;
    }
    qsizetype size = 0;
    for (qsizetype i = 0; i < count; ++i) {
        if (state[std::size_t(i)] != kept)
            continue;
        if (size != i)
            slots[size] = std::move(slots[i]);
        if (keptFrom)
            keptFrom->append(i);
        ++size;
    }
    for (qsizetype i = size; i < count; ++i)
        slots[i].~T();
    storage.size = size;
    return QList<T>(std::move(storage));
}

// Each of lists read by read(list, index), in order. Short lists that hold
// as many elements between them as a long list are read in ranges of lists on
// pool threads as a long one is (runInRanges), with the same results and
// exceptions as a loop over them: read may change nothing but what it
// returns. A long list among them is read in ranges of its own.
template <typename Read>
auto readLists(const QList<Value> &lists, const Read &read)
{
    using Result = std::invoke_result_t<const Read &, const Value &, qsizetype>;
    const qsizetype count = lists.size();
    QList<Result> results(count);
    // Taken before the ranges run: each writes only its own.
    Result *const slots = results.data();
    qsizetype elements = 0;
    for (const Value &list : lists)
        elements += list.arraySize();
    // About parallelElementsRange elements a range.
    const qsizetype listsPerRange =
        elements < parallelElementsFrom ? count : std::max<qsizetype>(1, parallelElementsRange * count / elements);
    runInRanges(count, listsPerRange, parallelElementsHelpers, [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i)
            slots[i] = read(lists.at(i), i);
    });
    return results;
}

} // namespace quorell::json

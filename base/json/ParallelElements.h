#pragma once

#include "base/async/ParallelRanges.h"
#include "base/json/Codec.h"

#include <QtCore/QList>

#include <concepts>
#include <utility>
#include <vector>

namespace quorell::json {

// A list of a fast document this long is read in ranges on pool threads:
// a shorter one reads faster than the helpers start. Three helpers: each
// more costs the workspace's memory an arena of its own for what it reads.
inline constexpr qsizetype parallelElementsFrom = 2048;
inline constexpr qsizetype parallelElementsRange = 512;
inline constexpr int parallelElementsHelpers = 3;

// json::read of element into into; false, with into as it was, for one that
// does not read.
template<typename T>
bool readLossily(const Value &element, const Location &where, T &into)
{
    try {
        into = json::read<T>(element, where);
        return true;
    } catch (const JSONError &) {
        return false;
    }
}

// Each of elements read by read(element, index, into), which fills into and
// says whether the element is kept, in order; the others are left out, and
// keptFrom, when given, gets the index of each kept one. A long list of a
// fast document is read in ranges on pool threads, with the result and any
// exception a loop over the whole gives (runInRanges): read may change
// nothing but into.
template<std::default_initializable T, typename Read>
QList<T> readElements(const QList<Value> &elements, const Read &read, QList<qsizetype> *keptFrom = nullptr)
{
    const qsizetype count = elements.size();
    QList<T> result(count);
    // Written a byte each by the range that reads it.
    std::vector<char> kept(std::size_t(count), 0);
    T *const into = result.data();
    const auto readRange = [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i)
            kept[std::size_t(i)] = read(elements.at(i), i, into[i]);
    };
    if (count >= parallelElementsFrom && elements.constFirst().isFastElement())
        runInRanges(count, parallelElementsRange, parallelElementsHelpers, readRange);
    else
        readRange(0, count);
    qsizetype size = 0;
    for (qsizetype i = 0; i < count; ++i) {
        if (!kept[std::size_t(i)])
            continue;
        if (size != i)
            into[size] = std::move(into[i]);
        if (keptFrom)
            keptFrom->append(i);
        ++size;
    }
    result.resize(size);
    return result;
}

} // namespace quorell::json

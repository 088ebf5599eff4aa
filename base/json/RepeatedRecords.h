#pragma once

#include "base/json/Codec.h"
#include "base/json/ParallelElements.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QHash>
#include <QtCore/QList>

#include <optional>
#include <string_view>

namespace quorell::json {

namespace detail {

// Whether a fast object whose members are indexed and another object the
// fast backend parsed hold the same members in the same order, each the same
// value as parsed (strings by their bytes, numbers of the same kind by their
// bits), so that any record reads the same from both. Always false for Qt's
// values, which are not compared.
bool sameFastMembers(const Value::MemberIndex &members, const Value &other);
// The bytes of an indexed fast object's string member at key, the last of
// duplicates as a reader takes it; valid while its document lives. Empty for
// anything else.
std::optional<std::string_view> fastStringMember(const Value::MemberIndex &members, std::string_view key);

} // namespace detail

// The records of one part of a document as read, by the bytes of their id,
// for a later part that lists some of them again: a record there whose
// members are the same as parsed takes the value read before rather than
// being read again, and any other reads as usual, with the same errors.
// Only over the fast backend, where reading costs most; over Qt's values
// nothing is kept. The records are found by id only once a later list is
// long enough to repay indexing them: a few recent threads after thousands
// listed are cheaper read again. Lives within the decode of its document.
template <typename T>
class RepeatedRecords
{
public:
    explicit RepeatedRecords(std::string_view idKey)
        : m_idKey(idKey)
    {
    }

    // json::lossyElements of each of arrays, where(i) saying where the i-th
    // lies, each element read kept for a later list. Lists that are long
    // together are read on pool threads (readLists) and kept here.
    template <typename Where>
    QList<QList<T>> keepLossyLists(const QList<Value> &arrays, const Where &where)
    {
        struct Read
        {
            QList<Value> elements;
            QList<T> records;
            // The element each record was read from.
            QList<qsizetype> from;
        };
        QList<Read> read = readLists(arrays, [&where](const Value &array, qsizetype list) {
            Read r{.elements = array.elements()};
            r.from.reserve(r.elements.size());
            const Location at = where(list);
            r.records = readElements<T>(
                r.elements,
                [&at](const Value &element, qsizetype i, T &into) {
                    return readLossily(element, Location(at, i), into);
                },
                &r.from);
            return r;
        });
        QList<QList<T>> result;
        result.reserve(read.size());
        for (Read &r : read) {
            for (qsizetype i = 0; i < r.records.size(); ++i)
                keep(r.elements.at(r.from.at(i)), i);
            // Shared with the caller's copy, never changed: the kept
            // positions stay valid.
            m_lists.append(r.records);
            result.append(std::move(r.records));
        }
        return result;
    }

    // json::lossyElements, a record kept before taking its kept value.
    QList<T> lossyElements(const Value &array, const Location &where)
    {
        // Indexing a kept record costs about a sixth of reading one.
        if (array.arraySize() * 6 < m_kept.size())
            return json::lossyElements<T>(array, where);
        indexKept();
        return readElements<T>(array.elements(), [this, &where](const Value &element, qsizetype i, T &into) {
            Value::MemberIndex members;
            if (const T *kept = keptFor(element, members)) {
                into = *kept;
                return true;
            }
            return readLossily(element, Location(where, i), into);
        });
    }

private:
    struct Kept
    {
        Value record;
        qsizetype list;
        qsizetype index;
    };

    void keep(const Value &record, qsizetype index)
    {
        if (record.isFastElement())
            m_kept.append(Kept{record, m_lists.size(), index});
    }

    void indexKept()
    {
        Value::MemberIndex members;
        for (; m_indexed < m_kept.size(); ++m_indexed) {
            m_kept.at(m_indexed).record.indexMembers(members);
            const std::optional<std::string_view> id = detail::fastStringMember(members, m_idKey);
            if (!id)
                continue;
            // The first of a repeated id stays: either is only taken when the
            // record is the same.
            const QByteArrayView key(id->data(), qsizetype(id->size()));
            if (!m_indexById.contains(key))
                m_indexById.insert(key, m_indexed);
        }
    }

    // members is the caller's room for the record's index. Only reads: the
    // records of a long list ask from several threads.
    const T *keptFor(const Value &record, Value::MemberIndex &members) const
    {
        if (m_indexById.isEmpty() || !record.isFastElement())
            return nullptr;
        record.indexMembers(members);
        const std::optional<std::string_view> id = detail::fastStringMember(members, m_idKey);
        if (!id)
            return nullptr;
        const auto found = m_indexById.constFind(QByteArrayView(id->data(), qsizetype(id->size())));
        if (found == m_indexById.cend())
            return nullptr;
        const Kept &kept = m_kept.at(*found);
        return detail::sameFastMembers(members, kept.record) ? &m_lists.at(kept.list).at(kept.index) : nullptr;
    }

    std::string_view m_idKey;
    QList<QList<T>> m_lists;
    QList<Kept> m_kept;
    // m_kept's records before this one are in m_indexById.
    qsizetype m_indexed = 0;
    QHash<QByteArrayView, qsizetype> m_indexById;
};

} // namespace quorell::json

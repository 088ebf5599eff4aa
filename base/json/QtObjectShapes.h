#pragma once

#include <QtCore/QAnyStringView>
#include <QtCore/QByteArray>
#include <QtCore/QCborValue>
#include <QtCore/QList>

#include <array>
#include <memory>

class QCborMap;

namespace quorell::json::detail {

// The keys of a larger Qt object, as the objects of one record type in a
// list share them. Qt's object finds a key by an ordered search of its
// keys, a few compares of text each; a shape finds it by its hash among
// keys of its own, and an object is known to have the shape after one
// compare of each of its keys against the shape's.
class QtObjectShape
{
public:
    // Null when a key is not ASCII: such an object is searched as it is.
    static std::shared_ptr<const QtObjectShape> of(const QCborMap &members);

    // Whether the object's keys are the shape's, in the same order.
    bool matches(const QCborMap &members) const;
    // Where the key is among the members, -1 when absent; -2 when the key
    // is not one the shape can hash (it is searched as it is). turn counts
    // the keys asked of this object before this one.
    qsizetype indexOf(QAnyStringView key, qsizetype turn) const;

    qsizetype size() const { return m_keys.size(); }

private:
    struct Slot
    {
        quint64 hash = 0;
        qsizetype index = -1;
    };

    // An ASCII key asked of an object of this shape, at its turn, and where
    // it was.
    struct Asked
    {
        std::array<char, 24> bytes{};
        qsizetype size = -1;
        qsizetype index = -1;
    };

    qsizetype indexByHash(QAnyStringView key) const;

    QList<QCborValue> m_keys;
    QList<QByteArray> m_keyBytes;
    // Open addressing, a power of two at least twice the keys.
    QList<Slot> m_slots;
    // The keys the last reader of such an object asked, turn by turn: the
    // objects of a list are read by one reader, which asks the same keys in
    // the same order, so most keys are known by one compare of their bytes,
    // without a hash or a probe. Written by lookups: a shape is used on the
    // thread that found it (recentShape) only.
    mutable std::array<Asked, 32> m_asked{};
};

// The shapes seen last on this thread, the most recent first: a decode reads
// the objects of one list after another, and its records nest.
std::shared_ptr<const QtObjectShape> recentShape(const QCborMap &members);

} // namespace quorell::json::detail

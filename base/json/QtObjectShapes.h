#pragma once

#include <QtCore/QAnyStringView>
#include <QtCore/QByteArray>
#include <QtCore/QCborValue>
#include <QtCore/QList>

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
    // is not one the shape can hash (it is searched as it is).
    qsizetype indexOf(QAnyStringView key) const;

    qsizetype size() const { return m_keys.size(); }

private:
    struct Slot
    {
        quint64 hash = 0;
        qsizetype index = -1;
    };

    QList<QCborValue> m_keys;
    QList<QByteArray> m_keyBytes;
    // Open addressing, a power of two at least twice the keys.
    QList<Slot> m_slots;
};

// The shapes seen last on this thread, the most recent first: a decode reads
// the objects of one list after another, and its records nest.
std::shared_ptr<const QtObjectShape> recentShape(const QCborMap &members);

} // namespace quorell::json::detail

#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <utility>

// The binary property list form ("bplist00") of the keyed archives that
// stored learning data uses: only the object kinds such an archive needs are
// written, and reading takes one object at a time, by reference, so that no
// count, offset or nesting in outside bytes can make it allocate past the
// data, recurse or loop.
namespace quorell::bplist {

// An object's index in the list's object table.
using Ref = qsizetype;

class Writer
{
public:
    Ref string(const QString &text);
    Ref integer(qint64 value);
    Ref uid(quint32 value);
    Ref array(const QList<Ref> &items);
    Ref dictionary(const QList<std::pair<Ref, Ref>> &entries);

    // The whole list, with top as its top object.
    QByteArray finish(Ref top) const;

private:
    struct Entry
    {
        QByteArray head{};
        // Array items, or a dictionary's keys and then its values.
        QList<Ref> refs{};
    };

    Ref add(Entry entry);

    QList<Entry> m_entries;
};

// One object, shallow: a container holds the references of its members.
struct Object
{
    enum class Kind { string, integer, uid, array, dictionary, other };

    Kind kind{Kind::other};
    QString text{};
    qint64 integer{0};
    quint64 uid{0};
    // Array items, or a dictionary's keys.
    QList<Ref> refs{};
    // A dictionary's values, in the order of its keys.
    QList<Ref> values{};
};

class Reader
{
public:
    // Nullopt unless the header and the trailer are sound and every offset
    // lies inside the data.
    static std::optional<Reader> open(QByteArray data);

    Ref top() const { return m_top; }
    qsizetype objectCount() const { return m_count; }
    // Nullopt for a reference outside the table or an object that does not
    // read.
    std::optional<Object> object(Ref ref) const;
    // The value under a text key of a dictionary; nullopt when there is none.
    std::optional<Object> value(const Object &dictionary, QStringView key) const;

private:
    Reader() = default;

    std::optional<quint64> offsetOf(Ref ref) const;
    bool isText(Ref ref, QStringView text) const;
    std::optional<quint64> readCount(quint64 &position, quint8 marker) const;
    std::optional<QList<Ref>> readRefs(quint64 &position, quint64 count) const;

    QByteArray m_data;
    int m_offsetSize{0};
    int m_refSize{0};
    qsizetype m_count{0};
    Ref m_top{0};
    quint64 m_offsetTable{0};
};

} // namespace quorell::bplist

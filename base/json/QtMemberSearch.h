#pragma once

#include <QtCore/QAnyStringView>
#include <QtCore/QCborMap>

#include <array>
#include <memory>

class QJsonObject;

namespace quorell::json::detail {

// Finds the members of one Qt object for a reader, which asks for one key
// after another, most of them absent when the object is small. A small object
// is searched in one pass through Qt's map view of the same members (cheaper
// there than Qt's ordered search, whose compares order the keys), and keeps a
// hash of each key that found a member: once every member is found, a key
// that hashes like none of them is absent without a search. A larger object
// is searched through its shape (QtObjectShapes.h), found on first use.
class QtObjectShape;

class QtMemberSearch
{
public:
    // object must outlive the search and stay as it is.
    explicit QtMemberSearch(const QJsonObject &object);

    // Where key is among the object's members, in the object's order; -1
    // when absent.
    qsizetype indexOf(const QJsonObject &object, QAnyStringView key);

private:
    static constexpr qsizetype smallSize = 8;

    qsizetype m_size;
    // The object's members as Qt's map, for a small object.
    QCborMap m_small;
    // Read only up to m_foundCount.
    std::array<quint64, smallSize> m_foundHashes;
    unsigned m_foundMembers = 0;
    qsizetype m_foundCount = 0;
    // Whether every member found so far was found by a key that hashes.
    bool m_foundByHashedKeys = true;
    // A larger object's; null when its keys cannot be hashed.
    std::shared_ptr<const QtObjectShape> m_shape;
    bool m_shapeAsked = false;
    // The keys asked of the shape so far.
    qsizetype m_turn = 0;
};

} // namespace quorell::json::detail

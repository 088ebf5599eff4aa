#pragma once

#include <QtCore/QAnyStringView>
#include <QtCore/QString>

namespace quorell::json {

// Where a value sits in a document: its parent's path plus a key or an index.
// The path text is built only when an error names it or a nested reader needs
// it, so reading a leaf costs nothing. Holds references: pass it as an argument
// only, never store it.
class Location
{
public:
    // The value at path itself ("" is the top level).
    explicit Location(const QString &path) noexcept : m_parent(path) {}
    Location(const QString &parent, QAnyStringView key) noexcept
        : m_parent(parent), m_key(key), m_kind(Kind::Key) {}
    Location(const QString &parent, qsizetype index) noexcept
        : m_parent(parent), m_index(index), m_kind(Kind::Index) {}

    QString toString() const;

private:
    enum class Kind { Self, Key, Index };

    const QString &m_parent;
    QAnyStringView m_key;
    qsizetype m_index = 0;
    Kind m_kind = Kind::Self;
};

} // namespace quorell::json

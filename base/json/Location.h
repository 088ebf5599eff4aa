#pragma once

#include <QtCore/QAnyStringView>
#include <QtCore/QString>

namespace quorell::json {

// Where a value sits in a document: a chain of keys and indexes back to the
// top level. The path text is built only when an error names it, so reading
// nested records and list elements costs no string work. Links point at the
// caller's Location: pass one as an argument only, never store it beyond the
// read it belongs to.
class Location
{
public:
    // The top level ("").
    static const Location &root();

    Location(const Location &parent, QAnyStringView key) noexcept
        : m_parent(&parent)
        , m_key(key)
        , m_kind(Kind::key)
    {
    }
    Location(const Location &parent, qsizetype index) noexcept
        : m_parent(&parent)
        , m_index(index)
        , m_kind(Kind::index)
    {
    }

    // "wyrles[2].settings.budget_caps"; "" for the top level.
    QString toString() const;

private:
    enum class Kind { root, key, index };

    Location() noexcept = default;
    void appendTo(QString &path) const;

    const Location *m_parent = nullptr;
    QAnyStringView m_key;
    qsizetype m_index = 0;
    Kind m_kind = Kind::root;
};

} // namespace quorell::json

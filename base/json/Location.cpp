/*
 * Writes a chain of locations as path text by recursing to the root first and appending each part
 * on the way back.
 */
#include "base/json/Location.h"

namespace quorell::json {

const Location &Location::root()
{
    static const Location top;
    return top;
}

QString Location::toString() const
{
    QString path;
    appendTo(path);
    return path;
}

void Location::appendTo(QString &path) const
{
    switch (m_kind) {
    case Kind::root:
        return;
    case Kind::key:
        m_parent->appendTo(path);
        // A leading key gets no dot: root, "a", 2, "b" gives a[2].b.
        if (!path.isEmpty())
            path += u'.';
        path += m_key.toString();
        return;
    case Kind::index:
        m_parent->appendTo(path);
        path += u'[' + QString::number(m_index) + u']';
        return;
    }
}

} // namespace quorell::json

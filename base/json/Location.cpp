#include "base/json/Location.h"

namespace quorell::json {

QString Location::toString() const
{
    switch (m_kind) {
    case Kind::Self:
        break;
    case Kind::Key:
        return m_parent.isEmpty() ? m_key.toString() : m_parent + u'.' + m_key.toString();
    case Kind::Index:
        return m_parent + u'[' + QString::number(m_index) + u']';
    }
    return m_parent;
}

} // namespace quorell::json

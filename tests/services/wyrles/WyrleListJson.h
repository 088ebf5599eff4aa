#pragma once

#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

namespace quorell::test {

// A wyrle list as the backend sends it: one plain wyrle per id, named by it.
inline QJsonArray wyrleListJson(const QStringList &ids)
{
    QJsonArray list;
    for (const QString &id : ids) {
        list.append(QJsonObject{{u8("id"), id}, {u8("name"), id}, {u8("owner_id"), u8("uid-1")},
            {u8("member_ids"), QJsonArray{}}, {u8("thread_count"), 0}, {u8("is_default"), false},
            {u8("created_at"), u8("2026-01-01T00:00:00Z")}, {u8("updated_at"), u8("2026-01-01T00:00:00Z")}});
    }
    return list;
}

} // namespace quorell::test

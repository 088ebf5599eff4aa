#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace quorell::test {

// A wyrle list as the backend sends it: a plain array of one wyrle per id,
// owned by "uid-1", none of them the default.
inline QJsonArray wyrleListJson(const QStringList &ids)
{
    QJsonArray list;
    for (const QString &id : ids) {
        list.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), id},
            {QStringLiteral("owner_id"), QStringLiteral("uid-1")}, {QStringLiteral("member_ids"), QJsonArray{}},
            {QStringLiteral("thread_count"), 0}, {QStringLiteral("is_default"), false},
            {QStringLiteral("created_at"), QStringLiteral("2026-01-01T00:00:00Z")},
            {QStringLiteral("updated_at"), QStringLiteral("2026-01-01T00:00:00Z")}});
    }
    return list;
}

} // namespace quorell::test

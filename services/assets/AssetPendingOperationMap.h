#pragma once

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "platform/defaults/UserDefaults.h"

#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// The unfinished sends of one asset flow, kept across relaunches in one
// user-defaults value: the UTF-8 JSON of an object whose members map
// "account user id:asset id" to one Operation record. Each call reads the
// whole map and a change writes it back whole; a value that does not read as
// such a map counts as empty (and is replaced by the next write), and an
// empty map removes the key. Nothing is cached, nothing fails. Main thread
// only.
template <typename Operation>
class AssetPendingOperationMap
{
public:
    AssetPendingOperationMap(UserDefaults &defaults, QString key)
        : m_defaults(defaults)
        , m_key(std::move(key))
    {
    }

    // The key of one entry: the two ids as given, joined by ":".
    static QString entryKey(const QString &accountUserId, const QString &assetId)
    {
        return accountUserId + QLatin1Char(':') + assetId;
    }

    std::optional<Operation> load(const QString &accountUserId, const QString &assetId) const
    {
        const QMap<QString, Operation> operations = read();
        const auto found = operations.constFind(entryKey(accountUserId, assetId));
        if (found == operations.cend())
            return std::nullopt;
        return *found;
    }

    void save(const QString &accountUserId, const QString &assetId, const Operation &operation)
    {
        QMap<QString, Operation> operations = read();
        operations.insert(entryKey(accountUserId, assetId), operation);
        write(operations);
    }

    void remove(const QString &accountUserId, const QString &assetId)
    {
        QMap<QString, Operation> operations = read();
        operations.remove(entryKey(accountUserId, assetId));
        write(operations);
    }

private:
    QMap<QString, Operation> read() const
    {
        const std::optional<QByteArray> stored = m_defaults.data(m_key);
        if (!stored)
            return {};
        try {
            return json::decode<QMap<QString, Operation>>(*stored);
        } catch (const json::JSONError &) {
            return {};
        }
    }

    void write(const QMap<QString, Operation> &operations)
    {
        if (operations.isEmpty())
            m_defaults.remove(m_key);
        else
            m_defaults.setData(m_key, json::encode(operations));
    }

    UserDefaults &m_defaults;
    QString m_key;
};

} // namespace quorell

/*
 * Serves info keys, a version and a build number from memory, with defaults of "1.0.0" and "1" so
 * that a test sets only what it checks.
 */
#pragma once

#include "platform/info/InfoDictionary.h"

#include <QtCore/QHash>

namespace quorell::test {

// Info keys from a map: a key that is missing or empty is absent.
class FakeInfoDictionary final : public InfoDictionary
{
public:
    FakeInfoDictionary() = default;
    explicit FakeInfoDictionary(QHash<QString, QString> keys)
        : m_keys(std::move(keys))
    {
    }

    void set(const QString &key, const QString &value) { m_keys.insert(key, value); }
    void setVersion(const QString &version) { m_version = version; }
    void setBuildNumber(const QString &buildNumber) { m_buildNumber = buildNumber; }

    std::optional<QString> value(const QString &key) const override
    {
        // A missing key gives a null string, which also counts as empty, so one test covers both
        // cases: set(key, "") hides a key just as never setting it does.
        const QString text = m_keys.value(key);
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }
    QString version() const override { return m_version; }
    QString buildNumber() const override { return m_buildNumber; }

private:
    QHash<QString, QString> m_keys;
    QString m_version = QStringLiteral("1.0.0");
    QString m_buildNumber = QStringLiteral("1");
};

} // namespace quorell::test

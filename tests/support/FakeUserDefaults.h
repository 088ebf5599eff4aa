#pragma once

#include "platform/defaults/UserDefaults.h"

#include <QtCore/QHash>

namespace quorell::test {

// User defaults in memory, keeping each value with its exact type.
class FakeUserDefaults final : public UserDefaults
{
public:
    using UserDefaults::UserDefaults;

    bool contains(const QString &key) const override { return m_values.contains(key); }
    // Everything stored, for checks.
    const QHash<QString, QVariant> &values() const { return m_values; }

protected:
    QVariant read(const QString &key) const override { return m_values.value(key); }
    void write(const QString &key, const QVariant &value) override { m_values.insert(key, value); }
    void erase(const QString &key) override { m_values.remove(key); }

private:
    QHash<QString, QVariant> m_values;
};

} // namespace quorell::test

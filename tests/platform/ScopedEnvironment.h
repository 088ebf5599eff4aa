#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <optional>

namespace quorell::test {

// Sets and unsets environment variables for one test; restores them all at
// the end of the scope.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;
    ~ScopedEnvironment()
    {
        for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
            if (it->value)
                qputenv(it->name.constData(), *it->value);
            else
                qunsetenv(it->name.constData());
        }
    }

    void set(const char *name, const QByteArray &value)
    {
        save(name);
        qputenv(name, value);
    }
    void unset(const char *name)
    {
        save(name);
        qunsetenv(name);
    }

private:
    struct Saved
    {
        QByteArray name;
        std::optional<QByteArray> value;
    };

    void save(const char *name)
    {
        m_saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    }

    QList<Saved> m_saved;
};

// Every proxy variable unset for the scope, for a test that sets its own.
inline void unsetProxyVariables(ScopedEnvironment &environment)
{
    for (const char *name :
        {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        environment.unset(name);
}

} // namespace quorell::test

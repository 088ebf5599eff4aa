#pragma once

#include "localagent/discovery/LocalGatewayFiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace quorell::test {

// A temporary home holding the runtimes' files, and the gateway files over
// it: granted folders and environment variables as a test says.
class GatewayHomeTree
{
public:
    bool isValid() const { return m_home.isValid(); }
    QString path() const { return m_home.path(); }

    // Writes a file at a path under the home, making its folders.
    void write(const QString &relative, const QByteArray &bytes) const
    {
        const QString file = path() + u'/' + relative;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    // grants: absolute paths of granted folders; environment: the variables set.
    LocalGatewayFiles files(QStringList grants, QHash<QByteArray, QString> environment = {}) const
    {
        return {
            .folderContaining = [grants](const QString &file) -> std::optional<QString> {
                for (const QString &grant : grants)
                    if (file.startsWith(grant + u'/'))
                        return grant;
                return std::nullopt;
            },
            .environmentValue = [environment](const char *name) -> std::optional<QString> {
                const auto found = environment.constFind(QByteArray(name));
                return found != environment.cend() ? std::optional<QString>(*found) : std::nullopt;
            },
            .realHome = path(),
        };
    }

private:
    QTemporaryDir m_home;
};

} // namespace quorell::test

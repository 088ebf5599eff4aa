#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

namespace quorell {

// What an external share's viewer is told the link holds; sealed with the
// link's key before it leaves the device, so it is written and never read.
struct ExternalShareManifest
{
    struct File
    {
        QString name{};
        QString mime{};
        qint64 size = 0;

        QJsonObject toJson() const;
        friend bool operator==(const File &, const File &) = default;
    };

    qint64 v = 1;
    QString title{};
    QList<File> files{};

    QJsonObject toJson() const;
    // The compact JSON text that is sealed.
    QByteArray toJsonData() const;

    friend bool operator==(const ExternalShareManifest &, const ExternalShareManifest &) = default;
};

} // namespace quorell

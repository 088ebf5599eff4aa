#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>

namespace quorell {

// One running download of an asset file with progress, as the download
// banner shows it. A new value replaces the old one at every report.
struct AssetDownloadState
{
    QUuid id{};
    // The asset file's name as stored.
    QString fileName{};
    qint64 received = 0;
    // The file's size at the start, then what each report expects.
    qint64 total = 0;

    // received / total, at most 1; 0 while nothing is expected.
    double fraction() const;

    bool operator==(const AssetDownloadState &) const = default;
};

} // namespace quorell

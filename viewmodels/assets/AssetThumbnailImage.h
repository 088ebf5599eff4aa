#pragma once

#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <optional>

namespace quorell {

class AssetThumbnailStore;
struct Asset;

// The preview of one asset's thumbnail from the thumbnail store, with the
// load key it was read for. Each load ends the one before it, and a stopped
// or replaced load never lands. Main thread only.
class AssetThumbnailImage final : public QObject
{
    Q_OBJECT

public:
    explicit AssetThumbnailImage(AssetThumbnailStore &store, QObject *parent = nullptr);
    ~AssetThumbnailImage() override;

    const std::optional<QImage> &image() const { return m_image; }
    const std::optional<QString> &imageKey() const { return m_imageKey; }

    void load(const Asset &asset, QString key);
    void stop();

Q_SIGNALS:
    // A load landed in image() and imageKey().
    void loaded();

private:
    AssetThumbnailStore &m_store;
    std::optional<QImage> m_image;
    std::optional<QString> m_imageKey;
    TaskHandle m_load;
    TaskGroup m_tasks;
};

} // namespace quorell

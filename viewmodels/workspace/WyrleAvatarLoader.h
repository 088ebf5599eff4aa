#pragma once

#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <chrono>
#include <optional>

namespace quorell {

struct WyrleAvatarSource;

// The uploaded picture of the wyrle one icon draws. While the icon is on
// screen it loads the picture for the wyrle's id and avatar value: from the
// cache on disk, else from the backend, trying again every ten seconds until
// it has the bytes or the backend says there is no picture (404). A new
// avatar value of the same wyrle keeps the old picture until the new one is
// decoded; another wyrle, or none, clears it at once. Main thread only.
class WyrleAvatarLoader final : public QObject
{
    Q_OBJECT

public:
    enum class Field { image };

    static constexpr std::chrono::seconds retryInterval{10};

    WyrleAvatarLoader(const WyrleAvatarSource &source, QObject *parent = nullptr);
    ~WyrleAvatarLoader() override;

    // A change of id or avatar value restarts the load while shown; other
    // changes of the wyrle start nothing.
    void setWyrle(const std::optional<Wyrle> &wyrle);
    void shown();
    void hidden();

    // The decoded picture to draw; null while there is none.
    const QImage &image() const { return m_image; }
    // The wyrle the picture was decoded for.
    const std::optional<QString> &imageWyrleId() const { return m_imageWyrleId; }
    const TaskHandle &loadTask() const { return m_load; }

Q_SIGNALS:
    void changed(WyrleAvatarLoader::Field field);

private:
    void restart();
    QCoro::Task<void> load(Wyrle wyrle, CancellationToken token);
    // A null image (bytes that did not decode) still marks the wyrle loaded.
    void adopt(QImage image, const QString &wyrleId);

    const WyrleAvatarSource &m_source;
    std::optional<Wyrle> m_wyrle;
    bool m_shown = false;
    QImage m_image;
    std::optional<QString> m_imageWyrleId;
    TaskHandle m_load;
    FieldNotifier<WyrleAvatarLoader, Field> m_notifier{*this, &WyrleAvatarLoader::changed};
};

} // namespace quorell

#pragma once

#include "models/workspace/Wyrle.h"

#include <QtCore/QLatin1StringView>
#include <QtWidgets/QWidget>

#include <optional>

namespace quorell {

class WyrleAvatarLoader;
struct WyrleAvatarSource;

// Where the wyrle icons of a window get their pictures: set by the app's
// assembly on its main window, so that every icon inside (the sidebar, the
// toolbar, the activity page, the narrow layout and their sheets) reads the
// one source.
struct WyrlePicturesKey
{
    using Value = const WyrleAvatarSource *;
    static constexpr QLatin1StringView name{"WyrlePicturesKey"};
};

// The round icon of a wyrle, size by size: its uploaded picture when it has
// one, else its symbol on a disc of its tint ("house" and warm by default),
// and a quiet placeholder with "sparkles" when no wyrle is given. While on
// screen it loads the picture from its window's picture source; outside
// every such window it draws the disc. Hidden from screen readers: the row
// around it names the wyrle.
class WyrleIcon final : public QWidget
{
    Q_OBJECT

public:
    WyrleIcon(const std::optional<Wyrle> &wyrle, int size, QWidget *parent = nullptr);

    void setWyrle(const std::optional<Wyrle> &wyrle);
    const std::optional<Wyrle> &wyrle() const { return m_wyrle; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::optional<Wyrle> m_wyrle;
    WyrleAvatarLoader *m_pictures = nullptr;
};

} // namespace quorell

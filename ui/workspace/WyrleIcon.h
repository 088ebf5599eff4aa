#pragma once

#include "base/ref/OptionalRef.h"
#include "models/workspace/Wyrle.h"

#include <QtWidgets/QWidget>

#include <optional>

namespace quorell {

class WyrleAvatarLoader;
struct WyrleAvatarSource;

// The round icon of a wyrle, size by size: its uploaded picture when it has
// one, else its symbol on a disc of its tint ("house" and warm by default),
// and a quiet placeholder with "sparkles" when no wyrle is given. Given a
// picture source, it loads the picture while it is on screen. Hidden from
// screen readers: the row around it names the wyrle.
class WyrleIcon final : public QWidget
{
    Q_OBJECT

public:
    WyrleIcon(const std::optional<Wyrle> &wyrle, int size, OptionalRef<const WyrleAvatarSource> pictures,
        QWidget *parent = nullptr);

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

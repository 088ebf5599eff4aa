#pragma once

#include <QtCore/QEasingCurve>
#include <QtWidgets/QWidget>

#include <optional>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace quorell {

// Holds one content widget, sized as the content asks, and brings it into
// place the first time the host is shown: from `distance` pixels lower (none:
// the content's own height, so it comes up from the host's bottom edge) and
// transparent, to its place and opaque. With reduced motion it only fades.
// It never goes back: an owner that removes it deletes it.
class RisingHost final : public QWidget
{
    Q_OBJECT

public:
    struct Motion
    {
        std::optional<int> distance;
        int durationMs = 250;
        QEasingCurve curve = QEasingCurve::OutCubic;
    };

    // Takes content over as a child.
    RisingHost(QWidget *content, Motion motion, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    // Set once the host has been shown: the content is on its way or in place.
    bool hasRisen() const { return m_hasRisen; }
    // Qt cannot read the platform's setting: the owner passes it on.
    void setReducesMotion(bool reduces) { m_reducesMotion = reduces; }
    // The rise so far, 0 at the start and 1 in place (a spring may overshoot).
    qreal progress() const { return m_progress; }
    QVariantAnimation *animation() const { return m_animation; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setProgress(qreal progress);
    void placeContent();

    QWidget *m_content;
    Motion m_motion;
    QVariantAnimation *m_animation;
    QGraphicsOpacityEffect *m_fade = nullptr;
    qreal m_progress = 0;
    bool m_hasRisen = false;
    bool m_reducesMotion = false;
};

} // namespace quorell

#pragma once

#include "viewmodels/wyrlesettings/PhotoCropGestures.h"

#include <QtCore/QByteArray>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace quorell {

class CircleCutoutOverlay;
class PlainTextButton;

// The sheet's content on which a picked photo is fitted into a circle: the
// photo fills the area, a drag moves it, a pinch (or Ctrl and the wheel)
// scales it, and "Use Photo" hands back the square under the circle as a
// 400 by 400 JPEG. It never closes itself: its owner does, from the two
// callbacks.
class ImageCropView final : public QWidget
{
    Q_OBJECT

public:
    ImageCropView(QByteArray imageData, std::function<void(const QByteArray &jpeg)> onCrop,
        std::function<void()> onCancel, QWidget *parent = nullptr);

    bool hasImage() const { return !m_image.isNull(); }
    const PhotoCropGestures &gestures() const { return m_gestures; }
    CircleCutoutOverlay *overlay() const { return m_overlay; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

private:
    void usePhoto();

    QImage m_image;
    std::function<void(const QByteArray &)> m_onCrop;
    std::function<void()> m_onCancel;
    PhotoCropGestures m_gestures;
    std::optional<QPointF> m_pressedAt;
    double m_pinchMagnification = 1;
    CircleCutoutOverlay *m_overlay;
    QLabel *m_unreadable;
    QLabel *m_cropFailed;
    PlainTextButton *m_use;
};

} // namespace quorell

/*
 * Decodes the photo once, then lets the user place it under a circle and cut it out. Mouse, Ctrl
 * and wheel, and native pinch input go into m_gestures, which holds the scale and offset.
 * paintEvent draws from those values and usePhoto cuts from the same object's frame, so both
 * follow one state. resizeEvent passes the view's size to the gestures and then the circle's
 * diameter to the overlay. If decoding gives a null image, a message takes the photo's place and
 * the input handlers do nothing with it.
 */
#include "ui/wyrlesettings/ImageCropView.h"

#include "services/imaging/AvatarCrop.h"
#include "ui/design/PlainTextButton.h"
#include "ui/design/StoneFill.h"
#include "ui/design/StoneHairline.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Typography.h"
#include "ui/wyrlesettings/CircleCutoutOverlay.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QNativeGestureEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <utility>

namespace quorell {

namespace {

// One notch of Ctrl and the wheel zooms by a tenth.
constexpr double kCropWheelNotchZoom = 1.1;

QLabel *cropViewText(const QString &text, QFont font, StoneColor ink, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(font);
    setStoneRole(*label, QPalette::WindowText, ink);
    return label;
}

} // namespace

// Both callbacks are called without a test for emptiness, so the owner must pass real functions.
ImageCropView::ImageCropView(QByteArray imageData, std::function<void(const QByteArray &)> onCrop,
    std::function<void()> onCancel, QWidget *parent)
    : QWidget(parent)
    , m_image(decodePhotoToCrop(imageData))
    , m_onCrop(std::move(onCrop))
    , m_onCancel(std::move(onCancel))
    , m_overlay(new CircleCutoutOverlay(this))
{
    setObjectName(QStringLiteral("ImageCropView"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *titleBar = new StoneFill(StoneColor::selection, this);
    titleBar->setFixedHeight(44);
    auto *titleRow = new QHBoxLayout(titleBar);
    titleRow->addWidget(cropViewText(QStringLiteral("Move and Scale"), appHeadline(this), StoneColor::text, titleBar));
    column->addWidget(titleBar);
    column->addWidget(new StoneHairline(this));

    m_unreadable = cropViewText(QStringLiteral("Unable to load image"), appBody(this), StoneColor::text, this);
    m_unreadable->setVisible(m_image.isNull());
    // A hidden widget takes no room in a layout, so with a photo the stretch below fills the
    // middle instead. Either way the button bar stays at the bottom.
    column->addWidget(m_unreadable, 1);
    if (!m_image.isNull())
        column->addStretch(1);

    column->addWidget(new StoneHairline(this));
    auto *buttonBar = new StoneFill(StoneColor::selection, this);
    buttonBar->setFixedHeight(52);
    auto *buttons = new QHBoxLayout(buttonBar);
    buttons->setContentsMargins(24, 0, 24, 0);
    auto *cancel = new PlainTextButton(QStringLiteral("Cancel"), {.ink = StoneColor::text}, buttonBar);
    cancel->setObjectName(QStringLiteral("CropCancelButton"));
    buttons->addWidget(cancel);
    m_cropFailed = cropViewText(QStringLiteral("Couldn't cut out the photo. Try another."), appFootnote(this),
        StoneColor::error, buttonBar);
    m_cropFailed->hide();
    buttons->addStretch(1);
    buttons->addWidget(m_cropFailed);
    buttons->addStretch(1);
    QFont semibold = appBody(this);
    semibold.setWeight(QFont::DemiBold);
    m_use = new PlainTextButton(QStringLiteral("Use Photo"), {.ink = StoneColor::text}, buttonBar);
    m_use->setObjectName(QStringLiteral("CropUsePhotoButton"));
    m_use->setFont(semibold);
    // Nothing to cut: the photo is no image.
    m_use->setEnabled(!m_image.isNull());
    buttons->addWidget(m_use);
    column->addWidget(buttonBar);

    connect(cancel, &QAbstractButton::clicked, this, [this] { m_onCancel(); });
    connect(m_use, &QAbstractButton::clicked, this, &ImageCropView::usePhoto);
    // The bars lie over the dimmed photo; without one nothing is dimmed.
    m_overlay->lower();
    m_overlay->setVisible(!m_image.isNull());
}

// A failed cut shows the note and leaves the view as it was, so the user can adjust and press
// again; a later success hides the note. The callback comes last because the owner may close the
// view from it.
void ImageCropView::usePhoto()
{
    const std::optional<QByteArray> jpeg = croppedAvatarJPEG(m_image, m_gestures.frame());
    m_cropFailed->setVisible(!jpeg);
    if (jpeg)
        m_onCrop(*jpeg);
}

void ImageCropView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The gestures must learn the new size before their frame is read for the circle's diameter
    // two lines down.
    m_gestures.resize(size());
    m_overlay->setGeometry(rect());
    m_overlay->setDiameter(m_image.isNull() ? 0 : m_gestures.frame().cropDiameter);
}

void ImageCropView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), stoneColor(StoneColor::background, *this));
    if (m_image.isNull())
        return;
    // At scale 1 the photo covers the whole view and overflows on one axis at most. A 4000 by 3000
    // photo in a 600 by 600 view becomes 800 by 600, and at scale 1.5 it is 1200 by 900.
    const QSizeF filled = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatioByExpanding) * m_gestures.scale();
    // The offset is added after scaling, so it counts in view pixels from the centre.
    const QPointF centre = QRectF(rect()).center() + m_gestures.offset();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(rect());
    painter.drawImage(QRectF(centre - QPointF(filled.width() / 2, filled.height() / 2), filled), m_image);
}

void ImageCropView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && hasImage())
        m_pressedAt = event->position();
}

void ImageCropView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressedAt)
        return;
    // This is the whole travel since the press, not the step since the last move: a press at x 100
    // followed by moves to 110 and 130 sends 10, then 30.
    m_gestures.dragChanged(event->position() - *m_pressedAt);
    update();
}

void ImageCropView::mouseReleaseEvent(QMouseEvent *event)
{
    // The drag ends on the left button alone, so releasing another button midway leaves it
    // running.
    if (event->button() != Qt::LeftButton || !m_pressedAt)
        return;
    m_pressedAt.reset();
    m_gestures.dragEnded();
}

void ImageCropView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier) || !hasImage()) {
        QWidget::wheelEvent(event);
        return;
    }
    // Each turn is a pinch of its own.
    m_gestures.pinchChanged(std::pow(kCropWheelNotchZoom, event->angleDelta().y() / 120.0));
    m_gestures.pinchEnded();
    update();
}

bool ImageCropView::event(QEvent *event)
{
    if (event->type() != QEvent::NativeGesture || !hasImage())
        return QWidget::event(event);
    const auto *gesture = static_cast<QNativeGestureEvent *>(event);
    switch (gesture->gestureType()) {
    case Qt::BeginNativeGesture:
        m_pinchMagnification = 1;
        break;
    case Qt::ZoomNativeGesture:
        // Zoom events carry increments, while pinchChanged is given the total since the gesture
        // began. Two events of 0.1 give 1.1, then 1.21; the reset at the beginning keeps one pinch
        // from carrying into the next.
        m_pinchMagnification *= 1 + gesture->value();
        m_gestures.pinchChanged(m_pinchMagnification);
        break;
    case Qt::EndNativeGesture:
        m_gestures.pinchEnded();
        break;
    default:
        break;
    }
    update();
    // Native gestures of other kinds also end here while there is a photo, and don't reach the
    // base class.
    return true;
}

} // namespace quorell

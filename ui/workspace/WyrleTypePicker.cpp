/*
 * Draws a rounded track holding two mutually exclusive buttons and turns a click on one of them
 * into typePicked. Data runs two ways: setType checks a segment from outside, while a click checks
 * the segment by itself and then emits. The signal hangs on clicked, not toggled, so setType emits
 * nothing and an owner may call it from its typePicked handler without a loop. Clicking the
 * segment that is already chosen still emits.
 */
#include "ui/workspace/WyrleTypePicker.h"

#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>

namespace quorell {

namespace {

constexpr qreal kTypePickerRadius = 6;
constexpr int kTypePickerHeight = 28;

// One segment: its text, on the surface colour while chosen.
class WyrleTypeSegment final : public QAbstractButton
{
public:
    WyrleTypeSegment(const QString &text, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setCheckable(true);
        // Exclusion works among siblings under one parent, so both segments must stay direct
        // children of the same picker.
        setAutoExclusive(true);
        setCursor(Qt::PointingHandCursor);
        setFont(appSubheadline(parent));
        // 28 less the picker's margin of 2 above and 2 below leaves 24.
        setFixedHeight(kTypePickerHeight - 4);
    }

    QSize sizeHint() const override
    {
        // The extra 24 gives the text 12 pixels of room on either side.
        return {fontMetrics().horizontalAdvance(text()) + 24, kTypePickerHeight - 4};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(0.5);
        const QRectF bounds(rect());
        if (isChecked()) {
            // The segment sits 2 inside the track, so its radius is 6 - 2 = 4 to keep the two
            // curves parallel.
            painter.fillPath(roundedShape(bounds, kTypePickerRadius - 2), stoneColor(StoneColor::background, *this));
            strokeInsideEdge(painter, bounds, kTypePickerRadius - 2, stoneColor(StoneColor::border, *this));
        }
        painter.setPen(stoneColor(isChecked() ? StoneColor::text : StoneColor::textSecondary, *this));
        painter.drawText(rect(), Qt::AlignCenter, text());
        if (hasFocus()) {
            painter.setPen(QPen(stoneColor(StoneColor::accent, *this), 1.5));
            painter.setBrush(Qt::NoBrush);
            // The 1.5 wide pen is centred on a path 1 inside the bounds, so the ring covers 0.25
            // to 1.75 and isn't clipped at the edge.
            painter.drawPath(roundedShape(bounds.adjusted(1, 1, -1, -1), kTypePickerRadius - 3));
        }
    }
};

} // namespace

WyrleTypePicker::WyrleTypePicker(QWidget *parent)
    : QWidget(parent)
    , m_personal(new WyrleTypeSegment(QStringLiteral("Personal"), this))
    , m_shared(new WyrleTypeSegment(QStringLiteral("Shared"), this))
{
    setObjectName(QStringLiteral("WyrleTypePicker"));
    setAccessibleName(QStringLiteral("Type"));
    setFixedHeight(kTypePickerHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    row->addWidget(m_personal, 1);
    row->addWidget(m_shared, 1);
    connect(m_personal, &QAbstractButton::clicked, this, [this] { Q_EMIT typePicked(WyrleType::personal); });
    connect(m_shared, &QAbstractButton::clicked, this, [this] { Q_EMIT typePicked(WyrleType::shared); });
    // Gives the exclusive pair a checked member from the start.
    setType(WyrleType::personal);
}

void WyrleTypePicker::setType(WyrleType type)
{
    segment(type)->setChecked(true);
}

QAbstractButton *WyrleTypePicker::segment(WyrleType type) const
{
    // Any value but shared falls to the personal segment, so the result is never null.
    return type == WyrleType::shared ? m_shared : m_personal;
}

void WyrleTypePicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.fillPath(roundedShape(bounds, kTypePickerRadius), stoneColor(StoneColor::selection, *this));
    strokeInsideEdge(painter, bounds, kTypePickerRadius, stoneColor(StoneColor::hairline, *this));
}

} // namespace quorell

/*
 * Builds a row of exclusive, checkable buttons on a painted tray and turns their toggled signals
 * into picked. Qt's auto-exclusive grouping holds the choice, so the picker stores no current
 * value, only the pairing of values with buttons. setValue changes the choice from code without
 * picked being emitted.
 */
#include "ui/workspace/SegmentedPicker.h"

#include "ui/design/FocusRing.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>

namespace quorell {

namespace {

constexpr qreal kSegmentedRadius = 6;
constexpr int kSegmentedHeight = 28;

// One segment: its text, on the page background while chosen.
class PickerSegment final : public QAbstractButton
{
public:
    PickerSegment(const QString &text, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setCheckable(true);
        // Exclusive among the buttons of one parent: checking one unchecks the other, and clicking
        // the chosen one leaves it chosen.
        setAutoExclusive(true);
        setCursor(Qt::PointingHandCursor);
        setFont(appSubheadline(parent));
        // 28 less the tray's margin of 2 above and below: 24.
        setFixedHeight(kSegmentedHeight - 4);
    }

    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 24, kSegmentedHeight - 4}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(0.5);
        const QRectF bounds(rect());
        if (isChecked()) {
            // The radius shrinks by the same 2 as the inset, 6 to 4, so the segment's corners run
            // parallel to the tray's.
            painter.fillPath(roundedShape(bounds, kSegmentedRadius - 2), stoneColor(StoneColor::background, *this));
            strokeInsideEdge(painter, bounds, kSegmentedRadius - 2, stoneColor(StoneColor::border, *this));
        }
        painter.setPen(stoneColor(isChecked() ? StoneColor::text : StoneColor::textSecondary, *this));
        painter.drawText(rect(), Qt::AlignCenter, text());
        if (showsKeyboardFocus(*this))
            paintFocusRing(painter, bounds, kSegmentedRadius - 2, *this);
    }
};

} // namespace

SegmentedPicker::SegmentedPicker(const QString &name, const QList<Segment> &segments, QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(name);
    setFixedHeight(kSegmentedHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    for (const Segment &segment : segments) {
        auto *button = new PickerSegment(segment.label, this);
        row->addWidget(button, 1);
        m_segments.append({segment.value, button});
        // Toggled, not clicked: a screen reader's Toggle action chooses too.
        connect(button, &QAbstractButton::toggled, this, [this, value = segment.value](bool chosen) {
            // A change of choice toggles two buttons, one off and one on. Only the one turned on
            // is reported, so picked comes once.
            if (chosen)
                Q_EMIT picked(value);
        });
    }
    // With no segments there is no first one to choose, and constFirst needs a list that is not
    // empty.
    if (!m_segments.isEmpty())
        setValue(m_segments.constFirst().first);
}

void SegmentedPicker::setValue(const QString &value)
{
    // What the owner sets shows; only a person's choice says picked.
    if (QAbstractButton *chosen = segment(value)) {
        // Blocking the newly chosen button is enough: the one it replaces still emits
        // toggled(false), which the handler ignores. A value that no segment has leaves the choice
        // as it was.
        const QSignalBlocker quiet(chosen);
        chosen->setChecked(true);
    }
}

QAbstractButton *SegmentedPicker::segment(const QString &value) const
{
    // In the order given, so of two segments with the same value the first is found.
    for (const auto &[segmentValue, button] : m_segments) {
        if (segmentValue == value)
            return button;
    }
    return nullptr;
}

void SegmentedPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    // Painted before the child segments, which lie on top of it.
    painter.fillPath(roundedShape(bounds, kSegmentedRadius), stoneColor(StoneColor::selection, *this));
    strokeInsideEdge(painter, bounds, kSegmentedRadius, stoneColor(StoneColor::hairline, *this));
}

} // namespace quorell

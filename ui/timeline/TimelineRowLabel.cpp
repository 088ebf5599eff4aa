#include "ui/timeline/TimelineRowLabel.h"

#include "ui/design/ColorSchemeFollower.h"

#include <QtGui/QFont>
#include <QtWidgets/QLabel>

namespace quorell {

namespace {

constexpr const char *timelineRowInkProperty = "timelineRowInk";

void applyTimelineRowInk(QLabel &label, ColorScheme scheme)
{
    const auto ink = static_cast<StoneColor>(label.property(timelineRowInkProperty).toInt());
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, stoneColor(ink, scheme));
    label.setPalette(palette);
}

} // namespace

QLabel *timelineRowLabel(const QFont &font, StoneColor ink, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    label->setProperty(timelineRowInkProperty, static_cast<int>(ink));
    followColorScheme(*label, [label](ColorScheme scheme) { applyTimelineRowInk(*label, scheme); });
    return label;
}

void setLabelInk(QLabel &label, StoneColor ink)
{
    if (label.property(timelineRowInkProperty).toInt() == static_cast<int>(ink))
        return;
    label.setProperty(timelineRowInkProperty, static_cast<int>(ink));
    applyTimelineRowInk(label, colorSchemeOf(label.palette()));
}

} // namespace quorell

#pragma once

#include <QtCore/QtGlobal>

namespace quorell {

// The composer field's height bounds.
inline constexpr int kGrowingTextMinHeight = 30;
inline constexpr int kGrowingTextMaxHeight = 140;

struct GrowingTextHeight
{
    // The field's height: one line at least, 30 to 140.
    int height = kGrowingTextMinHeight;
    // The text with its insets is taller than 140: the field scrolls.
    bool showsScroller = false;

    friend bool operator==(const GrowingTextHeight &, const GrowingTextHeight &) = default;
};

// The height for text laid out contentHeight tall, in lines lineHeight tall,
// with insetHeight above and below. Only the truly empty text measures as
// one line whatever its layout says.
GrowingTextHeight growingTextHeight(qreal contentHeight, qreal lineHeight, qreal insetHeight, bool isEmpty);

} // namespace quorell

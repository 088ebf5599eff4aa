#include "ui/design/Typography.h"

#include <QtGui/QGuiApplication>

namespace quorell {

// Provisional: the application font at each style's size. The typography
// the person picks replaces this.
QFont appFont(TextStyle style, FontWeight weight)
{
    static constexpr qreal sizes[] = {26, 22, 17, 15, 13, 11, 13, 12, 10, 10, 10};
    static constexpr QFont::Weight weights[] = {QFont::ExtraLight, QFont::Thin,     QFont::Light,
                                                QFont::Normal,     QFont::Medium,   QFont::DemiBold,
                                                QFont::Bold,       QFont::ExtraBold, QFont::Black};
    QFont font = QGuiApplication::font();
    font.setPointSizeF(sizes[int(style)]);
    font.setWeight(weights[int(weight)]);
    return font;
}

QFont appHeading(int level)
{
    return appFont(level == 1 ? TextStyle::largeTitle : level == 2 ? TextStyle::title : TextStyle::title2, FontWeight::bold);
}

} // namespace quorell

#include "ui/timeline/TimelineRowLabel.h"

#include "ui/design/StoneRoles.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtCore/QStringList>
#include <QtWidgets/QLabel>

#include <algorithm>

namespace quorell {

namespace {

// A wrapping label that asks for the width of its longest line, as a text
// view does, rather than the narrow width a wrapping QLabel guesses; the
// layout narrows it, and it wraps, only when the row has less room.
class TimelineRowLabelWidget final : public QLabel
{
public:
    using QLabel::QLabel;

    QSize sizeHint() const override
    {
        int widest = 0;
        const QStringList lines = text().split(u'\n');
        for (const QString &line : lines)
            widest = std::max(widest, fontMetrics().horizontalAdvance(line));
        const QMargins margins = contentsMargins();
        const int width = widest + margins.left() + margins.right() + 2 * margin() + 1;
        return {width, heightForWidth(width)};
    }
};

} // namespace

QLabel *timelineRowLabel(const QFont &font, StoneColor ink, QWidget *parent)
{
    auto *label = new TimelineRowLabelWidget(parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    inkWithStone(*label, ink);
    return label;
}

} // namespace quorell

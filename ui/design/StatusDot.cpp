#include "ui/design/StatusDot.h"

#include <QtGui/QPainter>
#include <QtGui/QTextDocument>

namespace quorell {

namespace {

// Tooltips read text that looks like markup as rich text; a label is shown
// as written.
QString plainToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace

StatusDot::StatusDot(const QColor &color, const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_label(label)
{
    setObjectName(QStringLiteral("StatusDot"));
    setFixedSize(diameter, diameter);
    setAccessibleName(label);
    setToolTip(plainToolTip(label));
}

void StatusDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(rect()));
}

} // namespace quorell

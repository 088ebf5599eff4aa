#pragma once

#include "ui/design/StonePalette.h"

#include <QtGui/QFont>
#include <QtWidgets/QWidget>

namespace quorell {

// Plain text (never rich text) wrapped to at most maxLines lines, the last
// one cut with an ellipsis, in one stone colour. Height follows the width.
class LinkPreviewLineLabel final : public QWidget
{
    Q_OBJECT

public:
    LinkPreviewLineLabel(const QString &text, const QFont &font, StoneColor color, int maxLines,
        QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    StoneColor color() const { return m_color; }
    void setColor(StoneColor color);
    // The lines as drawn at the given width.
    QStringList linesForWidth(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    StoneColor m_color;
    int m_maxLines;
};

} // namespace quorell

#pragma once

#include "ui/design/StonePalette.h"

#include <QtWidgets/QWidget>

namespace quorell {

// One line of plain text in a font and a stone colour, cut with an ellipsis
// when it does not fit. Never read as markup.
class OneLineText : public QWidget
{
    Q_OBJECT

public:
    explicit OneLineText(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    StoneColor color() const { return m_color; }
    void setColor(StoneColor color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
    StoneColor m_color = StoneColor::text;
};

} // namespace quorell

#pragma once

#include "ui/design/StonePalette.h"

#include <QtWidgets/QWidget>

class QPainter;

namespace quorell {

// The two marks drawn in a box of their side: the unread dot and the
// waiting square, in the colours of the widget they are drawn on.
enum class ActivityMarkShape { dot, waiting };
void paintActivityMark(QPainter &painter, ActivityMarkShape shape, const QRectF &box, bool prominent,
    const QWidget &colours);

// The small marks beside a conversation. Each paints itself from the stone
// palette at paint time, so an appearance change needs only a repaint.
// `prominent` is set while the background behind the mark is emphasised (a
// selected row in a key window, on the accent): the mark then takes the
// selection's ink. Hidden
// from accessibility: the row carries the text.
class ActivityMark : public QWidget
{
    Q_OBJECT

public:
    bool isProminent() const { return m_prominent; }
    void setProminent(bool prominent);

protected:
    ActivityMark(const QString &name, ActivityMarkShape shape, int side, QWidget *parent);

    void paintEvent(QPaintEvent *event) override;

private:
    ActivityMarkShape m_shape;
    bool m_prominent = false;
};

// A filled 7 × 7 circle in the accent colour: an unread reply.
class ActivityDot final : public ActivityMark
{
    Q_OBJECT

public:
    static constexpr int diameter = 7;

    explicit ActivityDot(QWidget *parent = nullptr);
};

// A 7 × 7 rounded square (corner 2) in the tertiary text colour: the
// conversation waits for the user.
class WaitingMark final : public ActivityMark
{
    Q_OBJECT

public:
    static constexpr int side = 7;

    explicit WaitingMark(QWidget *parent = nullptr);
};

} // namespace quorell

#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

class QScrollArea;
class QWidget;

namespace quorell {

// Keeps the row a person reads in a scroll area where it is on screen while
// anything above or around it grows, shrinks, shows or hides: the row at the
// top of the view (down through the columns that hold it, to the first widget
// that is not a column itself) is noted at each scroll, and the scroll
// follows it each time the content is laid out again. Read from the top, nothing follows, so
// what arrives there is seen. The room a RowsInReach keeps for rows still to
// make is never followed: the rows made into it would push it, and the view,
// ever further down.
class ScrollPlaceKeeper final : public QObject
{
    Q_OBJECT

public:
    explicit ScrollPlaceKeeper(QScrollArea &area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Anchor
    {
        QPointer<QWidget> widget;
        // How far the view's top lay below the widget's top.
        int below = 0;
    };

    void noteAnchor();
    void follow();
    void forgetAnchor();

    QScrollArea &m_area;
    // The row at the top of the view, then each column it lies in up to the
    // content's own children: while the row read goes, its section holds.
    QList<Anchor> m_anchor;
    bool m_following = false;
};

} // namespace quorell

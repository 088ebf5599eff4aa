#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

class QAbstractScrollArea;
class QWidget;

namespace quorell {

// How many rows of a long column in a scroll area are built as widgets: the
// first step of them, and a step more each time the rest (the view's widget
// that keeps the room of the rows still to make, after the last one made) comes
// within the look-ahead of the viewport's foot: after a scroll, a Tab that
// scrolls, a taller window, or a move the view reports. The view sizes the
// rest to the rows it keeps room for, so the scroll bar spans the whole column,
// and hides it once every row is built. Rows once built stay built.
class RowsInReach final : public QObject
{
    Q_OBJECT

public:
    // How far past the viewport's foot rows are built: so many pixels and so
    // many viewport heights.
    struct Lookahead
    {
        int pixels = 0;
        int viewports = 0;
    };

    // rest lies in area's viewport while this lives.
    RowsInReach(QAbstractScrollArea &area, QWidget &rest, int step, Lookahead lookahead, QObject *parent);

    // Whether widget is the rest of some RowsInReach: blank, and pushed down
    // by every row made.
    static bool isRest(const QWidget &widget);

    // The rows to build, from the first.
    int count() const { return m_count; }
    // Builds at least up to the row at index (a row to reveal).
    void reach(int index);
    // Measures now where the rest lies, for a move the scroll area does not
    // report (the view itself shown or resized).
    void check();

Q_SIGNALS:
    // count() grew: the view builds the rows it now covers.
    void grown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleCheck();

    QAbstractScrollArea &m_area;
    const QObject *m_viewport;
    QPointer<const QWidget> m_rest;
    const int m_step;
    const Lookahead m_lookahead;
    int m_count;
    bool m_checkQueued = false;
};

// More than a turn of the wheel, so scrolling never shows the rest.
inline constexpr RowsInReach::Lookahead pastAWheelTurn{.pixels = 120};

} // namespace quorell

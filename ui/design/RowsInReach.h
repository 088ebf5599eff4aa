#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

class QScrollArea;
class QWidget;

namespace quorell {

// How many rows of a long column in a scroll area are built as widgets: the
// first ones, and more as the end of what is built comes within a wheel's
// turn of the viewport's foot (a scroll, a Tab that scrolls, a taller
// window). The rows not built yet are held by a blank of their estimated
// height after the last one built (the view's own), so the scroll bar spans
// the whole column; the view sizes it and hides it once every row is built.
// A short column is built whole, as before. Rows once built stay built.
class RowsInReach final : public QObject
{
    Q_OBJECT

public:
    RowsInReach(QScrollArea &area, const QWidget &rest, int firstCount);

    // The rows to build, from the first.
    int count() const { return m_count; }
    // Builds at least up to the row at index (a row to reveal).
    void reach(int index);

Q_SIGNALS:
    // count() grew: the view builds the rows it now covers.
    void grown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleCheck();
    void check();

    QScrollArea &m_area;
    const QObject *m_viewport;
    QPointer<const QWidget> m_rest;
    const int m_step;
    int m_count;
    bool m_checkQueued = false;
};

} // namespace quorell

#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>

class QScrollArea;
class QWidget;

namespace quorell {

// Keeps the rows a person reads in a scroll area where they are while a
// section above them grows, shrinks, shows or hides: the scroll follows the
// change by as much. Read from the top, nothing follows, so what arrives
// there is seen. The sections lie in the area's content; the keeper lives
// no longer than they do.
class ScrollPlaceKeeper final : public QObject
{
    Q_OBJECT

public:
    ScrollPlaceKeeper(QScrollArea &area, const QList<QWidget *> &sections);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int takenHeight(const QWidget &section) const;
    void follow(const QWidget &section);
    void shift();

    QScrollArea &m_area;
    // The height each section takes in its column, as last seen.
    QHash<const QWidget *, int> m_taken;
    // The part of a change the scroll could not follow yet: a section grows
    // before the content around it does.
    int m_owed = 0;
};

} // namespace quorell

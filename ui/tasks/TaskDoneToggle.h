#pragma once

#include <QtWidgets/QAbstractButton>

namespace quorell {

// "Done · 3" with a chevron that points down while the finished tasks show:
// the toggle of the list's Done section and of the board's Done column.
// Object name "tasks-done-toggle"; read as "Done, 3" (or its visible text),
// with the value "Shown" or "Hidden".
class TaskDoneToggle final : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Place { list, board };

    explicit TaskDoneToggle(Place place, QWidget *parent = nullptr);

    void setState(qsizetype count, bool showsDone);
    bool showsDone() const { return m_showsDone; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Place m_place;
    bool m_showsDone = false;
};

} // namespace quorell

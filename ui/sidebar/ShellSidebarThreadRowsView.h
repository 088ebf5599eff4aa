#pragma once

#include <QtWidgets/QListView>

class QTimer;

namespace quorell {

class Clock;
class ShellSidebarThreadListModel;
class ShellSidebarThreadRowDelegate;

// One section's thread rows, painted by ShellSidebarThreadRowDelegate over
// its own ShellSidebarThreadListModel. It never scrolls: it is as tall as
// its rows and the thread list's column scrolls it, so only the rows on
// screen are painted. A click or Return chooses a row; Up and Down move the
// current row and, past the first or last, the focus on, as between the
// sidebar's buttons. The context menu is asked for by signal. Its rows are
// list items to screen readers, named by the title, described by the day
// label and excerpt, with the activity's label as their value. A turning
// ring repaints its row while the list is shown.
class ShellSidebarThreadRowsView final : public QListView
{
    Q_OBJECT

public:
    // clock outlives the view; the rings turn by it.
    explicit ShellSidebarThreadRowsView(const Clock &clock, QWidget *parent = nullptr);
    ~ShellSidebarThreadRowsView() override;

    ShellSidebarThreadListModel &rows() const { return *m_rows; }
    const ShellSidebarThreadRowDelegate &delegate() const { return *m_delegate; }
    // The row's rectangle in the viewport's coordinates, empty for no such row.
    QRect rowRect(int row) const;
    // As a click on the row does.
    void chooseRow(int row);
    // Lays out the rows the model changed now, not after the next paint, so
    // that they are painted once, in their places.
    void layOutChangedRows() { executeDelayedItemsLayout(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void rowChosen(const QString &threadId);
    // By mouse or keyboard, at a global point.
    void menuRequested(const QString &threadId, const QPoint &globalPosition);

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rowsChanged();
    void updateAnimation();
    void repaintTurningRows();
    QString threadIdAt(const QModelIndex &index) const;

    ShellSidebarThreadListModel *m_rows;
    ShellSidebarThreadRowDelegate *m_delegate;
    QTimer *m_frames;
    int m_contentHeight = 0;
};

} // namespace quorell

#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

class QVBoxLayout;

namespace quorell {

class RowsInReach;

// A column of keyed rows that makes only the rows the person's view reaches:
// the first batch at once, the next whenever the end of the rows made comes
// within a view's height of the bottom of the scroll area it sits in (after
// a scroll, a resize, or a move of the rows above it), as its RowsInReach
// tells. Below the rows made it keeps the room the rest would take, so the
// scroll bar measures the whole list. Outside a scroll area every row is
// made.
//
// Rows are kept by id: a row whose id stays listed stays the same widget,
// updated in place by its builder; the column lays its rows out again only
// when their order changed, so the focus and the row under the pointer stay.
class ReachedRows final : public QWidget
{
    Q_OBJECT

public:
    // Rows made before the view is measured, and made at each reach.
    static constexpr int batchSize = 20;

    struct Row
    {
        QString id{};
        // Builds the row under parent, or updates reused (its last widget,
        // null the first time) and returns it; null leaves the row out.
        std::function<QWidget *(QWidget *reused, QWidget *parent)> build;
        // The builder owns the widget and hands the same one each time: when
        // the row leaves the list it is hidden, not deleted.
        bool keptByBuilder = false;
    };

    explicit ReachedRows(int spacing, QWidget *parent = nullptr);

    // The rows in order. A row the list no longer holds, or whose builder
    // returned another widget, is deleted later: the change may come from
    // inside it.
    void setRows(QList<Row> rows);
    // The widget of a row made, or null.
    QWidget *row(const QString &id) const { return m_made.value(id); }
    // The ids of the rows made and shown, in order.
    const QStringList &madeIds() const { return m_madeOrder; }
    // Whether every row listed is made.
    bool isComplete() const { return reached() >= m_rows.size(); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void makeReachedRows();
    void placeRows(const QList<QWidget *> &rows);
    void release(const QString &id, QWidget *widget);
    void keepRoom();
    void queueCheck();
    void checkReach();
    // Whether the column sits in a scroll area's view, whose reach it now follows.
    bool followScrollArea();
    // How many of the listed rows the view has reached so far.
    qsizetype reached() const;
    // The height of the rows made, spacing between them included.
    int madeHeight() const;

    QVBoxLayout *m_column;
    QWidget *m_room;
    QList<Row> m_rows;
    QHash<QString, QWidget *> m_made;
    QSet<QString> m_keptByBuilder;
    QStringList m_madeOrder;
    // Found with the scroll area the column sits in, once it is placed.
    RowsInReach *m_reach = nullptr;
    // No scroll area around the column: every row is made.
    bool m_everyRow = false;
    bool m_checkQueued = false;
};

} // namespace quorell

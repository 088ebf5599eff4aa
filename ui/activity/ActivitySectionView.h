#pragma once

#include "ui/design/ReachedRows.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

// One section of the Activity page: its title (a heading, no count), then
// either its empty text or its rows, 12 apart. Rows are keyed by id and
// updated in place, and made only as the page's scrolling nears them; a row
// whose id is gone is deleted later, since the redraw may come from inside
// it.
class ActivitySectionView final : public QWidget
{
    Q_OBJECT

public:
    using Row = ReachedRows::Row;

    ActivitySectionView(const QString &title, const QString &emptyText, QWidget *parent = nullptr);

    // The rows in order; the empty text shows only when emptyShown.
    void setRows(QList<Row> rows, bool emptyShown);
    // A row made, or null.
    QWidget *row(const QString &id) const { return m_rows->row(id); }
    // The rows made, in order.
    QStringList rowIds() const { return m_rows->madeIds(); }
    bool isEmptyTextShown() const;

private:
    QLabel *m_empty;
    ReachedRows *m_rows;
};

} // namespace quorell

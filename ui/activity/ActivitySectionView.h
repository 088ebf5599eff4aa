#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace quorell {

// One section of the Activity page: its title (a heading, no count), then
// either its empty text or its rows, 12 apart. Rows are keyed by id and
// updated in place; a row whose id is gone is deleted later, since the
// redraw may come from inside it.
class ActivitySectionView final : public QWidget
{
    Q_OBJECT

public:
    struct Row
    {
        QString id{};
        // Builds the row, or updates reused (its last widget, null the first
        // time) and returns it.
        std::function<QWidget *(QWidget *reused, QWidget *parent)> build;
    };

    ActivitySectionView(const QString &title, const QString &emptyText, QWidget *parent = nullptr);

    // The rows in order; the empty text shows only when emptyShown.
    void setRows(const QList<Row> &rows, bool emptyShown);
    QWidget *row(const QString &id) const { return m_rows.value(id); }
    QStringList rowIds() const { return m_order; }
    bool isEmptyTextShown() const;

private:
    QLabel *m_empty;
    QVBoxLayout *m_rowsLayout;
    QHash<QString, QWidget *> m_rows;
    QStringList m_order;
};

} // namespace quorell

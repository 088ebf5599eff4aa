#pragma once

#include "models/workspace/Thread.h"
#include "models/workspace/ThreadSearch.h"
#include "viewmodels/sidebar/ConversationActivity.h"
#include "viewmodels/sidebar/ShellSidebarThreadRows.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringView>

class QTimeZone;

#include <functional>
#include <optional>

namespace quorell {

// What one thread row shows: the thread, its title, the time its day label
// is worked out from, its activity and, while searching, the excerpt of a
// summary hit.
struct ShellSidebarThreadRowValues
{
    SharedThread thread;
    QString title;
    QDateTime activityAt;
    std::optional<ConversationActivity> activity;
    std::optional<HighlightedText> excerpt;

    friend bool operator==(const ShellSidebarThreadRowValues &a, const ShellSidebarThreadRowValues &b)
    {
        return sameThread(a.thread, b.thread) && a.title == b.title && a.activityAt == b.activityAt
            && a.activity == b.activity && a.excerpt == b.excerpt;
    }
};

// The rows of one section of the sidebar's thread list, one per thread id,
// with the one selected thread. A new list of rows arrives as the row
// changes it makes (removals, moves, insertions, changed rows), so that the
// views keep their current row and scroll position; a list that changes in
// many separate places at once (a search keystroke) is one layout change
// instead, cheaper than hundreds of signals, that keeps the indexes of the
// rows still there. Day labels are worked out when asked for,
// against the time and locale set here, and kept by thread until those, the
// zone or the row's moment change. Each row keeps its height at the
// measured width, made when the row arrives or its values change and remade
// for all rows when the width or the measure changes, so that a layout reads
// the heights instead of measuring every row again.
class ShellSidebarThreadListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        threadIdRole = Qt::UserRole + 1,
        // The row's thread is the selected one.
        selectedRole,
    };

    explicit ShellSidebarThreadListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    // The title (display and accessible text), the day label with the excerpt
    // (accessible description) and the roles above.
    QVariant data(const QModelIndex &index, int role) const override;

    const ShellSidebarThreadRowValues &rowValues(int row) const { return m_rows.at(row); }
    // Days counted in the system's time zone, or in zone: a paint of many
    // rows looks the system's zone up once (each look-up reads a file).
    QString dayLabel(int row) const;
    QString dayLabel(int row, const QTimeZone &zone) const;
    // The row of the thread, or -1.
    int rowOf(const QString &threadId) const;
    bool isSelected(int row) const;
    bool hasMovingRows() const;

    // Later copies of a thread id are dropped.
    void setRows(QList<ShellSidebarThreadRowValues> rows);
    const std::optional<QString> &selectedThreadId() const { return m_selectedThreadId; }
    void setSelectedThreadId(const std::optional<QString> &threadId);
    void setDayContext(const QDateTime &now, const QLocale &locale);

    // How tall a row is at a width.
    using RowMeasure = std::function<int(const ShellSidebarThreadRowValues &values, int width)>;
    void setRowMeasure(RowMeasure measure);
    void setMeasuredWidth(int width);
    // The measure's inputs beside the width changed (the fonts).
    void remeasureRows();
    int measuredWidth() const { return m_measuredWidth; }
    int rowHeight(int row) const { return m_heights.at(row); }
    // Of all rows.
    int rowsHeight() const;

private:
    // Where each thread stands in a new list, and how its rows and the shown
    // ones match: built once a refill, read by every step of it.
    struct RowIds
    {
        QHash<QStringView, int> newRow;
        // Each shown row's row in the new list, and each new row's among
        // the shown ones; -1 for none.
        QList<int> newRowOfOld;
        QList<int> oldRowOfNew;
    };
    void changeRows(QList<ShellSidebarThreadRowValues> rows, const RowIds &ids);
    void relayRows(QList<ShellSidebarThreadRowValues> rows, const RowIds &ids);
    void rowChanged(int row);
    int measured(const ShellSidebarThreadRowValues &values) const;

    QList<ShellSidebarThreadRowValues> m_rows;
    // The row of each thread id of m_rows, viewing the ids of the rows'
    // threads: nothing to copy or free for each key.
    QHash<QStringView, int> m_rowOfId;
    // Beside m_rows, row for row.
    QList<int> m_heights;
    RowMeasure m_measure;
    int m_measuredWidth = 0;
    std::optional<QString> m_selectedThreadId;
    QDateTime m_now;
    QLocale m_locale;
    // Day labels as last worked out, by thread id, against m_now, m_locale and
    // the zone of m_dayLabelZone: every paint works out the label of each row
    // it paints, a conversion to the zone and a format of the locale's.
    struct DayLabel
    {
        QDateTime activityAt;
        QString text;
    };
    mutable QHash<QString, DayLabel> m_dayLabels;
    mutable QByteArray m_dayLabelZone;
};

} // namespace quorell

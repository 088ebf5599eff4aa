#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <optional>

class QVBoxLayout;

namespace quorell {

class Clock;
class DateSeparator;

// One row of the thread timeline, kept for one entry (or queued message) id
// for as long as that id is shown, and for the saved message a streamed
// answer becomes: an optional day separator above the entry's view. The view is replaced only when another kind of view must
// show the entry (a folded asset card opening).
class ThreadTimelineRow final : public QWidget
{
    Q_OBJECT

public:
    ThreadTimelineRow(QString id, const Clock &clock, QWidget *parent = nullptr);

    const QString &id() const { return m_id; }
    void setId(QString id);

    void setDaySeparator(const std::optional<QDateTime> &date);
    // The separator above the view, if shown.
    DateSeparator *daySeparator() const { return m_separatorShown ? m_separator : nullptr; }

    QWidget *view() const { return m_view; }
    // Takes view over, deleting the one it replaces. A leading view keeps
    // its own width at the leading edge; another fills the row.
    void setView(QWidget *view, bool leading);

private:
    QString m_id;
    const Clock &m_clock;
    QVBoxLayout *m_layout;
    QWidget *m_separatorHost{nullptr};
    DateSeparator *m_separator{nullptr};
    bool m_separatorShown{false};
    QWidget *m_view{nullptr};
    QWidget *m_viewHost{nullptr};
};

// A widget with date separator insets (12 above and below) around it.
QWidget *dateSeparatorInset(QWidget *separator, QWidget *parent);

} // namespace quorell

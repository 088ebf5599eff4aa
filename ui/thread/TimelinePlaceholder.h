#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

namespace quorell {

// Stands in for a timeline view of a later subsystem (a message bubble, a
// status line, a card): named for that view, it carries the view's inputs
// and callbacks as dynamic properties of the same names, and draws a quiet
// card with one line of summary so the timeline reads in a screenshot.
class TimelinePlaceholder final : public QWidget
{
    Q_OBJECT

public:
    TimelinePlaceholder(const QString &viewName, QWidget *parent = nullptr);

    // Plain text, one line, elided.
    void setSummary(const QString &text);
    const QString &summary() const { return m_summary; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_summary;
};

} // namespace quorell

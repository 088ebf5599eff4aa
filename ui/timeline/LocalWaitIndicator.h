#pragma once

#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

class AccessibilityAnnouncer;
class Clock;
class StatusRing;

// A turning ring and one line of text for a wait on this computer. Its text
// is announced each time the indicator comes on screen, not when it changes
// while shown.
class LocalWaitIndicator final : public QWidget
{
    Q_OBJECT

public:
    // The clock and the announcer outlive the indicator.
    LocalWaitIndicator(const QString &text, const Clock &clock, AccessibilityAnnouncer &announcer,
        QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    AccessibilityAnnouncer &m_announcer;
    StatusRing *m_ring{nullptr};
    QLabel *m_text;
};

} // namespace quorell

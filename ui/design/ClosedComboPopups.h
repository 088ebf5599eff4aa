#pragma once

#include <QtCore/QObject>

class QCoreApplication;

namespace quorell {

// A combo box's closed popup still holds its list, whose rows Qt tells a
// screen reader are showing: a reader that trusts each row reads a page's
// every choice. While a popup is closed its list reads hidden, its rows
// with it; opened, it reads as Qt makes it. Watches the whole application
// while it lives.
class ClosedComboPopups final : public QObject
{
public:
    explicit ClosedComboPopups(QCoreApplication &application);
    ~ClosedComboPopups() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoreApplication &m_application;
};

} // namespace quorell

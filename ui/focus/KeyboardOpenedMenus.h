#pragma once

#include <QtCore/QObject>

class QCoreApplication;

namespace quorell {

// A menu opened from the keyboard starts on its chosen item, else its first,
// as one opened from the menu bar does: a person on the keyboard sees where Return goes,
// and a screen reader is told of an item at once, not only after a first
// Down. One opened with the pointer starts on nothing, as Qt's do. Watches
// the whole application while it lives.
class KeyboardOpenedMenus final : public QObject
{
public:
    explicit KeyboardOpenedMenus(QCoreApplication &application);
    ~KeyboardOpenedMenus() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoreApplication &m_application;
    bool m_lastInputWasKey = false;
};

} // namespace quorell

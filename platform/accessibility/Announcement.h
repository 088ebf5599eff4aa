#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QAccessible>

namespace quorell {

// One text told to screen readers: an accessible object of no size, never
// drawn, whose name is the text and whose role is a notification, which a
// reader presents as it becomes showing, wherever the focus is. At every
// priority: through Qt 6.4's bridge a reader hears no object of the alert
// role become showing.
class Announcement final : public QObject
{
    Q_OBJECT

public:
    Announcement(QString text, QObject *parent);
    ~Announcement() override;

    const QString &text() const { return m_text; }
    bool isShown() const { return m_shown; }

    void show();
    void hide();

private:
    void setShown(bool shown, QAccessible::Event event);

    const QString m_text;
    bool m_shown = false;
    // Its accessible interface, in Qt's cache.
    QAccessible::Id m_interface = 0;
};

} // namespace quorell

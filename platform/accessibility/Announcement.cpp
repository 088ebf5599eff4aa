#include "platform/accessibility/Announcement.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAccessibleObject>

#include <utility>

namespace quorell {

namespace {

// Belongs to the application, not to a window: what it tells is no part of
// any window's content, so no window lists it among its children.
class AnnouncementInterface final : public QAccessibleObject
{
public:
    explicit AnnouncementInterface(Announcement &announcement)
        : QAccessibleObject(&announcement)
        , m_announcement(announcement)
    {
    }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text which) const override
    {
        return which == QAccessible::Name ? m_announcement.text() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !m_announcement.isShown();
        return state;
    }

private:
    Announcement &m_announcement;
};

} // namespace

Announcement::Announcement(QString text, QObject *parent)
    : QObject(parent)
    , m_text(std::move(text))
{
    m_interface = QAccessible::registerAccessibleInterface(new AnnouncementInterface(*this));
}

Announcement::~Announcement()
{
    // Now, while what the interface reads is still whole, not when the
    // cache hears that the object was destroyed.
    QAccessible::deleteAccessibleInterface(m_interface);
}

void Announcement::show()
{
    setShown(true, QAccessible::ObjectShow);
}

void Announcement::hide()
{
    setShown(false, QAccessible::ObjectHide);
}

void Announcement::setShown(bool shown, QAccessible::Event event)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    QAccessibleEvent told(this, event);
    QAccessible::updateAccessibility(&told);
}

} // namespace quorell

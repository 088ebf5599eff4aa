/*
 * Gives assistive technology its view of the Settings tab bar. Qt's accessibility lookup reaches
 * the factory, which wraps a bar in a list interface; the list makes a child for a tab when it is
 * asked for by index or by screen point. A child holds only the bar and its index and reads title,
 * geometry and state from the bar at each call, so nothing here needs refreshing when tabs change.
 * Selection changes are pushed separately, from the bar's own signal.
 */
#include "ui/settings/SettingsTabBarAccessible.h"

#include "ui/design/AccessibleDrawnItem.h"
#include "ui/settings/SettingsTabBar.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>

namespace quorell {

namespace {

class SettingsTabAccessible final : public AccessiblePressableDrawnItem
{
public:
    SettingsTabAccessible(SettingsTabBar *bar, int index)
        : AccessiblePressableDrawnItem(bar)
        , m_bar(bar)
        , m_index(index)
    {
    }

    // The pointer turns null when the bar is destroyed, and an index can outlive its tab: after
    // the bar shrinks from 9 tabs to 8, the item for index 8 is no longer valid.
    bool isValid() const override { return m_bar && m_index < m_bar->count(); }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        // The whole title, however the bar cuts it short; its tip repeats it.
        if (kind == QAccessible::Name)
            return m_bar->accessibleTabName(m_index).isEmpty() ? m_bar->tabText(m_index)
                                                               : m_bar->accessibleTabName(m_index);
        return {};
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect tab = m_bar->tabRect(m_index);
        // tabRect is in the bar's coordinates, while accessible rectangles are in screen
        // coordinates.
        return {m_bar->mapToGlobal(tab.topLeft()), tab.size()};
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        const bool current = m_bar->currentIndex() == m_index;
        state.selectable = true;
        state.selected = current;
        state.focusable = true;
        // Selection and focus are told apart: with tab 2 current and the focus inside its page,
        // tab 2 is selected but not focused.
        state.focused = current && m_bar->hasFocus();
        state.disabled = !m_bar->isTabEnabled(m_index);
        state.invisible = !m_bar->isVisible() || !m_bar->isTabVisible(m_index);
        state.offscreen = !m_bar->rect().intersects(m_bar->tabRect(m_index));
        return state;
    }

protected:
    void press() override
    {
        if (m_bar->isTabEnabled(m_index))
            m_bar->setCurrentIndex(m_index);
    }

private:
    QPointer<SettingsTabBar> m_bar;
    int m_index;
};

class SettingsTabBarAccessible final : public QAccessibleWidget
{
public:
    explicit SettingsTabBarAccessible(SettingsTabBar *bar)
        : QAccessibleWidget(bar, QAccessible::PageTabList)
    {
    }

    int childCount() const override { return bar().count(); }

    QAccessibleInterface *child(int index) const override
    {
        // childAt relies on this check too: tabAt gives -1 where no tab lies under the point, and
        // that becomes null here.
        if (index < 0 || index >= childCount())
            return nullptr;
        return m_tabs.at(index, [&] { return new SettingsTabAccessible(&bar(), index); });
    }

    int indexOfChild(const QAccessibleInterface *child) const override { return m_tabs.indexOf(child); }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        return child(bar().tabAt(bar().mapFromGlobal(QPoint(x, y))));
    }

private:
    // The cast holds because the factory makes this interface only for an object whose class name
    // is the bar's.
    SettingsTabBar &bar() const { return *static_cast<SettingsTabBar *>(widget()); }

    // A tab is read by its index, whatever the bar holds there now.
    mutable AccessibleDrawnChildren m_tabs;
};

QAccessibleInterface *settingsTabBarAccessible(const QString &className, QObject *object)
{
    // Qt asks again with each base class's name, so null for any other name lets the search go on.
    if (className == QLatin1String(SettingsTabBar::staticMetaObject.className()) && object->isWidgetType())
        return new SettingsTabBarAccessible(static_cast<SettingsTabBar *>(object));
    return nullptr;
}

} // namespace

void installSettingsTabBarAccessible(SettingsTabBar &bar)
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(settingsTabBarAccessible), true);
    Q_UNUSED(installed);
    // Which tab is selected is told as it changes.
    QObject::connect(&bar, &QTabBar::currentChanged, &bar, [&bar, previous = bar.currentIndex()](int index) mutable {
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&bar);
        QAccessible::State selection;
        // In the event this flag names what changed, not its new value; a reader takes that from
        // the tab's state().
        selection.selected = true;
        for (const int tab : {previous, index}) {
            if (QAccessibleInterface *changed = list ? list->child(tab) : nullptr) {
                QAccessibleStateChangeEvent event(changed, selection);
                QAccessible::updateAccessibility(&event);
            }
        }
        previous = index;
    });
}

} // namespace quorell

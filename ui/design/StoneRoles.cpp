#include "ui/design/StoneRoles.h"

#include <QtCore/QEvent>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace quorell {

namespace {

// Marks a widget whose window colour a keeper sets.
constexpr const char *keptWindow = "quorellStoneKeptWindow";

class StoneRoleKeeper final : public QObject
{
public:
    explicit StoneRoleKeeper(QWidget &widget)
        : QObject(&widget)
        , m_widget(widget)
    {
        widget.installEventFilter(this);
    }

    static StoneRoleKeeper &of(QWidget &widget)
    {
        for (QObject *child : widget.children()) {
            if (auto *keeper = dynamic_cast<StoneRoleKeeper *>(child))
                return *keeper;
        }
        return *new StoneRoleKeeper(widget);
    }

    // The appearance the widget is shown in: that of the nearest widget it
    // sits in whose window colour was set by other means (a test's palette),
    // else the app's. A window colour kept here is passed over: it changes with the
    // app's palette, at a moment the widgets inside may not have seen yet.
    static ColorScheme shownScheme(const QWidget &widget)
    {
        const auto outer = [](const QWidget &at) { return at.isWindow() ? nullptr : at.parentWidget(); };
        for (const QWidget *at = outer(widget); at; at = outer(*at)) {
            if (at->palette().isBrushSet(QPalette::Active, QPalette::Window) && !at->property(keptWindow).toBool())
                return colorSchemeOf(at->palette());
        }
        return colorSchemeOf(QApplication::palette(&widget));
    }

    void keep(QPalette::ColorRole role, StoneColor color)
    {
        const auto kept =
            std::find_if(m_roles.begin(), m_roles.end(), [role](const auto &r) { return r.first == role; });
        if (kept == m_roles.end())
            m_roles.append({role, color});
        else
            kept->second = color;
        if (role == QPalette::Window)
            m_widget.setProperty(keptWindow, true);
        apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Setting ours sends another, which then changes nothing.
        if (watched == &m_widget && event->type() == QEvent::PaletteChange)
            apply();
        return false;
    }

private:
    void apply()
    {
        const ColorScheme scheme = shownScheme(m_widget);
        QPalette palette = m_widget.palette();
        bool changed = false;
        for (const auto &[role, color] : m_roles) {
            const QColor value = stoneColor(color, scheme);
            if (palette.isBrushSet(QPalette::Active, role) && palette.color(QPalette::Active, role) == value)
                continue;
            palette.setColor(role, value);
            changed = true;
        }
        if (changed)
            m_widget.setPalette(palette);
    }

    QWidget &m_widget;
    QList<QPair<QPalette::ColorRole, StoneColor>> m_roles;
};

} // namespace

void setStoneRole(QWidget &widget, QPalette::ColorRole role, StoneColor color)
{
    StoneRoleKeeper::of(widget).keep(role, color);
}

void inkWithStone(QWidget &widget, StoneColor color)
{
    setStoneRole(widget, widget.foregroundRole(), color);
}

} // namespace quorell

/*
 * Swaps the accessible interface of a combo box's popup list according to whether the popup is
 * showing. A factory installed with Qt answers for a closed popup's list with
 * ClosedListAccessible, whose rows are made on demand, and returns null otherwise so that Qt makes
 * its own. Because Qt keeps an interface once it is made, an event filter on the application drops
 * the list's interface when a popup shows or hides, and the next query chooses afresh. The factory
 * stays installed, so the watching pointer is what turns it off when the watcher goes.
 */
#include "ui/design/ClosedComboPopups.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QComboBox>

namespace quorell {

namespace {

// The watcher alive; the factory, which Qt keeps for the whole process,
// answers only while there is one.
const ClosedComboPopups *watching = nullptr;

// The combo box whose popup list the view is.
QComboBox *comboOfPopupList(const QAbstractItemView &view)
{
    // Qt holds the list in a popup window whose parent is the combo box.
    auto *combo = qobject_cast<QComboBox *>(view.window()->parentWidget());
    // A view in some other window parented to the combo box is not its popup list.
    return combo && combo->view() == &view ? combo : nullptr;
}

// The view's list, when the window is a combo box's popup.
QAbstractItemView *popupListOf(QObject &window)
{
    auto *combo = qobject_cast<QComboBox *>(window.parent());
    QAbstractItemView *view = combo ? combo->view() : nullptr;
    return view && view->window() == &window ? view : nullptr;
}

class ClosedListAccessible;

// A row of a closed list: named by its choice, hidden as the list is. Qt
// tells of the list's selection by row while the popup opens, so each row
// is there to be told of.
class ClosedRowAccessible final : public QAccessibleInterface
{
public:
    ClosedRowAccessible(QAccessibleInterface &list, QAbstractItemView &view, int row)
        : m_list(list)
        , m_view(&view)
        , m_row(row)
    {
    }

    // The pointer clears itself when the view is destroyed, which makes the row invalid.
    bool isValid() const override { return m_view; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_list.window(); }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return &m_list; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text kind) const override
    {
        // Looked up at each call, so a changed item text is read as it is now, and a view that is
        // gone gives an empty name.
        const QComboBox *combo = m_view ? comboOfPopupList(*m_view) : nullptr;
        if (kind != QAccessible::Name || !combo)
            return QString();
        return combo->itemText(m_row);
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = true;
        state.selectable = true;
        return state;
    }

private:
    QAccessibleInterface &m_list;
    QPointer<QAbstractItemView> m_view;
    int m_row;
};

class ClosedListAccessible final : public QAccessibleWidget
{
public:
    explicit ClosedListAccessible(QAbstractItemView *list)
        : QAccessibleWidget(list, QAccessible::List)
    {
    }

    // The rows refer back to this list, so they are deleted with it, by the ids Qt knows them by.
    ~ClosedListAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(m_rows))
            QAccessible::deleteAccessibleInterface(id);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }

    int childCount() const override
    {
        const QAbstractItemView &list = view();
        // Counts under the root index the view shows; a view without a model has no rows.
        return list.model() ? list.model()->rowCount(list.rootIndex()) : 0;
    }

    // Makes a row's interface on first request and returns the same one after that, so a row keeps
    // one id. A row outside 0 to childCount() - 1 gives null.
    QAccessibleInterface *child(int row) const override
    {
        if (row < 0 || row >= childCount())
            return nullptr;
        if (const auto kept = m_rows.constFind(row); kept != m_rows.cend())
            return QAccessible::accessibleInterface(*kept);
        auto *made = new ClosedRowAccessible(*const_cast<ClosedListAccessible *>(this), view(), row);
        // Registering hands the interface to Qt's cache, from which it is later deleted by this
        // id.
        m_rows.insert(row, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    // Finds a row only if child has already made it; another interface gives -1.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }

    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

private:
    QAbstractItemView &view() const { return *static_cast<QAbstractItemView *>(widget()); }

    mutable QHash<int, QAccessible::Id> m_rows;
};

QAccessibleInterface *closedComboList(const QString &, QObject *object)
{
    auto *view = watching ? qobject_cast<QAbstractItemView *>(object) : nullptr;
    // A visible popup gets null here, and Qt goes on to its own interface for the list.
    if (!view || !comboOfPopupList(*view) || view->window()->isVisible())
        return nullptr;
    return new ClosedListAccessible(view);
}

// The list's interface is made again when next asked, as the popup now is.
void forgetListInterface(QAbstractItemView &view)
{
    if (const QAccessible::Id id = QAccessible::uniqueId(QAccessible::queryAccessibleInterface(&view)))
        QAccessible::deleteAccessibleInterface(id);
}

} // namespace

ClosedComboPopups::ClosedComboPopups(QCoreApplication &application)
    : m_application(application)
{
    // The static runs the installation once, however many watchers are made.
    static const bool installed = (QAccessible::installFactory(closedComboList), true);
    Q_UNUSED(installed);
    watching = this;
    m_application.installEventFilter(this);
}

ClosedComboPopups::~ClosedComboPopups()
{
    m_application.removeEventFilter(this);
    // A later watcher may have taken over; its claim is left alone.
    if (watching == this)
        watching = nullptr;
}

bool ClosedComboPopups::eventFilter(QObject *watched, QEvent *event)
{
    // An application filter sees the events of other objects too, so the cheap test of the type
    // comes before the casts.
    if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
        return false;
    if (!watched->isWidgetType() || !static_cast<QWidget *>(watched)->isWindow())
        return false;
    if (QAbstractItemView *list = popupListOf(*watched))
        forgetListInterface(*list);
    return false;
}

} // namespace quorell

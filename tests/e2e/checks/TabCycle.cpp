#include "tests/e2e/checks/TabCycle.h"

#include "tests/e2e/PaintedContrast.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/ShownWindows.h"
#include "tests/e2e/ShownText.h"
#include "tests/e2e/checks/Controls.h"
#include "tests/e2e/checks/Screen.h"

#include <QtCore/QItemSelectionModel>
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtGui/QAccessible>
#include <QtGui/QTextCursor>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextEdit>

#include <algorithm>
#include <utility>

namespace quorell::e2e {

namespace {

// Controls Tab must reach: scroll bars are moved with the wheel and keys of
// what they scroll.
bool wantsTab(const QWidget &widget)
{
    return isControl(widget) && !qobject_cast<const QScrollBar *>(&widget) && !isPartOfAControl(widget)
        && widget.isEnabled();
}

// The widget that takes the focus for it.
const QWidget *focusTaker(const QWidget &widget)
{
    const QWidget *taker = &widget;
    while (taker->focusProxy())
        taker = taker->focusProxy();
    return taker;
}

bool reached(const QWidget &control, const QList<QPointer<QWidget>> &visited)
{
    const QWidget *taker = focusTaker(control);
    return std::any_of(visited.cbegin(), visited.cend(), [&](const QPointer<QWidget> &focused) {
        return focused && (focused == taker || control.isAncestorOf(focused));
    });
}

// Whether two buttons are one exclusive choice, among which arrows move and
// Tab stops once, on the checked one (Qt takes the Tab focus from the rest of
// an exclusive button group).
bool oneExclusiveChoice(const QAbstractButton &button, const QAbstractButton &other)
{
    if (const QButtonGroup *group = button.group(); group && group->exclusive())
        return other.group() == group;
    return button.autoExclusive() && other.autoExclusive() && other.parentWidget() == button.parentWidget();
}

bool reachedThroughGroup(const QWidget &control, const QList<QPointer<QWidget>> &visited)
{
    const auto *button = qobject_cast<const QAbstractButton *>(&control);
    if (!button)
        return false;
    return std::any_of(visited.cbegin(), visited.cend(), [&](const QPointer<QWidget> &focused) {
        const auto *other = qobject_cast<const QAbstractButton *>(focused.data());
        return other && oneExclusiveChoice(*button, *other);
    });
}

// Presses enough to go round every stop of the window once and back, the
// stops scrolled out of sight too: a long page has more than are seen.
int mostPresses(const QWidget &window)
{
    const QList<QWidget *> widgets = window.findChildren<QWidget *>();
    const auto stops = std::count_if(widgets.cbegin(), widgets.cend(), [](const QWidget *widget) {
        return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
    });
    return int(stops) * 2 + 8;
}

// A page's scroll view, not a list or a text field.
bool isPageScroll(const QWidget &widget)
{
    return qobject_cast<const QAbstractScrollArea *>(&widget) && !qobject_cast<const QAbstractItemView *>(&widget)
        && !qobject_cast<const QTextEdit *>(&widget) && !qobject_cast<const QPlainTextEdit *>(&widget);
}

// What a text field holds, to tell whether a key went into it.
QString editedText(const QWidget *widget)
{
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return text->toPlainText();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(widget))
        return text->toPlainText();
    return {};
}

// Takes back what the Tab typed, and only that: an editor keeps the
// person's typing and the Tab in one step of its undo.
void undoTyping(QWidget &widget, const QString &typedBefore)
{
    const qsizetype typed = editedText(&widget).size() - typedBefore.size();
    const auto takeBack = [typed](auto &editor) {
        QTextCursor cursor = editor.textCursor();
        for (qsizetype character = 0; character < typed; ++character)
            cursor.deletePreviousChar();
        editor.setTextCursor(cursor);
    };
    if (auto *text = qobject_cast<QTextEdit *>(&widget))
        takeBack(*text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(&widget))
        takeBack(*plain);
}

QString identityOf(const QWidget &widget)
{
    return QString::fromLatin1(widget.metaObject()->className()) + u'/' + widget.objectName() + u'/'
        + shownText(widget).left(40) + u'/' + accessibleName(widget);
}

// The scroll positions of a window, to put back after the walk. A view
// scrolled to its end is put back at its end, wherever that now is: a
// timeline whose history filled in while the walk had moved it keeps its
// newest line in view, as it would have had the walk not moved it.
struct ScrollPositions
{
    struct Position
    {
        QPointer<QScrollBar> bar;
        int value = 0;
        bool atEnd = false;
    };
    QList<Position> positions;

    explicit ScrollPositions(const QWidget &window)
    {
        for (QScrollBar *bar : window.findChildren<QScrollBar *>())
            positions.append({bar, bar->value(), bar->maximum() > 0 && bar->value() == bar->maximum()});
    }
    void restore() const
    {
        for (const Position &position : positions) {
            if (position.bar)
                position.bar->setValue(position.atEnd ? position.bar->maximum() : position.value);
        }
    }
};

// Where the caret and the selection of each field of a window stand, to put
// back after the walk: a field loses its selection with the focus.
struct FieldCarets
{
    struct Line
    {
        QPointer<QLineEdit> field;
        int cursor = 0;
        int selectionStart = -1;
        int selectionLength = 0;
    };
    QList<Line> lines;
    QList<QPair<QPointer<QTextEdit>, QTextCursor>> texts;
    QList<QPair<QPointer<QPlainTextEdit>, QTextCursor>> plainTexts;

    explicit FieldCarets(const QWidget &window)
    {
        for (QLineEdit *field : window.findChildren<QLineEdit *>())
            lines.append({field, field->cursorPosition(), field->selectionStart(), int(field->selectedText().size())});
        for (QTextEdit *text : window.findChildren<QTextEdit *>())
            texts.append({text, text->textCursor()});
        for (QPlainTextEdit *text : window.findChildren<QPlainTextEdit *>())
            plainTexts.append({text, text->textCursor()});
    }
    // Only what the walk moved is set again: setting a caret scrolls to it.
    void restore() const
    {
        for (const Line &line : lines) {
            if (!line.field
                || (line.field->cursorPosition() == line.cursor && line.field->selectionStart() == line.selectionStart
                    && line.field->selectedText().size() == line.selectionLength))
                continue;
            if (line.selectionStart < 0)
                line.field->setCursorPosition(line.cursor);
            else if (line.cursor == line.selectionStart)
                line.field->setSelection(line.selectionStart + line.selectionLength, -line.selectionLength);
            else
                line.field->setSelection(line.selectionStart, line.selectionLength);
        }
        for (const auto &[text, cursor] : texts) {
            if (text && text->textCursor() != cursor)
                text->setTextCursor(cursor);
        }
        for (const auto &[text, cursor] : plainTexts) {
            if (text && text->textCursor() != cursor)
                text->setTextCursor(cursor);
        }
    }
};

bool sameIndexes(const QModelIndexList &now, const QList<QPersistentModelIndex> &before)
{
    if (now.size() != before.size())
        return false;
    return std::all_of(now.cbegin(), now.cend(), [&](const QModelIndex &index) { return before.contains(index); });
}

// What each list of a window has chosen, to put back after the walk: Tab
// inside a table moves from cell to cell and chooses each.
struct ListChoices
{
    struct Choice
    {
        QPointer<QAbstractItemView> view;
        QPersistentModelIndex current;
        QList<QPersistentModelIndex> selected;
    };
    QList<Choice> choices;

    explicit ListChoices(const QWidget &window)
    {
        for (QAbstractItemView *view : window.findChildren<QAbstractItemView *>()) {
            if (!view->selectionModel())
                continue;
            Choice choice{.view = view, .current = view->currentIndex(), .selected = {}};
            for (const QModelIndex &index : view->selectionModel()->selectedIndexes())
                choice.selected.append(index);
            choices.append(choice);
        }
    }
    void restore() const
    {
        for (const Choice &choice : choices) {
            QItemSelectionModel *model = choice.view ? choice.view->selectionModel() : nullptr;
            if (!model
                || (model->currentIndex() == choice.current && sameIndexes(model->selectedIndexes(), choice.selected)))
                continue;
            QItemSelection selection;
            for (const QPersistentModelIndex &index : choice.selected) {
                if (index.isValid())
                    selection.select(index, index);
            }
            model->setCurrentIndex(choice.current, QItemSelectionModel::NoUpdate);
            model->select(selection, QItemSelectionModel::ClearAndSelect);
        }
    }
};

// Items whose selection follows the focus (a card in a grid, which the
// accessibility tree marks selectable), held silent while the walk goes
// round: a person only looking chooses none of them, and nothing but the
// app's own controls could take the choice back. Each still paints its
// focus, which it does itself. Those scrolled out of sight are held too:
// Tab reaches them as well.
struct SilentItems
{
    QList<QPointer<QWidget>> items;

    explicit SilentItems(QWidget &window)
    {
        for (QWidget *widget : window.findChildren<QWidget *>()) {
            if (!widget->isVisible() || widget->signalsBlocked())
                continue;
            const QAccessibleInterface *item = QAccessible::queryAccessibleInterface(widget);
            if (item && item->state().selectable) {
                widget->blockSignals(true);
                items.append(widget);
            }
        }
    }
    ~SilentItems()
    {
        for (const QPointer<QWidget> &item : std::as_const(items)) {
            if (item)
                item->blockSignals(false);
        }
    }
    SilentItems(const SilentItems &) = delete;
    SilentItems &operator=(const SilentItems &) = delete;
};

// How the control shows it has the focus: the most its pixels changed from
// how they looked without it.
qreal ringContrast(const Screen &screen, QWidget &window, const QWidget &control)
{
    const QRect area = Screen::wholeRect(control).adjusted(-4, -4, 4, 4) & window.rect();
    const QImage before = screen.picture(window, area);
    const QImage after = window.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    if (before.size() != after.size())
        return 21.0;
    qreal most = 1.0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            const QRgb was = before.pixel(x, y);
            const QRgb is = after.pixel(x, y);
            if (was != is)
                most = std::max(most, contrastBetween(was, is));
        }
    }
    return most;
}

// The controls Tab must reach that the window shows now, seen or scrolled
// away: compared before and after a walk, they tell a screen that gained
// some while the walk went round (a form done loading).
QSet<const QWidget *> tabControlsShownIn(const QWidget &window)
{
    QSet<const QWidget *> shown;
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        if (widget->isVisible() && widget->window() == &window && wantsTab(*widget))
            shown.insert(widget);
    }
    return shown;
}

} // namespace

Findings tabCycle(const Screen &screen, TabWalks &walks)
{
    Findings found;
    QWidget *front = screen.front();
    if (!front || QApplication::activePopupWidget() || QApplication::activeWindow() != front || !front->windowHandle())
        return found;
    // Held weakly: the walk runs the app, which may rebuild what it walks.
    QList<QPointer<const QWidget>> controls;
    QStringList signature;
    for (const QWidget *widget : screen.seenWidgets()) {
        if (widget->window() == front && wantsTab(*widget)) {
            controls.append(widget);
            signature.append(identityOf(*widget));
        }
    }
    if (controls.isEmpty())
        return found;
    signature.sort();
    if (walks.screens.contains(signature.join(u'|')))
        return found;
    walks.screens.insert(signature.join(u'|'));

    const QSet<const QWidget *> shownBefore = tabControlsShownIn(*front);
    const SilentItems silent(*front);
    const ScrollPositions positions(*front);
    const ListChoices choices(*front);
    const FieldCarets carets(*front);
    const QPointer<QWidget> start = QApplication::focusWidget();
    QList<QPointer<QWidget>> visited;
    const int most = std::max(int(controls.size()) * 2 + 8, mostPresses(*front));
    bool trapped = false;
    int stays = 0;
    for (int press = 0; press < most && !trapped; ++press) {
        QWidget *before = QApplication::focusWidget();
        const QPointer<QWidget> beforeAlive(before);
        const QString beforeText = Person::describe(before);
        const QString typedBefore = editedText(before);
        // Each move of the focus while Tab is handled, so that a walk that
        // fails tells whether a control took the focus and went, or the
        // window lost the keyboard.
        QStringList moves;
        const QMetaObject::Connection watch = QObject::connect(qApp, &QApplication::focusChanged,
            [&moves](QWidget *, QWidget *to) { moves.append(Person::describe(to)); });
        QTest::keyClick(front->windowHandle(), Qt::Key_Tab);
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        QObject::disconnect(watch);
        QWidget *now = QApplication::focusWidget();
        // The compositor took the keyboard for a moment: the focus is the
        // window's again once it is back in front.
        if ((!now || now->window() != front) && !isInFront(*front) && waitUntilBackInFront(*front))
            now = QApplication::focusWidget();
        if (!now || now->window() != front) {
            // A focus lost with its control, made again under the walk, is
            // no Tab out of the window: the screen is walked at the next look.
            const bool lostWithItsControl = !now
                && std::any_of(controls.cbegin(), controls.cend(),
                    [](const QPointer<const QWidget> &control) { return !control; });
            if (lostWithItsControl)
                break;
            // Said whole, so that a walk that fails once tells where the focus went.
            found.append({ScreenCheck::tabCycle,
                QStringLiteral("Tab took the focus out of ") + Person::describe(front) + QStringLiteral(", from ")
                    + beforeText + (beforeAlive ? QString() : QStringLiteral(" (gone since)")) + QStringLiteral(" to ")
                    + Person::describe(now) + QStringLiteral(" (the focus went to: ")
                    + moves.join(QStringLiteral(", then ")) + QStringLiteral("; the active window: ")
                    + Person::describe(QApplication::activeWindow())
                    + (isInFront(*front) ? QString() : QStringLiteral(", not in front")) + QStringLiteral(")")});
            trapped = true;
            break;
        }
        // A text with links moves among them first; a field that takes the
        // Tab as a character keeps the focus for good.
        stays = now == before ? stays + 1 : 0;
        if (now == before && editedText(now) != typedBefore) {
            undoTyping(*now, typedBefore);
            found.append({ScreenCheck::tabCycle,
                Person::describe(now) + QStringLiteral(" types a tab at Tab and keeps the focus")});
            trapped = true;
        } else if (stays > 12) {
            found.append({ScreenCheck::tabCycle, Person::describe(now) + QStringLiteral(" keeps the focus at Tab")});
            trapped = true;
        }
        if (now == before)
            continue;
        // A page a person may scroll by keys is a stop, if it says what it is.
        if (isPageScroll(*now) && accessibleName(*now).isEmpty())
            found.append({ScreenCheck::tabCycle,
                Person::describe(now) + QStringLiteral(" is an unnamed scroll view that takes the focus at Tab")});
        if (!visited.isEmpty() && now == visited.first())
            break;
        visited.append(now);
        if (now != start && wantsTab(*now) && screen.person().sees(*now)) {
            const QString identity = identityOf(*now);
            if (!walks.rings.contains(identity)) {
                walks.rings.insert(identity);
                if (const qreal ring = ringContrast(screen, *front, *now); ring < 3.0)
                    found.append({ScreenCheck::tabCycle,
                        Person::describe(now)
                            + QStringLiteral(" shows the focus at %1:1 against how it looks without it, needs 3:1")
                                  .arg(ring, 0, 'f', 2)});
            }
        }
    }
    // A window with one stop keeps the focus on it at Tab: the stop it began
    // on is reached.
    if (visited.isEmpty() && start && QApplication::focusWidget() == start)
        visited.append(start);
    // A screen that was made again while the walk went round (a section
    // filled in, or one emptied and hidden) is walked again at the next
    // look: what the walk did not reach may not have been there, and what
    // came in took presses the walk counted for the screen it began on.
    const bool remade = std::any_of(controls.cbegin(), controls.cend(), [](const QPointer<const QWidget> &control) {
        return !control || !control->isVisible();
    }) || !shownBefore.contains(tabControlsShownIn(*front));
    if (remade)
        walks.screens.remove(signature.join(u'|'));
    // Past a trap nothing is reached: the trap is the finding.
    const QList<QPointer<const QWidget>> unreachedAmong =
        trapped || remade ? QList<QPointer<const QWidget>>() : controls;
    const qsizetype reachedAll = found.size();
    for (const QPointer<const QWidget> &control : unreachedAmong) {
        if (control && !reached(*control, visited) && !reachedThroughGroup(*control, visited))
            found.append({ScreenCheck::tabCycle,
                Person::describe(control)
                    + (control->focusPolicy() & Qt::TabFocus ? QStringLiteral(" is never reached by Tab")
                                                             : QStringLiteral(" takes no focus from Tab"))});
    }
    // Where the walk went, to tell a round cut short from a control left out.
    if (found.size() > reachedAll) {
        QStringList path{QStringLiteral("from ") + Person::describe(start)};
        for (const QPointer<QWidget> &focused : std::as_const(visited))
            path.append(focused ? Person::describe(focused) : QStringLiteral("(gone)"));
        found.append({ScreenCheck::tabCycle, QStringLiteral("Tab went ") + path.join(QStringLiteral(" → "))});
    }

    choices.restore();
    positions.restore();
    if (start)
        start->setFocus(Qt::OtherFocusReason);
    else if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    carets.restore();
    return found;
}

} // namespace quorell::e2e

#include "tests/e2e/Person.h"

#include "tests/e2e/LinuxWords.h"
#include "tests/e2e/PaintedContrast.h"
#include "tests/e2e/ShownText.h"
#include "tests/e2e/ShownWindows.h"
#include "tests/e2e/checks/LookChecks.h"
#include "tests/e2e/checks/Screen.h"
#include "tests/support/Deadlines.h"
#include "ui/design/SmallSpinner.h"

#include <QtCore/QAbstractAnimation>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>

namespace quorell::e2e {

namespace {

int depthOf(const QWidget *widget)
{
    int depth = 0;
    for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget())
        ++depth;
    return depth;
}

// A window that a modal dialog in front of it keeps from taking input.
const QWidget *blockerOf(const QWidget &window)
{
    const QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == &window)
        return nullptr;
    for (const QWidget *up = modal->parentWidget(); up; up = up->parentWidget()) {
        if (up->window() == &window)
            return modal;
    }
    return modal->windowModality() == Qt::ApplicationModal ? modal : nullptr;
}

// The app's main loop for a while, as it runs between a person's actions:
// it waits for events and tells the run-loop observers before it does,
// which a bare processEvents never does.
void runMainLoopFor(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

void settle()
{
    runMainLoopFor(20ms);
}

// Counts the layout requests delivered while it is installed.
class LayoutRequests final : public QObject
{
public:
    int delivered = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++delivered;
        return false;
    }
};

// What the window paints next: the layouts it still has to apply (rows just
// placed, a scroll bar that came and narrowed the page) laid out, as they
// are before any frame a person sees. A widget laid out asks its parent
// next, and a pass of the posted events delivers only what was posted
// before it: one pass reaches one level of a nested view (a reply in a row
// in the timeline is seven), so the passes go on until one delivers none.
void layOutPending()
{
    LayoutRequests requests;
    QCoreApplication::instance()->installEventFilter(&requests);
    for (int pass = 0; pass < 64; ++pass) {
        requests.delivered = 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (requests.delivered == 0)
            break;
    }
    QCoreApplication::instance()->removeEventFilter(&requests);
}

// Motion that ends (a card arriving, a page sliding in) is under way; what
// loops for ever (a spinner) is not waited for.
bool somethingMoves()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (const QAbstractAnimation *motion : top->findChildren<QAbstractAnimation *>()) {
            if (motion->state() == QAbstractAnimation::Running && motion->loopCount() >= 0)
                return true;
        }
    }
    return false;
}

// A person reads the screen once what moves on it came to rest.
void waitForMotionToEnd()
{
    const QDeadlineTimer most(2s);
    while (somethingMoves() && !most.hasExpired())
        runMainLoopFor(10ms);
}

} // namespace

Person::Person(QWidget &window, QString shotsFolder, LookChecks &checks)
    : m_window(&window)
    , m_shotsFolder(std::move(shotsFolder))
    , m_checks(checks)
{
    QDir().mkpath(m_shotsFolder);
}

QRect Person::seenRect(const QWidget &widget) const
{
    if (!widget.isVisible() || widget.window()->isMinimized())
        return {};
    const QWidget *top = widget.window();
    QRect seen(widget.mapTo(top, QPoint(0, 0)), widget.size());
    // Up to its own window: a popup's parents beyond it do not clip it.
    for (const QWidget *up = &widget; up != top;) {
        up = up->parentWidget();
        seen &= QRect(up->mapTo(top, QPoint(0, 0)), up->size());
    }
    return seen;
}

bool Person::seesEndOf(const QWidget &widget) const
{
    const QRect seen = seenRect(widget);
    const QRect whole(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size());
    return !seen.isEmpty() && seen.bottom() == whole.bottom();
}

bool Person::seesEndOfScrollAround(const QWidget &widget) const
{
    // The outermost one: a text or code view inside a page scrolls itself too.
    const QAbstractScrollArea *area = nullptr;
    for (const QWidget *up = widget.parentWidget(); up; up = up->parentWidget()) {
        if (const auto *found = qobject_cast<const QAbstractScrollArea *>(up))
            area = found;
    }
    if (!area)
        return false;
    const QScrollBar *bar = area->verticalScrollBar();
    return sees(*area) && bar->value() == bar->maximum();
}

QList<QWidget *> Person::seenWhere(const std::function<bool(const QWidget &)> &matches) const
{
    QList<QWidget *> found;
    for (QWidget *top : shownWindows()) {
        if (matches(*top) && sees(*top))
            found.append(top);
        // A dialog's widgets are its own window's, though the dialog is
        // the child of another.
        for (QWidget *child : top->findChildren<QWidget *>()) {
            if (child->window() != top || !sees(*child))
                continue;
            if (matches(*child))
                found.append(child);
        }
    }
    std::stable_sort(found.begin(), found.end(),
        [](const QWidget *a, const QWidget *b) { return depthOf(a) > depthOf(b); });
    return found;
}

bool Person::seesFully(const QWidget &widget) const
{
    for (const QWidget *up = &widget; up; up = up->isWindow() ? nullptr : up->parentWidget()) {
        const auto *fade = qobject_cast<const QGraphicsOpacityEffect *>(up->graphicsEffect());
        if (fade && fade->isEnabled() && fade->opacity() < 1.0)
            return false;
    }
    return sees(widget);
}

QPointer<QWidget> Person::lowestSeenContaining(const QString &part) const
{
    QWidget *lowest = nullptr;
    for (QWidget *widget : seenContaining(part)) {
        if (!lowest || seenRect(*widget).top() > seenRect(*lowest).top())
            lowest = widget;
    }
    return lowest;
}

namespace {

// Shown widgets of the window that hold part and have no shown child that does.
QList<QWidget *> innermostShowing(QWidget &window, const QString &part)
{
    const QString wanted = part.simplified();
    const auto holds = [&](const QWidget &w) {
        return w.window() == &window && w.isVisible() && shownText(w).contains(wanted);
    };
    QList<QWidget *> found;
    for (QWidget *child : window.findChildren<QWidget *>()) {
        if (!holds(*child))
            continue;
        const QList<QWidget *> inner = child->findChildren<QWidget *>();
        if (std::none_of(inner.cbegin(), inner.cend(), [&](const QWidget *w) { return holds(*w); }))
            found.append(child);
    }
    return found;
}

} // namespace

int Person::countShowing(const QString &part) const
{
    return int(innermostShowing(*m_window, part).size());
}

QWidget *Person::lowestShowing(const QString &part) const
{
    QWidget *lowest = nullptr;
    for (QWidget *widget : innermostShowing(*m_window, part)) {
        if (!lowest || widget->mapTo(m_window, QPoint(0, 0)).y() > lowest->mapTo(m_window, QPoint(0, 0)).y())
            lowest = widget;
    }
    return lowest;
}

QList<QWidget *> Person::seenWithTextInside(const QWidget &area, const QString &text) const
{
    QList<QWidget *> inside;
    for (QWidget *widget : seenWithText(text)) {
        if (area.isAncestorOf(widget) || widget == &area)
            inside.append(widget);
    }
    return inside;
}

QStringList Person::textsCoveredBy(const QWidget &overlay) const
{
    const QRect over = seenRect(overlay);
    QStringList covered;
    if (over.isEmpty())
        return covered;
    const QList<QWidget *> shown = seenWhere([&](const QWidget &w) {
        return w.window() == overlay.window() && &w != &overlay && !overlay.isAncestorOf(&w)
            && !w.isAncestorOf(&overlay) && !shownText(w).isEmpty();
    });
    for (const QWidget *widget : shown) {
        if (seenRect(*widget).intersects(over))
            covered.append(shownText(*widget).left(60));
    }
    return covered;
}

bool Person::seesFrameOf(const QWidget &widget)
{
    QWidget *top = widget.window();
    const QRect frame = seenRect(widget);
    if (frame.width() < 8 || frame.height() < 8)
        return false;
    const QImage picture = top->grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    const auto at = [&](int x, int y) { return picture.pixelColor(int(x * ratio), int(y * ratio)); };
    const int middle = frame.center().y();
    // The edge itself or the line just inside it, against the sheet outside.
    const QColor outside = at(std::max(0, frame.left() - 3), middle);
    for (const int x : {frame.left(), frame.left() + 1}) {
        const QColor edge = at(x, middle);
        const int difference = std::abs(edge.red() - outside.red()) + std::abs(edge.green() - outside.green())
            + std::abs(edge.blue() - outside.blue());
        if (difference > 24)
            return true;
    }
    return false;
}

QWidget *Person::around(QWidget *inner, const QString &name)
{
    for (QWidget *up = inner; up; up = up->parentWidget()) {
        const QString className = QString::fromLatin1(up->metaObject()->className());
        if (up->objectName() == name || className == name || className.endsWith(QStringLiteral("::") + name))
            return up;
    }
    return nullptr;
}

QList<QWidget *> Person::seenWithText(const QString &text) const
{
    const QString wanted = text.simplified();
    return seenWhere([&](const QWidget &w) { return shownText(w) == wanted; });
}

QList<QWidget *> Person::seenContaining(const QString &part) const
{
    const QString wanted = part.simplified();
    return seenWhere([&](const QWidget &w) { return shownText(w).contains(wanted); });
}

QList<QWidget *> Person::seenNamed(const QString &name) const
{
    return seenWhere(
        [&](const QWidget &w) { return w.toolTip() == name || w.accessibleName() == name || w.objectName() == name; });
}

QList<SeenItem> Person::seenItems() const
{
    struct Placed
    {
        SeenItem item;
        QRect rect;
    };
    QList<Placed> placed;
    for (QWidget *top : shownWindows()) {
        for (QAbstractItemView *view : top->findChildren<QAbstractItemView *>()) {
            const QAbstractItemModel *model = view->model();
            if (view->window() != top || !model || !sees(*view->viewport()))
                continue;
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
                    const QModelIndex index = model->index(row, column, view->rootIndex());
                    SeenItem item{view, index, index.data(Qt::DisplayRole).toString().simplified(),
                        index.data(Qt::AccessibleDescriptionRole).toString().simplified()};
                    if (const QRect rect = seenRect(item); !rect.isEmpty())
                        placed.append({std::move(item), rect});
                }
            }
        }
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
        return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
    });
    QList<SeenItem> items;
    for (Placed &each : placed)
        items.append(std::move(each.item));
    return items;
}

SeenItem Person::seenItem(const QString &text) const
{
    const QString wanted = text.simplified();
    for (const SeenItem &item : seenItems()) {
        if (item.text == wanted)
            return item;
    }
    return {};
}

SeenItem Person::seenItemContaining(const QString &part) const
{
    const QString wanted = part.simplified();
    for (const SeenItem &item : seenItems()) {
        if (item.text.contains(wanted) || item.description.contains(wanted))
            return item;
    }
    return {};
}

QRect Person::seenRect(const SeenItem &item) const
{
    if (!item)
        return {};
    const QWidget *viewport = item.view->viewport();
    const QRect row = item.view->visualRect(item.index);
    if (row.isEmpty())
        return {};
    return QRect(viewport->mapTo(viewport->window(), row.topLeft()), row.size()) & seenRect(*viewport);
}

SeenItem Person::waitToSeeItemWhere(const std::function<SeenItem()> &seen, const QString &what,
    std::chrono::milliseconds deadline)
{
    SeenItem found;
    const auto result = waitUntil(
        [&] {
            found = seen();
            return bool(found);
        },
        what, deadline);
    if (!result)
        ADD_FAILURE() << result.message();
    return found;
}

SeenItem Person::waitToSeeItem(const QString &text, std::chrono::milliseconds deadline)
{
    return waitToSeeItemWhere([&] { return seenItem(text); }, QStringLiteral("to see the row \"") + text + u'"',
        deadline);
}

SeenItem Person::waitToSeeItemContaining(const QString &part, std::chrono::milliseconds deadline)
{
    return waitToSeeItemWhere([&] { return seenItemContaining(part); },
        QStringLiteral("to see a row holding \"") + part + u'"', deadline);
}

QStringList Person::seenTexts() const
{
    QList<QWidget *> shown = seenWhere([](const QWidget &w) { return !shownText(w).isEmpty(); });
    std::stable_sort(shown.begin(), shown.end(), [this](const QWidget *a, const QWidget *b) {
        const QRect ra = seenRect(*a);
        const QRect rb = seenRect(*b);
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    QStringList texts;
    for (const QWidget *w : std::as_const(shown))
        texts.append(shownText(*w));
    for (const SeenItem &item : seenItems())
        texts.append(item.text);
    return texts;
}

QImage Person::pictureOf(const QWidget &widget) const
{
    const QRect seen = seenRect(widget);
    return seen.isEmpty() ? QImage() : widget.window()->grab(seen).toImage();
}

qreal Person::contrastOf(const QWidget &text) const
{
    return inkContrastIn(pictureOf(text));
}

qreal Person::contrastOf(const QRect &area) const
{
    return inkContrastIn(area.isEmpty() ? QImage() : m_window->grab(area).toImage());
}

qreal Person::contrastOf(const QWidget &widget, const QRect &part) const
{
    QWidget *top = widget.window();
    return inkContrastIn(top->grab(QRect(widget.mapTo(top, part.topLeft()), part.size())).toImage());
}

qreal Person::frameContrastOf(const QWidget &widget, const QRect &box) const
{
    constexpr int margin = 4;
    QWidget *top = widget.window();
    const QRect area(widget.mapTo(top, box.topLeft()) - QPoint(margin, margin), box.size() + QSize(2, 2) * margin);
    const QImage picture = top->grab(area).toImage();
    const qreal ratio = picture.devicePixelRatio();
    const auto at = [&](QPoint point) { return picture.pixel(int(point.x() * ratio), int(point.y() * ratio)); };
    // Across the middle of each side: the frame's outermost two lines against
    // the ground three pixels outside them.
    const QRect edge(QPoint(margin, margin), box.size());
    const QPoint middle = edge.center();
    const struct
    {
        QPoint outside;
        QPoint edge;
        QPoint inward;
    } sides[] = {
        {{edge.left() - 3, middle.y()}, {edge.left(), middle.y()}, {1, 0}},
        {{edge.right() + 3, middle.y()}, {edge.right(), middle.y()}, {-1, 0}},
        {{middle.x(), edge.top() - 3}, {middle.x(), edge.top()}, {0, 1}},
        {{middle.x(), edge.bottom() + 3}, {middle.x(), edge.bottom()}, {0, -1}},
    };
    qreal weakest = 21;
    for (const auto &side : sides) {
        const QRgb ground = at(side.outside);
        weakest = std::min(weakest,
            std::max(contrastBetween(at(side.edge), ground), contrastBetween(at(side.edge + side.inward), ground)));
    }
    return weakest;
}

int Person::inkHeightOf(const QWidget &widget) const
{
    const QImage picture = pictureOf(widget).convertToFormat(QImage::Format_RGB32);
    if (picture.isNull())
        return 0;
    const QRgb ground = groundIn(picture);
    const auto isInk = [ground](QRgb rgb) {
        return std::abs(qRed(rgb) - qRed(ground)) + std::abs(qGreen(rgb) - qGreen(ground))
            + std::abs(qBlue(rgb) - qBlue(ground))
            > 96;
    };
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (isInk(picture.pixel(x, y))) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    return top < 0 ? 0 : int((bottom - top + 1) / picture.devicePixelRatio());
}

namespace {

// The widgets a click's press and release reached first.
class ClickWatch final : public QObject
{
public:
    QString pressed = QStringLiteral("(nothing)");
    QString released = QStringLiteral("(nothing)");

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(receiver);
        if (widget && event->type() == QEvent::MouseButtonPress && !m_pressSeen) {
            m_pressSeen = true;
            pressed = Person::describe(widget);
        }
        if (widget && event->type() == QEvent::MouseButtonRelease && !m_releaseSeen) {
            m_releaseSeen = true;
            released = Person::describe(widget);
        }
        return false;
    }

private:
    bool m_pressSeen = false;
    bool m_releaseSeen = false;
};

// Where the next key and click would go, so that a failed wait that a grab,
// a popup left behind or a keyboard not handed back explains says so.
QString inputRoute(const QString &lastClick)
{
    QStringList route;
    if (!lastClick.isEmpty())
        route << QStringLiteral("the last click ") + lastClick;
    if (const QWidget *grabber = QWidget::keyboardGrabber())
        route << QStringLiteral("keyboard grabbed by ") + Person::describe(grabber);
    if (const QWidget *grabber = QWidget::mouseGrabber())
        route << QStringLiteral("mouse grabbed by ") + Person::describe(grabber);
    if (const QWidget *popup = QApplication::activePopupWidget())
        route << QStringLiteral("popup ") + Person::describe(popup);
    if (QApplication::mouseButtons() != Qt::NoButton)
        route << QStringLiteral("a mouse button held");
    const QWindow *focused = QGuiApplication::focusWindow();
    route << QStringLiteral("keyboard window ")
            + (focused ? focused->title() + QLatin1Char(' ') + focused->objectName() : QStringLiteral("none"));
    route << QStringLiteral("active window ") + Person::describe(QApplication::activeWindow());
    route << QStringLiteral("focus ") + Person::describe(QApplication::focusWidget());
    return route.join(QStringLiteral(", "));
}

} // namespace

testing::AssertionResult Person::waitUntil(const std::function<bool()> &condition, const QString &what,
    std::chrono::milliseconds deadline)
{
    const std::chrono::milliseconds bound = test::machineDeadline(deadline);
    QDeadlineTimer timer(bound);
    for (;;) {
        layOutPending();
        if (condition())
            break;
        if (timer.hasExpired()) {
            look(QStringLiteral("failed-waiting"));
            return testing::AssertionFailure() << "not within " << bound.count() << " ms: " << what.toStdString()
                                               << "\nseen: " << seenTexts().join(QStringLiteral(" | ")).toStdString()
                                               << "\ninput: " << inputRoute(m_lastClick).toStdString();
        }
        runMainLoopFor(10ms);
    }
    return testing::AssertionSuccess();
}

bool Person::seesLoadingIn(const QWidget &area) const
{
    const QList<SmallSpinner *> spinners = area.findChildren<SmallSpinner *>();
    return std::any_of(spinners.cbegin(), spinners.cend(),
        [](const SmallSpinner *spinner) { return spinner->isVisible(); });
}

testing::AssertionResult Person::waitUntilLoaded(const QWidget &area)
{
    const QPointer<const QWidget> guard(&area);
    return waitUntil([&] { return !guard || !seesLoadingIn(*guard); },
        QStringLiteral("what ") + describe(&area) + QStringLiteral(" loads"));
}

QPointer<QWidget> Person::waitToSeeAmong(const std::function<QList<QWidget *>()> &seen, const QString &what,
    std::chrono::milliseconds deadline)
{
    QWidget *found = nullptr;
    const auto result = waitUntil(
        [&] {
            const QList<QWidget *> now = seen();
            found = now.isEmpty() ? nullptr : now.first();
            return found != nullptr && seesFully(*found);
        },
        what, deadline);
    if (!result)
        ADD_FAILURE() << result.message();
    return found;
}

QPointer<QWidget> Person::waitToSee(const QString &text, std::chrono::milliseconds deadline)
{
    return waitToSeeAmong([&] { return seenWithText(text); }, QStringLiteral("to see \"") + text + QLatin1Char('"'),
        deadline);
}

QPointer<QWidget> Person::waitToSeeContaining(const QString &part, std::chrono::milliseconds deadline)
{
    return waitToSeeAmong([&] { return seenContaining(part); },
        QStringLiteral("to see a text holding \"") + part + QLatin1Char('"'), deadline);
}

testing::AssertionResult Person::reachable(QWidget *target, QPoint &at) const
{
    if (!target)
        return testing::AssertionFailure() << "nothing to press";
    const QRect seen = seenRect(*target);
    if (seen.isEmpty())
        return testing::AssertionFailure() << describe(target).toStdString() << " is not seen";
    QWidget *top = target->window();
    if (const QWidget *blocker = blockerOf(*top)) {
        return testing::AssertionFailure()
            << describe(target).toStdString() << " lies behind the dialog " << describe(blocker).toStdString();
    }
    at = seen.center();
    QWidget *hit = top->childAt(at);
    // A text drawn over a field but let through to it (a placeholder): the
    // press is meant for what lies beneath.
    if (target->testAttribute(Qt::WA_TransparentForMouseEvents))
        return testing::AssertionSuccess();
    if (target != top && hit != target && !target->isAncestorOf(hit)) {
        return testing::AssertionFailure() << describe(target).toStdString() << " is covered at (" << at.x() << ", "
                                           << at.y() << ") by " << describe(hit).toStdString();
    }
    return testing::AssertionSuccess();
}

Person::Aim Person::aimAt(QWidget *target) const
{
    return [this, guard = QPointer<QWidget>(target), wasSet = target != nullptr](QWindow *&window, QPoint &at) {
        if (wasSet && !guard)
            return testing::AssertionFailure() << "what was aimed at went away under the pointer";
        window = guard ? guard->window()->windowHandle() : nullptr;
        return reachable(guard, at);
    };
}

testing::AssertionResult Person::pointAt(const Aim &aim, QWindow *&window, QPoint &at)
{
    // Moving the pointer lets the app run, and so does waiting for its
    // window to come to the front: a section filling in above, a list drawn
    // again, may carry the target away from under it. A person's hand
    // follows it until it holds still there, and only then presses.
    constexpr int follows = 10;
    for (int follow = 0; follow < follows; ++follow) {
        layOutPending();
        if (auto aimed = aim(window, at); !aimed)
            return aimed;
        bringToTheFront(window);
        QTest::mouseMove(window, at);
        m_pointerWindow = window;
        m_pointer = at;
        layOutPending();
        QPoint now;
        if (auto aimed = aim(window, now); !aimed)
            return aimed;
        if (now == at)
            return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "what was aimed at kept moving under the pointer";
}

std::optional<QPoint> Person::pointer() const
{
    if (!m_pointerWindow || m_pointerWindow != m_window->windowHandle())
        return std::nullopt;
    return m_pointer;
}

void Person::bringToTheFront(QWindow *window)
{
    // A window manager brings the window pressed in to the front: a closed
    // sheet may have left none there, and a click gives no focus to a
    // window that is not.
    if (!window || QApplication::activePopupWidget() || QGuiApplication::focusWindow() == window)
        return;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == window && !(top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip)) {
            static_cast<void>(waitUntilInFront(*top));
            return;
        }
    }
}

testing::AssertionResult Person::click(QWidget *target)
{
    // A person waits for a fading control to stand still.
    if (target && sees(*target) && !seesFully(*target)) {
        const QPointer<QWidget> guard(target);
        if (auto settled = waitUntil([&] { return !guard || seesFully(*guard); },
                describe(target) + QStringLiteral(" drawn fully"), 3s);
            !settled)
            return settled;
        if (!guard)
            return testing::AssertionFailure() << "the control went away while it faded in";
    }
    // A person waits a moment for a greyed-out control to come alive, then
    // presses it whatever it shows.
    if (target && !target->isEnabled()) {
        const QPointer<QWidget> guard(target);
        const QDeadlineTimer greyed(5s);
        while (guard && !guard->isEnabled() && !greyed.hasExpired())
            runMainLoopFor(10ms);
        if (!guard)
            return testing::AssertionFailure() << "the control went away while it was greyed out";
    }
    QPoint at;
    QWindow *handle = nullptr;
    if (auto result = pointAt(aimAt(target), handle, at); !result)
        return result;
    // Told before the click, which may take the target away.
    const QString aimed = describe(target);
    ClickWatch watch;
    qApp->installEventFilter(&watch);
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at);
    qApp->removeEventFilter(&watch);
    m_lastClick = QStringLiteral("at %1,%2 on %3: pressed %4, released %5")
                      .arg(at.x())
                      .arg(at.y())
                      .arg(aimed, watch.pressed, watch.released);
    settle();
    return testing::AssertionSuccess();
}

namespace {

// The item of the open menu with that text, once the menu shows.
QAction *openMenuItem(const QString &text)
{
    QMenu *menu = shownMenu();
    if (!menu)
        return nullptr;
    for (QAction *action : menu->actions()) {
        if (action->isVisible() && QString(action->text()).remove(QLatin1Char('&')).simplified() == text.simplified())
            return action;
    }
    return nullptr;
}

// The title of that text in the window's own menu bar, where it shows one.
struct MenuBarTitle
{
    QMenuBar *bar = nullptr;
    QAction *action = nullptr;
};

MenuBarTitle menuBarTitle(QWidget &window, const QString &text)
{
    for (QMenuBar *bar : window.findChildren<QMenuBar *>()) {
        if (bar->window() != &window || !bar->isVisible())
            continue;
        for (QAction *action : bar->actions()) {
            if (action->isVisible() && QString(action->text()).remove(QLatin1Char('&')) == text)
                return {bar, action};
        }
    }
    return {};
}

void clickMenuItem(QAction &action)
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    const QPoint at = menu->actionGeometry(&action).center();
    QTest::mouseMove(menu->windowHandle(), at);
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

testing::AssertionResult Person::choose(const QString &button, const QString &item)
{
    // A title of the window's menu bar is drawn by the bar, not a widget of its own.
    const MenuBarTitle title = menuBarTitle(*m_window, button);
    if (!title.bar)
        return choose(waitToSee(button).data(), item);
    const auto aim = [&](QWindow *&window, QPoint &at) {
        window = m_window->windowHandle();
        if (auto result = reachable(title.bar, at); !result)
            return result;
        at = title.bar->mapTo(m_window, title.bar->actionGeometry(title.action).center());
        if (!seenRect(*title.bar).contains(at))
            return testing::AssertionFailure() << "the menu bar's \"" << button.toStdString() << "\" is not seen";
        return testing::AssertionSuccess();
    };
    return chooseFromMenuAt(aim, button, item);
}

testing::AssertionResult Person::choose(QWidget *button, const QString &item)
{
    return chooseFromMenuAt(aimAt(button), describe(button), item);
}

testing::AssertionResult Person::chooseFromMenuAt(const Aim &aim, const QString &button, const QString &item)
{
    // The menu may run its own loop inside the press: the choice is made from
    // a timer, which runs in that loop as in ours.
    enum class Choice { waiting, chosen, disabled, missing } choice = Choice::waiting;
    QTimer watch;
    const QDeadlineTimer deadline(test::machineDeadline(kSeeDeadline));
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        if (QAction *action = openMenuItem(item)) {
            watch.stop();
            if (!action->isEnabled()) {
                choice = Choice::disabled;
                QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape);
                return;
            }
            choice = Choice::chosen;
            m_pointerWindow.clear();
            clickMenuItem(*action);
        } else if (deadline.hasExpired()) {
            watch.stop();
            choice = Choice::missing;
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        }
    });
    watch.start(20);
    QWindow *handle = nullptr;
    QPoint at;
    if (auto pointed = pointAt(aim, handle, at); !pointed)
        return pointed;
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at);
    // Longer than the watch, which ends with the item or without it.
    if (auto answered = waitUntil([&] { return choice != Choice::waiting; }, QStringLiteral("the menu of ") + button,
            2 * kSeeDeadline);
        !answered)
        return answered;
    switch (choice) {
    case Choice::chosen:
        settle();
        return waitUntil(keyboardIsWhereItShows, QStringLiteral("the keyboard back after the menu of ") + button);
    case Choice::disabled:
        return testing::AssertionFailure() << "\"" << item.toStdString() << "\" is disabled in the menu";
    default:
        return testing::AssertionFailure()
            << "no \"" << item.toStdString() << "\" in the menu of \"" << button.toStdString() << "\"";
    }
}

testing::AssertionResult Person::doubleClick(QWidget *target)
{
    QPoint at;
    QWindow *handle = nullptr;
    if (auto result = pointAt(aimAt(target), handle, at); !result)
        return result;
    QTest::mouseDClick(handle, Qt::LeftButton, Qt::NoModifier, at);
    settle();
    return testing::AssertionSuccess();
}

testing::AssertionResult Person::rightClick(QWidget *target)
{
    QPoint at;
    QWindow *handle = nullptr;
    if (auto result = pointAt(aimAt(target), handle, at); !result)
        return result;
    QTest::mouseClick(handle, Qt::RightButton, Qt::NoModifier, at);
    settle();
    return testing::AssertionSuccess();
}

testing::AssertionResult Person::reachable(const SeenItem &item, QPoint &at) const
{
    const QRect seen = seenRect(item);
    if (seen.isEmpty())
        return testing::AssertionFailure() << "the row \"" << item.text.toStdString() << "\" is not seen";
    QWidget *top = item.view->window();
    if (const QWidget *blocker = blockerOf(*top)) {
        return testing::AssertionFailure() << "the row \"" << item.text.toStdString() << "\" lies behind the dialog "
                                           << describe(blocker).toStdString();
    }
    at = seen.center();
    QWidget *viewport = item.view->viewport();
    if (QWidget *hit = top->childAt(at); hit != viewport && !viewport->isAncestorOf(hit)) {
        return testing::AssertionFailure() << "the row \"" << item.text.toStdString() << "\" is covered at (" << at.x()
                                           << ", " << at.y() << ") by " << describe(hit).toStdString();
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult Person::click(const SeenItem &item)
{
    return clickRow([&] { return item; }, item.text);
}

testing::AssertionResult Person::rightClick(const SeenItem &item)
{
    return clickRow([&] { return item; }, item.text, Qt::RightButton);
}

testing::AssertionResult Person::clickRow(const std::function<SeenItem()> &find, const QString &text,
    Qt::MouseButton button)
{
    QPoint at;
    QWindow *handle = nullptr;
    const auto aim = [&](QWindow *&window, QPoint &point) {
        // A row carried out of sight as the hand moves (a section filling in
        // above it) is looked for again, as a person's eyes follow it.
        SeenItem item = find();
        if (!item) {
            if (auto found = waitUntil([&] { return bool(item = find()); }, QStringLiteral("the row \"") + text + u'"');
                !found)
                return found;
        }
        window = item.view->window()->windowHandle();
        return reachable(item, point);
    };
    if (auto result = pointAt(aim, handle, at); !result)
        return result;
    QTest::mouseClick(handle, button, Qt::NoModifier, at);
    settle();
    return testing::AssertionSuccess();
}

testing::AssertionResult Person::click(const QString &text)
{
    // An open menu's items are drawn by the menu, not widgets of their own,
    // and read once it shows.
    if (menuStillShowing()) {
        if (auto shown = waitUntil([] { return !menuStillShowing(); }, QStringLiteral("the menu shown")); !shown)
            return shown;
    }
    if (QAction *action = openMenuItem(text)) {
        if (!action->isEnabled())
            return testing::AssertionFailure() << "the menu item \"" << text.toStdString() << "\" is disabled";
        clickMenuItem(*action);
        settle();
        return waitUntil(keyboardIsWhereItShows, QStringLiteral("the keyboard back after the menu item ") + text);
    }
    // A row of a list shows it when no widget does.
    SeenItem row;
    if (auto seen = waitUntil(
            [&] {
                row = seenItem(text);
                return row || !seenWithText(text).isEmpty();
            },
            QStringLiteral("to see \"") + text + u'"');
        !seen)
        return seen;
    if (row && seenWithText(text).isEmpty())
        // The list may be filled again meanwhile: the person finds the row
        // by what it reads each time they look.
        return clickRow([&] { return seenItem(text); }, text);
    QWidget *target = waitToSee(text);
    if (!target)
        return testing::AssertionFailure() << "\"" << text.toStdString() << "\" is not seen";
    return click(target);
}

testing::AssertionResult Person::clickNamed(const QString &name)
{
    QWidget *target = nullptr;
    const auto result = waitUntil(
        [&] {
            const QList<QWidget *> seen = seenNamed(name);
            target = seen.isEmpty() ? nullptr : seen.first();
            return target != nullptr;
        },
        QStringLiteral("to see a control named \"") + name + QLatin1Char('"'));
    if (!result)
        return result;
    return click(target);
}

testing::AssertionResult Person::scroll(QWidget *over, int notches)
{
    return turnWheel(over, QPoint(0, 120 * notches));
}

testing::AssertionResult Person::scrollSideways(QWidget *over, int notches)
{
    return turnWheel(over, QPoint(120 * notches, 0));
}

testing::AssertionResult Person::turnWheel(QWidget *over, QPoint delta)
{
    if (!over || !sees(*over))
        return testing::AssertionFailure() << describe(over).toStdString() << " is not seen to scroll";
    // A page greyed out while it saves does not move under the wheel: a
    // person waits a moment for it to come back.
    const QPointer<QWidget> guard(over);
    const QDeadlineTimer greyed(5s);
    while (guard && !guard->isEnabled() && !greyed.hasExpired())
        runMainLoopFor(10ms);
    if (!guard)
        return testing::AssertionFailure() << "what was to be scrolled went away while it was greyed out";
    QWidget *top = over->window();
    const QPoint at = seenRect(*over).center();
    QWidget *hit = top->childAt(at);
    // Delivered as the application delivers a turn of the wheel: to what lies
    // under the pointer, then up its parents while nobody takes it (a sent
    // event is not passed up by Qt itself).
    for (QWidget *receiver = hit ? hit : top; receiver;
         receiver = receiver->isWindow() ? nullptr : receiver->parentWidget()) {
        QWheelEvent wheel(receiver->mapFrom(top, at), top->mapToGlobal(at), QPoint(), delta, Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        // Ignored before each delivery, as Qt does: a scroll view leaves the
        // flag alone when its viewport did not take the turn.
        wheel.ignore();
        QCoreApplication::sendEvent(receiver, &wheel);
        if (wheel.isAccepted())
            break;
    }
    settle();
    return testing::AssertionSuccess();
}

testing::AssertionResult Person::scrollUntil(QWidget *over, int direction, const std::function<bool()> &condition,
    const QString &what)
{
    // Any scroll view around over may be the one the wheel moves.
    QList<QPointer<QAbstractScrollArea>> areas;
    for (QWidget *up = over; up; up = up->parentWidget()) {
        if (auto *found = qobject_cast<QAbstractScrollArea *>(up))
            areas.append(found);
    }
    const auto positions = [&areas] {
        QList<int> values;
        for (const QPointer<QAbstractScrollArea> &area : std::as_const(areas))
            values.append(area ? area->verticalScrollBar()->value() : -1);
        return values;
    };
    // Judged on what the next frame shows: a section that filled in above
    // during the turn may still have to push what lies below it down.
    const auto seenNow = [&] {
        layOutPending();
        return condition();
    };
    for (int turn = 0; turn < 200 && !seenNow(); ++turn) {
        const QList<int> before = positions();
        if (auto result = scroll(over, direction); !result)
            return result;
        if (positions() == before)
            break;
    }
    if (seenNow())
        return testing::AssertionSuccess();
    look(QStringLiteral("failed-scrolling"));
    return testing::AssertionFailure() << "scrolled as far as it goes without " << what.toStdString();
}

void Person::resizeWindow(QSize size)
{
    QWindow *handle = m_window->windowHandle();
    handle->resize(size.expandedTo(handle->minimumSize()).boundedTo(handle->maximumSize()));
    settle();
}

QWindow *Person::keyboardWindow() const
{
    // An open popup (a menu, a field's list of suggestions) has the keyboard
    // and hands on what it does not take.
    if (const QWidget *popup = QApplication::activePopupWidget(); popup && popup->windowHandle())
        return popup->windowHandle();
    // A person types into what they see in front: a sheet just opened over
    // the focused window takes the keys once the app is told it has the
    // keyboard, which a compositor does a moment after the sheet shows.
    QWindow *focused = QGuiApplication::focusWindow();
    const QWidget *focusedTop = nullptr;
    for (const QWidget *top : QApplication::topLevelWidgets())
        focusedTop = focused && top->windowHandle() == focused ? top : focusedTop;
    if (focused && focused->isVisible() && !(focusedTop && blockerOf(*focusedTop)))
        return focused;
    // What the desktop's window manager does once the focused window went
    // (a closed sheet or menu): the window left in front has the keyboard.
    QWidget *front = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : m_window.data();
    if (!front || !front->isVisible())
        return nullptr;
    // A busy machine may take its time to say so (a compositor under load
    // hands the keyboard back seconds after a window went); the keys go to
    // the front window all the same, as a window manager sends them.
    static_cast<void>(waitUntilInFront(*front, 15s));
    return QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : front->windowHandle();
}

void Person::type(const QString &text)
{
    for (const QChar ch : text) {
        QWindow *window = keyboardWindow();
        if (!window) {
            ADD_FAILURE() << "no window has the focus to type \"" << text.toStdString() << "\" into";
            return;
        }
        const Qt::Key key = ch.unicode() < 0x80 ? Qt::Key(QTest::asciiToKey(char(ch.unicode()))) : Qt::Key_unknown;
        const Qt::KeyboardModifiers modifiers = ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::sendKeyEvent(QTest::Click, window, key, QString(ch), modifiers);
    }
    settle();
}

void Person::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWindow *window = keyboardWindow();
    if (!window) {
        ADD_FAILURE() << "no window has the focus for a key press";
        return;
    }
    QTest::keyClick(window, key, modifiers);
    settle();
}

void Person::press(const QKeySequence &keys)
{
    QWindow *window = keyboardWindow();
    if (!window) {
        ADD_FAILURE() << "no window has the focus for " << keys.toString().toStdString();
        return;
    }
    QTest::keySequence(window, keys);
    settle();
}

QWidget *Person::focus() const
{
    return QApplication::focusWidget();
}

bool Person::hasFocusIn(const QWidget &widget) const
{
    const QWidget *focused = focus();
    return focused && (focused == &widget || widget.isAncestorOf(focused));
}

QString Person::save(const Screen &screen, const QString &name)
{
    QWidget &main = *m_window;
    QImage picture = screen.picture(main, main.rect()).convertToFormat(QImage::Format_ARGB32);
    // Dialogs and menus in front are drawn where they stand over the window.
    QPainter painter(&picture);
    for (QWidget *top : screen.windows()) {
        if (top == &main)
            continue;
        painter.drawImage(top->geometry().topLeft() - main.geometry().topLeft(), screen.picture(*top, top->rect()));
    }
    painter.end();
    const QString file = QStringLiteral("%1-%2.png").arg(++m_shots, 2, 10, QLatin1Char('0')).arg(name);
    EXPECT_TRUE(picture.save(QDir(m_shotsFolder).filePath(file))) << file.toStdString();
    return file;
}

namespace {

void report(const Findings &findings, const QString &file)
{
    for (const Finding &finding : findings)
        ADD_FAILURE() << file.toStdString() << ": screen check " << checkName(finding.check).toStdString() << ": "
                      << finding.what.toStdString();
}

} // namespace

void Person::look(const QString &name)
{
    settle();
    waitForMotionToEnd();
    layOutPending();
    const Screen screen(*this);
    const QString file = save(screen, name);
    const QStringList untrue = wordsUntrueOnLinux(seenTexts());
    EXPECT_TRUE(untrue.isEmpty()) << file.toStdString()
                                  << " reads what is untrue here: " << untrue.join(QStringLiteral(" | ")).toStdString();
    report(m_checks.atLook(screen), file);
}

void Person::lookInTheOtherAppearance(const std::function<void(bool other)> &setAppearance)
{
    setAppearance(true);
    // The palette reaches every widget through the event loop.
    runMainLoopFor(50ms);
    layOutPending();
    const Screen screen(*this);
    report(m_checks.readabilityAtLook(screen), save(screen, QStringLiteral("other-appearance")));
    setAppearance(false);
    runMainLoopFor(50ms);
}

QString Person::describe(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("(nothing)");
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        text += QStringLiteral(" \"") + widget->objectName() + QLatin1Char('"');
    const QString shown = shownText(*widget);
    if (!shown.isEmpty())
        text += QStringLiteral(" showing \"") + shown.left(60) + QLatin1Char('"');
    const QRect geometry(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    text += QStringLiteral(" at %1,%2 %3x%4")
                .arg(geometry.x())
                .arg(geometry.y())
                .arg(geometry.width())
                .arg(geometry.height());
    return text;
}

} // namespace quorell::e2e

// Loaded into the app by the whole-app benchmark (LD_PRELOAD), never built
// into it: Qt runs the startup function below when the app makes its
// application object. It reports, one line each to the file
// QUORELL_PROBE_REPORT names, with CLOCK_MONOTONIC nanoseconds:
//
//     rows <ns>                    the sidebar's thread rows first painted
//     overview-rows <ns>           the overview's thread rows first painted
//     settled <ns> <window widgets> <overview widgets> <resident KiB>
//             <heap in use KiB> <heap free KiB>
//                                  the app's CPU quiet for 2 s after both; the
//                                  heap as the C library counts it, its free
//                                  part being what it keeps for reuse
//     done <ns>                    the settled window saved as the picture
//                                  QUORELL_PROBE_SHOT names
//
// ("unsettled" in place of "settled" when it never fell quiet within a
// minute), and then takes itself out of the app, so that it costs nothing
// while the benchmark measures the app at rest. It sizes the app's windows
// as a person would (QUORELL_PROBE_WINDOW, "1440x900").
//
// With QUORELL_PROBE_OPEN=N it walks a road between the picture and "done",
// pressing rows and places as a screen reader does:
//
//     rested <ns> <resident KiB> <heap in use KiB> <heap free KiB>
//                                  after QUORELL_PROBE_REST_SECONDS at rest
//     opened <ns> <resident KiB> <heap in use KiB> <heap free KiB>
//                                  the last N rows of the sidebar's threads
//                                  opened one after another, each once the
//                                  app fell quiet after the one before; the
//                                  last one still open, as long at rest
//     closed <ns> <resident KiB> <heap in use KiB> <heap free KiB>
//                                  the overview again, and as long at rest
//
// and then opens the last of the rows once more, so that the idle minute
// after "done" is one of a thread on screen, its composer's caret blinking.
//
// With QUORELL_PROBE_ANSWER=1 it walks another road there: it opens the
// sidebar's first thread, types a message into its composer key by key and
// presses Send, and watches the answer stream in until the composer's Stop
// goes again:
//
//     answer-early <ns> <main-thread CPU ns> <characters shown> <all shown>
//     answer-late <ns> <main-thread CPU ns> <characters shown> <all shown>
//                                  the main thread's CPU while the first and
//                                  the last tenth of the answer came, and the
//                                  characters that came meanwhile, of all
//                                  those the stream showed before its end
//                                  (what shows once the turn ended is the
//                                  saved message's text: the cost of that
//                                  change is the stall's)
//     answer-stalls <ns> <longest while streaming ns> <longest after ns>
//                                  the longest the event loop was kept from
//                                  a 5 ms timer, from Send to the end and in
//                                  the 2 s after it
//     answer-settled <ns> <window widgets> <resident KiB> <heap in use KiB>
//             <heap free KiB>      once the app was quiet for 2 s after those 2 s
//
// With QUORELL_PROBE_PAGES=1 it opens the sidebar's last thread and loads its
// older messages a page at a time with the load-more sentinel, each once the
// one before showed, until none are left:
//
//     paging-opened <ns> <window widgets> <resident KiB> <heap in use KiB>
//             <heap free KiB>      the thread open, the app quiet for 2 s
//     paging <ns> <longest stall ns> <page ns>...
//                                  the longest the event loop was kept from
//                                  a 5 ms timer while paging, and for each
//                                  page in turn the time from the press to
//                                  the beat after the sentinel moved above it
//     paged <ns> <window widgets> <resident KiB> <heap in use KiB>
//             <heap free KiB>      at the thread's start, the app quiet
//                                  for 2 s
#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QAccessible>
#include <QtGui/QAccessibleInterface>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <malloc.h>

namespace {

qint64 nanoseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

qint64 monotonicNow()
{
    return nanoseconds(CLOCK_MONOTONIC);
}

int widgetsIn(const QWidget &widget)
{
    return int(widget.findChildren<QWidget *>().size()) + 1;
}

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// In use and free, in KiB, every arena and mapped block counted.
QByteArray heapKiB()
{
    const struct mallinfo2 heap = mallinfo2();
    return QByteArray::number(qint64((heap.uordblks + heap.hblkhd) / 1024)) + ' '
        + QByteArray::number(qint64(heap.fordblks / 1024));
}

// Resident and heap, in KiB, as the road's lines give them.
QByteArray memoryKiB()
{
    return QByteArray::number(residentKiB()) + ' ' + heapKiB();
}

// Presses what a screen reader would, an element's first action; false when
// it has none.
bool press(QAccessibleInterface *element)
{
    QAccessibleActionInterface *actions = element ? element->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

// The first shown widget under window that matches.
QWidget *shownWidget(const QWidget &window, const std::function<bool(QWidget *)> &matches)
{
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        if (widget->isVisible() && matches(widget))
            return widget;
    }
    return nullptr;
}

QWidget *shownNamed(const QWidget &window, QLatin1String name)
{
    return shownWidget(window, [name](QWidget *widget) { return widget->objectName() == name; });
}

bool isMarkdownView(const QObject *object)
{
    return qstrcmp(object->metaObject()->className(), "quorell::MarkdownView") == 0;
}

// The characters a markdown view shows: its prose, code and cells are text
// views whose documents count their characters without a walk. Only widgets
// are walked, and never into a text view, whose own parts are most of the
// view's objects: the walk runs on the main thread every sample.
qint64 charactersShown(const QObject &view)
{
    qint64 characters = 0;
    for (const QObject *child : view.children()) {
        if (!child->isWidgetType())
            continue;
        if (const auto *text = qobject_cast<const QTextEdit *>(child))
            characters += text->document()->characterCount() - 1;
        else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(child))
            characters += plain->document()->characterCount() - 1;
        else
            characters += charactersShown(*child);
    }
    return characters;
}

QSize sizeFrom(const QByteArray &text)
{
    const QList<QByteArray> sides = text.split('x');
    return sides.size() == 2 ? QSize(sides[0].toInt(), sides[1].toInt()) : QSize();
}

class Probe final : public QObject
{
public:
    Probe(const QString &reportPath, QSize windowSize, QString shotPath, int toOpen, int restSeconds, bool answers,
        bool pages)
        : QObject(QCoreApplication::instance())
        , m_report(reportPath)
        , m_windowSize(windowSize)
        , m_shotPath(std::move(shotPath))
        , m_toOpen(toOpen)
        , m_restMs(restSeconds * 1000)
        , m_answers(answers)
        , m_pages(pages)
    {
        m_report.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            sizeWindow(watched);
        else if (event->type() == QEvent::Paint && watched->isWidgetType())
            painted(static_cast<QWidget *>(watched));
        return false;
    }

private:
    void report(const QByteArray &line) { m_report.write(line + '\n'); }

    void sizeWindow(QObject *watched)
    {
        auto *window = qobject_cast<QWidget *>(watched);
        if (window && window->isWindow() && window->windowType() == Qt::Window && m_windowSize.isValid()
            && !m_sized.contains(window)) {
            m_sized.append(window);
            window->resize(m_windowSize);
        }
    }

    static bool paintsRows(QWidget *widget)
    {
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(widget);
        return list && list->childCount() > 0;
    }

    // Both lists paint empty while the workspace loads; a signed-in start
    // opens on the overview.
    void painted(QWidget *widget)
    {
        if (!m_sidebarRowsAt && widget->objectName() == QLatin1String("threadRows") && paintsRows(widget)) {
            m_sidebarRowsAt = monotonicNow();
            report("rows " + QByteArray::number(m_sidebarRowsAt));
        } else if (!m_overviewRowsAt && widget->objectName() == QLatin1String("overviewThreadRows")
            && paintsRows(widget)) {
            m_overviewRowsAt = monotonicNow();
            report("overview-rows " + QByteArray::number(m_overviewRowsAt));
        } else {
            return;
        }
        if (m_sidebarRowsAt && m_overviewRowsAt) {
            m_window = widget->window();
            startSettling();
        }
    }

    void startSettling()
    {
        whenQuiet(kRestedSamples, 250, [this](bool quiet) { settled(quiet); });
    }

    // Quiet: under a tenth of a core between the first and the last of the
    // latest samples, taken sampleMs apart; or a minute gone.
    void whenQuiet(int samples, int sampleMs, std::function<void(bool)> then)
    {
        auto *timer = new QTimer(this);
        timer->setInterval(sampleMs);
        const qint64 since = monotonicNow();
        auto cpuAt = std::make_shared<QList<qint64>>(QList<qint64>{nanoseconds(CLOCK_PROCESS_CPUTIME_ID)});
        connect(timer, &QTimer::timeout, this, [timer, samples, sampleMs, since, cpuAt, then = std::move(then)] {
            cpuAt->append(nanoseconds(CLOCK_PROCESS_CPUTIME_ID));
            if (cpuAt->size() > samples)
                cpuAt->removeFirst();
            const bool quiet =
                cpuAt->size() == samples && cpuAt->last() - cpuAt->first() < qint64(samples - 1) * sampleMs * 100'000;
            if (quiet || monotonicNow() - since > 60'000'000'000) {
                timer->deleteLater();
                timer->stop();
                then(quiet);
            }
        });
        timer->start();
    }

    void settled(bool quiet)
    {
        QCoreApplication::instance()->removeEventFilter(this);
        const qint64 at = monotonicNow();
        int windowWidgets = 0;
        int overviewWidgets = 0;
        if (m_window) {
            windowWidgets = widgetsIn(*m_window);
            for (QWidget *overview : m_window->findChildren<QWidget *>(QStringLiteral("WyrleOverviewView"))) {
                if (overview->isVisible())
                    overviewWidgets = widgetsIn(*overview);
            }
        }
        // Before the picture, whose buffers the heap may keep.
        report((quiet ? "settled " : "unsettled ") + QByteArray::number(at) + ' ' + QByteArray::number(windowWidgets)
            + ' ' + QByteArray::number(overviewWidgets) + ' ' + QByteArray::number(residentKiB()) + ' ' + heapKiB());
        if (m_window && m_shotPath.endsWith(QLatin1String(".png")))
            m_window->grab().save(m_shotPath);
        if (m_toOpen > 0 && m_window)
            rest([this] { walk(); });
        else if (m_answers && m_window)
            askForAnswer();
        else if (m_pages && m_window)
            pageBack();
        else
            finish();
    }

    void finish()
    {
        report("done " + QByteArray::number(monotonicNow()));
        deleteLater();
    }

    void rest(std::function<void()> then) { QTimer::singleShot(m_restMs, this, std::move(then)); }

    void reportMemory(const QByteArray &what)
    {
        report(what + ' ' + QByteArray::number(monotonicNow()) + ' ' + memoryKiB());
    }

    // The sidebar's rows of threads; none once the window went.
    QAccessibleInterface *threadRows() const
    {
        QWidget *rows = m_window ? shownWidget(*m_window,
                            [](QWidget *widget) { return widget->objectName() == QLatin1String("threadRows"); })
                                 : nullptr;
        return rows ? QAccessible::queryAccessibleInterface(rows) : nullptr;
    }

    // The row that many from the end of the list, pressed.
    bool openFromEnd(int fromEnd)
    {
        QAccessibleInterface *rows = threadRows();
        const int count = rows ? rows->childCount() : 0;
        return count >= fromEnd && press(rows->child(count - fromEnd));
    }

    void walk()
    {
        reportMemory("rested");
        openNext(0);
    }

    void openNext(int opened)
    {
        if (opened == m_toOpen) {
            rest([this] {
                reportMemory("opened");
                closeAll();
            });
            return;
        }
        if (!openFromEnd(m_toOpen - opened)) {
            report("failed " + QByteArray::number(monotonicNow()) + " no row " + QByteArray::number(opened));
            finish();
            return;
        }
        whenQuiet(3, 100, [this, opened](bool) { openNext(opened + 1); });
    }

    void closeAll()
    {
        QWidget *overview = m_window
            ? shownWidget(*m_window,
                [](QWidget *widget) { return widget->objectName() == QLatin1String("sidebar-overview"); })
            : nullptr;
        if (!overview || !press(QAccessible::queryAccessibleInterface(overview))) {
            report("failed " + QByteArray::number(monotonicNow()) + " no overview");
            finish();
            return;
        }
        whenQuiet(5, 250, [this](bool) {
            rest([this] {
                reportMemory("closed");
                if (!openFromEnd(1)) {
                    finish();
                    return;
                }
                whenQuiet(5, 250, [this](bool) { finish(); });
            });
        });
    }

    // The long answer's road. A piece of the answer is counted by what it
    // adds to the characters the streaming view shows, not by paints or by
    // the backend's pace: a paint may show several pieces and an app that
    // falls behind takes pieces later than they were sent, while what is
    // shown is what the app did. The characters are sampled every 50 ms; the
    // probe's own CPU for a sample (a walk of the view's widgets) is taken
    // out of the main thread's.
    struct AnswerSample
    {
        qint64 at = 0;
        qint64 cpu = 0;
        qint64 characters = 0;
    };

    void failRoad(const QByteArray &why)
    {
        if (m_beat)
            m_beat->stop();
        report("failed " + QByteArray::number(monotonicNow()) + ' ' + why);
        finish();
    }

    void askForAnswer()
    {
        QAccessibleInterface *rows = threadRows();
        if (!rows || rows->childCount() == 0 || !press(rows->child(0))) {
            failRoad("no thread row");
            return;
        }
        whenQuiet(5, 250, [this](bool) { typeAndSend(); });
    }

    void typeAndSend()
    {
        QWidget *composer = m_window ? shownNamed(*m_window, QLatin1String("MessageComposer")) : nullptr;
        QTextEdit *editor = composer ? composer->findChild<QTextEdit *>() : nullptr;
        if (!editor || !editor->isVisible()) {
            failRoad("no composer");
            return;
        }
        editor->setFocus(Qt::OtherFocusReason);
        for (const QChar character : QStringLiteral("Write up the build report, step by step.")) {
            const int key = character == u' ' ? int(Qt::Key_Space) : 0;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(character));
            QCoreApplication::sendEvent(editor, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(character));
            QCoreApplication::sendEvent(editor, &release);
        }
        // Send shows once the composer's model took the typed text, a pass of
        // the event loop or more later.
        QTimer::singleShot(200, this, [this] { send(); });
    }

    void send()
    {
        if (!m_window) {
            failRoad("the window went");
            return;
        }
        QWidget *sendButton = shownNamed(*m_window, QLatin1String("composer-send"));
        for (QWidget *view : m_window->findChildren<QWidget *>()) {
            if (isMarkdownView(view))
                m_viewsBefore.append(view);
        }
        if (!sendButton || !press(QAccessible::queryAccessibleInterface(sendButton))) {
            failRoad("no send button");
            return;
        }
        m_sentAt = monotonicNow();
        m_lastBeat = m_sentAt;
        m_beat = new QTimer(this);
        m_beat->setTimerType(Qt::PreciseTimer);
        m_beat->setInterval(kBeatMs);
        connect(m_beat, &QTimer::timeout, this, [this] { beat(); });
        m_beat->start();
    }

    // The event loop's lateness, and the stream's samples and end. The end
    // is the composer's Stop going, looked at every beat: the beat that sees
    // it gone was held by what ended the turn, so its lateness is the end's.
    void beat()
    {
        const qint64 now = monotonicNow();
        const qint64 late = std::max<qint64>(0, now - m_lastBeat - kBeatMs * 1'000'000);
        m_lastBeat = now;
        if (m_endedAt == 0 && m_stop.has_value() && (!*m_stop || !(*m_stop)->isVisible()) && !m_samples.empty())
            m_endedAt = now;
        if (m_endedAt == 0) {
            m_streamStall = std::max(m_streamStall, late);
            if (++m_beats % 10 == 0)
                sampleAnswer(now);
            if (now - m_sentAt > 600'000'000'000)
                failRoad("the answer never ended");
        } else {
            m_afterStall = std::max(m_afterStall, late);
            if (now - m_endedAt >= 2'000'000'000)
                answerEnded();
        }
    }

    void sampleAnswer(qint64 now)
    {
        if (!m_window) {
            failRoad("the window went");
            return;
        }
        const qint64 cpuBefore = nanoseconds(CLOCK_THREAD_CPUTIME_ID);
        if (!m_streaming) {
            for (QWidget *view : m_window->findChildren<QWidget *>()) {
                if (isMarkdownView(view) && view->isVisible() && !m_viewsBefore.contains(view))
                    m_streaming = view;
            }
        }
        if (!m_stop.has_value()) {
            if (QWidget *stop = shownNamed(*m_window, QLatin1String("composer-stop")))
                m_stop = stop;
        }
        if (const qint64 characters = m_streaming ? streamedCharacters(*m_streaming) : 0; characters > 0)
            m_samples.push_back({now, cpuBefore - m_probeCpu, characters});
        m_probeCpu += nanoseconds(CLOCK_THREAD_CPUTIME_ID) - cpuBefore;
    }

    // The characters of the streaming view. Its pages before the last two
    // are counted once: the view keeps the views of the blocks before the
    // last that can still change, and a page made again is another object.
    // A page out of sight that gave its views up counts what it last showed.
    qint64 streamedCharacters(const QWidget &view)
    {
        const QWidget *pages = view.findChild<QWidget *>(QStringLiteral("markdown-pages"), Qt::FindDirectChildrenOnly);
        if (!pages)
            return charactersShown(view);
        QList<const QObject *> shown;
        for (const QObject *child : pages->children()) {
            if (child->isWidgetType())
                shown.append(child);
        }
        qint64 characters = 0;
        for (qsizetype index = 0; index < shown.size(); ++index) {
            const QObject *page = shown[index];
            const auto counted = m_pageCharacters.constFind(page);
            const qint64 before = counted != m_pageCharacters.cend() && counted->first == page ? counted->second : -1;
            if (before >= 0 && index + 2 < shown.size()) {
                characters += before;
                continue;
            }
            const qint64 pageCharacters = std::max(before, charactersShown(*page));
            m_pageCharacters.insert(page, {QPointer<const QObject>(page), pageCharacters});
            characters += pageCharacters;
        }
        return characters;
    }

    // The samples from the first to show at least `from` of all characters
    // to the first to show at least `to`.
    void reportWindow(const QByteArray &what, double from, double to)
    {
        const qint64 all = m_samples.back().characters;
        const auto reaching = [&](double share) {
            return *std::find_if(m_samples.cbegin(), m_samples.cend(),
                [&](const AnswerSample &sample) { return sample.characters >= share * double(all); });
        };
        const AnswerSample first = reaching(from);
        const AnswerSample last = reaching(to);
        report(what + ' ' + QByteArray::number(last.at) + ' ' + QByteArray::number(last.cpu - first.cpu) + ' '
            + QByteArray::number(last.characters - first.characters) + ' ' + QByteArray::number(all));
    }

    void answerEnded()
    {
        m_beat->stop();
        m_beat->deleteLater();
        if (m_samples.size() < 2) {
            failRoad("no streamed answer seen");
            return;
        }
        reportWindow("answer-early", 0, 0.1);
        reportWindow("answer-late", 0.9, 1);
        report("answer-stalls " + QByteArray::number(monotonicNow()) + ' ' + QByteArray::number(m_streamStall) + ' '
            + QByteArray::number(m_afterStall));
        whenQuiet(kRestedSamples, 250, [this](bool) {
            report("answer-settled " + QByteArray::number(monotonicNow()) + ' '
                + QByteArray::number(m_window ? widgetsIn(*m_window) : 0) + ' ' + memoryKiB());
            finish();
        });
    }

    // The main window's widgets and the memory, as a line.
    void reportShown(const QByteArray &what)
    {
        report(what + ' ' + QByteArray::number(monotonicNow()) + ' '
            + QByteArray::number(m_window ? widgetsIn(*m_window) : 0) + ' ' + memoryKiB());
    }

    // The long thread's road.
    void pageBack()
    {
        if (!openFromEnd(1)) {
            failRoad("no thread row");
            return;
        }
        whenQuiet(kRestedSamples, 250, [this](bool) {
            reportShown("paging-opened");
            m_lastBeat = monotonicNow();
            m_beat = new QTimer(this);
            m_beat->setTimerType(Qt::PreciseTimer);
            m_beat->setInterval(kBeatMs);
            connect(m_beat, &QTimer::timeout, this, [this] { pagingBeat(); });
            m_beat->start();
            pressSentinel();
        });
    }

    QWidget *sentinel() const { return m_window ? shownNamed(*m_window, QLatin1String("LoadMoreSentinel")) : nullptr; }

    void pressSentinel()
    {
        QWidget *more = sentinel();
        if (!more) {
            pagedToStart();
            return;
        }
        m_pageScrollId = more->property("scrollId");
        m_pressedAt = monotonicNow();
        if (!press(QAccessible::queryAccessibleInterface(more)))
            failRoad("the load-more sentinel has no press");
    }

    // A page has come once the sentinel stands above another message, or
    // went with the thread's start; the next is pressed at once.
    void pagingBeat()
    {
        const qint64 now = monotonicNow();
        m_pageStall = std::max<qint64>(m_pageStall, now - m_lastBeat - kBeatMs * 1'000'000);
        m_lastBeat = now;
        if (m_pressedAt == 0)
            return;
        const QWidget *more = sentinel();
        if (more && more->property("scrollId") == m_pageScrollId) {
            if (now - m_pressedAt > 60'000'000'000)
                failRoad("a page of older messages never came");
            return;
        }
        m_pageTimes.append(now - std::exchange(m_pressedAt, 0));
        pressSentinel();
    }

    void pagedToStart()
    {
        m_beat->stop();
        m_beat->deleteLater();
        QByteArray line = "paging " + QByteArray::number(monotonicNow()) + ' ' + QByteArray::number(m_pageStall);
        for (const qint64 taken : std::as_const(m_pageTimes))
            line += ' ' + QByteArray::number(taken);
        report(line);
        whenQuiet(kRestedSamples, 250, [this](bool) {
            reportShown("paged");
            finish();
        });
    }

    static constexpr int kBeatMs = 5;
    // Two seconds quiet: past the second after its last work at which the
    // app gives its freed heap back, which a shorter rest races.
    static constexpr int kRestedSamples = 9;

    QFile m_report;
    QSize m_windowSize;
    QString m_shotPath;
    qint64 m_sidebarRowsAt = 0;
    qint64 m_overviewRowsAt = 0;
    QList<QPointer<QWidget>> m_sized;
    QPointer<QWidget> m_window;
    int m_toOpen = 0;
    int m_restMs = 0;
    bool m_answers = false;
    bool m_pages = false;
    QVariant m_pageScrollId;
    qint64 m_pressedAt = 0;
    qint64 m_pageStall = 0;
    QList<qint64> m_pageTimes;
    QList<QPointer<QWidget>> m_viewsBefore;
    QPointer<QWidget> m_streaming;
    QTimer *m_beat = nullptr;
    qint64 m_sentAt = 0;
    qint64 m_lastBeat = 0;
    qint64 m_endedAt = 0;
    qint64 m_beats = 0;
    qint64 m_streamStall = 0;
    qint64 m_afterStall = 0;
    qint64 m_probeCpu = 0;
    QHash<const QObject *, std::pair<QPointer<const QObject>, qint64>> m_pageCharacters;
    // Set once the composer's Stop showed.
    std::optional<QPointer<QWidget>> m_stop;
    std::vector<AnswerSample> m_samples;
};

void startProbe()
{
    const QString reportPath = qEnvironmentVariable("QUORELL_PROBE_REPORT");
    const QSize windowSize = sizeFrom(qgetenv("QUORELL_PROBE_WINDOW"));
    const QString shotPath = qEnvironmentVariable("QUORELL_PROBE_SHOT");
    const int toOpen = qEnvironmentVariableIntValue("QUORELL_PROBE_OPEN");
    const bool answers = qEnvironmentVariableIntValue("QUORELL_PROBE_ANSWER") == 1;
    const bool pages = qEnvironmentVariableIntValue("QUORELL_PROBE_PAGES") == 1;
    bool restGiven = false;
    const int restSeconds = qEnvironmentVariableIntValue("QUORELL_PROBE_REST_SECONDS", &restGiven);
    // Programs the app starts are not measured.
    for (const char *name : {"LD_PRELOAD", "QUORELL_PROBE_REPORT", "QUORELL_PROBE_WINDOW", "QUORELL_PROBE_SHOT",
             "QUORELL_PROBE_OPEN", "QUORELL_PROBE_REST_SECONDS", "QUORELL_PROBE_ANSWER", "QUORELL_PROBE_PAGES"})
        qunsetenv(name);
    if (!reportPath.isEmpty())
        new Probe(reportPath, windowSize, shotPath, toOpen, restGiven ? restSeconds : 30, answers, pages);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startProbe)

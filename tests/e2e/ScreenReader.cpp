/*
 * Starts three child processes that together act as a screen reader, and talks with one of them,
 * the listener, in lines of JSON: questions go to its input, events and answers come back on its
 * output. The start order is fixed, because the registry needs the bus address that the listener
 * reports. Once started, incoming lines pass through readHeard(), which sorts them into the heard
 * lists or into the single answer slot m_read. Since there is one slot, only one question may be
 * open at a time.
 */
#include "tests/e2e/ScreenReader.h"

#include "tests/e2e/WaitDeadlines.h"

#include "tests/support/Async.h"
#include "tests/support/Deadlines.h"
#include "tests/support/EndProcess.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcessEnvironment>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <utility>

namespace quorell::e2e {

using namespace std::chrono_literals;

namespace {

// Sees a key press come to the widget it is installed on.
class KeyWatch final : public QObject
{
public:
    bool pressed = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Once set, the flag stays set, so the key release that follows the press does not clear
        // it.
        pressed = pressed || event->type() == QEvent::KeyPress;
        // False lets the event go on to the widget; the watch only looks.
        return false;
    }
};

// Whether a key pressed now reaches a widget at once again, as it does while
// no screen reader listens. A key held for a reader comes late, once the
// registry answers or the bridge stops waiting for it: each probe is waited
// for before the next, so a slow registry is asked one key at a time.
bool keysArriveAtOnceWithin(std::chrono::milliseconds deadline)
{
    QWidget probe;
    KeyWatch watch;
    probe.installEventFilter(&watch);
    const QDeadlineTimer timer(test::machineDeadline(deadline));
    while (!timer.hasExpired()) {
        // Cleared for each probe, or the late arrival of the previous key would pass for an
        // immediate one.
        watch.pressed = false;
        QTest::keyClick(&probe, Qt::Key_Shift);
        // Looked at before any events are pumped, so only a key delivered within keyClick itself
        // counts as immediate. If the first probe comes late and the second at once, the loop runs
        // twice and the result is true.
        if (watch.pressed)
            return true;
        if (!test::pumpUntil([&] { return watch.pressed; }, deadline))
            return false;
    }
    return false;
}

// A value that is not an array gives an empty list. An element that is not a string becomes an
// empty string, so the count stays the same.
QStringList textsOf(const QJsonValue &array)
{
    QStringList texts;
    for (const QJsonValue &text : array.toArray())
        texts.append(text.toString());
    return texts;
}

// The order is x, y, width, height: [10, 20, 30, 40] covers x 10 to 39 and y 20 to 59. Missing
// numbers read as 0, so an absent array gives an empty rectangle.
QRect extentsOf(const QJsonValue &array)
{
    const QJsonArray box = array.toArray();
    return QRect(box.at(0).toInt(), box.at(1).toInt(), box.at(2).toInt(), box.at(3).toInt());
}

// A missing row reads as 0, so the listener has to send -1 explicitly for a header to be told from
// a body cell.
QList<ScreenReader::ReadCell> cellsOf(const QJsonValue &array)
{
    QList<ScreenReader::ReadCell> cells;
    for (const QJsonValue &each : array.toArray()) {
        const QJsonObject cell = each.toObject();
        QList<ScreenReader::ReadChild> children;
        for (const QJsonValue &child : cell.value(QStringLiteral("children")).toArray())
            children.append({.role = child[QStringLiteral("role")].toString(),
                .name = child[QStringLiteral("name")].toString(),
                .actions = textsOf(child[QStringLiteral("actions")])});
        cells.append({.row = cell.value(QStringLiteral("row")).toInt(),
            .column = cell.value(QStringLiteral("column")).toInt(),
            .role = cell.value(QStringLiteral("role")).toString(),
            .name = cell.value(QStringLiteral("name")).toString(),
            .extents = extentsOf(cell.value(QStringLiteral("extents"))),
            .children = children});
    }
    return cells;
}

// Keys absent from the JSON become empty or false, which lets this one function serve each kind of
// question, with or without cells or an action.
QList<ScreenReader::ReadObject> readObjects(const QJsonArray &objects)
{
    QList<ScreenReader::ReadObject> read;
    for (const QJsonValue &each : objects) {
        const QJsonObject object = each.toObject();
        read.append({.role = object.value(QStringLiteral("role")).toString(),
            .name = object.value(QStringLiteral("name")).toString(),
            .description = object.value(QStringLiteral("description")).toString(),
            .states = textsOf(object.value(QStringLiteral("states"))),
            .extents = extentsOf(object.value(QStringLiteral("extents"))),
            .cells = cellsOf(object.value(QStringLiteral("cells"))),
            .acted = object.value(QStringLiteral("acted")).toBool()});
    }
    return read;
}

} // namespace

bool ScreenReader::platformHasBridge()
{
    // The name is empty before a QGuiApplication exists, so asking earlier gives false. The
    // comparison is exact.
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("wayland") || platform == QLatin1String("xcb");
}

ScreenReader::~ScreenReader()
{
    // The bus before the registry: a bus that outlived its registry would
    // start another for the app bridge's next call, which nothing here
    // ends.
    m_listener.closeWriteChannel();
    // waitForFinished also returns false for a process that is no longer running, so endProcess is
    // reached after a successful stop() too.
    if (!m_listener.waitForFinished(5000))
        test::endProcess(m_listener);
    test::endProcess(m_launcher);
    test::endProcess(m_registry);
}

testing::AssertionResult ScreenReader::stop()
{
    // End of input is the listener's signal to quit. The wait pumps events instead of blocking,
    // because the app must go on running.
    m_listener.closeWriteChannel();
    if (!test::pumpUntil([&] { return m_listener.state() == QProcess::NotRunning; }, 10s))
        return testing::AssertionFailure() << "the screen reader's listener did not quit";
    // The listener's exit alone does not show that the bridge has stopped holding keys, so that is
    // probed separately.
    if (!keysArriveAtOnceWithin(10s))
        return testing::AssertionFailure() << "keys still go round the registry after the screen reader quit";
    return testing::AssertionSuccess();
}

// Each step depends on the one before, and the first failure returns at once, leaving the
// processes already started to the destructor.
testing::AssertionResult ScreenReader::start()
{
    // The session has no settings daemon: the launcher keeps the reader's
    // switch in memory, within the session.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    m_launcher.setProcessEnvironment(environment);
    m_launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_launcher.setStandardOutputFile(QProcess::nullDevice());
    m_launcher.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"), {QStringLiteral("--launch-immediately")});
    // This tells only that the program runs, not that its bus is up; the listener's "bus" line
    // further down tells that.
    if (!m_launcher.waitForStarted(5000))
        return testing::AssertionFailure() << "at-spi-bus-launcher did not start (at-spi2-core installs it)";

    // Unlike the other two processes, the listener keeps its standard output piped, since its
    // events and answers arrive there.
    m_listener.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_listener.start(QStringLiteral(QUORELL_SCREEN_READER_LISTENER), {});
    if (!m_listener.waitForStarted(5000))
        return testing::AssertionFailure() << "the screen reader's listener did not start";
    if (!blockUntilHeard(QStringLiteral("bus")))
        return testing::AssertionFailure() << "the listener found no accessibility bus";

    // The address is known only now, from the listener's "bus" line, which is why the registry
    // starts after the listener. The copied environment still carries the settings backend from
    // above.
    environment.insert(QStringLiteral("AT_SPI_BUS_ADDRESS"), m_busAddress);
    m_registry.setProcessEnvironment(environment);
    m_registry.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_registry.setStandardOutputFile(QProcess::nullDevice());
    m_registry.start(QStringLiteral("/usr/libexec/at-spi2-registryd"), {});
    if (!m_registry.waitForStarted(5000))
        return testing::AssertionFailure() << "at-spi2-registryd did not start";
    if (!blockUntilHeard(QStringLiteral("ready")))
        return testing::AssertionFailure() << "the listener could not register with the registry";

    // From here events are pumped, since the app can join only while its own event loop runs.
    if (!test::pumpUntil(
            [&] {
                readHeard();
                return m_appJoined;
            },
            20s))
        return testing::AssertionFailure() << "the app never joined the screen reader's desktop";
    return testing::AssertionSuccess();
}

// Takes in the lines that have already arrived and does not wait for more. Any of these accessors
// may append to all three lists, so don't hold an iterator or a reference to an element across
// another call.
const QList<ScreenReader::HeardName> &ScreenReader::names()
{
    readHeard();
    return m_names;
}

const QList<ScreenReader::HeardFocus> &ScreenReader::focuses()
{
    readHeard();
    return m_focuses;
}

const QList<ScreenReader::HeardAnnouncement> &ScreenReader::announcements()
{
    readHeard();
    return m_announcements;
}

// For the name "Save" the listener is sent {"read":{"name":"Save"}} on a line of its own. The
// other questions differ only in the keys of the inner object.
QList<ScreenReader::ReadObject> ScreenReader::readNamed(const QString &name)
{
    return read({{QStringLiteral("name"), name}});
}

QList<ScreenReader::ReadObject> ScreenReader::readRole(const QString &role)
{
    return read({{QStringLiteral("role"), role}});
}

QList<ScreenReader::ReadObject> ScreenReader::readInState(const QString &state)
{
    return read({{QStringLiteral("state"), state}});
}

QList<ScreenReader::ReadObject> ScreenReader::readShownUnderHidden()
{
    return read({{QStringLiteral("shownUnderHidden"), true}});
}

QList<ScreenReader::ReadObject> ScreenReader::readRoles(const QStringList &roles)
{
    return read({{QStringLiteral("roles"), QJsonArray::fromStringList(roles)}});
}

// Without the "cells" key this would be the same question as readRole("table").
QList<ScreenReader::ReadObject> ScreenReader::readTables()
{
    return read({{QStringLiteral("role"), QStringLiteral("table")}, {QStringLiteral("cells"), true}});
}

bool ScreenReader::act(const QString &name, const QString &role, const QString &action)
{
    // The local list hides the method of the same name, hence this->read.
    const QList<ReadObject> read =
        this->read({{QStringLiteral("name"), name}, {QStringLiteral("role"), role}, {QStringLiteral("act"), action}});
    // No matching object gives an empty list and so false, the same result as an action the app
    // refused.
    return !read.isEmpty() && read.first().acted;
}

bool ScreenReader::answeredMeanwhile()
{
    // The answer comes through the listener or never, while the menu holds
    // the app; the bound stretches with the machine's load as every wait's.
    const QDeadlineTimer deadline(test::machineDeadline(kSeeDeadline));
    // Lines already buffered are taken first, because waitForReadyRead waits for new data and
    // would not report them.
    readHeard();
    while (!m_read && !deadline.hasExpired() && m_listener.state() == QProcess::Running) {
        // One wait may bring half a line or some other event, so the loop goes on with the time
        // that remains.
        m_listener.waitForReadyRead(int(deadline.remainingTime()));
        readHeard();
    }
    // The answer is left in m_read, where the read() still waiting further up the stack will take
    // it.
    return m_read.has_value();
}

QList<ScreenReader::ReadObject> ScreenReader::read(const QJsonObject &question)
{
    // An answer left from an earlier question must not pass for this one. For the same reason a
    // read() nested inside the wait below would take away the outer one's answer.
    m_read.reset();
    // Compact JSON holds no line breaks, so the newline added here marks the end of the question.
    m_listener.write(QJsonDocument(QJsonObject{{QStringLiteral("read"), question}}).toJson(QJsonDocument::Compact)
        + '\n');
    // A listener that has exited ends the wait early; the test of m_read after it tells that case
    // from a real answer.
    if (!test::pumpUntil([&] {
            readHeard();
            return m_read.has_value() || m_listener.state() == QProcess::NotRunning;
        })
        || !m_read) {
        ADD_FAILURE() << "the screen reader read nothing for "
                      << QJsonDocument(question).toJson(QJsonDocument::Compact).toStdString();
        return {};
    }
    // Moves the answer out and leaves the slot empty, so a later answeredMeanwhile() does not find
    // it again.
    return *std::exchange(m_read, std::nullopt);
}

// Waits for the listener's line, blocking: nothing else runs meanwhile.
bool ScreenReader::blockUntilHeard(const QString &event)
{
    const QDeadlineTimer deadline(20s);
    while (!deadline.hasExpired()) {
        // Only whole lines are read; a partial one stays buffered until its end arrives. Lines
        // other than the awaited one are dropped here and do not reach the heard lists.
        while (m_listener.canReadLine()) {
            const QJsonObject line = QJsonDocument::fromJson(m_listener.readLine()).object();
            // The address is kept whichever event is awaited, and has to be stored before the
            // return below.
            if (line.value(QStringLiteral("event")).toString() == QLatin1String("bus"))
                m_busAddress = line.value(QStringLiteral("address")).toString();
            if (line.value(QStringLiteral("event")).toString() == event)
                return true;
        }
        // Checked after the buffered lines, so that the last words of a listener that has just
        // exited still count.
        if (m_listener.state() == QProcess::NotRunning)
            return false;
        m_listener.waitForReadyRead(int(deadline.remainingTime()));
    }
    return false;
}

// Never blocks: it handles the whole lines at hand, in order, and returns.
void ScreenReader::readHeard()
{
    while (m_listener.canReadLine()) {
        // A line that is not valid JSON gives an empty object, whose empty event name matches no
        // branch, so it is skipped.
        const QJsonObject line = QJsonDocument::fromJson(m_listener.readLine()).object();
        const QString event = line.value(QStringLiteral("event")).toString();
        const QString object = line.value(QStringLiteral("object")).toString();
        const QString name = line.value(QStringLiteral("name")).toString();
        // Events without a branch, such as "bus" and "ready", are ignored. A "read" line replaces
        // the content of m_read, while the heard events are appended.
        if (event == QLatin1String("app"))
            m_appJoined = true;
        else if (event == QLatin1String("name"))
            m_names.append({.object = object,
                .name = name,
                .count = line.value(QStringLiteral("count")).toInt(),
                .repeated = line.value(QStringLiteral("repeated")).toBool()});
        else if (event == QLatin1String("focus"))
            m_focuses.append({.object = object,
                .name = name,
                .role = line.value(QStringLiteral("role")).toString(),
                .window = line.value(QStringLiteral("window")).toString(),
                .windowRole = line.value(QStringLiteral("windowRole")).toString()});
        else if (event == QLatin1String("announcement"))
            m_announcements.append({.role = line.value(QStringLiteral("role")).toString(), .name = name});
        else if (event == QLatin1String("read"))
            m_read = readObjects(line.value(QStringLiteral("objects")).toArray());
    }
}

} // namespace quorell::e2e

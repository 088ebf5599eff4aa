#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QProcess>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace quorell::e2e {

// A screen reader on the session's private bus, as a person who uses one
// runs it: the accessibility bus of at-spi-bus-launcher, its registry
// (at-spi2-registryd) and our listener (tests/e2e/listener/), a process of
// its own that turns the reader on and registers its events with the
// registry, so that Qt's bridge in the app sends them. What it heard is read
// from the listener as the app runs. The processes end with the object,
// which outlives the app it listens to (declare it before AppUnderTest).
class ScreenReader
{
public:
    // An accessible-name change: the name the object then had, how often it
    // was told that name, and whether it already had it.
    struct HeardName
    {
        QString object;
        QString name;
        int count = 0;
        bool repeated = false;
    };
    // An object that took the focus, and the window around it that a reader
    // tells with it (its name and role: "frame", "dialog" or "window").
    struct HeardFocus
    {
        QString object;
        QString name;
        QString role;
        QString window;
        QString windowRole;
    };
    // A notification or an alert that became showing: what a reader tells
    // wherever the focus is. The role is "notification" or "alert".
    struct HeardAnnouncement
    {
        QString role;
        QString name;
    };
    // An object under a table's cell, with the names of its actions ("Press").
    struct ReadChild
    {
        QString role;
        QString name;
        QStringList actions;
    };
    // A table's cell as the Table interface gives it: row -1 the headers.
    struct ReadCell
    {
        int row = 0;
        int column = 0;
        QString role;
        QString name;
        QRect extents;
        QList<ReadChild> children;
    };
    // An object as the reader reads it from the app's tree: its role name
    // ("push button", "list item"), name, description, the names of its
    // states ("checked", "expanded", "selected", "busy", "showing"…) and
    // where it says it is on the screen.
    struct ReadObject
    {
        QString role;
        QString name;
        QString description;
        QStringList states;
        QRect extents{};
        // Only read with the cells of a table.
        QList<ReadCell> cells{};
        // Only for the object acted on: the app answered that it did the action.
        bool acted = false;

        bool has(const QString &state) const { return states.contains(state); }
    };

    // Only a platform with Qt's AT-SPI bridge talks to a screen reader:
    // Wayland and X11, not the offscreen one.
    static bool platformHasBridge();

    ScreenReader() = default;
    ScreenReader(const ScreenReader &) = delete;
    ScreenReader &operator=(const ScreenReader &) = delete;
    ~ScreenReader();

    // Starts the reader and waits, the app running, until the app has joined
    // its desktop. Until the listener is registered the app's event loop
    // does not run, so that the app finds the reader whole when it looks.
    testing::AssertionResult start();

    // The reader quits, the app running, until the app's keys no longer go
    // round the registry: while a reader listens, Qt's bridge holds each key
    // until the registry has let the reader see it. Its bus stays until the
    // object ends.
    testing::AssertionResult stop();

    // Everything heard so far, oldest first.
    const QList<HeardName> &names();
    const QList<HeardFocus> &focuses();
    const QList<HeardAnnouncement> &announcements();

    // Reads the shown objects of the app's tree named so (or of the role, or
    // both, or in the state), in the tree's order, as a screen reader walks it from its
    // desktop. The app runs meanwhile: it answers the reader on its own
    // event loop. Empty, with a failure, when no answer comes.
    QList<ReadObject> readNamed(const QString &name);
    QList<ReadObject> readRole(const QString &role);
    QList<ReadObject> readInState(const QString &state);
    // The objects that claim to be showing inside one that is not, the
    // whole tree walked: what a reader trusting each object's own state
    // reads of a closed popup or a hidden part.
    QList<ReadObject> readShownUnderHidden();
    // The shown objects of any of the roles, in the tree's order: what a
    // person moving through a screen's headings and rows meets, and when.
    QList<ReadObject> readRoles(const QStringList &roles);
    // Does the action ("Toggle", "ShowMenu", "Press") on the first shown
    // object of that name and role, as a screen reader does, and waits for
    // the app's answer to the call, the app running meanwhile: an action
    // that runs a loop of its own answers only once that loop ends. Whether
    // the app did it; false, with a failure, when no answer comes.
    bool act(const QString &name, const QString &role, const QString &action);
    // Called while the app stands still (from a timer inside a menu's own
    // loop): whether the answer to the action being asked comes meanwhile,
    // so the app answered the call before it went on. Blocks until it
    // comes, or for some seconds.
    bool answeredMeanwhile();
    // The shown tables, each with its extents and its cells by row and
    // column, as a reader moving through a table reads them.
    QList<ReadObject> readTables();

private:
    QList<ReadObject> read(const QJsonObject &question);
    void readHeard();
    bool blockUntilHeard(const QString &event);

    QProcess m_launcher;
    QProcess m_registry;
    QProcess m_listener;
    QString m_busAddress;
    bool m_appJoined = false;
    QList<HeardName> m_names;
    QList<HeardFocus> m_focuses;
    QList<HeardAnnouncement> m_announcements;
    std::optional<QList<ReadObject>> m_read;
};

} // namespace quorell::e2e

#pragma once

#include "tests/localagent/LocalToolsFolderTree.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <thread>

// What commands under test leave on this computer, as a process outside
// every command sees it. Processes are found by a marker in their command
// line, since a command in PID namespaces of its own knows its processes by
// numbers that mean nothing outside.
namespace quorell::test {

// The pids of the processes, zombies aside, whose command line (arguments
// joined by spaces) holds the marker.
QList<qint64> processesWith(const QString &marker);

// A marker no other process of this computer holds: "3600.<pid><tag>",
// which sleep takes as a number of seconds.
QString sleepMarker(int tag);

// A loopback port nothing listens at now.
quint16 freeLoopbackPort();

// 0 when something accepts connections at the loopback port, else the errno.
int loopbackConnectError(quint16 port);

// A command of the shell (a python3 listener in a session of its own) that
// listens at a loopback port for as long as it runs: from the constructor,
// once it said so, until release() or the end of this object.
class ListeningCommand
{
public:
    // Nothing listens when the computer has no /usr/bin/python3.
    explicit ListeningCommand(quint16 port);
    ~ListeningCommand();
    ListeningCommand(const ListeningCommand &) = delete;
    ListeningCommand &operator=(const ListeningCommand &) = delete;

    bool isListening() const { return m_listening; }
    // Ends the command and waits for its run to return.
    void release();

private:
    LocalToolsFolderTree m_tree;
    std::thread m_run;
    bool m_listening{false};
};

} // namespace quorell::test

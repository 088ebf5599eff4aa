#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

// The processes of this computer, as a process outside every command sees
// them, that commands under test left: found by a marker in their command
// line, since a command in PID namespaces of its own knows its processes by
// numbers that mean nothing outside.
namespace quorell::test {

// The pids of the processes, zombies aside, whose command line (arguments
// joined by spaces) holds the marker.
QList<qint64> processesWith(const QString &marker);

// A marker no other process of this computer holds: "3600.<pid><tag>",
// which sleep takes as a number of seconds.
QString sleepMarker(int tag);

} // namespace quorell::test

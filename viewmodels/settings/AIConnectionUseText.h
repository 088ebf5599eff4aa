#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

struct Wyrle;

// Where an AI connection is used, as the connections list words it: the
// row's usage line and the body of the delete confirmation. Pure functions.
namespace AIConnectionUseText {

// The agents of one wyrle that run on the connection.
struct Agents
{
    QString wyrle{};
    QStringList names{};

    friend bool operator==(const Agents &, const Agents &) = default;
};

// The names of the wyrles that turn the connection on, in the order of
// wyrles; none when usedIn is absent or names a wyrle not among them.
std::optional<QStringList> turnedOnIn(const std::optional<QStringList> &usedIn, const QList<Wyrle> &wyrles);
// "Used in A and B", "Not used in any wyrle"; none while unknown.
std::optional<QString> usedInText(const std::optional<QStringList> &usedIn, const QList<Wyrle> &wyrles);
// Where it is turned on, who loses it, and "This can't be undone.".
QString deleteMessage(const QString &name, const std::optional<QStringList> &turnedOnIn,
    const std::optional<QList<Agents>> &agents);

} // namespace AIConnectionUseText

} // namespace quorell

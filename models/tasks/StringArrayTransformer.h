#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

// Converts the learning store's lists of strings to and from the keyed
// archive they have always been stored in (a binary property list as the
// platform's keyed archiver writes it), and reads nothing but arrays and
// strings: an archive naming any other class, a shape of its own, or counts
// and references beyond its bytes is refused. Stateless.
class StringArrayTransformer
{
public:
    // The name the transformer is registered under, without a module prefix.
    static const QString &name();
    // The only classes a read archive may hold, in this order.
    static QStringList allowedTopLevelClasses();

    // The archive of the list.
    static QByteArray archive(const QStringList &strings);
    // The list the archive holds; nullopt when it is refused.
    static std::optional<QStringList> unarchive(const QByteArray &archive);
};

} // namespace quorell

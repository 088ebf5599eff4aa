/*
 * Starts the application at login by keeping a desktop entry in the XDG autostart folder. The
 * entry file is the only state: status() reads it afresh, registerItem() writes it and
 * unregisterItem() deletes it, so changes made by the desktop's own settings are seen too.
 */
#include "platform/autostart/LoginItem.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

namespace quorell {

namespace {

const QString autostartEntryName = QStringLiteral("quorell.desktop");

// One argument of an Exec key: quoted, with the characters reserved inside
// quotes escaped, then escaped again as a string value of the entry, and
// field codes ("%") doubled.
QString autostartExecArgument(const QString &argument)
{
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // The outer quotes go on after the loop, which would otherwise escape them as well.
    quoted = u'"' + quoted + u'"';
    // Must follow the quoting, because the backslashes added there need doubling too: a$b becomes
    // "a\$b" above and "a\\$b" here.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'%', QStringLiteral("%%"));
    return quoted;
}

// A line that turns the entry off, as desktops write it.
bool autostartEntryIsHidden(const QString &text)
{
    const QStringList lines = text.split(u'\n');
    return std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) {
        // Trimming drops a carriage return or stray spaces at the ends, but spaces around the
        // equals sign do not match.
        const QString trimmed = line.trimmed();
        return trimmed == QLatin1String("Hidden=true") || trimmed == QLatin1String("X-GNOME-Autostart-enabled=false");
    });
}

} // namespace

QString autostartEntryText(const QString &program)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Quorell\n"
                          "Exec=%1\n"
                          "Icon=quorell\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(autostartExecArgument(program));
}

XdgAutostartLoginItem::XdgAutostartLoginItem(QString autostartFolder, QString program)
    : m_folder(std::move(autostartFolder))
    , m_program(std::move(program))
{
}

XdgAutostartLoginItem XdgAutostartLoginItem::live()
{
    // A relative value is to be ignored.
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset variable reads as empty, which is not absolute either, so it also falls back to
    // .config in the home folder.
    if (!QDir::isAbsolutePath(configHome))
        configHome = QDir::home().filePath(QStringLiteral(".config"));
    return {QDir(configHome).filePath(QStringLiteral("autostart")), QCoreApplication::applicationFilePath()};
}

QString XdgAutostartLoginItem::entryPath() const
{
    return QDir(m_folder).filePath(autostartEntryName);
}

LoginItemStatus XdgAutostartLoginItem::status() const
{
    QFile entry(entryPath());
    // An entry that is there but turned off counts as notRegistered. An existing entry is judged
    // by its text alone, even when m_program is empty.
    if (entry.open(QIODevice::ReadOnly))
        return autostartEntryIsHidden(QString::fromUtf8(entry.readAll())) ? LoginItemStatus::notRegistered
                                                                          : LoginItemStatus::enabled;
    if (m_program.isEmpty())
        return LoginItemStatus::notFound;
    return LoginItemStatus::notRegistered;
}

bool XdgAutostartLoginItem::registerItem()
{
    if (m_program.isEmpty() || !QDir().mkpath(m_folder))
        return false;
    // QSaveFile writes to a temporary file and replaces the entry only in commit(), which returns
    // false if a write failed; the old entry then stays whole. Success also replaces an entry that
    // was turned off, and so turns it on again.
    QSaveFile entry(entryPath());
    if (!entry.open(QIODevice::WriteOnly))
        return false;
    entry.write(autostartEntryText(m_program).toUtf8());
    return entry.commit();
}

bool XdgAutostartLoginItem::unregisterItem()
{
    const QString path = entryPath();
    // Removing a missing file fails, so the second check makes an entry that is already gone count
    // as success.
    return QFile::remove(path) || !QFileInfo::exists(path);
}

} // namespace quorell

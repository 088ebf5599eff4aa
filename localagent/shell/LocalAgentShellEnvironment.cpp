#include "localagent/shell/LocalAgentShellEnvironment.h"

#include <QtCore/QProcessEnvironment>
#include <QtCore/QSet>

namespace quorell::LocalAgentShellHelper {

namespace {

// Variables the shell and the dynamic loader act on before or around the
// command: startup files and their folder, command lookup, word splitting,
// prompts and traces that expand text, what runs for a bare redirection,
// function and module paths, history and temporary files, option sets that
// other shells import, and the character set converters glibc loads.
const QSet<QString> &refusedNames()
{
    static const QSet<QString> names{
        QStringLiteral("PATH"),
        QStringLiteral("HOME"),
        QStringLiteral("ZDOTDIR"),
        QStringLiteral("ENV"),
        QStringLiteral("BASH_ENV"),
        QStringLiteral("SHELLOPTS"),
        QStringLiteral("BASHOPTS"),
        QStringLiteral("IFS"),
        QStringLiteral("PS1"),
        QStringLiteral("PS2"),
        QStringLiteral("PS3"),
        QStringLiteral("PS4"),
        QStringLiteral("PROMPT"),
        QStringLiteral("PROMPT2"),
        QStringLiteral("PROMPT3"),
        QStringLiteral("PROMPT4"),
        QStringLiteral("RPROMPT"),
        QStringLiteral("RPROMPT2"),
        QStringLiteral("RPS1"),
        QStringLiteral("RPS2"),
        QStringLiteral("PROMPT_COMMAND"),
        QStringLiteral("NULLCMD"),
        QStringLiteral("READNULLCMD"),
        QStringLiteral("FPATH"),
        QStringLiteral("MODULE_PATH"),
        QStringLiteral("CDPATH"),
        QStringLiteral("HISTFILE"),
        QStringLiteral("HISTSIZE"),
        QStringLiteral("HISTFILESIZE"),
        QStringLiteral("SAVEHIST"),
        QStringLiteral("TMPPREFIX"),
        QStringLiteral("GCONV_PATH"),
    };
    return names;
}

// What reaches the session's services and the app: a command talks to none
// of them on the person's behalf.
const QSet<QString> &withheldNames()
{
    static const QSet<QString> names{
        QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
        QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
        QStringLiteral("DBUS_STARTER_ADDRESS"),
        QStringLiteral("SSH_AUTH_SOCK"),
        QStringLiteral("SSH_AGENT_PID"),
        QStringLiteral("SSH_ASKPASS"),
        QStringLiteral("GPG_AGENT_INFO"),
        QStringLiteral("GNOME_KEYRING_CONTROL"),
        QStringLiteral("GNOME_KEYRING_PID"),
        QStringLiteral("DISPLAY"),
        QStringLiteral("WAYLAND_DISPLAY"),
        QStringLiteral("WAYLAND_SOCKET"),
        QStringLiteral("XAUTHORITY"),
        QStringLiteral("SESSION_MANAGER"),
        QStringLiteral("XDG_RUNTIME_DIR"),
    };
    return names;
}

bool isPlainName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (!((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_'))
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> refusedEnvironmentName(const QMap<QString, QString> &entries)
{
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        const QString &name = entry.key();
        if (!isPlainName(name) || name.startsWith(u"LD_") || name.startsWith(u"DYLD_") || refusedNames().contains(name)
            || isWithheldEnvironmentName(name))
            return name;
    }
    return std::nullopt;
}

bool isWithheldEnvironmentName(QStringView name)
{
    return name.startsWith(u"QUORELL_") || withheldNames().contains(name.toString());
}

QStringList shellEnvironment(const QMap<QString, QString> &entries)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : environment.keys()) {
        if (isWithheldEnvironmentName(name))
            environment.remove(name);
    }
    for (auto entry = entries.begin(); entry != entries.end(); ++entry)
        environment.insert(entry.key(), entry.value());
    return environment.toStringList();
}

} // namespace quorell::LocalAgentShellHelper

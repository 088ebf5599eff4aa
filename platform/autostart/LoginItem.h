#pragma once

#include <QtCore/QString>

namespace quorell {

// Whether the app starts when the person logs in.
enum class LoginItemStatus {
    notRegistered,
    enabled,
    // The program to start is unknown, so no entry can be written.
    notFound,
};

// The desktop's list of programs started at login, for this app. Main thread.
class LoginItem
{
public:
    virtual ~LoginItem() = default;

    virtual LoginItemStatus status() const = 0;
    // Each is true when the app's entry now is as asked.
    [[nodiscard]] virtual bool registerItem() = 0;
    [[nodiscard]] virtual bool unregisterItem() = 0;
};

// The login item as an XDG autostart entry, "quorell.desktop" in the
// autostart folder, starting the given program.
class XdgAutostartLoginItem final : public LoginItem
{
public:
    XdgAutostartLoginItem(QString autostartFolder, QString program);

    // "autostart" in $XDG_CONFIG_HOME (when absolute, else ~/.config),
    // starting this process's executable.
    static XdgAutostartLoginItem live();

    QString entryPath() const;
    LoginItemStatus status() const override;
    bool registerItem() override;
    bool unregisterItem() override;

private:
    QString m_folder;
    QString m_program;
};

// The desktop entry's text, its Exec line quoting the program.
QString autostartEntryText(const QString &program);

} // namespace quorell

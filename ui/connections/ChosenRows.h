#pragma once

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <functional>

class QObject;

namespace quorell {

class ChosenRowButton;
class SettingsFormSection;

// A chooser's rows, one a key (a name or an id, as its model toggles them):
// a click toggles the row's key; the model's answers tick and hide them.
class ChosenRows final
{
public:
    using Toggle = std::function<void(const QString &key)>;

    // receiver: whose life the clicks' toggles keep to (the model).
    ChosenRows(QObject &receiver, Toggle toggle);

    bool contains(const QString &key) const { return m_rows.contains(key); }
    // Lays row in section as key's one row; the key has none yet.
    void add(const QString &key, ChosenRowButton *row, SettingsFormSection &section);
    void showChosen(const std::function<bool(const QString &key)> &isChosen) const;
    // Shows the rows of those keys and hides the others.
    void showOnly(const QSet<QString> &keys) const;

private:
    QObject &m_receiver;
    Toggle m_toggle;
    QHash<QString, ChosenRowButton *> m_rows;
};

} // namespace quorell

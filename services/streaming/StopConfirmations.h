#pragma once

#include "base/async/TaskHandle.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

namespace quorell {

// The one observation of each stopped turn that sends the stop and confirms
// it, by turn id, with the generation that started it: a newer observation
// of the turn replaces an older one's entry, and only the owner of an entry
// may end it.
class StopConfirmations final
{
public:
    std::optional<TaskHandle> task(const QString &turnId) const;
    std::optional<QUuid> generation(const QString &turnId) const;
    bool contains(const QString &turnId) const { return m_confirmations.contains(turnId); }
    qsizetype size() const { return m_confirmations.size(); }
    bool isEmpty() const { return m_confirmations.isEmpty(); }

    void begin(const QString &turnId, const QUuid &generation, const TaskHandle &task);
    // Forgets the turn's entry while generation still owns it.
    void end(const QString &turnId, const QUuid &generation);
    // Cancels every observation; the entries stay until their owners end them.
    void cancelAll() const;

private:
    struct Confirmation
    {
        TaskHandle task;
        QUuid generation;
    };

    QMap<QString, Confirmation> m_confirmations;
};

} // namespace quorell

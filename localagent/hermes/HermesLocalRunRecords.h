#pragma once

#include "base/async/SharedCompletion.h"
#include "localagent/hermes/HermesLocalRunEndpoint.h"

#include <QtCore/QLatin1StringView>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class SecretStore;

// The endpoints of the Hermes runs this computer relays, by turn id, so that
// the relay takes the runs up again after a relaunch. They hold the servers'
// keys and header credentials, so they are kept in the secret store only:
// one item (service "com.quorell.hermes-local-runs", account "runs") whose
// secret is the JSON map, never a file or a user default, and never logged.
//
// The map is read from the store once and then kept here: changes apply to
// it at once, without a wait, so creations running side by side never lose
// each other's records, and each change writes the whole map after the
// writes before it (an empty map removes the item). A stored map that does
// not decode counts as none. A store that cannot be read (locked, gone)
// leaves the map unread: the next load reads again, and the changes made
// meanwhile wait in memory and are laid over the stored map once it reads,
// so records kept there are never taken for none and overwritten. A failed
// write changes nothing else. Main thread.
class HermesLocalRunRecords final : public QObject
{
    Q_OBJECT

public:
    static constexpr QLatin1StringView service{"com.quorell.hermes-local-runs"};
    static constexpr QLatin1StringView account{"runs"};

    explicit HermesLocalRunRecords(SecretStore &secrets, QObject *parent = nullptr);

    // The map, read from the store on the first call (callers meanwhile
    // join that read); empty when nothing is stored or it does not decode.
    // While the store cannot be read: the changes made here, and the map
    // stays unread.
    QCoro::Task<HermesLocalRunEndpoints> load();
    // The stored map has been read, or replaced whole.
    bool isLoaded() const { return m_loaded; }
    // The map as kept; before it is loaded, the changes made here only.
    const HermesLocalRunEndpoints &endpoints() const { return m_endpoints; }

    // Replaces the map and stores it; it counts as loaded from then on.
    void persist(HermesLocalRunEndpoints endpoints);
    // The record of the turn set or replaced; removed. Written once the
    // stored map is loaded, laid over it.
    void set(const QString &turnId, const HermesLocalRunEndpoint &endpoint);
    void remove(const QString &turnId);

    // Completes once every change made so far is written (or failed).
    QCoro::Task<void> written();

private:
    QCoro::Task<void> readStored(SharedCompletion<> read);
    // The stored map with the changes made before it read laid over it.
    void applyStored(HermesLocalRunEndpoints stored);
    void changed(const QString &turnId);
    void scheduleWrite();
    QCoro::Task<void> writeChanges();

    SecretStore &m_secrets;
    HermesLocalRunEndpoints m_endpoints;
    bool m_loaded = false;
    // Turns set or removed before the map was loaded.
    QSet<QString> m_changedBeforeLoad;
    // The first read, which later callers join.
    std::optional<SharedCompletion<>> m_read;
    // Changes not written yet, and the end of the writes running.
    bool m_unwritten = false;
    std::optional<SharedCompletion<>> m_writing;
};

} // namespace quorell

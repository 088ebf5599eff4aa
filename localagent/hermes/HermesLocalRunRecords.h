#pragma once

#include "base/async/SharedCompletion.h"
#include "localagent/hermes/HermesLocalRunEndpoint.h"

#include <QtCore/QLatin1StringView>
#include <QtCore/QObject>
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
// writes before it (an empty map removes the item). A record that cannot be
// read counts as none; a failed write changes nothing else. Main thread.
class HermesLocalRunRecords final : public QObject
{
    Q_OBJECT

public:
    static constexpr QLatin1StringView service{"com.quorell.hermes-local-runs"};
    static constexpr QLatin1StringView account{"runs"};

    explicit HermesLocalRunRecords(SecretStore &secrets, QObject *parent = nullptr);

    // The map, read from the store on the first call (callers meanwhile
    // join that read); empty when nothing is stored or it does not read.
    QCoro::Task<HermesLocalRunEndpoints> load();
    bool isLoaded() const { return m_loaded; }
    // The map as kept; empty before the first load.
    const HermesLocalRunEndpoints &endpoints() const { return m_endpoints; }

    // Replaces the map and stores it; it counts as loaded from then on.
    void persist(HermesLocalRunEndpoints endpoints);
    // The record of the turn set or replaced; removed. Only once loaded, so
    // that no change stands in for records not read yet.
    void set(const QString &turnId, const HermesLocalRunEndpoint &endpoint);
    void remove(const QString &turnId);

    // Completes once every change made so far is written (or failed).
    QCoro::Task<void> written();

private:
    QCoro::Task<void> readStored(SharedCompletion<> read);
    void scheduleWrite();
    QCoro::Task<void> writeChanges();

    SecretStore &m_secrets;
    HermesLocalRunEndpoints m_endpoints;
    bool m_loaded = false;
    // The first read, which later callers join.
    std::optional<SharedCompletion<>> m_read;
    // Changes not written yet, and the end of the writes running.
    bool m_unwritten = false;
    std::optional<SharedCompletion<>> m_writing;
};

} // namespace quorell

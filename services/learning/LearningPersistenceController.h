#pragma once

#include "base/notify/FieldNotifier.h"
#include "services/encryption/OperationQueue.h"
#include "services/learning/LearningRecords.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class UserDefaults;

// How the learning store is loaded: its file, and the cloud container it is
// mirrored to while sync is on (none: purely local).
struct LearningStoreDescription
{
    QString file{};
    std::optional<QString> cloudContainerIdentifier{};

    bool operator==(const LearningStoreDescription &) const = default;
};

// Owns the learning store: the agent skills and the delegation history of
// this machine, in one private JSON file (0600, replaced atomically on every
// change). The records live in memory on the main thread; each change is
// written to a copy first, off the main thread, and takes effect only once
// the file holds it, so the file and the records never disagree.
//
// A file that does not read (damaged, or of another version) leaves the store
// unloaded: nothing reads and every change fails, and the file is left as it
// is rather than replaced by an empty store. A missing file is an empty store.
class LearningPersistenceController final : public QObject
{
    Q_OBJECT

public:
    enum class Field {
        isLoaded,
        records,
    };

    // The store's name, which its file is named after.
    static const QString modelName;
    // The cloud container the store is mirrored to, before a development
    // slot's suffix.
    static const QString baseCloudContainerIdentifier;
    // The switch "Sync across my devices"; absent reads as off.
    static const QString cloudSyncEnabledKey;

    struct Dependencies
    {
        // Read once, for the switch the store is first loaded with.
        const UserDefaults &defaults;
        std::optional<int> devSlot{};
        // The store file; defaultStoreFile unless a test chooses one.
        QString storeFile{};
    };

    // modelName + ".json" in the app's private data folder.
    static QString defaultStoreFile(const QString &appDataFolder);

    // Loads the store before it returns; a failure to load is logged only.
    explicit LearningPersistenceController(Dependencies dependencies, QObject *parent = nullptr);

    const LearningStoreDescription &storeDescription() const { return m_description; }
    // baseCloudContainerIdentifier with this build's development slot.
    QString cloudContainerIdentifier() const;
    bool isLoaded() const { return m_loaded; }
    // The records; none while the store is not loaded.
    const LearningRecords &records() const { return m_records; }

    // Applies change to a copy of the records and writes the copy to the
    // file; the records take it only once it is written. False when the store
    // is not loaded or the write failed (logged by its kind). Changes and
    // reloads run one at a time, in the order asked.
    QCoro::Task<bool> save(std::function<void(LearningRecords &)> change);

    // Unloads the store and loads its file again, mirrored to the given
    // container or to none. A load failure is thrown, and leaves the store
    // unloaded.
    QCoro::Task<void> reloadStore(std::optional<QString> cloudContainerIdentifier);

Q_SIGNALS:
    // After the change: a change was written, or the store was reloaded. A
    // reload tells its fields in the order that never shows a handler records
    // of a store that is not loaded.
    void changed(quorell::LearningPersistenceController::Field field);

private:
    std::optional<int> m_devSlot;
    LearningStoreDescription m_description;
    bool m_loaded = false;
    LearningRecords m_records;
    OperationQueue m_queue;
    FieldNotifier<LearningPersistenceController, Field> m_notifier{*this, &LearningPersistenceController::changed};
};

} // namespace quorell

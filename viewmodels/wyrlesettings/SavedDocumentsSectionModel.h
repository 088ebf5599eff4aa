#pragma once

#include "base/notify/FieldNotifier.h"
#include "models/memory/SavedDocument.h"
#include "viewmodels/wyrlesettings/SavedDocumentsServices.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

// Behind the "Saved to Memory" section: the document waiting for its
// removal to be confirmed, the removals under way and the failure alert.
// The list itself is the parent's. A removal, once confirmed, finishes
// even when the section has gone; only one runs per document, so a second
// confirmation cannot turn an already removed document into a failure.
class SavedDocumentsSectionModel final : public QObject
{
    Q_OBJECT

public:
    using Removed = std::function<void(const SavedDocument &)>;

    enum class Field { removing, removingIds, removeFailed };
    Q_ENUM(Field)

    SavedDocumentsSectionModel(QString wyrleId, Removed removed, SavedDocumentsServices services,
        QObject *parent = nullptr);
    ~SavedDocumentsSectionModel() override;

    // The document whose removal waits for confirmation.
    const std::optional<SavedDocument> &removing() const { return m_removing; }
    bool isRemoving(const QString &documentId) const { return m_removingIds.contains(documentId); }
    bool removeFailed() const { return m_removeFailed; }

    void askToRemove(const SavedDocument &document);
    // However the confirmation went away.
    void dismissRemoval();
    // Removes the document asked about; nothing while it is already going.
    void confirmRemoval();
    void closeFailure();

Q_SIGNALS:
    void changed(SavedDocumentsSectionModel::Field field);

private:
    static QCoro::Task<void> remove(QPointer<SavedDocumentsSectionModel> self, QString wyrleId, SavedDocument document,
        QString userId, SavedDocumentsServices services);
    void finishRemoval(const SavedDocument &document, bool succeeded, bool accountLasts);

    QString m_wyrleId;
    Removed m_removed;
    SavedDocumentsServices m_services;
    std::optional<SavedDocument> m_removing;
    QSet<QString> m_removingIds;
    bool m_removeFailed = false;
    FieldNotifier<SavedDocumentsSectionModel, Field> m_notifier{*this, &SavedDocumentsSectionModel::changed};
};

} // namespace quorell

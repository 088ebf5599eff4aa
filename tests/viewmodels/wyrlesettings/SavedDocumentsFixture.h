#pragma once

#include "api/documents/SavedDocumentsDidChange.h"
#include "base/notify/NotificationBus.h"
#include "models/memory/SavedDocument.h"
#include "tests/services/ClientServicesFixture.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/TestText.h"
#include "viewmodels/wyrlesettings/SavedDocumentsServices.h"

#include <QtCore/QJsonObject>

#include <memory>

namespace quorell::test {

// The saved-documents views' services over the real client against the fake
// backend; the posts of "savedDocumentsDidChange" are kept in order.
class SavedDocumentsFixture : public ClientServicesFixture
{
protected:
    // A save that outlives its test finds its account gone, never the gone fixture.
    ~SavedDocumentsFixture() override { accountLife.cancel(); }

    void SetUp() override
    {
        ClientServicesFixture::SetUp();
        bus.observe<SavedDocumentsDidChange>(&bus,
            [this](const SavedDocumentsDidChange &n) { changes.append(n.wyrleId); });
    }

    SavedDocumentsServices services()
    {
        return SavedDocumentsServices{.documents = savedDocuments(),
            .account = AccountHandle(signedIn.value_or(QString()), accountLife.token()),
            .notifications = bus,
            .announcer = announcer};
    }

    static SavedDocument document(const QString &id, const QString &provider = u8("notion"))
    {
        return SavedDocument{.id = id,
            .provider = provider,
            .externalId = u8("x-") + id,
            .title = u8("Plan ") + id,
            .savedAt = QDateTime(QDate(2026, 1, 5), QTime(12, 0), Qt::UTC),
            .memories = 3};
    }

    static QJsonObject previewJson(const QString &title, qint64 memories, bool shared = false)
    {
        return QJsonObject{{u8("title"), title}, {u8("memories"), memories}, {u8("adds"), memories},
            {u8("shared_wyrle"), shared}};
    }

    NotificationBus bus;
    RecordingAnnouncer announcer;
    // Cancelled when the account's session ends.
    CancellationSource accountLife;
    QList<std::optional<QString>> changes;
};

} // namespace quorell::test

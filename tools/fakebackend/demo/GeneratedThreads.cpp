#include "tools/fakebackend/demo/GeneratedThreads.h"

#include "tools/fakebackend/demo/DemoStore.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

namespace quorell::fake::demo {

namespace {

// Titles of a few lengths, so rows wrap and elide as real ones do.
const QStringList kTopics{
    QStringLiteral("Budget review"),
    QStringLiteral("Notes from the Tuesday call with the design team"),
    QStringLiteral("Trip"),
    QStringLiteral("Questions for the landlord about the heating and the spare keys"),
    QStringLiteral("Reading group picks"),
};

} // namespace

void seedGeneratedThreads(DemoStore &store, int count)
{
    if (count <= 0 || store.wyrles().isEmpty())
        return;
    const QString wyrleId = store.wyrles().first()[QStringLiteral("id")].toString();
    const QString userId = store.userId();
    // Ten minutes apart, the newest a day before the first seeded thread.
    const QDateTime newest(QDate(2025, 2, 28), QTime(8, 0), Qt::UTC);
    for (int number = 1; number <= count; ++number) {
        const QString at = newest.addSecs(-600LL * (count - number)).toString(Qt::ISODateWithMs);
        store.addThread(QJsonObject{
            {QStringLiteral("id"), QStringLiteral("9e000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0'))},
            {QStringLiteral("user_id"), userId},
            {QStringLiteral("wyrle_id"), wyrleId},
            {QStringLiteral("title"),
                QStringLiteral("%1 %2").arg(kTopics.at(number % kTopics.size())).arg(number)},
            {QStringLiteral("is_pinned"), false},
            {QStringLiteral("is_archived"), false},
            {QStringLiteral("message_count"), 0},
            {QStringLiteral("created_at"), at},
            {QStringLiteral("updated_at"), at},
            {QStringLiteral("agent_handoffs"), false},
        });
    }
}

} // namespace quorell::fake::demo

/*
 * Keeps the list of waiting mentions across loads and turns failures into spoken announcements. A
 * refresh lets the core load, and a loaded list goes to apply, which merges it with what was shown
 * and then replaces the list and the map of incompletely checked apps. An answer also runs through
 * the core, which calls back into answerFailed with the error. The core and this store report
 * through the same notifier, so listeners get one signal for the fields of both.
 */
#include "services/tasks/TaskMentionsStore.h"

#include "api/client/APIError.h"
#include "api/tasks/TaskMentionsAPI.h"
#include "models/tasks/TaskItem.h"

#include <QtCore/QHash>

namespace quorell {

TaskMentionsStore::Loader TaskMentionsStore::apiLoader(APIClient &client)
{
    // The loader holds client by reference, so client must outlive it.
    return [&client](std::optional<QString> wyrleId, QString accountId) {
        return TaskMentionsAPI::list(std::move(wyrleId), std::move(accountId), client);
    };
}

TaskMentionsStore::Answerer TaskMentionsStore::apiAnswerer(APIClient &client)
{
    return [&client](TaskMention mention, bool mine, QString accountId) {
        return TaskMentionsAPI::answer(std::move(mention), mine, std::move(accountId), client);
    };
}

QString TaskMentionsStore::incompleteNotice(const QString &app, const QString &reason)
{
    // An app without a display name is shown by its id, and an unknown reason code gets the
    // general sentence at the end.
    const QString name = taskAppDisplayNames().value(app, app);
    if (reason == QLatin1StringView("failed"))
        return QStringLiteral("Couldn't check %1.").arg(name);
    if (reason == QLatin1StringView("no_comment_access"))
        return QStringLiteral("Quorell can't read %1 comments: its %1 connection doesn't have the Read comments "
                              "capability.")
            .arg(name);
    return QStringLiteral("Some %1 items may be missing: not everything could be checked this time.").arg(name);
}

// m_notifier is handed to the core here, so it has to stay declared before m_core.
TaskMentionsStore::TaskMentionsStore(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_core(std::move(dependencies), *this,
          Core::notifying(m_notifier, {Field::mentions, Field::loadFailed, Field::answeringIds, Field::answerFailedId}))
{
}

QCoro::Task<void> TaskMentionsStore::refresh()
{
    // A load can end with neither a list nor a failure; then nothing changes and nothing is said.
    Core::Loaded loaded = co_await m_core.load();
    if (loaded.list) {
        apply(std::move(*loaded.list));
    } else if (loaded.failed) {
        // Said once, until a load applies again.
        if (!m_core.loadFailed())
            m_core.announcer().announce(QStringLiteral("Couldn't check your connected apps for mentions."));
        // Set after the check above, which would otherwise find the flag already up and keep the
        // first failure silent.
        m_core.setLoadFailed(true);
    }
}

void TaskMentionsStore::apply(TaskMentions loaded)
{
    // The first record of an app stands for it.
    QMap<QString, QString> reasons;
    // No list of scopes means the whole app is in doubt; a list narrows the doubt to the scopes it
    // names.
    QHash<QString, std::optional<QStringList>> unchecked;
    for (const TaskMentions::Incomplete &app : std::as_const(loaded.incomplete)) {
        if (reasons.contains(app.app))
            continue;
        reasons.insert(app.app, app.reason);
        unchecked.insert(app.app, app.unchecked);
    }

    QList<TaskMention> shown = std::move(loaded.mentions);
    QSet<QString> shownIds;
    for (const TaskMention &mention : std::as_const(shown))
        shownIds.insert(mention.id());
    // What an app could not fully check may still wait: keep what was shown
    // of it, unless its scope was checked this time.
    for (const TaskMention &mention : m_core.mentions()) {
        const auto scopes = unchecked.constFind(mention.app);
        // Mentions of a fully checked app go when the new list lacks them. The other two tests
        // prevent a duplicate and the return of an answered item.
        if (scopes == unchecked.cend() || shownIds.contains(mention.id()) || m_core.isAnswered(mention.id()))
            continue;
        // With unchecked scopes {a}, an earlier mention in scope a stays and one in scope b is
        // dropped.
        if (!scopes->has_value() || (*scopes)->contains(mention.scope))
            shown.append(mention);
    }
    // Replaced only after the loop, which still reads the old list.
    m_core.setMentions(std::move(shown));

    for (auto app = reasons.cbegin(); app != reasons.cend(); ++app) {
        // Compared with the previous map, so this must run before the assignment below. An app
        // incomplete for the same reason twice running is announced once; one that was complete in
        // between is announced again.
        const auto before = m_incomplete.constFind(app.key());
        if (before == m_incomplete.cend() || *before != app.value())
            m_core.announcer().announce(incompleteNotice(app.key(), app.value()));
    }
    m_notifier.assign(m_incomplete, std::move(reasons), Field::incomplete);
    m_core.setLoadFailed(false);
}

QCoro::Task<bool> TaskMentionsStore::answer(TaskMention mention, bool mine)
{
    co_return co_await m_core.answer(std::move(mention), mine,
        [this](const QString &id, const std::exception_ptr &error) { answerFailed(id, error); });
}

void TaskMentionsStore::answerFailed(const QString &id, const std::exception_ptr &error)
{
    // Only a 409 settles the mention; after any other error it can be answered again.
    if (isHTTPStatus(error, 409)) {
        // The item is no longer open: it leaves the list as if answered.
        m_core.settle(id);
        m_core.announcer().announce(QStringLiteral("That item isn't open in this wyrle any more."));
        return;
    }
    m_core.setAnswerFailed(id);
    m_core.announcer().announce(QStringLiteral("Couldn't answer that. Try again."));
}

} // namespace quorell

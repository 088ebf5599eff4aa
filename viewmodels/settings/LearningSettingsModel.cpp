/*
 * Keeps the learning page in step with the learning store, the signed-in user and the account key,
 * and carries out the page's actions. The skill list is never edited directly: a switch or
 * deletion saves a change to the store, and the store's changed signal rebuilds the list. Imports,
 * saves and the cloud switch run as tasks in one group, so the calls that start them return
 * without a result. Failures of an import or of turning sync on come back as fields the page can
 * show.
 */
#include "viewmodels/settings/LearningSettingsModel.h"

#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/text/UTF8.h"
#include "platform/defaults/UserDefaults.h"
#include "services/account/BackendUser.h"
#include "services/learning/LearningPersistenceController.h"
#include "services/learning/LearningRecords.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

// The substitute is applied while the rows are built, so an untitled skill is also sorted under
// it.
QString learningSkillTitle(const QString &title, const QString &missing)
{
    return title.isEmpty() ? missing : title;
}

const QString learningUnreadableFile = QStringLiteral("That file couldn't be read as text.");

} // namespace

QString LearningSettingsModel::syncEnabledKey()
{
    return LearningPersistenceController::cloudSyncEnabledKey;
}

LearningSettingsModel::LearningSettingsModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    // Read into a member once. Later changes reach the page through setSyncEnabled, as nothing
    // here watches the stored value.
    m_syncEnabled = m_deps.defaults.boolean(syncEnabledKey()).value_or(false);
    m_canAddSkills = m_deps.keyVerified();
    connect(&m_deps.store, &LearningPersistenceController::changed, this, [this] { reloadSkills(); });
    connect(&m_deps.owner, &BackendUser::changed, this, [this](BackendUser::Field field) {
        // Other fields of the user don't affect which skills are listed, so they cause no rebuild.
        if (field == BackendUser::Field::id)
            reloadSkills();
    });
    // Fills the list at once, since the connections above only report later changes.
    reloadSkills();
}

LearningSettingsModel::~LearningSettingsModel() = default;

void LearningSettingsModel::reloadSkills()
{
    // Records of no owner that this program writes match the literal "NONE".
    const QString owner = m_deps.owner.id().value_or(QStringLiteral("NONE"));
    // Built afresh each time and handed over whole, so a removed skill or a changed owner needs no
    // handling of its own.
    QList<SkillRow> rows;
    for (const AgentSkill &skill : m_deps.store.records().agentSkills) {
        if (skill.ownerId == owner)
            rows.append(SkillRow{.id = skill.id,
                .title = learningSkillTitle(skill.title, QStringLiteral("Unknown Skill")),
                .isEnabled = skill.isEnabled});
    }
    // Stable, so skills with equal titles keep the store's order and don't swap places between
    // rebuilds. The comparison is by character code: "Zeta" comes before "alpha".
    std::stable_sort(rows.begin(), rows.end(), [](const SkillRow &a, const SkillRow &b) { return a.title < b.title; });
    m_notifier.assign(m_skills, rows, Field::skills);
}

std::optional<QString> LearningSettingsModel::addFooter() const
{
    // An import failure takes precedence over the note about the key, so the key note appears only
    // when there is no failure to show.
    if (m_importError)
        return m_importError;
    if (m_canAddSkills)
        return std::nullopt;
    return QStringLiteral("Skills can be added once your encryption key is checked.");
}

void LearningSettingsModel::keyStatusChanged()
{
    // addFooter depends on the key but has no field of its own. Announcing importError as well
    // makes a view that shows the footer read it again.
    if (m_notifier.assign(m_canAddSkills, m_deps.keyVerified(), Field::canAddSkills))
        m_notifier.notify(Field::importError);
}

void LearningSettingsModel::fileChosen(const std::optional<QString> &path, bool failed)
{
    // Cleared before anything else, so an old failure disappears even when the person closes the
    // chooser without picking a file.
    m_notifier.assign(m_importError, std::nullopt, Field::importError);
    if (failed) {
        m_notifier.assign(m_importError, learningUnreadableFile, Field::importError);
        return;
    }
    // No path and no failure means nothing was chosen, which is not an error.
    if (!path)
        return;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_notifier.assign(m_importError, QStringLiteral("Quorell couldn't open that file."), Field::importError);
        return;
    }
    // The whole file has to be valid UTF-8; otherwise the import stops here with a message and no
    // partial text is passed on.
    const std::optional<QString> text = text::strictUtf8(file.readAll(), text::InitialBom::dropped);
    file.close();
    if (!text) {
        m_notifier.assign(m_importError, learningUnreadableFile, Field::importError);
        return;
    }
    // The task gets its own copies of the import function, text and address, so it does not reach
    // back into the model.
    m_tasks.startNow([import = m_deps.importSkillFile, text = *text,
                         url = QUrl::fromLocalFile(*path)](CancellationToken) -> QCoro::Task<void> {
        QCoro::Task<void> work = import(text, url);
        co_await std::move(work);
    });
}

// The change is a function applied to the records by the store's save, not a finished copy of
// them. The store is held by a guarded pointer, and the change is dropped if it has gone by the
// time the task looks.
void LearningSettingsModel::saveChange(std::function<void(LearningRecords &)> change)
{
    // A failed save leaves the store as it was; the list follows the store.
    m_tasks.startNow([store = QPointer<LearningPersistenceController>(&m_deps.store),
                         change = std::move(change)](CancellationToken) -> QCoro::Task<void> {
        if (store) {
            QCoro::Task<bool> save = store->save(change);
            co_await std::move(save);
        }
    });
}

void LearningSettingsModel::setSkillEnabled(const QString &id, bool enabled)
{
    saveChange([id, enabled](LearningRecords &records) {
        // Matches by id alone. An id that is no longer there alters nothing, though the save still
        // runs.
        for (AgentSkill &skill : records.agentSkills) {
            if (skill.id == id)
                skill.isEnabled = enabled;
        }
    });
}

QString LearningSettingsModel::deleteTitle(const QString &id) const
{
    const auto row = std::find_if(m_skills.cbegin(), m_skills.cend(), [&](const SkillRow &r) { return r.id == id; });
    // The row already holds the substitute title, so it is compared with that text to recognise an
    // untitled skill. "Trip notes" gives "Delete Trip notes?"; an untitled or unlisted skill gives
    // "Delete this skill?".
    const bool named = row != m_skills.cend() && row->title != QStringLiteral("Unknown Skill");
    return QStringLiteral("Delete ") + (named ? row->title : QStringLiteral("this skill")) + u'?';
}

void LearningSettingsModel::deleteSkill(const QString &id)
{
    saveChange([id](LearningRecords &records) {
        records.agentSkills.removeIf([&](const AgentSkill &skill) { return skill.id == id; });
    });
}

// The two directions differ. Off is stored and shown at once, and the outcome of the task is
// ignored. On is shown only after the attempt has ended, and only if it succeeded.
void LearningSettingsModel::setSyncEnabled(bool enabled)
{
    if (!enabled) {
        m_deps.defaults.setBoolean(syncEnabledKey(), false);
        m_notifier.assign(m_syncEnabled, false, Field::syncEnabled);
    }
    const QPointer<LearningSettingsModel> self(this);
    // The defaults are captured by reference and must outlive the task. The model is captured as a
    // guarded pointer because it may go first.
    m_tasks.startNow([self, enabled, apply = m_deps.setCloudSyncEnabled,
                         &defaults = m_deps.defaults](CancellationToken) -> QCoro::Task<void> {
        QCoro::Task<void> work = apply(enabled);
        // Turns a failure into a value, so the lines below can act on it and no exception leaves
        // the task.
        const Settled<void> outcome = co_await settled(std::move(work));
        if (!enabled)
            co_return;
        // The manager stores the switch before it tries; a failure turns it off.
        defaults.setBoolean(syncEnabledKey(), !outcome.failure);
        // Tested after the defaults are written, so the result is stored even if the page has
        // closed meanwhile.
        if (!self)
            co_return;
        self->m_notifier.assign(self->m_syncEnabled, !outcome.failure, Field::syncEnabled);
        if (outcome.failure)
            self->m_notifier.assign(self->m_syncAlert, errorMessage(outcome.failure), Field::syncAlert);
    });
}

void LearningSettingsModel::dismissSyncAlert()
{
    // Clears the message only; the switch keeps the state the failed attempt left.
    m_notifier.assign(m_syncAlert, std::nullopt, Field::syncAlert);
}

} // namespace quorell

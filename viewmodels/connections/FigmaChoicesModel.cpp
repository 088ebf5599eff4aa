/*
 * Adds and removes the Figma files and projects of a wyrle in coroutines that keep this object
 * alive through shared_from_this. An add goes from add() to runAdd, which drives the phase, and on
 * to saveLink, which resolves the link, checks the account again and saves through
 * WyrleConnectedAppsModel. m_addPhase doubles as the lock against a second add. The page's model
 * is held by QPointer, as it can go away while a task is suspended.
 */
#include "viewmodels/connections/FigmaChoicesModel.h"

#include "api/wyrles/WyrleResourcePickersAPI.h"
#include "base/async/GuardedAwait.h"
#include "base/async/TaskHandle.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/wyrles/WyrleResourcePickers.h"
#include "viewmodels/connections/FigmaChoiceTexts.h"
#include "viewmodels/connections/WyrleConnectedAppsModel.h"

namespace quorell {

namespace {

const QString figmaProvider = QStringLiteral("figma");

bool isFigmaLinkBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Both lists always go, as lists.
WyrleAppResources figmaResourcesToSave(WyrleAppResources resources)
{
    // An absent list turns into an empty one, so neither optional is unset in what is saved; the
    // other fields pass through as they came.
    resources.files = resources.files.value_or(QList<WyrleAppResources::DriveFile>{});
    resources.folders = resources.folders.value_or(QList<WyrleAppResources::FigmaFolder>{});
    return resources;
}

template <typename Entry>
bool figmaListHolds(const std::optional<QList<Entry>> &list, const QString &id)
{
    for (const Entry &entry : list.value_or(QList<Entry>{})) {
        if (entry.id == id)
            return true;
    }
    return false;
}

template <typename Entry>
QList<Entry> figmaListWithout(const std::optional<QList<Entry>> &list, const QString &id)
{
    QList<Entry> kept = list.value_or(QList<Entry>{});
    kept.removeIf([&id](const Entry &entry) { return entry.id == id; });
    return kept;
}

} // namespace

std::shared_ptr<FigmaChoicesModel> FigmaChoicesModel::make(QString wyrleId, WyrleAppBinding binding,
    WyrleConnectedAppsModel &model, Dependencies dependencies)
{
    // The constructor is private, so make_shared can't call it. A shared_ptr must own the model
    // before add() or remove(), whose shared_from_this() throws without one.
    return std::shared_ptr<FigmaChoicesModel>(
        new FigmaChoicesModel(std::move(wyrleId), std::move(binding), model, dependencies));
}

FigmaChoicesModel::FigmaChoicesModel(QString wyrleId, WyrleAppBinding binding, WyrleConnectedAppsModel &model,
    Dependencies dependencies)
    : m_wyrleId(std::move(wyrleId))
    , m_binding(std::move(binding))
    , m_model(&model)
    , m_deps(dependencies)
{
}

FigmaChoicesModel::~FigmaChoicesModel() = default;

bool FigmaChoicesModel::canAdd() const
{
    // all_of is true for an empty link, so that counts as blank just as a lone tab does.
    return m_addPhase == ActionPhase::idle && !std::all_of(m_link.cbegin(), m_link.cend(), isFigmaLinkBlank);
}

void FigmaChoicesModel::setLink(QString link)
{
    m_notifier.assign(m_link, std::move(link), Field::link);
}

void FigmaChoicesModel::setBinding(WyrleAppBinding binding)
{
    m_binding = std::move(binding);
}

void FigmaChoicesModel::add()
{
    const QString link = m_link.trimmed();
    // trimmed() strips line breaks too, so a link of those alone passes canAdd() but ends here.
    // Any phase but idle blocks, the one shown for an outcome included.
    if (link.isEmpty() || m_addPhase != ActionPhase::idle)
        return;
    m_notifier.assign(m_addError, std::nullopt, Field::addError);
    // The account id and the link are fixed at the start, so a later setBinding() or setLink()
    // doesn't alter what this add checks and sends.
    startTaskNow([self = shared_from_this(), expected = m_binding.connectedAccountId, link](CancellationToken) {
        return self->runAdd(expected, link);
    });
}

QCoro::Task<void> FigmaChoicesModel::runAdd(QString expectedAccountId, QString link)
{
    // The task's factory holds this model until the task ends.
    setAddPhase(ActionPhase::working);
    QCoro::Task<bool> saving = saveLink(std::move(expectedAccountId), std::move(link));
    const bool added = co_await std::move(saving);
    // The phase binding reaches the model through a QPointer: once the model is gone, get answers
    // idle and set does nothing.
    const QPointer<FigmaChoicesModel> self(this);
    Binding<ActionPhase> phase{
        .get = [self] { return self ? self->m_addPhase : ActionPhase::idle; },
        .set =
            [self](const ActionPhase &value) {
                if (self)
                    self->setAddPhase(value);
            },
    };
    co_await flashActionPhase(std::move(phase), added ? ActionPhase::succeeded : ActionPhase::failed, m_deps.clock);
}

QCoro::Task<bool> FigmaChoicesModel::saveLink(QString expectedAccountId, QString link)
{
    QCoro::Task<WyrleConnectedAppsAPI::FigmaLinkChoice> resolving =
        m_deps.pickers.resolveFigmaLink(m_wyrleId, expectedAccountId, std::move(link));
    // settled() hands a failure back as a value. The refusal path below has to co_await a reload,
    // which C++ forbids inside a catch block.
    const Settled<WyrleConnectedAppsAPI::FigmaLinkChoice> resolved = co_await settled(std::move(resolving));
    // The page's model may have been destroyed during the await, and the paths below use it.
    if (!m_model) {
        co_return false;
    }
    if (resolved.failure) {
        const FigmaResolveFailure failure = figmaResolveFailure(resolved.failure);
        if (!failure.refused) {
            fail(failure.sentence);
            co_return false;
        }
        QCoro::Task<WyrleConnectedAppsModel::LoadResult> reload = m_model->load();
        co_await guarded(m_model, std::move(reload));
        // Read after the reload, whose own result is not looked at: the sentence rests on the
        // binding the model holds by now.
        const std::optional<WyrleAppBinding> now = m_model->binding(figmaProvider);
        fail(figmaRefusedSentence(now, expectedAccountId, now && m_model->isConnectedWithToken(*now)));
        co_return false;
    }
    const WyrleConnectedAppsAPI::FigmaLinkChoice &choice = *resolved.value;
    // Account and lists are read anew, as either can change while the link resolves. The lists are
    // sent whole, so starting from an old copy would leave out choices made meanwhile.
    const std::optional<WyrleAppBinding> now = m_model->binding(figmaProvider);
    if (!now || now->connectedAccountId != expectedAccountId) {
        fail(figmaAccountChangedSentence);
        co_return false;
    }
    const WyrleAppResources current = figmaResourcesToSave(now->resourceConfig);
    const bool isProject = choice.kind == QLatin1String("folder");
    // A link already chosen counts as added: the field is cleared, with no save and no
    // announcement. Any kind other than "folder" is looked up among the files.
    if (isProject ? figmaListHolds(current.folders, choice.id) : figmaListHolds(current.files, choice.id)) {
        setLink(QString());
        co_return true;
    }
    WyrleAppResources updated = WyrleConnectedAppsAPI::addingFigmaLinkChoice(current, choice);
    QCoro::Task<bool> saving = m_model->setResources(figmaProvider, expectedAccountId, std::move(updated));
    const bool saved = co_await guarded(m_model, std::move(saving));
    if (!saved) {
        fail(QStringLiteral("That couldn't be added. Try again."));
        co_return false;
    }
    setLink(QString());
    m_deps.announcer.announce(QStringLiteral("Added ") + choice.name);
    co_return true;
}

void FigmaChoicesModel::remove(Kind kind, QString id, QString name, std::function<void()> onFailure)
{
    startTaskNow([self = shared_from_this(), kind, id = std::move(id), name = std::move(name),
                     onFailure = std::move(onFailure)](CancellationToken) {
        return self->runRemove(kind, id, name, onFailure);
    });
}

QCoro::Task<void> FigmaChoicesModel::runRemove(Kind kind, QString id, QString name, std::function<void()> onFailure)
{
    // Only the list of the given kind is filtered, but both are sent.
    WyrleAppResources resources = figmaResourcesToSave(m_binding.resourceConfig);
    if (kind == Kind::project)
        resources.folders = figmaListWithout(resources.folders, id);
    else
        resources.files = figmaListWithout(resources.files, id);
    if (!m_model)
        co_return;
    QCoro::Task<bool> saving = m_model->setResources(figmaProvider, m_binding.connectedAccountId, std::move(resources));
    const bool saved = co_await guarded(m_model, std::move(saving));
    // onFailure may be empty, and calling an empty std::function would throw.
    if (saved)
        m_deps.announcer.announce(QStringLiteral("Removed ") + name);
    else if (onFailure)
        onFailure();
}

void FigmaChoicesModel::fail(const QString &sentence)
{
    m_notifier.assign(m_addError, sentence, Field::addError);
    m_deps.announcer.announce(sentence);
}

void FigmaChoicesModel::setAddPhase(ActionPhase phase)
{
    m_notifier.assign(m_addPhase, phase, Field::addPhase);
}

} // namespace quorell

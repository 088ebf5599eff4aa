/*
 * Keeps the path of pushed pages and turns a change in its length into a surface report. The new
 * path is stored and announced first, then its length is compared with the old one. A saved form
 * silences only the next pop, so formFinished has to come before that pop. Pages dropped once a
 * member's thread exists take the direct way, without a report.
 */
#include "viewmodels/shell/ShellAgentsStackModel.h"

#include "services/analytics/AnalyticsService.h"
#include "services/analytics/AnalyticsSurface.h"
#include "services/analytics/AnalyticsVocabulary.h"

#include <utility>

namespace quorell {

namespace {

bool isAgentForm(const PathRoute &route)
{
    return route.kind() == PathRoute::Kind::editAgent || route.kind() == PathRoute::Kind::addAgent;
}

} // namespace

ShellAgentsStackModel::ShellAgentsStackModel(AnalyticsService &analytics, QObject *parent)
    : QObject(parent)
    , m_analytics(analytics)
{
}

void ShellAgentsStackModel::setPath(QList<PathRoute> path)
{
    if (path == m_path)
        return;
    const QList<PathRoute> old = std::exchange(m_path, std::move(path));
    m_notifier.notify(Field::path);
    // A path of equal length with other routes passes both branches: listeners are told, nothing
    // is reported and the saved flag stays set.
    if (m_path.size() > old.size()) {
        if (const std::optional<AnalyticsSurface> surface = analyticsSurface(m_path.last()))
            m_analytics.trackSurfaceView(*surface, AnalyticsEntryPoint::inlineContent);
    } else if (m_path.size() < old.size()) {
        // The old top is the page that went: from people, editAgent back to people reports nothing
        // after a save, and people without one.
        const bool savedFormPopped = m_formSaved && isAgentForm(old.last());
        m_formSaved = false;
        if (savedFormPopped)
            return;
        const std::optional<AnalyticsSurface> surface =
            m_path.isEmpty() ? std::nullopt : analyticsSurface(m_path.last());
        // An empty path and a settingsList on top both fall back to agents.
        m_analytics.trackSurfaceView(surface.value_or(AnalyticsSurface::agents), AnalyticsEntryPoint::unknown);
    }
}

void ShellAgentsStackModel::setPathDirectly(QList<PathRoute> path)
{
    m_notifier.assign(m_path, std::move(path), Field::path);
}

void ShellAgentsStackModel::memberThreadCreated(const WyrleMember &member)
{
    removeRoute(PathRoute::member(member),
        {.get = [this] { return m_path; }, .set = [this](const QList<PathRoute> &path) { setPathDirectly(path); }});
}

ShellAgentsStackModel::Destination ShellAgentsStackModel::destination(const PathRoute &route)
{
    using K = PathRoute::Kind;
    switch (route.kind()) {
    case K::editAgent:
        return Destination::editAgentForm;
    case K::addAgent:
        return Destination::addAgentForm;
    case K::people:
        return Destination::people;
    case K::member:
        return Destination::memberDraft;
    case K::settingsPane:
    case K::settingsList:
    case K::agents:
        return Destination::none;
    }
    return Destination::none;
}

} // namespace quorell

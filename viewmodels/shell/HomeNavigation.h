#pragma once

#include "base/async/Cancellation.h"
#include "models/workspace/WorkspaceTab.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class HomeController;
enum class AnalyticsEntryPoint;
struct Thread;
struct Wyrle;

// The shell's navigation operations: opening threads, places, settings and
// new threads, creating and moving wyrles, and the slow actions links start
// (edit an AI connection or an agent, move Ombry, a new Ombry thread, open an
// asset, accept an invitation). After each wait it checks again what it
// depends on (cancellation, the place generation, the list, the account), so
// a late answer never moves a user who has gone elsewhere. Navigations a
// person starts report the surface they lead to. A part of HomeController.
class HomeNavigation final
{
public:
    explicit HomeNavigation(HomeController &home);

    void openThread(const Thread &thread, std::optional<AnalyticsEntryPoint> entryPoint);
    void openType(const WorkspaceTabType &type, std::optional<AnalyticsEntryPoint> entryPoint);
    void showSettings(std::optional<WorkspaceTabType> pane, std::optional<AnalyticsEntryPoint> entryPoint);
    void startNewThread(std::optional<AnalyticsEntryPoint> entryPoint);
    void requestCreateWyrle(AnalyticsEntryPoint entryPoint);
    QList<Wyrle> displayedWyrles() const;
    void moveWyrle(const QString &wyrleId, qsizetype index);
    void moveSelectedWyrle(int offset);
    QCoro::Task<void> editProviderAccount(QString accountId, std::optional<AnalyticsEntryPoint> entryPoint,
        qint64 placeGeneration, CancellationToken token);
    QCoro::Task<void> editAgent(QString wyrleId, QString roleId, qint64 placeGeneration,
        std::optional<AnalyticsEntryPoint> entryPoint, CancellationToken token);
    QCoro::Task<void> moveOmbry(QString accountId, CancellationToken token);
    QCoro::Task<void> openNewOmbryThread(std::optional<QString> action, AnalyticsEntryPoint linkEntryPoint,
        qint64 placeGeneration, std::optional<AnalyticsEntryPoint> entryPoint);
    QCoro::Task<void> openAsset(QString assetId, std::optional<AnalyticsEntryPoint> entryPoint,
        CancellationToken token);
    void navigateReportingSurface(std::optional<AnalyticsEntryPoint> entryPoint, const std::function<void()> &navigate);

private:
    bool listsWyrle(const QString &wyrleId) const;

    HomeController &m_home;
};

} // namespace quorell

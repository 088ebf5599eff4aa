#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/assets/Asset.h"
#include "services/analytics/AnalyticsSurface.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

// Turns an asset id (all an asset link names) into the asset the narrow
// layout's chats tab shows, one request at a time. Only the newest request's
// outcome is ever applied, told by its request id: an older answer, even
// one whose loader ignored cancellation, changes nothing. Main thread only.
class MobileAssetNavigationModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field { target, openAssetId, isResolving, requests, errorMessage };

    // The asset with that id, as the backend gives it.
    using Loader = std::function<QCoro::Task<Asset>(QString assetId, CancellationToken token)>;

    explicit MobileAssetNavigationModel(Loader loader, QObject *parent = nullptr);
    // A request still running is not cancelled; it finds no model and ends.
    ~MobileAssetNavigationModel() override = default;

    // The asset asked for, once resolved; the chats root navigates to it.
    const std::optional<Asset> &target() const { return m_target; }
    // The asset whose detail the presented library has open.
    const std::optional<QString> &openAssetId() const { return m_openAssetId; }
    // Grows by one each time the target's id changes (none counting as an id).
    qint64 targetGeneration() const { return m_targetGeneration; }
    bool isResolving() const { return m_isResolving; }
    // Grows with every open request, a repeat of the shown asset too.
    qint64 requests() const { return m_requests; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // None without a target; "assets" while the library shows it; "asset_detail"
    // while the library has an asset's detail open.
    std::optional<AnalyticsSurface> analyticsSurface() const;
    // The running request, for tests that wait for its end.
    const TaskHandle &requestTask() const { return m_requestTask; }

    // Starts resolving the id; the current target stays until the answer
    // replaces it.
    void open(const QString &assetId);
    // Drops a running request (it can apply nothing any more, not even a
    // failure) and the target; the failure text and the count stay.
    void clear();
    // The presenter's navigation left the asset destination.
    void dismissTarget();

    // The capsule shown while resolving, over the chats root's top-trailing corner.
    static QString progressLabel() { return QStringLiteral("Opening asset…"); }
    // The alert shown while a failure text is set; dismissing it any way clears the text.
    static QString errorAlertTitle() { return QStringLiteral("Asset unavailable"); }
    QString errorAlertMessage() const;
    void dismissError();

    // What a presented library reads and writes its open asset through. It
    // writes only while the target it was built for is still the target, so a
    // library of an older target never writes into a newer one's state.
    class OpenAssetBinding
    {
    public:
        std::optional<QString> value() const;
        void set(const std::optional<QString> &assetId) const;

    private:
        friend class MobileAssetNavigationModel;
        OpenAssetBinding(MobileAssetNavigationModel &model, qint64 generation);
        QPointer<MobileAssetNavigationModel> m_model;
        qint64 m_generation;
    };
    // Read when the presenter builds its view.
    OpenAssetBinding openAssetBinding();

Q_SIGNALS:
    void changed(MobileAssetNavigationModel::Field field);

private:
    QCoro::Task<void> resolve(QUuid requestId, QString assetId, CancellationToken token);
    void setTarget(std::optional<Asset> target);

    Loader m_loader;
    std::optional<Asset> m_target;
    std::optional<QString> m_openAssetId;
    qint64 m_targetGeneration = 0;
    bool m_isResolving = false;
    qint64 m_requests = 0;
    std::optional<QString> m_errorMessage;
    TaskHandle m_requestTask;
    std::optional<QUuid> m_requestId;
    FieldNotifier<MobileAssetNavigationModel, Field> m_notifier{*this, &MobileAssetNavigationModel::changed};
};

} // namespace quorell

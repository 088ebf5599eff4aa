#pragma once

#include "base/notify/FieldNotifier.h"
#include "services/analytics/AttemptVocabulary.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class ConnectedAppAccounts;
class NotificationBus;
struct ConnectedAppTokenRequest;

// Behind the sheet that takes a Figma personal access token: connecting a
// new account, or replacing the token of the expected one. A save outlives
// the sheet: its holders keep the model by shared pointer, and a save that
// succeeds after the sheet closed still tells that connected apps changed.
// The token is a secret: it goes to the backend and nowhere else.
class FigmaTokenSheetModel final : public QObject, public std::enable_shared_from_this<FigmaTokenSheetModel>
{
    Q_OBJECT

public:
    struct Dependencies
    {
        ConnectedAppAccounts &accounts;
        AnalyticsService &analytics;
        NotificationBus &notifications;
        AccessibilityAnnouncer &announcer;
    };

    struct Scope
    {
        QString scope;
        QString allows;
    };

    enum class Field { token, saving, errorMessage };
    Q_ENUM(Field)

    static std::shared_ptr<FigmaTokenSheetModel> make(const ConnectedAppTokenRequest &request,
        Dependencies dependencies);
    ~FigmaTokenSheetModel() override;

    // The scopes the token needs, in the order shown.
    static const QList<Scope> &scopes();
    // The sentence shown for a failed save.
    static QString failureMessage(const std::exception_ptr &error);

    bool replacesToken() const { return m_expectedAccountId.has_value(); }
    QString title() const;
    QString helpText() const;
    QString confirmTitle() const;

    const QString &token() const { return m_token; }
    void setToken(const QString &token);
    bool isSaving() const { return m_saving; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // Not while saving, nor for a token of only white space.
    bool canSave() const;

    // Sends the trimmed token; nothing while a save runs.
    void save();
    // The sheet went, however: an attempt never committed is cancelled.
    void closed();

Q_SIGNALS:
    void changed(FigmaTokenSheetModel::Field field);
    // The token was taken: the sheet closes.
    void saved();

private:
    FigmaTokenSheetModel(const ConnectedAppTokenRequest &request, Dependencies dependencies);

    QCoro::Task<void> performSave(FeatureAttempt committed, QString token);

    Dependencies m_deps;
    std::optional<QString> m_wyrleId;
    std::optional<QString> m_expectedAccountId;
    FeatureAttempt m_attempt;
    QString m_token;
    bool m_saving = false;
    std::optional<QString> m_errorMessage;
    FieldNotifier<FigmaTokenSheetModel, Field> m_notifier{*this, &FigmaTokenSheetModel::changed};
};

} // namespace quorell

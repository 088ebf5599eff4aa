#pragma once

#include "base/async/Cancellation.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/WyrleAppBinding.h"
#include "viewmodels/common/ActionPhase.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class Clock;
class WyrleConnectedAppsModel;
class WyrleResourcePickers;

// Behind the Figma choices of a wyrle: a pasted link is resolved by the
// backend and added to the files or the projects of the Figma binding,
// a chosen one removed; both lists are always saved, through the page's
// model. One add at a time; an add or a removal finishes even when the
// section goes, so it is made shared and its work holds it.
class FigmaChoicesModel final : public QObject, public std::enable_shared_from_this<FigmaChoicesModel>
{
    Q_OBJECT

public:
    struct Dependencies
    {
        WyrleResourcePickers &pickers;
        Clock &clock;
        AccessibilityAnnouncer &announcer;
    };

    enum class Field { link, addPhase, addError };
    Q_ENUM(Field)

    enum class Kind { file, project };

    static std::shared_ptr<FigmaChoicesModel> make(QString wyrleId, WyrleAppBinding binding,
        WyrleConnectedAppsModel &model, Dependencies dependencies);
    ~FigmaChoicesModel() override;

    const QString &link() const { return m_link; }
    ActionPhase addPhase() const { return m_addPhase; }
    const std::optional<QString> &addError() const { return m_addError; }
    // The link holds more than spaces and tabs and no add runs.
    bool canAdd() const;
    // The binding the section shows, the model's newest.
    const WyrleAppBinding &binding() const { return m_binding; }

    void setLink(QString link);
    void setBinding(WyrleAppBinding binding);
    // Add and Return in the link field.
    void add();
    // onFailure runs when the removal was not saved.
    void remove(Kind kind, QString id, QString name, std::function<void()> onFailure);

Q_SIGNALS:
    void changed(FigmaChoicesModel::Field field);

private:
    FigmaChoicesModel(QString wyrleId, WyrleAppBinding binding, WyrleConnectedAppsModel &model,
        Dependencies dependencies);

    QCoro::Task<void> runAdd(QString expectedAccountId, QString link);
    // Whether the add counts as done.
    QCoro::Task<bool> saveLink(QString expectedAccountId, QString link);
    QCoro::Task<void> runRemove(Kind kind, QString id, QString name, std::function<void()> onFailure);
    void fail(const QString &sentence);
    void setAddPhase(ActionPhase phase);

    QString m_wyrleId;
    WyrleAppBinding m_binding;
    QPointer<WyrleConnectedAppsModel> m_model;
    Dependencies m_deps;
    QString m_link;
    ActionPhase m_addPhase = ActionPhase::idle;
    std::optional<QString> m_addError;
    FieldNotifier<FigmaChoicesModel, Field> m_notifier{*this, &FigmaChoicesModel::changed};
};

} // namespace quorell

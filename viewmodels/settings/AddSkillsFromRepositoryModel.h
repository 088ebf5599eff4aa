#pragma once

#include "base/async/TaskGroup.h"
#include "base/notify/FieldNotifier.h"
#include "viewmodels/common/ActionPhase.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class Clock;

// The sheet that imports the Markdown files of a repository folder as
// skills for every agent: one import per press of Add, its phase shown for
// two seconds, and the sheet closed a second after a success. Nobody signed
// in is a failure that says so: nothing could be stored. Main thread only.
class AddSkillsFromRepositoryModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field { repositoryURL, addPhase, failed };

    struct Dependencies
    {
        // The signed-in user's id, none when nobody is.
        std::function<std::optional<QString>()> signedInUserId;
        // Imports for that user only; fails as the repository import does.
        std::function<QCoro::Task<int>(QString repositoryURL, QString expectedOwnerId)> importRepository;
        Clock &clock;
    };

    explicit AddSkillsFromRepositoryModel(Dependencies dependencies, QObject *parent = nullptr);
    ~AddSkillsFromRepositoryModel() override;

    const QString &repositoryURL() const { return m_repositoryURL; }
    ActionPhase addPhase() const { return m_addPhase; }
    bool failed() const { return m_failed; }
    // The address is not trimmed: blanks alone enable Add.
    bool canAdd() const { return !m_repositoryURL.isEmpty() && m_addPhase == ActionPhase::idle; }
    QString footer() const;

    void setRepositoryURL(const QString &text);
    void add();

Q_SIGNALS:
    void changed(quorell::AddSkillsFromRepositoryModel::Field field);
    // A second after a successful import.
    void dismissRequested();

private:
    QCoro::Task<void> runImport(QString address, CancellationToken token);
    void scheduleDismiss();
    Binding<ActionPhase> phaseBinding();

    Dependencies m_deps;
    QString m_repositoryURL;
    ActionPhase m_addPhase = ActionPhase::idle;
    bool m_failed = false;
    // The last failure was for want of a signed-in account, not the address.
    bool m_failedSignedOut = false;
    TaskGroup m_tasks;
    FieldNotifier<AddSkillsFromRepositoryModel, Field> m_notifier{*this, &AddSkillsFromRepositoryModel::changed};
};

} // namespace quorell

#pragma once

#include "base/async/TaskGroup.h"
#include "base/notify/FieldNotifier.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class BackendUser;
class LearningPersistenceController;
struct LearningRecords;
class UserDefaults;

// The learning page: the signed-in person's agent skills with their
// switches, a skill added from a plain-text file, deletion after a question,
// and the switch that mirrors the learning store to the person's cloud
// database. Skills can be added only while the account key is verified,
// because their text is sealed under it. Main thread only.
class LearningSettingsModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field { skills, canAddSkills, importError, syncEnabled, syncAlert };

    // One listed skill.
    struct SkillRow
    {
        QString id;
        // The record's title, "Unknown Skill" when it has none.
        QString title;
        bool isEnabled = false;
        friend bool operator==(const SkillRow &, const SkillRow &) = default;
    };

    struct Dependencies
    {
        LearningPersistenceController &store;
        UserDefaults &defaults;
        // The session's person: the skills listed are their id's, those
        // owned by "NONE" until the record is in. The page is made before
        // the record arrives at a start again, so it lists again when the
        // id changes.
        const BackendUser &owner;
        // Whether the account key is verified now; told through keyStatusChanged.
        std::function<bool()> keyVerified;
        // Stores the file's text as a skill that starts off; never fails.
        std::function<QCoro::Task<void>(QString text, QUrl file)> importSkillFile;
        // Turns mirroring on or off; fails when it cannot be turned on.
        std::function<QCoro::Task<void>(bool enabled)> setCloudSyncEnabled;
    };

    // The switch's stored value, off when absent. Asked when used: a copy
    // made while the program's statics start could be made before the key it
    // copies, and be empty.
    static QString syncEnabledKey();

    explicit LearningSettingsModel(Dependencies dependencies, QObject *parent = nullptr);
    ~LearningSettingsModel() override;

    // The owner's skills by title.
    const QList<SkillRow> &skills() const { return m_skills; }
    bool canAddSkills() const { return m_canAddSkills; }
    // The add section's footer: the last import failure, else, while the
    // key is not verified, why nothing can be added; none otherwise.
    std::optional<QString> addFooter() const;
    // The last file import's failure, until the chooser answers again.
    const std::optional<QString> &importError() const { return m_importError; }
    bool syncEnabled() const { return m_syncEnabled; }
    // The message of the alert shown after sync could not be turned on.
    const std::optional<QString> &syncAlert() const { return m_syncAlert; }

    // The account key's status may have changed.
    void keyStatusChanged();
    // The file chooser's answer: failed, a file, or nothing chosen.
    void fileChosen(const std::optional<QString> &path, bool failed);
    void setSkillEnabled(const QString &id, bool enabled);
    // "Delete " + the title + "?", or "this skill" without a title.
    QString deleteTitle(const QString &id) const;
    void deleteSkill(const QString &id);
    void setSyncEnabled(bool enabled);
    void dismissSyncAlert();

Q_SIGNALS:
    void changed(quorell::LearningSettingsModel::Field field);

private:
    void reloadSkills();
    void saveChange(std::function<void(LearningRecords &)> change);

    Dependencies m_deps;
    QList<SkillRow> m_skills;
    std::optional<QString> m_importError;
    bool m_canAddSkills = false;
    bool m_syncEnabled = false;
    std::optional<QString> m_syncAlert;
    TaskGroup m_tasks;
    FieldNotifier<LearningSettingsModel, Field> m_notifier{*this, &LearningSettingsModel::changed};
};

} // namespace quorell

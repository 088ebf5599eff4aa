#pragma once

#include "models/workspace/WyrleAppResources.h"
#include "ui/connections/NotionPickerServices.h"
#include "ui/design/ShowingRelay.h"

#include <QtWidgets/QWidget>

#include <functional>

class QLineEdit;

namespace quorell {

class ResourceChooserForm;
class SettingsFormSection;
class WyrleTaskDatabaseChooserModel;

// The page on which a member picks the Notion databases a wyrle gathers the
// member's tasks from, matching each one's person, status and due-date
// columns where its columns leave a choice. It saves nothing itself: "Done"
// hands the list to onDone and closes the page, "Cancel" only closes it.
// Made for one account: another account needs a new page.
class WyrleTaskDatabaseChooser final : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        QString wyrleId{};
        QString accountId{};
        // The binding's task databases (empty when it has none).
        QList<WyrleAppResources::NotionTaskDatabase> chosen{};
        std::function<void(QList<WyrleAppResources::NotionTaskDatabase>)> onDone{};
    };

    WyrleTaskDatabaseChooser(Inputs inputs, NotionPickerServices services, QWidget *parent = nullptr);
    ~WyrleTaskDatabaseChooser() override;

private:
    void rebuildSections();
    void addMappingSection();
    void addChosenSection();
    void addResultsSection();

    std::function<void(QList<WyrleAppResources::NotionTaskDatabase>)> m_onDone;
    WyrleTaskDatabaseChooserModel *m_model;
    ResourceChooserForm *m_chooser;
    QLineEdit *m_search;
    QList<SettingsFormSection *> m_sections;
    QWidget *m_addButton = nullptr;
    ShowingRelay m_showingRelay;
};

} // namespace quorell

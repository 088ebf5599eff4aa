#pragma once

#include "models/workspace/WyrleAppResources.h"
#include "ui/connections/NotionPickerServices.h"
#include "ui/design/ShowingRelay.h"

#include <QtWidgets/QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;

namespace quorell {

class ResourceChooserForm;
class SettingsFormSection;
class WyrlePageChooserModel;

// The page on which a member picks the Notion pages a wyrle's agents may
// use: every shared page, or the pages chosen (each bringing the pages inside
// it). It searches the shared pages by title and saves nothing itself:
// "Done" hands the answer to onDone and closes the page, "Cancel" only
// closes it. Made for one account: another account needs a new page.
class WyrlePageChooser final : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        QString wyrleId{};
        QString accountId{};
        // The binding's page list; absent: every shared page.
        std::optional<QList<WyrleAppResources::NotionPage>> pages{};
        // Awaited after a failed search has been recorded.
        std::function<QCoro::Task<void>()> onLoadFailed{};
        // Absent: every shared page.
        std::function<void(std::optional<QList<WyrleAppResources::NotionPage>>)> onDone{};
    };

    WyrlePageChooser(Inputs inputs, NotionPickerServices services, QWidget *parent = nullptr);
    ~WyrlePageChooser() override;

private:
    void rebuildPageSections();
    void addPageRows(SettingsFormSection &section, bool resultRows);

    std::function<void(std::optional<QList<WyrleAppResources::NotionPage>>)> m_onDone;
    WyrlePageChooserModel *m_model;
    ResourceChooserForm *m_chooser;
    QLineEdit *m_search;
    QCheckBox *m_everyPage;
    QList<SettingsFormSection *> m_pageSections;
    ShowingRelay m_showingRelay;
};

} // namespace quorell

#pragma once

#include "ui/connections/ChosenRows.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QLineEdit;

namespace quorell {

class ChosenRowButton;
class RepositoryChooserModel;
class ResourceChooserForm;
class SettingsFormSection;
class WyrleResourcePickers;

// Which GitHub repositories a wyrle's agents may use: every repository the
// wyrle's GitHub connection can open (no list) or only those listed. Loads
// the repositories when shown; Done hands the choice to onDone and closes
// the page, Cancel closes it without an answer.
class WyrleRepositoryChooser final : public QWidget
{
    Q_OBJECT

public:
    using OnDone = std::function<void(std::optional<QStringList> repositories)>;

    // allowedRepositories: the wyrle's current allowance; none for every one.
    WyrleRepositoryChooser(QString wyrleId, std::optional<QStringList> allowedRepositories, OnDone onDone,
        WyrleResourcePickers &pickers, QWidget *parent = nullptr);
    ~WyrleRepositoryChooser() override;

private:
    void showRepositories();
    void showChosen();
    void showSearch();

    RepositoryChooserModel *m_model;
    ResourceChooserForm *m_form;
    QLineEdit *m_search;
    ChosenRowButton *m_every = nullptr;
    SettingsFormSection *m_repositories = nullptr;
    // By full name.
    ChosenRows m_rows;
};

} // namespace quorell

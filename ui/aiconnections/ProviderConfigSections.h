#pragma once

#include <QtWidgets/QWidget>

#include <memory>

class QVBoxLayout;

namespace quorell {

class ProviderKeyFormViewModel;
class SettingsForm;

// The settings a provider needs besides its credential (Azure resource and
// deployment, Google Cloud project and region, AWS region, server addresses,
// how a Hermes server is reached), as sections of a settings form bound to
// one form model. A provider without settings gets no section. The add form
// and the edit sheet both place it, so both show the same fields; the rows
// follow the model as it publishes and write the person's edits back.
class ProviderConfigSections final : public QWidget
{
    Q_OBJECT

public:
    // Adds the sections below the form's others; the model outlives them.
    static ProviderConfigSections *addTo(SettingsForm &form, ProviderKeyFormViewModel &viewModel);

    explicit ProviderConfigSections(ProviderKeyFormViewModel &viewModel, QWidget *parent = nullptr);
    ~ProviderConfigSections() override;

private:
    struct Rows;

    // The sections of the form's provider, made once.
    void rebuild();
    void refresh();
    void addAzureSection(QWidget &content, QVBoxLayout &column);
    void addLocalServerSections(const QString &provider, QWidget &content, QVBoxLayout &column);

    ProviderKeyFormViewModel &m_viewModel;
    QVBoxLayout *m_column;
    std::unique_ptr<Rows> m_rows;
};

} // namespace quorell

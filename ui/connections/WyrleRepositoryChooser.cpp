#include "ui/connections/WyrleRepositoryChooser.h"

#include "ui/connections/ChosenRowButton.h"
#include "ui/connections/ResourceChooserForm.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/connections/RepositoryChooserModel.h"

#include <QtCore/QSet>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

QFont repositoryChooserNameFont(const QWidget *context)
{
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(appBody(context).pixelSize());
    return mono;
}

} // namespace

WyrleRepositoryChooser::WyrleRepositoryChooser(QString wyrleId, std::optional<QStringList> allowedRepositories,
    OnDone onDone, WyrleResourcePickers &pickers, QWidget *parent)
    : QWidget(parent)
    , m_onDone(std::move(onDone))
    , m_model(new RepositoryChooserModel(std::move(wyrleId), allowedRepositories, pickers, this))
    , m_form(new ResourceChooserForm(QStringLiteral("Repositories"),
          QStringLiteral("GitHub didn't list the repositories."), this))
    , m_search(new QLineEdit)
{
    setObjectName(QStringLiteral("WyrleRepositoryChooser"));
    setWindowTitle(QStringLiteral("Repositories"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_form);

    m_search->setObjectName(QStringLiteral("repository-search"));
    m_search->setPlaceholderText(QStringLiteral("Repositories"));
    m_search->setAccessibleName(QStringLiteral("Search repositories"));
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textEdited, m_model, &RepositoryChooserModel::setSearch);
    m_form->setSearchField(m_search);

    connect(m_model, &ResourceChooserModel::changed, this, [this](ResourceChooserModel::Field field) {
        switch (field) {
        case ResourceChooserModel::Field::list: showRepositories(); break;
        case ResourceChooserModel::Field::chosen: showChosen(); break;
        case ResourceChooserModel::Field::filter: showSearch(); break;
        case ResourceChooserModel::Field::loadFailed: break;
        }
    });
    connect(m_form, &ResourceChooserForm::doneClicked, this, [this] {
        if (!m_model->isLoaded())
            return;
        if (m_onDone)
            m_onDone(m_model->answer());
        m_form->dismiss();
    });
    m_form->follow(*m_model);
}

WyrleRepositoryChooser::~WyrleRepositoryChooser() = default;

void WyrleRepositoryChooser::showRepositories()
{
    // A list arrives once per page: Try Again shows only while none is there.
    if (m_repositories || !m_model->repositories())
        return;
    SettingsForm &form = m_form->form();
    m_every = new ChosenRowButton(QStringLiteral("Every Repository"), appBody(this));
    m_every->setObjectName(QStringLiteral("repository-every"));
    connect(m_every, &QPushButton::clicked, m_model, &RepositoryChooserModel::chooseEveryRepository);
    form.addSection()->addRow(m_every);

    const QStringList &names = *m_model->repositories();
    m_repositories = form.addSection(QString(),
        names.isEmpty() ? QStringLiteral("This account can't open any repositories.") : QString());
    const QFont font = repositoryChooserNameFont(this);
    for (const QString &name : names) {
        if (m_rows.contains(name))
            continue;
        auto *row = new ChosenRowButton(name, font);
        connect(row, &QPushButton::clicked, m_model, [this, name] { m_model->toggle(name); });
        m_repositories->addRow(row);
        m_rows.insert(name, row);
    }
    showChosen();
    showSearch();
}

void WyrleRepositoryChooser::showChosen()
{
    if (m_every)
        m_every->setChosen(m_model->everyRepositoryChosen());
    for (auto row = m_rows.cbegin(); row != m_rows.cend(); ++row)
        row.value()->setChosen(m_model->isChosen(row.key()));
}

void WyrleRepositoryChooser::showSearch()
{
    const QStringList shown = m_model->filtered();
    const QSet<QString> visible(shown.cbegin(), shown.cend());
    for (auto row = m_rows.cbegin(); row != m_rows.cend(); ++row)
        row.value()->setVisible(visible.contains(row.key()));
}

} // namespace quorell

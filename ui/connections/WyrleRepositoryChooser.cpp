/*
 * Shows a searchable list of repositories with a row above it that stands for all of them. The
 * form follows the model and calls back into three methods: showRepositories() builds the rows
 * once, while showChosen() and showSearch() afterwards only change their ticks and visibility.
 * Clicks go to the model's toggle() or chooseEveryRepository(), and Done passes the model's answer
 * to onDone.
 */
#include "ui/connections/WyrleRepositoryChooser.h"

#include "ui/connections/ChosenRowButton.h"
#include "ui/connections/ResourceChooserForm.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/connections/RepositoryChooserModel.h"

#include <QtCore/QSet>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QLineEdit>

namespace quorell {

namespace {

// Takes the system's fixed-width font at the size of the body text. That font must be sized in
// pixels, as pixelSize() gives -1 for one sized in points.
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
    , m_model(new RepositoryChooserModel(std::move(wyrleId), allowedRepositories, pickers, this))
    , m_form(new ResourceChooserForm(QStringLiteral("Repositories"),
          QStringLiteral("GitHub didn't list the repositories."), this))
    , m_search(new QLineEdit)
    , m_rows(*m_model, [this](const QString &name) { m_model->toggle(name); })
{
    setObjectName(QStringLiteral("WyrleRepositoryChooser"));
    setWindowTitle(QStringLiteral("Repositories"));

    m_search->setObjectName(QStringLiteral("repository-search"));
    m_search->setPlaceholderText(QStringLiteral("Repositories"));
    m_search->setAccessibleName(QStringLiteral("Search repositories"));
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textEdited, m_model, &RepositoryChooserModel::setSearch);
    m_form->setSearchField(m_search);

    m_form->follow(*m_model,
        {.showList = [this] { showRepositories(); },
            .showChosen = [this] { showChosen(); },
            .showFilter = [this] { showSearch(); },
            .answer = ResourceChooserForm::answerOf(*m_model, std::move(onDone))});
}

WyrleRepositoryChooser::~WyrleRepositoryChooser() = default;

void WyrleRepositoryChooser::showRepositories()
{
    // A list arrives once per page: Try Again shows only while none is there.
    if (m_repositories || !m_model->repositories())
        return;
    SettingsForm &form = m_form->form();
    // This row has a section of its own and isn't in m_rows, so a search never hides it.
    m_every = new ChosenRowButton(QStringLiteral("Every Repository"), appBody(this));
    m_every->setObjectName(QStringLiteral("repository-every"));
    connect(m_every, &QPushButton::clicked, m_model, &RepositoryChooserModel::chooseEveryRepository);
    form.addSection()->addRow(m_every);

    const QStringList &names = *m_model->repositories();
    // An empty list still makes the section, whose footer then explains why no rows follow. It
    // also sets m_repositories, which keeps a later call from building everything again.
    m_repositories = form.addSection(QString(),
        names.isEmpty() ? QStringLiteral("This account can't open any repositories.") : QString());
    const QFont font = repositoryChooserNameFont(this);
    // Rows are keyed by name, so a name listed twice gets one row.
    for (const QString &name : names) {
        if (!m_rows.contains(name))
            m_rows.add(name, new ChosenRowButton(name, font), *m_repositories);
    }
    // New rows know neither ticks nor search. Both are applied here, since a search may have been
    // typed before the list arrived.
    showChosen();
    showSearch();
}

// May run before the list is there, when m_every is still null.
void WyrleRepositoryChooser::showChosen()
{
    if (m_every)
        m_every->setChosen(m_model->everyRepositoryChosen());
    m_rows.showChosen([this](const QString &name) { return m_model->isChosen(name); });
}

// Only visibility changes: the rows keep the order they were added in, whatever the order of
// filtered().
void WyrleRepositoryChooser::showSearch()
{
    const QStringList shown = m_model->filtered();
    m_rows.showOnly(QSet<QString>(shown.cbegin(), shown.cend()));
}

} // namespace quorell

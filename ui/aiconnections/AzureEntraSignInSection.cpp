/*
 * Shows the state of an AzureEntraSignInModel as four stacked parts: an intro with a starting row,
 * the device code, the Azure choosers, and the sign-in buttons. Control runs in a circle: a click
 * or a chosen row calls the model, the model emits changed, and refresh rewrites the widgets from
 * the model's answers. The section keeps no sign-in state of its own, so what to show is decided
 * in the model and the form data behind it. The widgets are created in the constructor and
 * afterwards hidden, shown or refilled.
 */
#include "ui/aiconnections/AzureEntraSignInSection.h"

#include "api/provideraccounts/ProviderSignInRecords.h"
#include "platform/webauth/SystemBrowserAuthenticationSession.h"
#include "ui/aiconnections/DeviceCodeRow.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/TextLinkButton.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/aiconnections/AzureEntraSignInModel.h"
#include "viewmodels/settings/AzureOpenAIKeyForm.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr qreal entraSectionButtonRadius = 6;
constexpr int entraChooserTitleWidth = 96;

// A chooser's rows: its prompt with the empty id first, then one per entry.
// Rebuilt only when they differ, so an open list is not pulled from under
// the person; the shown row follows selectedId.
void fillEntraChooser(QComboBox &chooser, const QString &prompt, const QList<std::pair<QString, QString>> &entries,
    const QString &selectedId)
{
    // Clearing, adding rows and setting the index would each announce a new current row. Blocking
    // the signals keeps a refill from looking like a choice to whatever listens to the box.
    const QSignalBlocker quiet(&chooser);
    // The extra one is the prompt at row 0, so entry i sits at row i + 1: two subscriptions need a
    // count of 3. Id and text are both compared, so a renamed entry also forces a rebuild, and the
    // loop stops at the first difference.
    bool same = chooser.count() == entries.size() + 1 && chooser.itemText(0) == prompt;
    for (qsizetype i = 0; same && i < entries.size(); ++i)
        same = chooser.itemData(int(i) + 1).toString() == entries[i].first
            && chooser.itemText(int(i) + 1) == entries[i].second;
    if (!same) {
        chooser.clear();
        chooser.addItem(prompt, QString());
        for (const auto &[id, text] : entries)
            chooser.addItem(text, id);
    }
    // This runs even when the rows were kept, since the selection can change alone. With entries a
    // and b, selecting b gives row 2; an id that is not in the list makes findData return -1,
    // which max turns into row 0, the prompt.
    chooser.setCurrentIndex(std::max(0, chooser.findData(selectedId)));
}

// Turns the API's items into id and text pairs in their given order, which fillEntraChooser relies
// on when it compares by position. Item needs an id member, and text can be a lambda or a plain
// function that takes the item.
template <typename Item, typename Text>
QList<std::pair<QString, QString>> entraChooserEntries(const QList<Item> &items, Text text)
{
    QList<std::pair<QString, QString>> entries;
    for (const Item &item : items)
        entries.append({item.id, text(item)});
    return entries;
}

} // namespace

// The order of initialisation matters here: m_discovery has to exist before addChooser runs,
// because each chooser row is made as its child. addChooser also writes the row members through a
// reference, so a row member with a default initialiser must be declared before its chooser, or
// that initialiser would wipe the pointer. The model is a child of the section and is deleted with
// it.
AzureEntraSignInSection::AzureEntraSignInSection(std::shared_ptr<ProviderKeyFormViewModel> form, Services services,
    QWidget *parent)
    : QWidget(parent)
    , m_model(new AzureEntraSignInModel(std::move(form), services.clock, services.clipboard, this))
    , m_intro(screenLabel(QString(), appFootnote(this), StoneColor::textSecondary, Qt::AlignLeft, this))
    , m_startingRow(new QWidget(this))
    , m_startingStatus(
          screenLabel(QString(), appCaption(this), StoneColor::textSecondary, Qt::AlignLeft, m_startingRow))
    , m_codeGroup(new QWidget(this))
    , m_code(new DeviceCodeRow(QStringLiteral("AzureEntra"), m_codeGroup))
    , m_openPage(new TextLinkButton(QStringLiteral("Open Microsoft Sign In"), m_codeGroup))
    , m_codeProgress(new SmallSpinner(m_codeGroup))
    , m_codeStatus(screenLabel(QString(), appCaption(this), StoneColor::textSecondary, Qt::AlignLeft, m_codeGroup))
    , m_discovery(new QWidget(this))
    , m_subscriptions(
          addChooser(QStringLiteral("Subscription"), QStringLiteral("AzureSubscriptionPicker"), m_subscriptionRow))
    , m_resources(addChooser(QStringLiteral("Resource"), QStringLiteral("AzureResourcePicker"), m_resourceRow))
    , m_deployments(addChooser(QStringLiteral("Deployment"), QStringLiteral("AzureDeploymentPicker"), m_deploymentRow))
    , m_useDeployment(new SecondaryButton(QStringLiteral("Use Deployment"), entraSectionButtonRadius, m_discovery))
    , m_loadingRow(new QWidget(m_discovery))
    , m_discoveryNote(screenLabel(QString(), appCaption(this), StoneColor::textSecondary, Qt::AlignLeft, m_discovery))
    , m_retryDiscovery(new SecondaryButton(QStringLiteral("Retry Discovery"), entraSectionButtonRadius, m_discovery))
    , m_signIn(new SecondaryButton(QString(), entraSectionButtonRadius, this))
    , m_cancel(new SecondaryButton(QStringLiteral("Cancel Sign In"), entraSectionButtonRadius, this))
{
    setObjectName(QStringLiteral("AzureEntraSignInSection"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    m_intro->setObjectName(QStringLiteral("AzureEntraIntro"));
    // Editing, the status stands here in place of the intro.
    if (m_model->isEditing())
        m_intro->setFont(appCaption(this));
    layout->addWidget(m_intro);

    // This row and the code group below each carry a label for the same status text. refresh fills
    // both, and separate model flags decide which of them is seen.
    m_startingRow->setObjectName(QStringLiteral("AzureEntraStarting"));
    auto *starting = new QHBoxLayout(m_startingRow);
    starting->setContentsMargins(0, 0, 0, 0);
    starting->setSpacing(12);
    starting->addWidget(new SmallSpinner(m_startingRow), 0, Qt::AlignVCenter);
    starting->addWidget(m_startingStatus, 1);
    layout->addWidget(m_startingRow);

    auto *group = new QVBoxLayout(m_codeGroup);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(12);
    group->addWidget(m_code);
    m_openPage->setObjectName(QStringLiteral("AzureEntraOpenSignInLink"));
    m_openPage->setFont(appBody(this));
    group->addWidget(m_openPage, 0, Qt::AlignLeft);
    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(12);
    m_codeProgress->setObjectName(QStringLiteral("AzureEntraProgress"));
    statusRow->addWidget(m_codeProgress, 0, Qt::AlignVCenter);
    m_codeStatus->setObjectName(QStringLiteral("AzureEntraStatus"));
    statusRow->addWidget(m_codeStatus, 1);
    group->addLayout(statusRow);
    layout->addWidget(m_codeGroup);

    auto *discovery = new QVBoxLayout(m_discovery);
    discovery->setContentsMargins(0, 0, 0, 0);
    discovery->setSpacing(8);
    // addChooser made the three rows but could not place them, as m_discovery had no layout then.
    // Their order here follows the choice: a subscription, a resource in it, a deployment of that.
    discovery->addWidget(m_subscriptionRow);
    discovery->addWidget(m_resourceRow);
    discovery->addWidget(m_deploymentRow);
    m_useDeployment->setObjectName(QStringLiteral("AzureUseDeploymentButton"));
    discovery->addWidget(m_useDeployment, 0, Qt::AlignLeft);
    m_loadingRow->setObjectName(QStringLiteral("AzureDiscoveryLoading"));
    auto *loading = new QHBoxLayout(m_loadingRow);
    loading->setContentsMargins(0, 0, 0, 0);
    loading->setSpacing(12);
    loading->addWidget(new SmallSpinner(m_loadingRow), 0, Qt::AlignVCenter);
    loading->addWidget(screenLabel(QStringLiteral("Reading Azure resources…"), appCaption(this),
                           StoneColor::textSecondary, Qt::AlignLeft, m_loadingRow),
        1);
    discovery->addWidget(m_loadingRow);
    m_discoveryNote->setObjectName(QStringLiteral("AzureDiscoveryNote"));
    discovery->addWidget(m_discoveryNote);
    m_retryDiscovery->setObjectName(QStringLiteral("AzureRetryDiscoveryButton"));
    discovery->addWidget(m_retryDiscovery, 0, Qt::AlignLeft);
    layout->addWidget(m_discovery);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_signIn->setObjectName(QStringLiteral("AzureEntraSignInButton"));
    buttons->addWidget(m_signIn);
    m_cancel->setObjectName(QStringLiteral("AzureEntraCancelButton"));
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // The buttons call the model directly. None of these connections touches a widget, so whatever
    // a click changes on screen has to come back through changed.
    connect(m_signIn, &QPushButton::clicked, m_model, &AzureEntraSignInModel::signIn);
    connect(m_cancel, &QPushButton::clicked, m_model, &AzureEntraSignInModel::cancelSignIn);
    connect(m_useDeployment, &QPushButton::clicked, m_model, &AzureEntraSignInModel::useDeployment);
    connect(m_retryDiscovery, &QPushButton::clicked, m_model, &AzureEntraSignInModel::retryDiscovery);
    connect(m_code, &DeviceCodeRow::copyClicked, m_model, &AzureEntraSignInModel::copyCode);
    // The link is asked for again at the click instead of being stored, so the page opened is the
    // one the model holds now, and a link that has gone since opens nothing.
    connect(m_openPage, &QAbstractButton::clicked, this, [this] {
        if (const std::optional<QUrl> page = m_model->verificationLink())
            openInSystemBrowser(*page);
    });
    // activated fires when the person picks a row, not when code sets the index, so refresh cannot
    // feed its own selection back into the model. The row's data carries the id; picking the
    // prompt passes on the empty id stored with it.
    connect(m_subscriptions, &QComboBox::activated, this,
        [this](int index) { m_model->chooseSubscription(m_subscriptions->itemData(index).toString()); });
    connect(m_resources, &QComboBox::activated, this,
        [this](int index) { m_model->chooseResource(m_resources->itemData(index).toString()); });
    connect(m_deployments, &QComboBox::activated, this,
        [this](int index) { m_model->chooseDeployment(m_deployments->itemData(index).toString()); });
    // Several labels and the sign-in button start with empty text, so this first refresh gives
    // them their content and hides the parts that do not apply yet.
    connect(m_model, &AzureEntraSignInModel::changed, this, &AzureEntraSignInSection::refresh);
    refresh();
}

AzureEntraSignInSection::~AzureEntraSignInSection() = default;

// Makes a titled row with a combo box, returns the box and hands the row back through the
// reference, so refreshChoosers can hide title and box together. It is called from the
// constructor's initialiser list, so it may use the QWidget base and m_discovery but no member
// initialised later.
QComboBox *AzureEntraSignInSection::addChooser(const QString &title, const QString &name, QWidget *&row)
{
    row = new QWidget(m_discovery);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    QLabel *label = screenLabel(title, appBody(this), StoneColor::text, Qt::AlignLeft | Qt::AlignVCenter, row);
    // One width for the three titles, so their choosers line up.
    label->setFixedWidth(entraChooserTitleWidth);
    layout->addWidget(label, 0, Qt::AlignVCenter);
    auto *chooser = new QComboBox(row);
    chooser->setObjectName(name);
    chooser->setAccessibleName(title);
    // The rows arrive after the box is made and change with each choice. Qt's default policy
    // measures the contents on first show, which would leave the width fitted to an earlier list.
    chooser->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    layout->addWidget(chooser, 1);
    return chooser;
}

// The destructor does not call this, so whoever owns the form must do so when it leaves the
// screen.
void AzureEntraSignInSection::leaveForm()
{
    m_model->leaveForm();
}

// Rewrites every part from the model on each call, without tracking what changed. It can therefore
// run at any time and any number of times, and a new model state needs no more than the changed
// signal to appear.
void AzureEntraSignInSection::refresh()
{
    m_intro->setText(m_model->introText());
    m_startingRow->setVisible(m_model->showsStartingRow());
    m_startingStatus->setText(m_model->statusText());

    m_codeGroup->setVisible(m_model->showsCode());
    m_code->setCode(m_model->azure().azureUserCode());
    m_code->setCopied(m_model->codeCopied());
    // The link is optional even while the code is shown, so the button has its own condition
    // inside the group.
    m_openPage->setVisible(m_model->verificationLink().has_value());
    m_codeProgress->setVisible(m_model->showsCodeProgress());
    m_codeStatus->setText(m_model->statusText());
    m_codeStatus->setVisible(m_model->showsCodeStatus());

    m_discovery->setVisible(m_model->showsDiscovery());
    // Runs even while the discovery part is hidden, so the choosers already hold the right rows
    // when it appears.
    refreshChoosers();

    m_signIn->setVisible(m_model->showsSignInButton());
    m_signIn->setText(m_model->signInButtonText());
    m_signIn->setEnabled(m_model->signInEnabled());
    m_cancel->setVisible(m_model->showsCancel());
}

void AzureEntraSignInSection::refreshChoosers()
{
    // The lists and selected ids come from the form data, while what is visible or enabled mostly
    // comes from the model. loading is read once, so the spinner row and the retry button agree
    // within one pass.
    const AzureOpenAIKeyForm &azure = m_model->azure();
    const bool loading = azure.azureDiscoveryLoading();
    fillEntraChooser(*m_subscriptions, QStringLiteral("Choose a subscription"),
        entraChooserEntries(azure.azureSubscriptions(),
            [](const ProviderAccountsAPI::AzureSubscription &subscription) { return subscription.name; }),
        azure.azureSelectedSubscriptionId());
    // The subscription row has no condition of its own and shows with the whole discovery part;
    // the next two rows wait for the model's say. A hidden chooser is still filled.
    m_resourceRow->setVisible(m_model->showsResourceChooser());
    fillEntraChooser(*m_resources, QStringLiteral("Choose a resource"),
        entraChooserEntries(azure.azureResources(),
            [](const ProviderAccountsAPI::AzureResource &resource) { return resource.name; }),
        azure.azureSelectedResourceId());
    m_deploymentRow->setVisible(m_model->showsDeploymentChooser());
    // Shares the deployment row's condition, so the button cannot appear without the chooser it
    // acts on. Whether it can be pressed is a separate question, answered further down.
    m_useDeployment->setVisible(m_model->showsDeploymentChooser());
    fillEntraChooser(*m_deployments, QStringLiteral("Choose a deployment"),
        entraChooserEntries(azure.azureDeployments(), &AzureEntraSignInModel::deploymentRowText),
        azure.azureSelectedDeploymentId());
    for (QComboBox *chooser : {m_subscriptions, m_resources, m_deployments})
        chooser->setEnabled(m_model->choosersEnabled());
    m_useDeployment->setEnabled(m_model->useDeploymentEnabled());
    m_loadingRow->setVisible(loading);
    // An empty note hides its label, so no blank line and no extra spacing are left in the column.
    const QString note = m_model->discoveryNote();
    m_discoveryNote->setText(note);
    m_discoveryNote->setVisible(!note.isEmpty());
    m_retryDiscovery->setVisible(m_model->showsRetryDiscovery());
    // The button may stay visible during a read but is disabled then, so a click cannot ask for
    // another while one is running.
    m_retryDiscovery->setEnabled(!loading);
}

} // namespace quorell

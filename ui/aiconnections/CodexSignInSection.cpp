/*
 * Shows the state of a CodexSignInModel and hands the person's clicks back to it: start, copy the
 * code, open the verification page. The section holds no sign-in state of its own. The model's
 * changed() runs refresh(), which rewrites the widgets from the model's getters. The constructor
 * builds and wires the widgets, then calls refresh() once, because the labels and the start button
 * are created with empty text.
 */
#include "ui/aiconnections/CodexSignInSection.h"

#include "platform/webauth/SystemBrowserAuthenticationSession.h"
#include "ui/aiconnections/DeviceCodeRow.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/TextLinkButton.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/aiconnections/CodexSignInModel.h"
#include "viewmodels/settings/CodexKeyForm.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr qreal codexSectionButtonRadius = 6;

} // namespace

CodexSignInSection::CodexSignInSection(std::shared_ptr<ProviderKeyFormViewModel> form, Services services,
    QWidget *parent)
    : QWidget(parent)
    , m_model(new CodexSignInModel(std::move(form), services.clock, services.clipboard, this))
    , m_codeGroup(new QWidget(this))
    , m_code(new DeviceCodeRow(QStringLiteral("Codex"), m_codeGroup))
    , m_copyHint(screenLabel(QString(), appCaption(this), StoneColor::textTertiary, Qt::AlignLeft, m_codeGroup))
    , m_openPage(new TextLinkButton(QStringLiteral("Open ChatGPT"), m_codeGroup))
    , m_progress(new SmallSpinner(m_codeGroup))
    , m_status(screenLabel(QString(), appCaption(this), StoneColor::textTertiary, Qt::AlignLeft, m_codeGroup))
    , m_start(new SecondaryButton(QString(), codexSectionButtonRadius, this))
{
    setObjectName(QStringLiteral("CodexSignInSection"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    layout->addWidget(screenLabel(QStringLiteral("Get a code, enter it in ChatGPT, then come back here."),
        appFootnote(this), StoneColor::textSecondary, Qt::AlignLeft, this));

    // The code, hint, link, spinner and status are children of m_codeGroup, so hiding that one
    // widget hides them together. The start button is a child of the section and stays on screen.
    auto *group = new QVBoxLayout(m_codeGroup);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(12);
    group->addWidget(m_code);
    m_copyHint->setObjectName(QStringLiteral("CodexCopyHint"));
    group->addWidget(m_copyHint);
    m_openPage->setObjectName(QStringLiteral("CodexOpenChatGPTLink"));
    m_openPage->setFont(appBody(this));
    group->addWidget(m_openPage, 0, Qt::AlignLeft);
    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(12);
    m_progress->setObjectName(QStringLiteral("CodexProgress"));
    statusRow->addWidget(m_progress, 0, Qt::AlignVCenter);
    m_status->setObjectName(QStringLiteral("CodexStatus"));
    statusRow->addWidget(m_status, 1);
    group->addLayout(statusRow);
    layout->addWidget(m_codeGroup);

    m_start->setObjectName(QStringLiteral("CodexStartButton"));
    layout->addWidget(m_start, 0, Qt::AlignLeft);

    connect(m_start, &QPushButton::clicked, m_model, &CodexSignInModel::start);
    connect(m_code, &DeviceCodeRow::copyClicked, m_model, &CodexSignInModel::copyCode);
    // The link is read from the model at the click, not stored when the button is built, so a
    // click with no link opens nothing.
    connect(m_openPage, &QAbstractButton::clicked, this, [this] {
        if (const std::optional<QUrl> page = m_model->verificationLink())
            openInSystemBrowser(*page);
    });
    connect(m_model, &CodexSignInModel::changed, this, &CodexSignInSection::refresh);
    refresh();
}

CodexSignInSection::~CodexSignInSection() = default;

void CodexSignInSection::leaveForm()
{
    m_model->leaveForm();
}

void CodexSignInSection::refresh()
{
    // A child set visible inside a hidden group shows only once the group does, so the order of
    // these calls does not matter.
    m_codeGroup->setVisible(m_model->showsCode());
    m_code->setCode(m_model->codex().codexUserCode());
    m_code->setCopied(m_model->codeCopied(), m_model->copyAccessibleName());
    m_copyHint->setText(m_model->copyHint());
    // Without a link to open, the button is hidden rather than disabled.
    m_openPage->setVisible(m_model->verificationLink().has_value());
    m_progress->setVisible(m_model->showsProgress());
    m_status->setText(m_model->statusText());
    // One button serves the whole flow: the model supplies both its text and whether it can be
    // pressed, so neither is decided here.
    m_start->setText(m_model->startButtonText());
    m_start->setEnabled(m_model->startEnabled());
}

} // namespace quorell

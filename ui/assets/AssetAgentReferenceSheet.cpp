/*
 * Asks for an instruction and hands a finished reference text to a callback. Typing decides
 * through canCopy whether Copy is enabled; copy checks again, builds the text from the asset, the
 * wyrle and the instruction, calls the callback and accepts the dialog. Cancel rejects it without
 * calling anything. What happens to the text, such as putting it on a clipboard, is up to the
 * callback.
 */
#include "ui/assets/AssetAgentReferenceSheet.h"

#include "ui/design/FormTextField.h"
#include "ui/design/SheetWindow.h"
#include "ui/design/StonePalette.h"
#include "ui/design/ToolbarChrome.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/assets/AssetAgentReference.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

AssetAgentReferenceSheet::AssetAgentReferenceSheet(Asset asset, QString wyrleId, std::optional<QString> wyrleName,
    OnCopy onCopy, QWidget *parent)
    : QDialog(parent)
    , m_asset(std::move(asset))
    , m_wyrleId(std::move(wyrleId))
    , m_wyrleName(std::move(wyrleName))
    , m_onCopy(std::move(onCopy))
{
    const QString title = QStringLiteral("Reference for an Agent");
    setObjectName(QStringLiteral("AssetAgentReferenceSheet"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    paintSheetBackground(*this);

    auto *chrome = new ToolbarChrome(this);
    QLabel *heading = screenHeading(title, appHeadline(this), StoneColor::text, Qt::AlignCenter);
    heading->setWordWrap(false);
    chrome->addItem(heading, ToolbarPlacement::principal);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("asset-agent-reference-cancel"));
    // In a dialog, push buttons are auto-default and would take over Return when focused. Turning
    // that off here leaves Copy as the default button.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    chrome->addItem(cancel, ToolbarPlacement::cancellationAction);
    m_copy = new QPushButton(QStringLiteral("Copy"));
    m_copy->setObjectName(QStringLiteral("asset-agent-reference-copy"));
    m_copy->setDefault(true);
    connect(m_copy, &QPushButton::clicked, this, &AssetAgentReferenceSheet::copy);
    chrome->addItem(m_copy, ToolbarPlacement::confirmationAction);

    auto *form = new SettingsForm(this);
    // The title comes from the asset as stored: a section header is plain text.
    SettingsFormSection *section = form->addSection(m_asset.title,
        QStringLiteral("Paste it into an agent connected to this wyrle with a Workspace MCP key. The agent reads the "
                       "asset; with a key that can save and propose assets, what it makes comes back here for your "
                       "review."));
    m_instruction = new FormTextField(QStringLiteral("Instruction"), QStringLiteral("What should the agent do?"),
        FormTextField::Axis::vertical, section);
    m_instruction->setObjectName(QStringLiteral("asset-agent-reference-instruction"));
    m_instruction->setLineLimits(3, 8);
    section->addRow(m_instruction);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(chrome);
    column->addWidget(form, 1);

    // As large as its content: a scroll area alone would ask for little.
    constexpr int sheetWidth = 460;
    // Text that wraps gets taller as it gets narrower, so the height is asked for at the sheet's
    // real width where the content supports that. With a toolbar of 40, content of 300 and a frame
    // of 1, the sheet becomes 342 high.
    const QWidget &content = *form->widget();
    const int contentHeight =
        content.hasHeightForWidth() ? content.heightForWidth(sheetWidth) : content.sizeHint().height();
    resize(sheetWidth, chrome->sizeHint().height() + contentHeight + 2 * form->frameWidth());

    const auto refreshCopy = [this] { m_copy->setEnabled(assetagentreference::canCopy(m_instruction->text())); };
    connect(m_instruction, &FormTextField::textEdited, this, refreshCopy);
    // No edit has happened yet, so the button's first state has to be set by hand.
    refreshCopy();
    m_instruction->editor()->setFocus();
}

void AssetAgentReferenceSheet::copy()
{
    const QString instruction = m_instruction->text();
    // Without a callback the sheet stays open and nothing is copied.
    if (!assetagentreference::canCopy(instruction) || !m_onCopy)
        return;
    // Once: the sheet closes right after.
    const OnCopy onCopy = std::exchange(m_onCopy, nullptr);
    // m_onCopy is already empty here, so a second call of copy, even from within the callback,
    // returns early. The callback runs before accept, while the sheet is still open.
    onCopy(assetagentreference::text(m_asset, m_wyrleId, m_wyrleName, instruction));
    accept();
}

} // namespace quorell

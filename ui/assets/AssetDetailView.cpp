/*
 * Assembles the detail pane of one asset around a pane model it creates and owns. The constructor
 * chooses the brief page or the sectioned form once; later inputs go to the model, and its change
 * signal updates the header's footer. The sections share one context that refers to the model.
 * Revoking a link runs in a circle: the model's shareToRevoke opens the dialog, and the dialog
 * answers through confirmRevoke or dismissRevoke.
 */
#include "ui/assets/AssetDetailView.h"

#include "ui/assets/AssetBriefPage.h"
#include "ui/assets/AssetCustodySection.h"
#include "ui/assets/AssetDetailActionBar.h"
#include "ui/assets/AssetDetailHeader.h"
#include "ui/assets/AssetDetailsSections.h"
#include "ui/assets/AssetFilesSection.h"
#include "ui/assets/AssetLineageSection.h"
#include "ui/assets/AssetNoteSections.h"
#include "ui/assets/AssetProvenanceSection.h"
#include "ui/assets/AssetSentToSection.h"
#include "ui/assets/AssetSharedOutsideSection.h"
#include "ui/design/DestructiveButton.h"
#include "ui/design/StoneFill.h"
#include "ui/settings/SettingsForm.h"
#include "ui/text/PlainMessageBoxText.h"

#include <QtWidgets/QMessageBox>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

// Members are initialised in the order the class declares them, and that order matters: the pane
// is built from m_services, the context refers to the pane, and the relay gets the pane as well.
// As inputs is moved into the pane, everything after reads it through m_pane->inputs().
AssetDetailView::AssetDetailView(Services services, Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_pane(new AssetDetailPaneModel(m_services.pane, std::move(inputs), this))
    , m_context{*m_pane, m_pane->detail(), m_services.pane.announcer, m_services.pane.clock, m_services.views}
    , m_showingRelay(*this, ShowingRelay::shownHidden(*m_pane), ShowingRelay::WindowTurns::pass)
{
    setObjectName(QStringLiteral("AssetDetailView"));
    setProperty("assetId", assetId());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // showsBriefPage is asked only here, so setInputs never swaps one body for the other.
    layout->addWidget(m_pane->showsBriefPage() ? makeBriefPage() : makeSectionedForm(), 1);
    // m_headerSection is set only by makeSectionedForm. On the brief page it stays null, and a
    // change of inputs then has no footer to update.
    connect(m_pane, &AssetDetailPaneModel::changed, this, [this](AssetDetailPaneModel::Field field) {
        if (field == AssetDetailPaneModel::Field::shareToRevoke)
            presentRevokeConfirmation();
        else if (field == AssetDetailPaneModel::Field::inputs && m_headerSection)
            m_headerSection->setFooter(assetProposalNote(m_pane->inputs()));
    });
}

AssetDetailView::~AssetDetailView()
{
    // QObject drops a receiver's connections only in its own destructor, after this class's
    // members are gone. Cutting them first keeps a change sent during teardown from reaching the
    // lambda, which uses m_revokeConfirmation.
    m_pane->disconnect(this);
}

void AssetDetailView::setInputs(Inputs inputs)
{
    m_pane->setInputs(std::move(inputs));
}

QWidget *AssetDetailView::makeSectionedForm()
{
    auto *form = new SettingsForm(this);
    form->setObjectName(QStringLiteral("asset-detail-form"));
    m_headerSection = form->addSection();
    m_headerSection->setObjectName(QStringLiteral("asset-detail-header-section"));
    auto *top = new QWidget(m_headerSection);
    auto *stack = new QVBoxLayout(top);
    stack->setContentsMargins(0, 4, 0, 4);
    stack->setSpacing(8);
    stack->addWidget(new AssetDetailHeader(m_context, top));
    stack->addWidget(new AssetDetailActionBar(*m_pane, AssetDetailActionBar::Form::sectioned, top));
    // Header and action bar go in together as one row of the section, 8 apart.
    m_headerSection->addRow(top);
    m_headerSection->setFooter(assetProposalNote(m_pane->inputs()));

    addAssetNoteSections(*form, m_context);
    addAssetProvenanceSection(*form, m_context);
    addAssetCustodySection(*form, m_context);
    addAssetFilesSection(*form, m_context);
    addAssetSharedOutsideSection(*form, m_context);
    addAssetSentToSection(*form, m_context);
    addAssetDetailsSections(*form, m_context);
    addAssetLineageSection(*form, m_context);
    return form;
}

QWidget *AssetDetailView::makeBriefPage()
{
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("asset-brief-scroll"));
    // A page of controls: Tab goes to them, not to the page.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    // The ground takes the viewport's width, and as the horizontal bar is off, the page has to fit
    // that width: what is wider cannot be scrolled to.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The page's ground reaches every edge, under the scroll bar too.
    auto *ground = new StoneFill(StoneColor::background, scroll);
    auto *groundLayout = new QVBoxLayout(ground);
    groundLayout->setContentsMargins(0, 0, 0, 0);
    groundLayout->addWidget(new AssetBriefPage(m_context, ground));
    // On a page shorter than the viewport the stretch takes the spare height, so the content stays
    // at the top.
    groundLayout->addStretch(1);
    scroll->setWidget(ground);
    // The viewport paints no background of its own, leaving the colour to the ground.
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

// Runs on both sides of the change: a link awaiting an answer passes its id, and a cleared one
// passes nullopt.
void AssetDetailView::presentRevokeConfirmation()
{
    const std::optional<AssetExternalShare> share = m_pane->shareToRevoke();
    m_revokeConfirmation.present(
        share ? std::optional(share->id) : std::nullopt,
        [this] {
            // The box's parent is the window, looked up when the box is made, and window modality
            // blocks that window rather than the whole application.
            auto *box = new QMessageBox(window());
            box->setObjectName(QStringLiteral("asset-share-revoke-confirmation"));
            box->setWindowModality(Qt::WindowModal);
            box->setIcon(QMessageBox::Warning);
            box->setWindowTitle(QStringLiteral("Revoke this link?"));
            setPlainMessageBoxText(*box, QStringLiteral("Revoke this link?"),
                QStringLiteral("Anyone with the link loses access at once. Copies people already downloaded stay "
                               "with them."));
            auto *revoke = new DestructiveButton(QStringLiteral("Revoke Link"), 6, box);
            revoke->setObjectName(QStringLiteral("asset-share-revoke-confirm"));
            box->addButton(revoke, QMessageBox::DestructiveRole);
            box->addButton(QMessageBox::Cancel);
            // With Cancel as the default button, pressing Enter does not revoke.
            box->setDefaultButton(QMessageBox::Cancel);
            // The box reports the click before it closes: the revoke starts first.
            connect(box, &QMessageBox::buttonClicked, m_pane, [pane = m_pane, revoke](QAbstractButton *button) {
                // A click on Cancel arrives here too and starts nothing. The plain pane pointer is
                // good because m_pane is the connection's context object, so the connection ends
                // with it.
                if (button == revoke)
                    pane->confirmRevoke();
            });
            return box;
        },
        [pane = QPointer<AssetDetailPaneModel>(m_pane)] {
            // No connection guards this callback, so it checks for itself that the pane is still
            // there.
            if (pane)
                pane->dismissRevoke();
        });
}

} // namespace quorell

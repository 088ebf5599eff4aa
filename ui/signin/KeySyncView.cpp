/*
 * Builds the key screen in two parts: a frame made once in the constructor (header disc, scroll
 * area, footer) and a block in the middle that is replaced whenever the model's content differs
 * from what was last shown. The model's changed signal drives showStatus, which swaps the block,
 * and followImport, which sets the buttons, the error line and the passphrase sheet from the
 * import state. Clicks go the other way, into the model, and the view waits for the next changed
 * signal to show their result. The block's widgets are therefore short-lived, and the pointers to
 * them must be reset at each swap.
 */
#include "ui/signin/KeySyncView.h"

#include "ui/design/GradientButton.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/PlainTextButton.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StoneHairline.h"
#include "ui/design/StonePalette.h"
#include "ui/design/SymbolDisc.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/SymbolMark.h"
#include "ui/signin/ScreenLabel.h"
#include "ui/shell/KeyPassphraseSheet.h"
#include "ui/signin/SurfaceCard.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>

#include <utility>

namespace quorell {

// The symbol of the key's state on a circle in the surface colour.
class KeySyncHeaderDisc final : public QWidget
{
public:
    static constexpr int diameter = 160;
    static constexpr int symbolSide = 60;

    explicit KeySyncHeaderDisc(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(diameter, diameter);
        hideFromAccessibility(*this);
    }

    const QString &symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol)
    {
        m_symbol = symbol;
        // The object name changes along with the symbol, so code that looks the disc up by name
        // must use the name for the current state.
        setObjectName(QStringLiteral("keySyncHeader:") + symbol);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintSymbolDisc(painter, QRectF(rect()), m_symbol, surfaceSymbolDiscLook(*this, symbolSide));
    }

private:
    QString m_symbol;
};

namespace {

QString keySyncText(const char *text)
{
    // The English text is itself the lookup key, under the context KeySyncView. Rewording a
    // literal loses its translation until the catalogue has the new wording; until then the
    // English text is shown.
    return QCoreApplication::translate("KeySyncView", text);
}

// A centred column of the status block, its items `spacing` apart.
QVBoxLayout *keySyncColumn(QWidget &owner, int spacing)
{
    auto *column = new QVBoxLayout(&owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

QLabel *keySyncTitle(const QString &text, QWidget *parent)
{
    QLabel *title = screenHeading(text, appTitle2Semibold(parent), StoneColor::text, Qt::AlignHCenter, parent);
    title->setObjectName(QStringLiteral("keySyncTitle"));
    return title;
}

// Tertiary leaves the switch by break, so it shares the final return with any value that matches
// no case. With no default label, compilers can warn when a new tone is added and not handled.
StoneColor keySyncInk(KeySyncContent::Tone tone)
{
    switch (tone) {
    case KeySyncContent::Tone::tertiary:
        break;
    case KeySyncContent::Tone::secondary:
        return StoneColor::textSecondary;
    case KeySyncContent::Tone::error:
        return StoneColor::error;
    }
    return StoneColor::textTertiary;
}

// A content without a body still gets its label, with empty text, so the blocks that call this
// have the same column structure either way.
QLabel *keySyncBody(const KeySyncContent &content, const QFont &font, QWidget *parent)
{
    QLabel *body =
        screenLabel(content.body.value_or(QString()), font, keySyncInk(content.bodyTone), Qt::AlignHCenter, parent);
    body->setObjectName(QStringLiteral("keySyncBody"));
    return body;
}

// A symbol beside a leading column of a title and a text.
SurfaceCard *keySyncCard(const QString &symbol, StoneColor symbolInk, Qt::Alignment symbolAlignment,
    const QString &title, const QString &text, const QFont &textFont, QWidget *parent)
{
    auto *card = new SurfaceCard(16, 12, parent);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    auto *mark = new SymbolMark(symbol, symbolInk, 24, card);
    // Only the top flag is tested: an alignment without it puts the mark straight into the row,
    // centred in height, with no well around it.
    if (symbolAlignment & Qt::AlignTop) {
        // The symbol sits in a column 32 wide.
        auto *well = new QWidget(card);
        well->setFixedWidth(32);
        auto *wellLayout = new QVBoxLayout(well);
        wellLayout->setContentsMargins(0, 0, 0, 0);
        wellLayout->addWidget(mark, 0, Qt::AlignHCenter | Qt::AlignTop);
        // The stretch takes up the height left under the mark when the texts beside it are taller.
        wellLayout->addStretch();
        row->addWidget(well);
    } else {
        row->addWidget(mark, 0, Qt::AlignVCenter);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(screenLabel(title, appSubheadlineMedium(card), StoneColor::text, Qt::AlignLeft, card));
    texts->addWidget(screenLabel(text, textFont, StoneColor::textTertiary, Qt::AlignLeft, card));
    // With stretch 1 the texts get the width that the symbol leaves over.
    row->addLayout(texts, 1);
    card->contentLayout()->addLayout(row);
    return card;
}

} // namespace

// The model is a child of the view, so it lives as long as the view unless it is deleted sooner.
// The callbacks handed out below hold it through a QPointer and do nothing once it is gone.
KeySyncView::KeySyncView(KeySyncModel::Dependencies dependencies, KeyFileChooser chooseKeyFile,
    KeyVerificationStatus status, QWidget *parent)
    : QWidget(parent)
    , m_model(new KeySyncModel(std::move(dependencies), std::move(status), this))
    , m_chooseKeyFile(std::move(chooseKeyFile))
    , m_column(nullptr)
    , m_headerDisc(nullptr)
{
    setObjectName(QStringLiteral("KeySyncView"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("keySyncScroll"));
    // A page of controls: Tab goes to them, not to the page.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width and grows to at least its height. That is why the
    // horizontal scroll bar can stay off and why the stretch at the column's end has room to fill.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget(this);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(32, 32, 32, 32);
    m_column->setSpacing(32);
    auto *header = new QWidget(content);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 48, 0, 0);
    m_headerDisc = new KeySyncHeaderDisc(header);
    headerLayout->addWidget(m_headerDisc, 0, Qt::AlignHCenter);
    m_column->addWidget(header);
    // The column now holds the header at index 0 and this stretch at index 1. showStatus inserts
    // the block at 1, which pushes the stretch to 2, so the block sits under the header and spare
    // height collects below it.
    m_column->addStretch();
    // setWidget turns on the content's autoFillBackground, so the call that turns it off has to
    // come after this one.
    scroll->setWidget(content);
    // The page's background shows through; the scroll area would fill it.
    content->setAutoFillBackground(false);
    page->addWidget(scroll, 1);

    // The footer stays at the bottom edge, outside the scrolling area.
    page->addWidget(new StoneHairline(this));
    auto *footer = new QWidget(this);
    auto *footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(16, 16, 16, 16);
    auto *signOut = new SecondaryButton(keySyncText("Sign Out"), 8, footer);
    signOut->setObjectName(QStringLiteral("signOut"));
    footerLayout->addWidget(signOut, 0, Qt::AlignHCenter);
    page->addWidget(footer);
    // The footer is not part of the replaced block, so this connection is made once and signing
    // out is offered in every state.
    connect(signOut, &QPushButton::clicked, m_model, &KeySyncModel::signOut);

    connect(m_model, &KeySyncModel::changed, this, &KeySyncView::showStatus);
    // The first block is made here without waiting for a signal. m_shown is still empty and so
    // equals no content, which means this call always gets past the comparison in showStatus.
    showStatus();
}

void KeySyncView::setStatus(KeyVerificationStatus status)
{
    // Nothing is redrawn here: the screen follows only when the model emits changed.
    m_model->setStatus(std::move(status));
}

void KeySyncView::paintEvent(QPaintEvent *)
{
    // The scroll area's viewport and content do not fill themselves, so this fill is the
    // background seen behind them.
    QPainter(this).fillRect(rect(), stoneColor(StoneColor::background, *this));
}

// Runs for every change in the model, including those that touch only the import. When a key file
// starts importing and the content stays equal, followImport disables Import Key and the function
// returns, leaving the block and the keyboard focus in it alone.
void KeySyncView::showStatus()
{
    followImport();
    const KeySyncContent content = m_model->content();
    if (content == m_shown)
        return;
    m_shown = content;
    m_headerDisc->setSymbol(content.headerSymbol);
    // The old block may be the one whose button started this change.
    if (m_block) {
        m_column->removeWidget(m_block);
        // Taking a widget out of a layout does not hide it, and deleteLater waits for the event
        // loop. Without hide the old block would stay painted where it was, on top of the new one.
        m_block->hide();
        m_block->deleteLater();
    }
    // The old block is still alive until its deferred deletion, so these QPointers would not yet
    // be null by themselves. Only the syncPending block sets them again; in the other states they
    // must be null, or followImport would go on driving buttons of the hidden block.
    m_waitForSync = nullptr;
    m_importKey = nullptr;
    m_importError = nullptr;
    m_block = makeBlock(content);
    m_column->insertWidget(1, m_block);
    // On screen at once, not on the layout's next pass.
    m_block->show();
    // The call at the top worked on the old block's widgets. The new ones start out enabled and
    // without an error, so the current import state has to be applied to them too.
    followImport();
}

// Brings everything that depends on the import in line with the model's current state. It works
// from that state alone, so it can be called repeatedly, and it skips whatever the shown block
// does not have.
void KeySyncView::followImport()
{
    const KeySyncModel::Import &import = m_model->import();
    if (m_waitForSync)
        m_waitForSync->setEnabled(!m_model->isProcessing());
    // Import Key is off for longer than Check Again: also while a file is being worked on and
    // while the sheet waits for a passphrase, so a second file cannot be chosen over the first.
    if (m_importKey)
        m_importKey->setEnabled(!m_model->isProcessing() && !import.isBusy && !import.wantsPassphrase);
    // A file refused before its passphrase says why on the screen; a refused
    // passphrase, in the sheet.
    if (m_importError) {
        const bool onScreen = import.error && !import.wantsPassphrase;
        m_importError->setText(onScreen ? *import.error : QString());
        m_importError->setVisible(onScreen);
    }
    // The path identifies the sheet that should be open, and nullopt means none should be. With
    // wantsPassphrase false the path is ignored, even if the model still holds one.
    const std::optional<QString> sheetKey = import.wantsPassphrase ? std::optional(import.path) : std::nullopt;
    m_passphraseSheet.present(
        sheetKey,
        [this, &import] {
            // The sheet is given the file's name without its folder: /home/me/account.key is
            // passed as account.key.
            auto *sheet =
                new KeyPassphraseSheet(KeyPassphraseSheet::Purpose::importing, QFileInfo(import.path).fileName(), this);
            connect(sheet, &KeyPassphraseSheet::submitted, m_model, &KeySyncModel::importWithPassphrase);
            return sheet;
        },
        [model = QPointer<KeySyncModel>(m_model)] {
            if (model)
                model->cancelImport();
        });
    // Busy state and error are passed on at every refresh and not just when the sheet is made, so
    // a sheet that stays open after a refused passphrase gets the new error, and an empty error is
    // handed over as well. With no dialog the cast gives null and this is skipped.
    if (auto *sheet = qobject_cast<KeyPassphraseSheet *>(m_passphraseSheet.dialog())) {
        sheet->setBusy(import.isBusy);
        sheet->setError(import.error);
    }
}

// The chooser is given the view to work over and a callback for the path. The path goes directly
// to the model, and the outcome reaches the screen through changed like any other.
void KeySyncView::chooseKeyFile()
{
    m_chooseKeyFile(*this, [model = QPointer<KeySyncModel>(m_model)](QString path) {
        if (model)
            model->importKeyFile(std::move(path));
    });
}

// Always returns a widget: none, or a value that matches no case, gives an empty one. showStatus
// relies on this, as it inserts and shows the result without a null check.
QWidget *KeySyncView::makeBlock(const KeySyncContent &content)
{
    switch (content.block) {
    case KeySyncContent::Block::mismatch:
        return makeMismatchBlock(content);
    case KeySyncContent::Block::syncPending:
        return makeSyncPendingBlock(content);
    case KeySyncContent::Block::retry:
        return makeRetryBlock(content);
    case KeySyncContent::Block::checking:
        return makeCheckingBlock(content);
    case KeySyncContent::Block::none:
        break;
    }
    auto *empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("keySyncBlock:none"));
    return empty;
}

// Offers neither checking again nor importing, so the three pointers reset by showStatus stay null
// while this block is shown.
QWidget *KeySyncView::makeMismatchBlock(const KeySyncContent &content)
{
    auto *block = new QWidget(this);
    block->setObjectName(QStringLiteral("keySyncBlock:mismatch"));
    QVBoxLayout *column = keySyncColumn(*block, 24);
    column->addWidget(keySyncTitle(content.title.value_or(QString()), block));
    column->addWidget(keySyncBody(content, appBody(this), block));
    SurfaceCard *warning = keySyncCard(QStringLiteral("exclamationmark.triangle.fill"), StoneColor::error,
        Qt::AlignVCenter, keySyncText("Data Access Warning"),
        keySyncText("Messages encrypted with your other key cannot be decrypted on this device."), appCaption(this),
        block);
    warning->setObjectName(QStringLiteral("dataAccessWarning"));
    column->addWidget(warning);

    auto *cannotReplace = new QWidget(block);
    QVBoxLayout *section = keySyncColumn(*cannotReplace, 24);
    section->addWidget(screenLabel(keySyncText("This device cannot replace the account key securely"),
        appHeadline(this), StoneColor::text, Qt::AlignHCenter, cannotReplace));
    section->addWidget(screenLabel(keySyncText("Replacing it requires proof of the currently registered key. Quorell "
                                               "offers no way to restore a lost key; if no device where you're "
                                               "signed in can export it, contact support."),
        appFootnote(this), StoneColor::textTertiary, Qt::AlignHCenter, cannotReplace));
    // Read once, as the block is made. A later change in the answer shows only when different
    // content causes a new block.
    if (m_model->offersSupportLink()) {
        auto *support = new PlainTextButton(keySyncText("Contact Support"), {.ink = StoneColor::accent}, cannotReplace);
        support->setObjectName(QStringLiteral("contactSupport"));
        support->setFont(appBodyMedium(this));
        support->setCursor(Qt::PointingHandCursor);
        section->addWidget(support, 0, Qt::AlignHCenter);
        connect(support, &QAbstractButton::clicked, m_model, &KeySyncModel::contactSupport);
    }
    column->addWidget(cannotReplace);
    return block;
}

// The one block that fills m_waitForSync, m_importKey and m_importError. It does not set their
// enabled state or error text itself; showStatus calls followImport straight after inserting it.
QWidget *KeySyncView::makeSyncPendingBlock(const KeySyncContent &content)
{
    auto *block = new QWidget(this);
    block->setObjectName(QStringLiteral("keySyncBlock:syncPending"));
    QVBoxLayout *column = keySyncColumn(*block, 24);
    column->addWidget(keySyncTitle(content.title.value_or(QString()), block));
    column->addWidget(keySyncBody(content, appBody(this), block));

    // The ways in come before the cards that explain them: here the key
    // arrives only by import, so Import Key… is in sight as the screen opens,
    // also in a small window.
    auto *wait = new QVBoxLayout;
    wait->setSpacing(16);
    auto *waitButton = new GradientButton(
        keySyncText("Check Again"), QStringLiteral("arrow.clockwise"),
        [model = QPointer<KeySyncModel>(m_model)] {
            if (model)
                model->waitForSync();
        },
        GradientButton::ButtonStyle::primary, block);
    waitButton->setObjectName(QStringLiteral("waitForSync"));
    m_waitForSync = waitButton;
    // The action is a method of the view, not of the model, so this callback guards the view
    // itself.
    auto *importButton = new GradientButton(
        keySyncText("Import Key\u2026"), QStringLiteral("doc"),
        [view = QPointer<KeySyncView>(this)] {
            if (view)
                view->chooseKeyFile();
        },
        GradientButton::ButtonStyle::secondary, block);
    importButton->setObjectName(QStringLiteral("importKey"));
    m_importKey = importButton;
    auto *actions = new QHBoxLayout;
    actions->setSpacing(12);
    // Equal stretches on both sides keep the pair centred and leave the extra width outside the
    // buttons.
    actions->addStretch(1);
    actions->addWidget(waitButton);
    actions->addWidget(importButton);
    actions->addStretch(1);
    wait->addLayout(actions);
    QLabel *importError = screenLabel(QString(), appCaption(this), StoneColor::error, Qt::AlignHCenter, block);
    importError->setObjectName(QStringLiteral("keySyncImportError"));
    // An explicit hide is needed: showing the block also shows children that were not hidden by
    // hand. While hidden, the label takes no room in the column.
    importError->hide();
    m_importError = importError;
    wait->addWidget(importError);
    wait->addWidget(screenLabel(keySyncText("For security, this device cannot replace an existing account key without "
                                            "proving possession of that key. Quorell offers no way to restore a lost "
                                            "key; if no device where you're signed in can export it, contact "
                                            "support."),
        appCaption(this), StoneColor::textSecondary, Qt::AlignHCenter, block));
    column->addLayout(wait);

    auto *cards = new QVBoxLayout;
    cards->setSpacing(16);
    // Both cards ask for the top alignment and so get the 32-wide well, which makes their texts
    // start at the same left edge even if one symbol is wider than the other.
    cards->addWidget(keySyncCard(QStringLiteral("lock.shield"), StoneColor::textTertiary, Qt::AlignTop,
        keySyncText("Desktop Keyring"),
        keySyncText("Your encryption key is stored securely in this computer's desktop keyring (Secret Service). It "
                    "moves between devices only when you export it from one and import it on the other."),
        appFootnote(this), block));
    cards->addWidget(keySyncCard(QStringLiteral("checkmark.shield"), StoneColor::textTertiary, Qt::AlignTop,
        keySyncText("Encrypted at Rest"),
        keySyncText("Your messages are stored encrypted, except what a repeating job set up without a key writes. "
                    "Our servers decrypt them only while they work on a request, a turn, or a repeating job."),
        appFootnote(this), block));
    column->addLayout(cards);

    auto *tips = new SurfaceCard(16, 16, block);
    tips->setObjectName(QStringLiteral("keySyncTips"));
    tips->contentLayout()->setSpacing(12);
    tips->contentLayout()->addWidget(
        screenLabel(keySyncText("Tips:"), appSubheadlineMedium(this), StoneColor::text, Qt::AlignLeft, tips));
    auto *bullets = new QVBoxLayout;
    bullets->setSpacing(8);
    for (const char *item : {"On a device where you're signed in, choose File \u2192 Export Encryption Key\u2026",
             "Bring the file to this computer and choose Import Key\u2026",
             "Enter the passphrase you chose when you exported it"}) {
        // Bullet and text are separate labels, so further lines of a text start under its first
        // word and not under the bullet; the bullet is held at the top for the same reason.
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(
            screenLabel(QStringLiteral("•"), appFootnote(this), StoneColor::textTertiary, Qt::AlignLeft, tips), 0,
            Qt::AlignTop);
        row->addWidget(screenLabel(keySyncText(item), appFootnote(this), StoneColor::textTertiary, Qt::AlignLeft, tips),
            1);
        bullets->addLayout(row);
    }
    tips->contentLayout()->addLayout(bullets);
    column->addWidget(tips);
    return block;
}

QWidget *KeySyncView::makeRetryBlock(const KeySyncContent &content)
{
    auto *block = new QWidget(this);
    block->setObjectName(QStringLiteral("keySyncBlock:retry"));
    QVBoxLayout *column = keySyncColumn(*block, 24);
    column->addWidget(keySyncTitle(content.title.value_or(QString()), block));
    column->addWidget(keySyncBody(content, appBody(this), block));
    // The model decides through retryTitle both whether there is a button and what it says.
    // Without it the block is only title and body.
    if (content.retryTitle) {
        auto *retry = new GradientButton(
            *content.retryTitle, QStringLiteral("arrow.clockwise"),
            [model = QPointer<KeySyncModel>(m_model)] {
                if (model)
                    model->retry();
            },
            GradientButton::ButtonStyle::primary, block);
        retry->setObjectName(QStringLiteral("keySyncRetry"));
        column->addWidget(retry, 0, Qt::AlignHCenter);
    }
    return block;
}

QWidget *KeySyncView::makeCheckingBlock(const KeySyncContent &content)
{
    auto *block = new QWidget(this);
    block->setObjectName(QStringLiteral("keySyncBlock:checking"));
    QVBoxLayout *column = keySyncColumn(*block, 24);
    // Replaces the zero margins set by keySyncColumn, so it has to follow that call.
    column->setContentsMargins(0, 48, 0, 0);
    auto *spinner = new SmallSpinner(block);
    spinner->setObjectName(QStringLiteral("keySyncProgress"));
    // Multiplying first matters in whole numbers: a side of 16 would give 48 / 2 = 24, while 16 *
    // (3 / 2) would stay 16.
    spinner->setFixedSize(SmallSpinner::side * 3 / 2, SmallSpinner::side * 3 / 2);
    inkForeground(*spinner, StoneColor::accent);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    QLabel *title = screenLabel(content.title.value_or(QString()), appBody(this), StoneColor::textTertiary,
        Qt::AlignHCenter, block);
    // The title has another font and ink here but the same object name as the heading in the other
    // blocks, so one name finds either.
    title->setObjectName(QStringLiteral("keySyncTitle"));
    column->addWidget(title);
    column->addWidget(keySyncBody(content, appCaption(this), block));
    return block;
}

} // namespace quorell

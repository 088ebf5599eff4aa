/*
 * Builds the fixed frame around a host's form: title bar, scrolling column and button footer. The
 * host adds its widgets to content(), switches the confirm button with setCanConfirm and listens
 * for confirmed. Cancel looks up the enclosing dialog when clicked, so the frame can be built
 * first and placed in a dialog later. A host either lets fill set up the whole dialog or places
 * the frame itself and takes its size from sizeWithin.
 */
#include "ui/proposals/ProposalFormSheet.h"

#include "ui/design/AccessibleHeading.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/SheetButtonBar.h"
#include "ui/design/StoneFill.h"
#include "ui/design/StoneHairline.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"

#include <QtGui/QResizeEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace quorell {

namespace {

constexpr int kProposalSheetTitleHeight = 44;
// What a narrow window leaves a sheet: this much of its width on each side,
// never narrower than the least width.
constexpr int kProposalSheetWindowInset = 12;
constexpr int kProposalSheetLeastWidth = 300;

// The sheet's title on one line, cut short to the bar's width; assistive
// technology reads it whole.
class ProposalSheetTitle final : public QLabel
{
public:
    // Keeps the full title in m_title, because the label's own text is replaced by a shortened
    // one.
    ProposalSheetTitle(QString title, QWidget *parent)
        : QLabel(parent)
        , m_title(std::move(title))
    {
        // Keeps markup characters in a title as they are instead of letting the label interpret
        // them.
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        // The text's width must not count in the layout, or a long title would press for a wider
        // bar instead of being cut short.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        markAsAccessibleHeading(*this);
        setAccessibleName(m_title);
        setText(m_title);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Cuts from m_title and not from the current text, so a title shortened once comes back
        // when the bar widens.
        setText(fontMetrics().elidedText(m_title, Qt::ElideRight, std::max(0, width())));
    }

private:
    QString m_title;
};

QWidget *proposalSheetTitleBar(const QString &title, QWidget &sheet)
{
    auto *bar = new StoneFill(StoneColor::selection, &sheet);
    bar->setFixedHeight(kProposalSheetTitleHeight);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 0, 12, 0);
    auto *label = new ProposalSheetTitle(title, bar);
    label->setFont(appSubheadlineMedium(&sheet));
    inkForeground(*label, StoneColor::text);
    row->addWidget(label);
    return bar;
}

} // namespace

ProposalFormSheet::ProposalFormSheet(const QString &title, const QString &confirmTitle, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ProposalFormSheet"));
    setFixedSize(fixedSize);
    fillWithStone(*this, StoneColor::surface);

    auto *sheet = new QVBoxLayout(this);
    sheet->setContentsMargins(0, 0, 0, 0);
    sheet->setSpacing(0);
    sheet->addWidget(proposalSheetTitleBar(title, *this));
    sheet->addWidget(new StoneHairline(this));

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // A page of controls: Tab goes to them, not to the page.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The form takes the viewport's width, so with the horizontal bar off its contents wrap or
    // shrink and only the height scrolls.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *form = new QWidget(scroll);
    form->setObjectName(QStringLiteral("proposal-form"));
    m_content = new QVBoxLayout(form);
    m_content->setContentsMargins(16, 16, 16, 16);
    m_content->setSpacing(16);
    m_content->setAlignment(Qt::AlignTop);
    scroll->setWidget(form);
    scroll->viewport()->setAutoFillBackground(false);
    // setWidget turns on background filling for its widget, so this has to come after it for the
    // sheet's surface to show through.
    form->setAutoFillBackground(false);
    sheet->addWidget(scroll, 1);

    QHBoxLayout *buttons = addSheetButtonBar(*sheet, *this);
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), buttons->parentWidget());
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, [this] {
        // Does nothing if the frame stands in a window that is not a dialog.
        if (auto *dialog = qobject_cast<QDialog *>(window()))
            dialog->reject();
    });
    buttons->addWidget(cancel);
    m_confirm = new PrimaryButton(confirmTitle, 6, buttons->parentWidget());
    m_confirm->setDefault(true);
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        if (m_confirm->isEnabled())
            Q_EMIT confirmed();
    });
    buttons->addWidget(m_confirm);
}

// Limits the width alone; the height is returned as wanted. For a wanted width of 520, a window
// 400 wide gives 376, and one 310 wide gives the least width of 300 rather than 286. Without a
// parent the wanted size stands.
QSize ProposalFormSheet::sizeWithin(QSize wanted, const QWidget *parent)
{
    const QWidget *window = parent ? parent->window() : nullptr;
    if (!window)
        return wanted;
    const int room = std::max(kProposalSheetLeastWidth, window->width() - 2 * kProposalSheetWindowInset);
    return {std::min(wanted.width(), room), wanted.height()};
}

// The dialog must not have a layout yet, as a widget takes only one. Adding the frame to the
// layout also makes the dialog its parent and so its owner.
void ProposalFormSheet::fill(QDialog &sheet)
{
    sheet.setWindowModality(Qt::WindowModal);
    const QSize size = sizeWithin(fixedSize, sheet.parentWidget());
    sheet.setFixedSize(size);
    setFixedSize(size);
    auto *layout = new QVBoxLayout(&sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(this);
}

void ProposalFormSheet::setCanConfirm(bool canConfirm)
{
    m_confirm->setEnabled(canConfirm);
}

} // namespace quorell

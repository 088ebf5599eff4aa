/*
 * Lays out an error text beside a retry button and hands each press to the callback given by the
 * owner. It keeps no state of the load, so the owner decides when the line is shown or hidden.
 */
#include "ui/memory/MemoryLoadFailedLine.h"

#include "ui/design/SecondaryButton.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/memory/MemoryRowParts.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <utility>

namespace quorell {

MemoryLoadFailedLine::MemoryLoadFailedLine(std::function<void()> retry, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("memory-load-failed"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(12);
    QLabel *text =
        memoryLabel(QStringLiteral("Couldn't load this memory."), appFootnote(this), StoneColor::error, this);
    text->setWordWrap(false);
    layout->addWidget(text);
    // Never disabled: presses while a load runs join it.
    auto *button = new SecondaryButton(QStringLiteral("Try again"), 6, this);
    button->setObjectName(QStringLiteral("memory-try-again"));
    // The closure owns the callback for as long as the connection lasts. An empty one is skipped,
    // since calling an empty std::function throws.
    connect(button, &QAbstractButton::clicked, this, [retry = std::move(retry)] {
        if (retry)
            retry();
    });
    layout->addWidget(button);
    layout->addStretch(1);
}

} // namespace quorell

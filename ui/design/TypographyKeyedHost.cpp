#include "ui/design/TypographyKeyedHost.h"

#include "ui/design/TypographyManager.h"

#include <QtWidgets/QVBoxLayout>

namespace quorell {

TypographyKeyedHost::TypographyKeyedHost(TypographyManager &typography, Factory factory, QWidget *parent)
    : QWidget(parent)
    , m_typography(typography)
    , m_factory(std::move(factory))
    , m_key(typography.selection().key())
    , m_content(m_factory(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
    connect(&m_typography, &TypographyManager::changed, this, &TypographyKeyedHost::rebuildWhenKeyChanged);
}

const TypographySelection &TypographyKeyedHost::selection() const
{
    return m_typography.selection();
}

void TypographyKeyedHost::rebuild()
{
    replaceContent(true);
}

void TypographyKeyedHost::rebuildWhenKeyChanged()
{
    const QString key = m_typography.selection().key();
    if (key == m_key)
        return;
    m_key = key;
    // Later: the change may come from inside the old content (a picker in it).
    replaceContent(false);
}

void TypographyKeyedHost::replaceContent(bool deleteOldFirst)
{
    QWidget *old = m_content;
    if (deleteOldFirst) {
        delete layout()->takeAt(0); // the old widget's item is ours
        delete old;
        m_content = m_factory(this);
        layout()->addWidget(m_content);
    } else {
        m_content = m_factory(this);
        delete layout()->replaceWidget(old, m_content); // the old widget's item is ours
        old->hide();
        old->deleteLater();
    }
    // On screen now, not at the layout's next pass.
    m_content->show();
}

} // namespace quorell

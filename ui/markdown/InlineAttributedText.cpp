#include "ui/markdown/InlineAttributedText.h"

namespace quorell {

// Plain text until the inline parser lands.
AttributedText inlineAttributedText(const QString &source)
{
    return AttributedText{.text = source, .formats = {}};
}

} // namespace quorell

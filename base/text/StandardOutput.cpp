#include "base/text/StandardOutput.h"

#include <QtCore/QTextStream>

#include <cstdio>

namespace quorell {

void printToStandardOutput(const QString &line)
{
    QTextStream out(stdout);
    out << line << Qt::endl;
}

} // namespace quorell

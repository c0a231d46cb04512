/*
 * Reads the first wildcard pattern of a file-dialog filter as an extension, and appends that
 * extension to a typed name that lacks one.
 */
#include "text/widgets/FilterExtension.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace cvx {

QString FilterExtension(const QString& filter) {
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
    const QString patterns =
        open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
    const QString pattern =
        patterns.split(QRegularExpression(QStringLiteral("[ ;]")), Qt::SkipEmptyParts).value(0);
    if (!pattern.startsWith(QStringLiteral("*."))) {
        return {};
    }
    const QString ext = pattern.mid(2);
    return ext.isEmpty() || ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char('?'))
               ? QString()
               : ext;
}

QString WithFilterExtension(const QString& name, const QString& filter) {
    const QString ext = FilterExtension(filter);
    // Only the last path part is checked for a dot, so a dot in a folder name does not stop the
    // extension from being appended.
    if (name.isEmpty() || ext.isEmpty() || QFileInfo(name).fileName().contains(QLatin1Char('.'))) {
        return name;
    }
    return name + QLatin1Char('.') + ext;
}

} // namespace cvx

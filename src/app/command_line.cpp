/*
 * Turns the argument list into the paths to open and sorts paths by their ending. Both path
 * functions take their parts from one helper, which drops the program's own argument and the "--"
 * options. The joined text is tried as a file before the separate parts, since an unquoted path
 * with blanks arrives split into several arguments. Nothing is opened here.
 */
#include "command_line.h"

#include "form_image.h"

#include <QFileInfo>
#include <algorithm>

namespace {

QStringList pathArguments(const QStringList &arguments)
{
    QStringList parts;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments.at(i).startsWith(QLatin1String("--")))
            parts.append(arguments.at(i));
    return parts;
}

}  // namespace

QString CommandLinePath(const QStringList &arguments)
{
    QString line = pathArguments(arguments).join(QLatin1Char(' '));
    if (line.startsWith(QLatin1Char('"')))
        line = line.mid(1, line.size() - 2);
    return line;
}

CommandLineTarget CommandLineKind(const QString &path)
{
    if (path.right(3).compare(QLatin1String("sht"), Qt::CaseInsensitive) == 0)
        return CommandLineTarget::Overlay;
    if (FormFileKindOf(path) != FormFileKind::None)
        return CommandLineTarget::FormImage;
    return CommandLineTarget::None;
}

QStringList CommandLinePaths(const QStringList &arguments)
{
    const QString whole = CommandLinePath(arguments);
    if (whole.isEmpty())
        return {};
    const QStringList parts = pathArguments(arguments);
    if (parts.size() < 2 || QFileInfo(whole).isFile()
        || !std::all_of(parts.begin(), parts.end(), [](const QString &p) { return QFileInfo(p).isFile(); }))
        return {whole};
    QStringList ordered = parts;
    // The sort is stable, so files of one kind keep the order typed: a.sht b.png c.sht becomes
    // b.png a.sht c.sht.
    std::stable_sort(ordered.begin(), ordered.end(), [](const QString &a, const QString &b) {
        return CommandLineKind(a) == CommandLineTarget::FormImage && CommandLineKind(b) != CommandLineTarget::FormImage;
    });
    return ordered;
}

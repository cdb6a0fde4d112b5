#include "command_line.h"

QString CommandLinePath(const QStringList &arguments)
{
    QStringList parts;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments.at(i).startsWith(QLatin1String("--")))
            parts.append(arguments.at(i));
    QString line = parts.join(QLatin1Char(' '));
    if (line.startsWith(QLatin1Char('"')))
        line = line.mid(1, line.size() - 2);
    return line;
}

CommandLineTarget CommandLineKind(const QString &path)
{
    const QString tail = path.right(3).toLower();
    if (tail == QLatin1String("sht"))
        return CommandLineTarget::Overlay;
    if (tail == QLatin1String("png") || tail == QLatin1String("jpg") || tail == QLatin1String("bmp")
        || tail == QLatin1String("pdf"))
        return CommandLineTarget::FormImage;
    return CommandLineTarget::None;
}

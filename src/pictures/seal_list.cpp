/*
 * Keeps the list of seal paths in a settings section with numbered keys. Register and Remove both
 * read the whole list, change it and write it back, so the keys come out as 1 to n again and an
 * index means the position in what Read returns.
 */
#include "seal_list.h"

#include "settings.h"

#include <QStandardPaths>

#include <algorithm>
#include <utility>
#include <vector>

namespace seal_list {

QStringList Read(const Settings &settings)
{
    std::vector<std::pair<qulonglong, QString>> numbered;
    for (const QString &key : settings.keys(kSection)) {
        bool ok = false;
        const qulonglong n = key.toULongLong(&ok);
        if (!ok)
            continue;
        const QString path = settings.get(kSection, key);
        if (!path.isEmpty())
            numbered.emplace_back(n, path);
    }
    // Keys such as "1" and "01" give the same number; the stable sort leaves them in the store's
    // order.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList paths;
    for (auto &[n, path] : numbered)
        paths.append(std::move(path));
    return paths;
}

void Write(Settings &settings, const QStringList &paths)
{
    // Without this a shorter list would leave old keys behind: going from three paths to two, "3"
    // would survive.
    settings.removeSection(kSection);
    for (int i = 0; i < paths.size(); ++i)
        settings.set(kSection, QString::number(i + 1), paths[i]);
    settings.sync();
}

int Register(Settings &settings, const QString &path)
{
    const QString cut = path.section(QChar(0), 0, 0);
    if (cut.isEmpty())
        return -1;
    QStringList paths = Read(settings);
    const int existing = paths.indexOf(cut);
    if (existing >= 0)
        return existing;
    paths.append(cut);
    Write(settings, paths);
    return int(paths.size()) - 1;
}

bool Remove(Settings &settings, int index)
{
    QStringList paths = Read(settings);
    if (index < 0 || index >= paths.size())
        return false;
    paths.removeAt(index);
    Write(settings, paths);
    return true;
}

QString DefaultSealFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/seals");
}

}  // namespace seal_list

/*
 * Reads and writes values in a QSettings INI store, addressed by section and key, and supplies
 * built-in defaults for the "Startup" section. Reads and writes first go through storedKey, which
 * finds the spelling a key already has in the file, because the lookup in the store itself may
 * depend on case. Typed startup reads fetch the text, parse it, and use the key's default when the
 * text cannot be parsed. Defaults are worked out on reading and are not written to the store.
 */
#include "settings.h"

#include <QDir>
#include <QHash>
#include <QStandardPaths>

namespace {

const QString kStartup = QStringLiteral("Startup");

// Keys of the "Startup" section whose default is the user's documents folder.
bool isFolderKey(const QString &key)
{
    static const QStringList folderKeys = {"TxtPath", "PicPath", "ClipPath", "StampPicPath", "StampPath"};
    return folderKeys.contains(key, Qt::CaseInsensitive);
}

// Built once, on the first call. The rows keep readable spellings, but the keys are lowered on
// insertion, so a lookup must lower its key too, as startupDefault does.
const QHash<QString, QString> &startupDefaults()
{
    // Lower-case key -> default.
    static const QHash<QString, QString> table = [] {
        const std::pair<const char *, QString> rows[] = {
            {"FormState", "2"}, {"FormWidth", "9600"}, {"FormHeight", "6735"},
            {"FormLeft", "100000"}, {"FormTop", "100000"},
            {"WinSizeL", "10980"}, {"WinSizeT", "3180"}, {"WinSizeW", "10980"}, {"WinSizeH", "3180"},
            {"WinPlace", "True"}, {"MenuBarShow", "True"}, {"UserFont", "False"},
            {"FontName", QStringLiteral("ＭＳ 明朝")}, {"FontSize", "12"},
            {"FontBold", "False"}, {"FontItalic", "False"}, {"FontStrikethru", "False"},
            {"FontUnderline", "False"}, {"ForeColor", "0"},
            {"ScannerName", ""}, {"ScanThreshold", "128"}, {"ScanBright", "60"},
            {"ScanBright2", "60"}, {"ScanContrast", "0"}, {"ScanContrast2", "0"},
            {"PixType", "1"}, {"Extended", "False"}, {"UserX", "0"}, {"UserY", "0"},
            {"NowPrinter", ""}, {"SnapToGrid", "False"}, {"GridStep", "5"}, {"TateChuYoko", "False"},
        };
        QHash<QString, QString> t;
        for (const auto &[k, v] : rows)
            t.insert(QString::fromLatin1(k).toLower(), v);
        return t;
    }();
    return table;
}

}  // namespace

Settings::Settings()
    : store_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                         QStringLiteral("Pelorin"), QStringLiteral("Pelorin")))
{
}

Settings::Settings(const QString &iniPath)
    : store_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

// Returns the key as spelled in the store, or an empty string when there is none: asking for
// "userx" finds "UserX". The group must be closed again before returning, since QSettings would
// otherwise prefix every later key with this section.
QString Settings::storedKey(const QString &section, const QString &key) const
{
    store_->beginGroup(section);
    const QStringList existing = store_->childKeys();
    store_->endGroup();
    for (const QString &k : existing)
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return k;
    return {};
}

// The fallback stands in only for a missing key; a key stored with empty text returns that empty
// text.
QString Settings::get(const QString &section, const QString &key, const QString &fallback) const
{
    const QString k = storedKey(section, key);
    if (k.isEmpty())
        return fallback;
    return store_->value(section + QLatin1Char('/') + k).toString();
}

void Settings::set(const QString &section, const QString &key, const QString &value)
{
    setValue(section, key, value);
}

std::optional<QByteArray> Settings::bytes(const QString &section, const QString &key) const
{
    const QString k = storedKey(section, key);
    if (k.isEmpty())
        return std::nullopt;
    const QVariant v = store_->value(section + QLatin1Char('/') + k);
    // An entry stored as plain text comes back as a string, so it is refused here rather than
    // converted to bytes.
    if (v.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return v.toByteArray();
}

void Settings::setBytes(const QString &section, const QString &key, const QByteArray &value)
{
    setValue(section, key, value);
}

void Settings::setValue(const QString &section, const QString &key, const QVariant &value)
{
    // One spelling per key: a differently cased entry is replaced.
    const QString old = storedKey(section, key);
    // The old spelling goes first; with both in the store, storedKey could return the outdated
    // one.
    if (!old.isEmpty() && old != key)
        store_->remove(section + QLatin1Char('/') + old);
    store_->setValue(section + QLatin1Char('/') + key, value);
}

bool Settings::contains(const QString &section, const QString &key) const
{
    return !storedKey(section, key).isEmpty();
}

// Lists the keys in their stored spelling; startup keys that exist only as defaults do not appear.
QStringList Settings::keys(const QString &section) const
{
    store_->beginGroup(section);
    QStringList k = store_->childKeys();
    store_->endGroup();
    return k;
}

QString Settings::defaultFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QDir::homePath();
    // Ends in a slash, so a file name can be appended directly.
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

QString Settings::startupDefault(const QString &key) const
{
    if (isFolderKey(key))
        return defaultFolder();
    return startupDefaults().value(key.toLower());
}

QString Settings::startup(const QString &key) const
{
    return get(kStartup, key, startupDefault(key));
}

// Parses through double, so a fraction is accepted and cut toward zero: "12.7" gives 12.
int Settings::startupInt(const QString &key) const
{
    bool ok = false;
    const double v = startup(key).trimmed().toDouble(&ok);
    // The range is checked before the cast because converting an out-of-range double to int is
    // undefined; NaN fails both comparisons.
    if (ok && v >= -2147483648.0 && v <= 2147483647.0)
        return int(v);
    // An unreadable number falls back to the key's default.
    return startupDefault(key).toInt();
}

bool Settings::startupBool(const QString &key) const
{
    const QString v = startup(key).trimmed();
    if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Any other text, "1" included, yields the key's default: true for WinPlace, false for
    // SnapToGrid or a key without a default.
    return startupDefault(key).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

void Settings::setStartupBool(const QString &key, bool value)
{
    setStartup(key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

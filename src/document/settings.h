// The per-user settings store: application "Pelorin", sections such as
// "Startup". Key names compare without regard to case.
#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <memory>
#include <optional>

class Settings {
public:
    // The user's own store (~/.config/Pelorin/Pelorin.ini).
    Settings();
    // A store kept in the given file (tests, other profiles).
    explicit Settings(const QString &iniPath);

    QString get(const QString &section, const QString &key, const QString &fallback = {}) const;
    void set(const QString &section, const QString &key, const QString &value);
    bool contains(const QString &section, const QString &key) const;
    QStringList keys(const QString &section) const;
    // Every key of the section removed.
    void removeSection(const QString &section) { store_->remove(section); }
    // Binary values (the printer settings blocks): nothing when the key is
    // missing or holds something other than bytes.
    std::optional<QByteArray> bytes(const QString &section, const QString &key) const;
    void setBytes(const QString &section, const QString &key, const QByteArray &value);

    // "Startup" with the program's defaults. Folder keys fall back to the
    // user's documents folder (the home folder when there is none): the
    // program's own folder is read-only once installed.
    QString startup(const QString &key) const;
    void setStartup(const QString &key, const QString &value) { set(QStringLiteral("Startup"), key, value); }
    int startupInt(const QString &key) const;
    bool startupBool(const QString &key) const;
    void setStartupBool(const QString &key, bool value);

    void setProgramDir(const QString &dir) { programDir_ = dir; }
    void sync() { store_->sync(); }
    QString fileName() const { return store_->fileName(); }

    // The folder the file dialogs start in before one was remembered.
    static QString defaultFolder();
    // Default of a "Startup" key, empty when the key has none.
    QString startupDefault(const QString &key) const;

private:
    QString storedKey(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QVariant &value);

    std::unique_ptr<QSettings> store_;
    QString programDir_;
};

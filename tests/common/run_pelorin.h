// Runs the real program as a command line does: no display at all, its
// settings in `configHome`, the system's words in English, and a private
// runtime folder that keeps Qt's start-up remarks off standard error.
// PELORIN_BIN_DIR comes from the test's build.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

struct Ran {
    int status = -1;  // -1: did not end normally, or not within two minutes
    QString err;
    QString out;
};

// `printServer` other than empty names the print server it uses.
// `runtimeSet` false starts it as cron or ssh may: without XDG_RUNTIME_DIR,
// its home in configHome/home.
inline Ran pelorin(const QStringList &args, const QString &configHome, const QString &printServer = {},
                   bool runtimeSet = true)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!printServer.isEmpty())
        env.insert(QStringLiteral("CUPS_SERVER"), printServer);
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    const QString runtime = configHome + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    if (!runtimeSet) {
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.remove(QStringLiteral("XDG_CACHE_HOME"));
        env.insert(QStringLiteral("HOME"), configHome + QStringLiteral("/home"));
    }
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(PELORIN_BIN_DIR "/pelorin"), args);
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError()),
            QString::fromUtf8(p.readAllStandardOutput())};
}

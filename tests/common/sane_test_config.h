// A private configuration for SANE's own `test` backend, one per test: the
// library reads it from SANE_CONFIG_DIR at each start, so every test picks
// its own picture, delays and faults.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtGlobal>

class SaneTestConfig {
public:
    // `settings` override lines of the stock test.conf ("key value").
    explicit SaneTestConfig(const QMap<QByteArray, QByteArray> &settings = {}, bool withTestBackend = true)
    {
        QFile dll(dir_.filePath("dll.conf"));
        dll.open(QIODevice::WriteOnly);
        if (withTestBackend)
            dll.write("test\n");
        QMap<QByteArray, QByteArray> conf = {
            {"number_of_devices", "2"}, {"mode", "Gray"}, {"depth", "8"}, {"resolution", "50.0"},
            {"test-picture", "\"Grid\""}, {"read-delay", "false"}, {"read-delay-duration", "1000"},
            {"read-status-code", "\"Default\""}, {"geometry_min", "0.0"}, {"geometry_max", "300.0"},
            {"geometry_quant", "1.0"}, {"tl_x", "0.0"}, {"tl_y", "0.0"}, {"br_x", "80.0"}, {"br_y", "100.0"},
            {"resolution_min", "1.0"}, {"resolution_max", "1200.0"}, {"resolution_quant", "1.0"},
        };
        for (auto it = settings.begin(); it != settings.end(); ++it)
            conf[it.key()] = it.value();
        QFile test(dir_.filePath("test.conf"));
        test.open(QIODevice::WriteOnly);
        for (auto it = conf.begin(); it != conf.end(); ++it)
            test.write(it.key() + ' ' + it.value() + '\n');
        test.close();
        previous_ = qgetenv("SANE_CONFIG_DIR");
        qputenv("SANE_CONFIG_DIR", dir_.path().toLocal8Bit());
    }
    ~SaneTestConfig() { qputenv("SANE_CONFIG_DIR", previous_); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};

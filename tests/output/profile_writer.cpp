// Saves a large profile file over and over until it is killed: each round
// holds 4000 profiles that all carry the round's number, so a reader can
// tell a whole file of one round from a torn one.
//   profile_writer PATH              rounds until killed from outside
//   profile_writer PATH --mid-write  one round, then a second that the
//                                    system kills half-way through its file
//                                    (SIGXFSZ past a size limit)
#include "calibration_profiles.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <sys/resource.h>

namespace {

bool saveRound(const QString &path, int round)
{
    CalibrationProfiles store;
    for (int i = 0; i < 4000; ++i) {
        CalibrationProfile p;
        p.name = QStringLiteral("p%1").arg(i);
        p.key = {QStringLiteral("Queue%1").arg(i), QStringLiteral("Maker"), QString(), 9, 1};
        p.map.c = round;
        p.residualMm = 0.01;
        store.put(p);
    }
    return store.save(path);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (argc == 3 && qstrcmp(argv[2], "--mid-write") == 0) {
        if (!saveRound(path, 1))
            return 1;
        const rlimit half{rlim_t(QFileInfo(path).size() / 2), RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &half) != 0)
            return 1;
        saveRound(path, 2);
        return 3;  // not reached: the file grew past the limit
    }
    for (int round = 1;; ++round) {
        if (!saveRound(path, round))
            return 1;
        std::printf("%d\n", round);
        std::fflush(stdout);
    }
}

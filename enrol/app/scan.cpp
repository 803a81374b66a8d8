// enrol-scan: writes one touch of a synthetic finger into the simulated scanner's folder.
//   enrol-scan FINGER [TOUCH] [DOTS]
// FINGER picks the print (the same number is the same finger), TOUCH varies the touch,
// DOTS below the minimal minutia count makes a touch the enrolment refuses.
#include "platform/files/privatefiles.h"
#include "platform/fingerprint/fingerprint.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fputs("usage: enrol-scan FINGER [TOUCH] [DOTS]\n", stderr);
        return 2;
    }
    const auto finger = args.value(1).toUInt();
    const auto touch = args.size() > 2 ? args.value(2).toUInt() : QDateTime::currentMSecsSinceEpoch() % 1000;
    const int dots = args.size() > 3 ? args.value(3).toInt() : 40;
    const QString folder = fingerprint::SimulatedScannerFolder();
    const QString path = folder + QStringLiteral("/touch-%1.pgm").arg(QDateTime::currentMSecsSinceEpoch());
    if (!platform::files::makePrivateFolder(folder)
        || !fingerprint::writePgm(path, fingerprint::SyntheticPrint(finger, touch, dots))) {
        std::fprintf(stderr, "enrol-scan: cannot write into %s\n", qPrintable(folder));
        return 1;
    }
    std::printf("%s\n", qPrintable(path));
    return 0;
}

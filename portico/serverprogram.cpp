/*
 * Looks for the server's executable in two places and launches the first one that qualifies as a
 * separate process; an empty path or false reports that this did not work.
 */
#include "portico/serverprogram.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace portico {

namespace {
const QString ProgramName = QStringLiteral("ptserver");
} // namespace

QString serverProgramPath(const QString &programFolder)
{
    const QStringList candidates = {QCoreApplication::applicationDirPath() + QLatin1Char('/') + ProgramName,
                                    programFolder + QStringLiteral("/SERVER/") + ProgramName};
    for (const QString &candidate : candidates) {
        const QFileInfo info(candidate);
        // A folder of that name, or a file without execute permission, is passed over, so the next
        // candidate still gets its turn.
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return QString();
}

bool startServerProgram(const QString &programFolder)
{
    const QString program = serverProgramPath(programFolder);
    return !program.isEmpty() && QProcess::startDetached(program, {});
}

} // namespace portico

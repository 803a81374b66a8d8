// What another program does to the working file under a connection, as the layer's tests play it:
// a copy written over it in place, a copy moved over its name, the file moved away.
#pragma once

#include "platform/testing/testing.h"

#include <QFile>
#include <QString>

#include <cstdio>

namespace dbtest {

// The bytes of source written over target in place, as a copy that takes no lock writes them.
inline bool copyOver(const QString &target, const QString &source)
{
    const QByteArray bytes = platform::testing::fileBytes(source);
    QFile to(target);
    return to.open(QIODevice::WriteOnly | QIODevice::Truncate) && to.write(bytes) == bytes.size();
}

// A copy of source written beside target and renamed over it, as `mv` or a tool that saves
// beside the file does: a program that has target open keeps the file that moved away.
inline bool moveOver(const QString &target, const QString &source)
{
    const QString beside = target + QStringLiteral(".new");
    QFile::remove(beside);
    return QFile::copy(source, beside) &&
           std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(target).constData()) == 0;
}

// Where a working file moved away with nothing put at its name goes.
inline QString awayFrom(const QString &target) { return target + QStringLiteral(".away"); }

inline bool moveAway(const QString &target)
{
    return std::rename(QFile::encodeName(target).constData(), QFile::encodeName(awayFrom(target)).constData()) == 0;
}

} // namespace dbtest

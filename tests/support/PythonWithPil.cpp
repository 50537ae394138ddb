/*
 * Tries a one-line import of PIL in each candidate interpreter in turn and returns the first that
 * exits normally with code 0.
 */
#include "PythonWithPil.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

QString PythonWithPil()
{
    QStringList candidates;
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!onPath.isEmpty()) {
        candidates.append(onPath);
    }
    candidates.append(QStringLiteral("/usr/bin/python3"));
    for (const QString& python : candidates) {
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import PIL")});
        // A probe that cannot start or outlasts a minute counts as no PIL.
        if (probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0) {
            return python;
        }
    }
    return {};
}

/*
 * Makes the application's title and finishes error messages by string operations alone.
 */
#include "ApplicationTitle.h"

QString ApplicationTitleFromPath(const QString& executablePath)
{
    QString name = executablePath.mid(executablePath.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QString MessageWithFullStop(const QString& message)
{
    // A message ending in '!' (33) stays as it is, being below '.' (46).
    if (message.isEmpty() || message.back().unicode() <= u'.')
        return message;
    return message + u'.';
}

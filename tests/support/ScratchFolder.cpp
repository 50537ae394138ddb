/*
 * Enters a temporary folder and later restores the previous one; Write makes test files there.
 */
#include "ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ScratchFolder::ScratchFolder() : previous_(QDir::currentPath())
{
    entered_ = folder_.isValid() && QDir::setCurrent(folder_.path());
    path_ = QFileInfo(folder_.path()).canonicalFilePath();
}

ScratchFolder::~ScratchFolder()
{
    // This body runs before folder_ is destroyed, so the folder is left before its removal.
    QDir::setCurrent(previous_);
}

void Write(const QByteArray& bytes, const QString& name)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << name.toStdString();
}

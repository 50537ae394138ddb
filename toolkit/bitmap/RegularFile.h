#pragma once

// A file opened for reading only, and only if it is a regular file, named
// relative to a folder opened once: the one place where the bitmap loader
// meets the operating system.
//
// What is guaranteed (Linux): a name is first opened with O_PATH, which opens
// no file (no device driver is called, no named pipe is waited on) and needs
// no read permission; its type is checked with fstat on that descriptor, and
// only a regular file is then opened for reading, through /proc/self/fd: the
// very file that was checked, whatever the name points to by then, so a name
// swapped under the loader between the check and the open never makes it open
// a directory, FIFO, socket or device. Where /proc is not mounted, the name is
// opened again with O_NONBLOCK | O_NOCTTY and refused unless it is the file
// checked; a swap in that moment can open (never block on, never read) a
// FIFO or device. Other POSIX systems without O_PATH open with O_NONBLOCK |
// O_NOCTTY and check the descriptor before any read. Reading never goes past
// what the caller asks for.
//
// Own code rather than Qt's reader or QFile, which open any name as it is:
// a FIFO blocks the open, a device is read, a folder's name is looked up
// anew at every open.
//
// A failure throws EFOpenError, whose message names the file absolutely and
// gives the system's reason: ファイル "<absolute path>". <system text> は開けません

#include <QString>
#include <QtGlobal>

// The current folder, opened once: files are opened relative to it, never
// through an absolute name rebuilt from a string, so a folder whose name is
// not UTF-8, is longer than the system's path limit or has been deleted is
// still the folder the files are looked up in.
class OpenedFolder
{
public:
    OpenedFolder();
    ~OpenedFolder();
    OpenedFolder(const OpenedFolder&) = delete;
    OpenedFolder& operator=(const OpenedFolder&) = delete;

private:
    friend class RegularFile;
    // The absolute name of `name` in this folder, for a message only: the
    // folder's name as the system gives it (a deleted folder's former name),
    // shown as ShownName shows it.
    QString MessageName(const QString& name) const;

#if !defined(_WIN32)
    int fd_ = -1; // -1: the current folder itself (AT_FDCWD)
#endif
};

class RegularFile
{
public:
    // Opens `name` in `folder` for reading. Throws when the file is missing
    // or not readable, and when it is anything but a regular file: "Is a
    // directory" for a directory; for a FIFO, socket or device the system's
    // text for ENXIO ("No such device or address"), the answer the system
    // itself gives when a socket is opened.
    RegularFile(const OpenedFolder& folder, const QString& name);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // The length the file had when it was opened.
    qint64 Size() const { return size_; }

    // Reads up to `count` bytes at the current position into `into`; fewer
    // only at the end of the file (0 there). Throws as the constructor.
    qint64 Read(char* into, qint64 count);

private:
    [[noreturn]] void Fail(const QString& systemText) const;

    const OpenedFolder& folder_;
    QString name_;
#if defined(_WIN32)
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
    qint64 size_ = 0;
};

#pragma once

// A file opened for reading only, and only if it is a regular file: the one
// place where the bitmap loader meets the operating system. Opening never
// blocks and never reads: a directory, FIFO, socket or device is refused from
// its type alone, so a named pipe without a writer or a link to /dev/zero
// cannot hold up or flood the caller. Reading never goes past what the caller
// asks for.

#include <QString>
#include <QtGlobal>
#include <stdexcept>

// The system's reason why a file could not be opened or read, as the system
// words it (it may end in a full stop or a line break).
class FileAccessError : public std::runtime_error
{
public:
    explicit FileAccessError(const QString& systemText)
        : std::runtime_error(systemText.toStdString())
    {}

    QString SystemText() const { return QString::fromStdString(what()); }
};

class RegularFile
{
public:
    // Opens `path` (absolute) for reading. Throws FileAccessError when the
    // file is missing or not readable, and when it is anything but a regular
    // file: "Is a directory" for a directory; for a FIFO, socket or device
    // the system's text for ENXIO ("No such device or address"), the answer
    // the system itself gives when a socket is opened.
    explicit RegularFile(const QString& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // The length the file had when it was opened.
    qint64 Size() const { return size_; }

    // Reads up to `count` bytes at the current position into `into`; fewer
    // only at the end of the file (0 there). Throws FileAccessError.
    qint64 Read(char* into, qint64 count);

private:
#if defined(_WIN32)
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
    qint64 size_ = 0;
};

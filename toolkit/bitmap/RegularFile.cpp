// The system calls behind RegularFile: POSIX (open, fstat, read) everywhere
// but Windows, which has its own file API.

#include "RegularFile.h"

#include "BitmapErrors.h"
#include "SystemText.h"

#include <QByteArray>
#include <algorithm>
#include <cerrno>
#include <cstring>

// Never returns. A constructor that throws gets no destructor call, so there every open handle or
// descriptor must be closed before this is called. The folder is held by reference and asked for
// its name here, so it must outlive the file, whose reads can fail too.
void RegularFile::Fail(const QString& systemText) const
{
    throw EFOpenError(QStringLiteral("ファイル \"%1\". %2 は開けません")
                          .arg(folder_.MessageName(name_), WithinSentence(systemText)));
}

#if defined(_WIN32)

#include <QDir>
#include <string>
#include <windows.h>

namespace {

// Text for the refusals decided here by errno value, for which Windows has set no last error of
// its own.
QString ErrnoText(int error)
{
    char text[256] = {};
    strerror_s(text, sizeof text, error);
    return QString::fromLocal8Bit(text);
}

QString LastErrorText()
{
    // Read before any other call, since a later one may replace it.
    const DWORD error = GetLastError();
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    const QString message = length != 0 ? QString::fromWCharArray(text, static_cast<int>(length))
                                        : QStringLiteral("Error %1").arg(error);
    // The system allocated the text, so it is freed here once copied; after a failed lookup the
    // pointer is still null, which LocalFree accepts.
    LocalFree(text);
    return message;
}

} // namespace

OpenedFolder::OpenedFolder() = default;
OpenedFolder::~OpenedFolder() = default;

QString OpenedFolder::MessageName(const QString& name) const
{
    // Worked out from the current folder at the time of the message; the folder object holds
    // nothing on Windows.
    return QDir::toNativeSeparators(QDir::current().absoluteFilePath(name));
}

// Windows opens the name relative to the current folder itself.
RegularFile::RegularFile(const OpenedFolder& folder, const QString& path)
    : folder_(folder), name_(path)
{
    // The name is passed on as a C string, which would end at the null character and name another
    // file.
    if (path.contains(QChar(u'\0'))) {
        Fail(ErrnoText(ENOENT));
    }
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    // The type first, by name: a directory is not opened at all.
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &attributes)) {
        Fail(LastErrorText());
    }
    if ((attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        Fail(ErrnoText(EISDIR));
    }
    // All three kinds of sharing are granted, so other programs can still write, rename or delete
    // the file while it is open here.
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        Fail(LastErrorText());
    }
    // Pipes, consoles and devices such as NUL are refused before a read.
    LARGE_INTEGER size{};
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        Fail(ErrnoText(ENXIO));
    }
    if (!GetFileSizeEx(handle, &size)) {
        // Closing the handle may change the last error, so it is saved and put back for the
        // message.
        const DWORD error = GetLastError();
        CloseHandle(handle);
        SetLastError(error);
        Fail(LastErrorText());
    }
    handle_ = handle;
    size_ = size.QuadPart;
}

RegularFile::~RegularFile()
{
    CloseHandle(static_cast<HANDLE>(handle_));
}

qint64 RegularFile::Read(char* into, qint64 count)
{
    qint64 done = 0;
    while (done < count) {
        // ReadFile takes a 32-bit count, so a large read goes in pieces of at most 1 GiB; 2.5 GiB
        // needs at least three calls.
        const auto wanted = static_cast<DWORD>(std::min<qint64>(count - done, 1 << 30));
        DWORD got = 0;
        if (!ReadFile(static_cast<HANDLE>(handle_), into + done, wanted, &got, nullptr)) {
            Fail(LastErrorText());
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

#else // POSIX

#include <QFile>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ErrnoText(int error)
{
    return LocaleText(std::strerror(error));
}

// Why a file of this type is refused.
int RefusalFor(mode_t mode)
{
    return S_ISDIR(mode) ? EISDIR : ENXIO;
}

// A signal can interrupt an open before it is done, which is no fault of the file, so it is tried
// again. Any other failure returns -1 with errno left for the caller.
int OpenRetrying(int folder, const char* name, int flags)
{
    int fd = -1;
    do {
        fd = ::openat(folder, name, flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

#if defined(O_PATH)
// The file `pathFd` stands for, opened for reading, or -1 with errno set:
// through /proc/self/fd the checked file itself; without /proc, the name
// again, kept only if it is still the file checked.
int Reopen(int pathFd, const char* name, int folder, const struct stat& checked)
{
    // O_NONBLOCK keeps the open from waiting for a writer should the name now lead to a FIFO, and
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    constexpr int kReading = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(pathFd);
    int fd = OpenRetrying(AT_FDCWD, self.constData(), kReading);
    if (fd >= 0) {
        return fd;
    }
    const int error = errno;
    // ENOENT alone may only mean that /proc is not mounted. Any other error, or ENOENT with the
    // folder present, is the real answer and is returned, with errno restored because access may
    // have changed it.
    if (error != ENOENT || ::access("/proc/self/fd", F_OK) == 0) {
        errno = error;
        return -1;
    }
    fd = OpenRetrying(folder, name, kReading);
    if (fd < 0) {
        return fd;
    }
    struct stat info
    {
    };
    // Device and inode number together identify a file, so a name that was pointed elsewhere since
    // the check shows a different pair.
    if (::fstat(fd, &info) != 0 || info.st_dev != checked.st_dev || info.st_ino != checked.st_ino) {
        ::close(fd);
        // Set after the close, which could overwrite it.
        errno = ENXIO;
        return -1;
    }
    return fd;
}
#endif

QByteArray CurrentFolderBytes()
{
    QByteArray bytes;
    if (char* cwd = ::getcwd(nullptr, 0)) { // any length: glibc walks up itself
        bytes = cwd;
        // getcwd allocated the buffer with malloc, so it is released with free.
        std::free(cwd);
    }
    return bytes;
}

bool SameFile(int fd, const char* name)
{
    struct stat mine
    {
    };
    struct stat other
    {
    };
    return ::fstat(fd, &mine) == 0 && ::stat(name, &other) == 0 && mine.st_dev == other.st_dev &&
           mine.st_ino == other.st_ino;
}

// The opened folder's name in bytes, or empty.
QByteArray FolderBytes(int folder)
{
    // getcwd names the process's present folder, which fits only while that is still the opened
    // one. After a change of folder, or when getcwd fails, the name comes from the descriptor's
    // link below.
    if (folder < 0 || SameFile(folder, ".")) {
        if (QByteArray current = CurrentFolderBytes(); !current.isEmpty()) {
            return current;
        }
    }
    if (folder < 0) {
        return {};
    }
    // The name the system keeps for the opened folder, also once deleted.
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(folder);
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(link.constData(), target.data(), size_t(target.size()));
    // readlink cuts a long target without saying so, so a result that fills the whole buffer may
    // be incomplete and is dropped.
    if (length <= 0 || length >= target.size()) {
        return {};
    }
    target.resize(length);
    const QByteArray deleted = " (deleted)";
    // Linux adds this ending to the link of a deleted folder: "/tmp/a (deleted)" becomes "/tmp/a".
    if (target.endsWith(deleted)) {
        target.chop(deleted.size());
    }
    return target;
}

} // namespace

OpenedFolder::OpenedFolder()
{
#if defined(O_PATH)
    // O_PATH needs no read permission on the folder itself, and the descriptor still serves as the
    // base for openat.
    constexpr int kFolder = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
    constexpr int kFolder = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;
#endif
    fd_ = OpenRetrying(AT_FDCWD, ".", kFolder);
}

OpenedFolder::~OpenedFolder()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

QString OpenedFolder::MessageName(const QString& name) const
{
    const QByteArray bytes = QFile::encodeName(name);
    if (bytes.startsWith('/')) {
        return ShownName(bytes); // already absolute: no folder goes before it
    }
    QByteArray folder = FolderBytes(fd_);
    if (folder.isEmpty()) {
        // With no folder name to be had, the message shows the name as it was given.
        return name;
    }
    // The root folder already ends in a slash: "/" and "a.bmp" give "/a.bmp", not "//a.bmp".
    if (!folder.endsWith('/')) {
        folder.append('/');
    }
    return ShownName(folder + bytes);
}

RegularFile::RegularFile(const OpenedFolder& folder, const QString& fileName)
    : folder_(folder), name_(fileName)
{
    const QByteArray name = QFile::encodeName(fileName);
    // A zero byte would cut the C string short and open a different name.
    if (name.isEmpty() || name.contains('\0')) {
        Fail(ErrnoText(ENOENT));
    }
    const int at = folder.fd_ >= 0 ? folder.fd_ : AT_FDCWD;
#if defined(O_PATH)
    // A name, not a file: nothing is opened, waited on or triggered.
    const int pathFd = OpenRetrying(at, name.constData(), O_PATH | O_CLOEXEC);
#else
    const int pathFd =
        OpenRetrying(at, name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
#endif
    if (pathFd < 0) {
        Fail(ErrnoText(errno));
    }
    struct stat checked
    {
    };
    // The reason is kept in a variable because closing the descriptor may change errno before the
    // message is made.
    int refusal = 0;
    if (::fstat(pathFd, &checked) != 0) {
        refusal = errno;
    } else if (!S_ISREG(checked.st_mode)) {
        refusal = RefusalFor(checked.st_mode);
    }
    if (refusal != 0) {
        ::close(pathFd);
        Fail(ErrnoText(refusal));
    }
#if defined(O_PATH)
    const int fd = Reopen(pathFd, name.constData(), at, checked);
    // Saved before the close for the same reason; it means something only if the reopening failed.
    const int reopenError = errno;
    ::close(pathFd);
    if (fd < 0) {
        Fail(ErrnoText(reopenError));
    }
#else
    // Without O_PATH the descriptor that was checked is the one read from, so no second open can
    // reach another file.
    const int fd = pathFd;
#endif
    fd_ = fd;
    // Taken from the check, so a file that grows or shrinks later can yield a different number of
    // bytes than this.
    size_ = checked.st_size;
}

RegularFile::~RegularFile()
{
    ::close(fd_);
}

qint64 RegularFile::Read(char* into, qint64 count)
{
    qint64 done = 0;
    while (done < count) {
        // The result of read must fit in ssize_t, so no single request goes beyond its largest
        // value.
        const auto wanted = static_cast<size_t>(std::min<qint64>(count - done, SSIZE_MAX));
        const ssize_t got = ::read(fd_, into + done, wanted);
        if (got < 0) {
            // Interrupted before any byte was transferred, so the same request can be repeated
            // without loss.
            if (errno == EINTR) {
                continue;
            }
            Fail(ErrnoText(errno));
        }
        // A short read does not end the loop; zero bytes do, as the end of the file.
        if (got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

#endif

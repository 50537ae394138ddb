// The system calls behind RegularFile: POSIX (open, fstat, read) everywhere
// but Windows, which has its own file API.

#include "RegularFile.h"

#include <QByteArray>
#include <algorithm>
#include <cerrno>
#include <cstring>

#if defined(_WIN32)

#include <QDir>
#include <string>
#include <windows.h>

namespace {

QString ErrnoText(int error)
{
    char text[256] = {};
    strerror_s(text, sizeof text, error);
    return QString::fromLocal8Bit(text);
}

[[noreturn]] void FailWithLastError()
{
    const DWORD error = GetLastError();
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    const QString message = length != 0 ? QString::fromWCharArray(text, static_cast<int>(length))
                                        : QStringLiteral("Error %1").arg(error);
    LocalFree(text);
    throw FileAccessError(message);
}

} // namespace

RegularFile::RegularFile(const QString& path)
{
    if (path.contains(QChar(u'\0'))) {
        throw FileAccessError(ErrnoText(ENOENT));
    }
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    // The type first, by name: a directory is not opened at all.
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &attributes)) {
        FailWithLastError();
    }
    if ((attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throw FileAccessError(ErrnoText(EISDIR));
    }
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        FailWithLastError();
    }
    // Pipes, consoles and devices such as NUL are refused before a read.
    LARGE_INTEGER size{};
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        throw FileAccessError(ErrnoText(ENXIO));
    }
    if (!GetFileSizeEx(handle, &size)) {
        const DWORD error = GetLastError();
        CloseHandle(handle);
        SetLastError(error);
        FailWithLastError();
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
        const auto wanted = static_cast<DWORD>(std::min<qint64>(count - done, 1 << 30));
        DWORD got = 0;
        if (!ReadFile(static_cast<HANDLE>(handle_), into + done, wanted, &got, nullptr)) {
            FailWithLastError();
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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(int error)
{
    throw FileAccessError(QString::fromLocal8Bit(std::strerror(error)));
}

// Why a file of this type is refused.
int RefusalFor(mode_t mode)
{
    return S_ISDIR(mode) ? EISDIR : ENXIO;
}

} // namespace

RegularFile::RegularFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.contains('\0')) {
        Fail(ENOENT);
    }
    // The type first, by name: a device is not even opened (opening some has
    // effects of its own).
    struct stat info
    {
    };
    if (::stat(name.constData(), &info) != 0) {
        Fail(errno);
    }
    if (!S_ISREG(info.st_mode)) {
        Fail(RefusalFor(info.st_mode));
    }
    // Should the name have become a FIFO meanwhile, O_NONBLOCK still returns
    // at once, and the type is checked again on what was opened.
    int fd = -1;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        Fail(errno);
    }
    int refusal = 0;
    if (::fstat(fd, &info) != 0) {
        refusal = errno;
    } else if (!S_ISREG(info.st_mode)) {
        refusal = RefusalFor(info.st_mode);
    }
    if (refusal != 0) {
        ::close(fd);
        Fail(refusal);
    }
    fd_ = fd;
    size_ = info.st_size;
}

RegularFile::~RegularFile()
{
    ::close(fd_);
}

qint64 RegularFile::Read(char* into, qint64 count)
{
    qint64 done = 0;
    while (done < count) {
        const auto wanted = static_cast<size_t>(std::min<qint64>(count - done, SSIZE_MAX));
        const ssize_t got = ::read(fd_, into + done, wanted);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(errno);
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

#endif

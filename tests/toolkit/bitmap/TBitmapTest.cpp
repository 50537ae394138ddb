#include "TBitmap.h"

#include "BitmapErrors.h"
#include "BmpFileLoader.h"
#include "BmpWriter.h"
#include "ScratchFolder.h"
#if AQUARIUM_STB_ORACLE
#include "StbOracle.h"
#endif

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Named pipes, sockets, devices and permissions are POSIX; elsewhere their
// rows are left out.
#if !defined(_WIN32)
#define AQUARIUM_POSIX_FILES 1
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif
#if defined(__linux__)
#include <sys/syscall.h>
#endif

// Readable failures.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

constexpr QRgb kBlue = 0xff0000ff;
constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kGreen = 0xff00ff00;
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kBlack = 0xff000000;

using Picture = std::vector<std::vector<QRgb>>; // top row first

// The 3 x 2 picture most fixtures hold: an odd width, so rows are padded, and
// the bottom-left colour (blue) appears twice.
const Picture kSample = {{kRed, kGreen, kWhite}, {kBlue, kRed, kBlue}};
const std::vector<QRgb> kSamplePalette = {kBlue, kRed, kGreen, kWhite};
const std::vector<std::vector<std::uint32_t>> kSampleIndices = {{1, 2, 3}, {0, 1, 0}};

std::vector<std::vector<std::uint32_t>> AsValues(const Picture& picture)
{
    std::vector<std::vector<std::uint32_t>> rows;
    for (const auto& row : picture) {
        rows.emplace_back(row.begin(), row.end());
    }
    return rows;
}

enum class Outcome {
    Loads,       // a picture; Width, Height, Key and, when given, Pixels are checked
    Empty,       // no error, no picture
    OpenError,   // EFOpenError, Message exact ("%1" stands for the directory)
    ReadError,   // EReadError, Message exact
    NotABitmap,  // EInvalidGraphic, Message exact
    Undecodable, // EInvalidGraphic, the "cannot read" message containing Message
};

struct Case
{
    std::string Name;
    // Puts red1.bmp (or something in its place) into the current directory.
    std::function<void()> Prepare;
    Outcome Expect = Outcome::Empty;
    QString Message;
    int Width = 0;
    int Height = 0;
    QRgb Key = 0;
    Picture Pixels; // expected colours before transparency; empty: not checked
    // When set, the load may read at most this many bytes from files.
    std::optional<qint64> MaxBytesRead;
    // Checks what the load left behind (say, bytes still waiting in a pipe).
    std::function<void()> Verify;
    // Releases what Prepare holds; also lets a load blocked on it go on.
    std::function<void()> Release;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.Name;
}

const QString kSprite = QStringLiteral("red1.bmp");

std::function<void()> File(QByteArray bytes)
{
    return [bytes] { Write(bytes, kSprite); };
}

std::function<void()> File(const BmpFields& fields)
{
    return File(WriteBmp(fields));
}

BmpFields Sample24()
{
    BmpFields f;
    f.Width = 3;
    f.Height = 2;
    f.BitCount = 24;
    f.Pixels = PackRows(AsValues(kSample), 24);
    return f;
}

BmpFields SampleIndexed(int bitCount)
{
    BmpFields f;
    f.Width = 3;
    f.Height = 2;
    f.BitCount = static_cast<std::uint16_t>(bitCount);
    f.Palette = kSamplePalette;
    f.Palette.resize(std::size_t{1} << bitCount, kBlack);
    f.Pixels = PackRows(kSampleIndices, bitCount);
    return f;
}

const QString kCannotRead = QStringLiteral("ビットマップイメージを読み込めません: ");

bool HasNonAscii(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7f; });
}

// What a load refused before reading the file may still read: the 14 bytes
// of a file header at most, far below what the file holds.
constexpr qint64 kSmallRead = 4096;

class Loading : public InScratchFolder, public ::testing::WithParamInterface<Case>
{
protected:
    void Check(const Case& c);
};

// Bytes this process has read through read() and the like, from the
// kernel's own count.
qint64 BytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    qint64 value = -1;
    while (io >> key >> value) {
        if (key == "rchar:") {
            return value;
        }
    }
    return -1;
}

// The descriptors this process holds open, from the kernel's own list; -1
// where there is none.
int OpenDescriptors()
{
#if defined(__linux__)
    const QDir fds(QStringLiteral("/proc/self/fd"));
    return fds.exists()
               ? int(fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size())
               : -1;
#else
    return -1;
#endif
}

// Every message Qt prints while it is installed.
class QtMessages
{
public:
    QtMessages() { Previous_ = qInstallMessageHandler(&Record); }
    ~QtMessages() { qInstallMessageHandler(Previous_); }
    QtMessages(const QtMessages&) = delete;
    QtMessages& operator=(const QtMessages&) = delete;

    static QStringList Take()
    {
        const std::lock_guard lock(Mutex_);
        return std::exchange(Seen_, {});
    }

private:
    static void Record(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        const std::lock_guard lock(Mutex_);
        Seen_.append(message);
    }

    inline static std::mutex Mutex_;
    inline static QStringList Seen_;
    QtMessageHandler Previous_ = nullptr;
};

struct LoadResult
{
    QString Thrown;
    bool IsOpen = false, IsRead = false, IsInvalid = false, IsBitmapError = false;
};

// A load that has not ended by then has blocked: far beyond what any row
// needs, even under the sanitizers on a loaded machine.
constexpr auto kBlockedAfter = std::chrono::seconds(20);

void Loading::Check(const Case& c)
{
    // Whatever the row's preparation opens, its release closes again.
    const int descriptorsBefore = OpenDescriptors();
    ASSERT_NO_FATAL_FAILURE(c.Prepare());
    if (IsSkipped()) {
        return;
    }
    TBitmap bitmap;
    const QtMessages messages;
    const qint64 readBefore = BytesReadSoFar();
    // On a thread of its own, so that a load that blocks fails the row
    // instead of hanging the suite.
    auto load = std::async(std::launch::async, [&bitmap] {
        LoadResult r;
        try {
            bitmap.LoadFromFile(QStringLiteral("red1.bmp"));
        } catch (const std::exception& e) { // as the window catches it
            r.Thrown = QString::fromUtf8(e.what());
            r.IsBitmapError = dynamic_cast<const EBitmapError*>(&e) != nullptr;
            r.IsOpen = dynamic_cast<const EFOpenError*>(&e) != nullptr;
            r.IsRead = dynamic_cast<const EReadError*>(&e) != nullptr;
            r.IsInvalid = dynamic_cast<const EInvalidGraphic*>(&e) != nullptr;
        }
        return r;
    });
    const bool ended = load.wait_for(kBlockedAfter) == std::future_status::ready;
    if (ended && c.Verify) {
        c.Verify();
    }
    if (c.Release) {
        c.Release();
    }
    const LoadResult result = load.get();
    ASSERT_TRUE(ended) << "the load blocked for " << kBlockedAfter.count() << " s";
    const qint64 bytesRead = BytesReadSoFar() - readBefore;
    if (c.MaxBytesRead) {
#if defined(__linux__)
        ASSERT_GE(readBefore, 0) << "no /proc/self/io to count the bytes read";
#endif
        if (readBefore >= 0) {
            EXPECT_LE(bytesRead, *c.MaxBytesRead) << "bytes read by the load";
        }
    }
    EXPECT_EQ(QtMessages::Take(), QStringList()) << "Qt printed messages while loading";
    // A name refused or loaded leaves no descriptor open: the folder can
    // still be unmounted while the program runs.
    EXPECT_EQ(OpenDescriptors(), descriptorsBefore) << "descriptors left open by the load";

    const QString& thrown = result.Thrown;
    const bool isOpen = result.IsOpen, isRead = result.IsRead, isInvalid = result.IsInvalid,
               isBitmapError = result.IsBitmapError;

    switch (c.Expect) {
    case Outcome::Loads: {
        ASSERT_TRUE(thrown.isEmpty()) << thrown.toStdString();
        ASSERT_FALSE(bitmap.Empty());
        EXPECT_EQ(bitmap.Width(), c.Width);
        EXPECT_EQ(bitmap.Height(), c.Height);
        EXPECT_TRUE(bitmap.Transparent());
        EXPECT_EQ(bitmap.TransparentColor(), c.Key);
        const QImage& picture = bitmap.Picture();
        EXPECT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(picture.size(), QSize(c.Width, c.Height));
        for (std::size_t y = 0; y < c.Pixels.size(); ++y) {
            for (std::size_t x = 0; x < c.Pixels[y].size(); ++x) {
                const QRgb colour = c.Pixels[y][x];
                const QRgb expected = colour == c.Key ? 0u : colour;
                EXPECT_EQ(picture.pixel(int(x), int(y)), expected)
                    << "pixel " << x << "," << y << std::hex << " stored colour " << colour;
            }
        }
#if AQUARIUM_STB_ORACLE
        // Whatever the row checks itself, an independent reader of the same
        // bytes must see the same pixels wherever it reads the file.
        QFile file(QStringLiteral("red1.bmp"));
        if (file.open(QIODevice::ReadOnly)) {
            const OracleVerdict oracle = CompareWithStb(file.readAll(), bitmap);
            EXPECT_NE(oracle.Result, OracleVerdict::Kind::Differs) << oracle.What;
        }
#endif
        break;
    }
    case Outcome::Empty:
        ASSERT_TRUE(thrown.isEmpty()) << thrown.toStdString();
        EXPECT_TRUE(bitmap.Empty());
        EXPECT_TRUE(bitmap.Picture().isNull());
        EXPECT_EQ(bitmap.Width(), 0);
        EXPECT_FALSE(bitmap.Transparent());
        break;
    case Outcome::OpenError:
        EXPECT_TRUE(isOpen) << thrown.toStdString();
        EXPECT_EQ(thrown, c.Message.arg(FolderPath()));
        break;
    case Outcome::ReadError:
        EXPECT_TRUE(isRead) << thrown.toStdString();
        EXPECT_EQ(thrown, c.Message);
        break;
    case Outcome::NotABitmap:
        EXPECT_TRUE(isInvalid) << thrown.toStdString();
        EXPECT_EQ(thrown, c.Message);
        break;
    case Outcome::Undecodable:
        EXPECT_TRUE(isInvalid) << thrown.toStdString();
        EXPECT_TRUE(thrown.startsWith(kCannotRead)) << thrown.toStdString();
        EXPECT_TRUE(thrown.contains(c.Message)) << thrown.toStdString();
        EXPECT_GT(thrown.size(), kCannotRead.size()) << "no reason given";
        // The reason is the loader's own, in Japanese, never a decoder's
        // English text.
        EXPECT_TRUE(HasNonAscii(thrown.mid(kCannotRead.size()))) << thrown.toStdString();
        break;
    }
    if (c.Expect != Outcome::Loads && c.Expect != Outcome::Empty) {
        EXPECT_TRUE(isBitmapError);
        EXPECT_TRUE(bitmap.Empty()) << "a failed load left a picture";
    }
}

Case Loads(std::string name, std::function<void()> prepare, int width, int height, QRgb key,
           Picture pixels = {})
{
    Case c;
    c.Name = std::move(name);
    c.Prepare = std::move(prepare);
    c.Expect = Outcome::Loads;
    c.Width = width;
    c.Height = height;
    c.Key = key;
    c.Pixels = std::move(pixels);
    return c;
}

Case Fails(std::string name, std::function<void()> prepare, Outcome outcome, QString message = {})
{
    Case c;
    c.Name = std::move(name);
    c.Prepare = std::move(prepare);
    c.Expect = outcome;
    c.Message = std::move(message);
    return c;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.Name;
}

// ---------------------------------------------------------------------------
// How each kind of file comes out, sorted before decoding.

std::vector<Case> FileCases()
{
    std::vector<Case> cases;
    cases.push_back(Loads("Valid24Bit", File(Sample24()), 3, 2, kBlue, kSample));
    cases.push_back(Fails("ZeroBytes", File(QByteArray()), Outcome::Empty));
    cases.push_back(Fails("FiveBytesEvenStartingWithBM", File(QByteArray("BM\0\0\0", 5)),
                          Outcome::ReadError, QStringLiteral("ストリームからの読み込みエラー")));
    cases.push_back(Fails("ThirteenBytes", File(WriteBmp(Sample24()).left(13)), Outcome::ReadError,
                          QStringLiteral("ストリームからの読み込みエラー")));
    cases.push_back(Fails("FourteenBytesNotBM", File(QByteArray(14, 'x')), Outcome::NotABitmap,
                          QStringLiteral("ビットマップイメージが不正です")));
    cases.push_back(Fails("TwentyBytesNotBM", File(QByteArray("GIF89a").leftJustified(20, '\0')),
                          Outcome::NotABitmap, QStringLiteral("ビットマップイメージが不正です")));
    cases.push_back(Fails("OnlyTheFileHeader", File(WriteBmp(Sample24()).left(14)),
                          Outcome::Undecodable, QStringLiteral("情報ヘッダーがありません")));
    cases.push_back(Fails("TruncatedAfterBM", File(WriteBmp(Sample24()).left(40)),
                          Outcome::Undecodable, QStringLiteral("途中で切れています")));
    cases.push_back(Fails(
        "Directory", [] { ASSERT_TRUE(QDir().mkdir(QStringLiteral("red1.bmp"))); },
        Outcome::OpenError,
        QStringLiteral("ファイル \"%1/red1.bmp\". Is a directory は開けません")));
    cases.push_back(Fails(
        "Missing", [] {}, Outcome::OpenError,
        QStringLiteral("ファイル \"%1/red1.bmp\". No such file or directory は開けません")));
    cases.push_back(Fails(
        "Unreadable",
        [] {
#if AQUARIUM_POSIX_FILES
            if (geteuid() == 0) {
                GTEST_SKIP() << "root reads any file";
            }
#else
            GTEST_SKIP() << "no POSIX permissions";
#endif
            Write(WriteBmp(Sample24()), kSprite);
            ASSERT_TRUE(QFile::setPermissions(QStringLiteral("red1.bmp"), {}));
        },
        Outcome::OpenError,
        QStringLiteral("ファイル \"%1/red1.bmp\". Permission denied は開けません")));
    {
        // Bottom-left is black, yet white is the transparent colour.
        BmpFields f;
        f.Width = 3;
        f.Height = 2;
        f.BitCount = 1;
        f.Palette = {kBlack, kWhite};
        f.Pixels = PackRows({{1, 0, 1}, {0, 1, 1}}, 1);
        cases.push_back(Loads("MonochromeWhiteIsTransparent", File(f), 3, 2, kWhite,
                              {{kWhite, kBlack, kWhite}, {kBlack, kWhite, kWhite}}));
    }
    // One byte wrong is enough: a check that needed both would pass rows
    // where both are wrong.
    for (const char* start : {"BA", "XM", "MB"}) {
        QByteArray bytes = WriteBmp(Sample24());
        bytes[0] = start[0];
        bytes[1] = start[1];
        cases.push_back(Fails(std::string("Signature") + start, File(bytes), Outcome::NotABitmap,
                              QStringLiteral("ビットマップイメージが不正です")));
    }
    {
        // The largest picture loads from a file of its natural size:
        // 14 + 40 + 4096 * 4096 * 4 bytes, with red in the top-left pixel.
        cases.push_back(Loads("Largest32BitPictureInAFileOfItsNaturalSize",
                              [] {
                                  BmpFields f;
                                  f.Width = f.Height = 4096;
                                  f.BitCount = 32;
                                  f.Pixels = QByteArray(qsizetype{4096} * 4096 * 4, '\0');
                                  f.Pixels[qsizetype{4095} * 4096 * 4 + 2] = char(0xff);
                                  const QByteArray bytes = WriteBmp(f);
                                  ASSERT_EQ(bytes.size(), 67108918);
                                  Write(bytes, kSprite);
                              },
                              4096, 4096, kBlack, {{kRed, kBlack}}));
        Case longer = Fails(
            "LongerThanTheFileCap",
            [] {
                QByteArray huge = WriteBmp(Sample24());
                huge.resize(kMaxBmpFileBytes + 1, '\0');
                Write(huge, kSprite);
            },
            Outcome::Undecodable,
            QStringLiteral("ファイルが %1 バイトを超えています").arg(kMaxBmpFileBytes));
        longer.MaxBytesRead = kSmallRead; // refused from its length
        cases.push_back(longer);
    }
    return cases;
}

#if AQUARIUM_POSIX_FILES
// ---------------------------------------------------------------------------
// Names that are not plain files: refused from their type before a byte is
// read, and never waited on.

#if defined(__linux__)
// A thread that opens a named pipe for writing, which sleeps in open() until
// something opens the pipe for reading. The kernel tells whether it sleeps
// there still: a thread that has been woken counts as running at once.
class WaitingWriter
{
public:
    WaitingWriter() = default;
    WaitingWriter(const WaitingWriter&) = delete;
    WaitingWriter& operator=(const WaitingWriter&) = delete;
    ~WaitingWriter() { Release(); }

    // Starts the writer and waits until it sleeps in open(); false when it
    // never does (the writer is then let go).
    bool Start(const QString& fifo)
    {
        fifo_ = QFile::encodeName(fifo);
        tid_ = 0;
        opened_ = false;
        thread_ = std::thread([this] {
            tid_ = static_cast<pid_t>(::syscall(SYS_gettid));
            const int fd = ::open(fifo_.constData(), O_WRONLY | O_CLOEXEC);
            opened_ = true;
            if (fd >= 0) {
                ::close(fd);
            }
        });
        const auto giveUp = std::chrono::steady_clock::now() + kBlockedAfter;
        while (!StillWaiting()) {
            if (opened_ || std::chrono::steady_clock::now() > giveUp) {
                Release();
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    bool StillWaiting() const
    {
        if (opened_ || tid_ == 0) {
            return false;
        }
        // The system call a sleeping thread is in, by number; "running" for
        // a thread that is not asleep.
        std::ifstream call("/proc/self/task/" + std::to_string(tid_) + "/syscall");
        long number = -1;
        return static_cast<bool>(call >> number) && number == SYS_openat;
    }

    // Opens the pipe for reading, which lets the writer go on, and waits for
    // it to end.
    void Release()
    {
        if (!thread_.joinable()) {
            return;
        }
        const int reader = ::open(fifo_.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        thread_.join();
        if (reader >= 0) {
            ::close(reader);
        }
    }

private:
    QByteArray fifo_;
    std::thread thread_;
    std::atomic<pid_t> tid_{0};
    std::atomic<bool> opened_{false};
};
#endif

std::vector<Case> SpecialFileCases()
{
    const QString notAFile =
        QStringLiteral("ファイル \"%1/red1.bmp\". No such device or address は開けません");
    auto refused = [&](std::string name, std::function<void()> prepare) {
        Case c = Fails(std::move(name), std::move(prepare), Outcome::OpenError, notAFile);
        c.MaxBytesRead = kSmallRead;
        return c;
    };
    std::vector<Case> cases;

    // A reader waiting in open() for a writer goes on once one opens, and
    // sees the end of the data when it closes.
    Case noWriter = refused("FifoWithoutAWriter", [] { ASSERT_EQ(mkfifo("red1.bmp", 0600), 0); });
    noWriter.Release = [] {
        const int fd = open("red1.bmp", O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            close(fd);
        }
    };
    cases.push_back(noWriter);

    // A writer that holds the pipe open with a whole bitmap waiting in it:
    // nothing may be taken from it.
    auto writer = std::make_shared<int>(-1);
    const QByteArray sample = WriteBmp(Sample24());
    Case held = refused("FifoHeldByAWriter", [writer, sample] {
        ASSERT_EQ(mkfifo("red1.bmp", 0600), 0);
        *writer = open("red1.bmp", O_RDWR | O_NONBLOCK); // both ends: never blocks
        ASSERT_GE(*writer, 0);
        ASSERT_EQ(write(*writer, sample.constData(), size_t(sample.size())), sample.size());
    });
    held.Verify = [writer, sample] {
        QByteArray left(sample.size() + 1, '\0');
        EXPECT_EQ(read(*writer, left.data(), size_t(left.size())), sample.size())
            << "bytes still in the pipe";
    };
    held.Release = [writer] {
        if (*writer >= 0) {
            close(*writer);
            *writer = -1;
        }
    };
    cases.push_back(held);

#if defined(__linux__)
    // A writer asleep in open() until a reader comes: only a load that
    // opened the pipe, even for a moment, wakes it.
    auto waiting = std::make_shared<WaitingWriter>();
    Case asleep = refused("FifoWithAWriterWaitingForAReader", [waiting] {
        ASSERT_EQ(mkfifo("red1.bmp", 0600), 0);
        ASSERT_TRUE(waiting->Start(QDir::current().absoluteFilePath(QStringLiteral("red1.bmp"))))
            << "the writer never came to wait in open()";
    });
    asleep.Verify = [waiting] {
        EXPECT_TRUE(waiting->StillWaiting())
            << "the load opened the pipe: the writer waiting in open() went on";
    };
    asleep.Release = [waiting] { waiting->Release(); };
    cases.push_back(asleep);
#endif

    cases.push_back(refused("Socket", [] {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, "red1.bmp");
        const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        close(fd);
        ASSERT_EQ(bound, 0);
    }));
    for (const auto& [name, device] :
         {std::pair{"LinkToDevZero", "/dev/zero"}, std::pair{"LinkToDevNull", "/dev/null"},
          std::pair{"LinkToDevUrandom", "/dev/urandom"}}) {
        cases.push_back(refused(name, [device = device] {
            ASSERT_TRUE(QFile::link(QString::fromLatin1(device), QStringLiteral("red1.bmp")));
        }));
    }
    {
        Case c = Loads(
            "LinkToABitmap",
            [] {
                Write(WriteBmp(Sample24()), QStringLiteral("fish.bmp"));
                ASSERT_TRUE(QFile::link(QStringLiteral("fish.bmp"), QStringLiteral("red1.bmp")));
            },
            3, 2, kBlue, kSample);
        cases.push_back(c);
    }
    return cases;
}

// ---------------------------------------------------------------------------
// Folders whose absolute name cannot be rebuilt from a string: the names are
// opened relative to the folder, and the message shows the folder's name as
// the system gives it, undecodable bytes as \xNN.

// Makes the folder `name` (bytes, relative) and goes into it.
void EnterNewFolder(const QByteArray& name)
{
    ASSERT_EQ(::mkdir(name.constData(), 0700), 0) << std::strerror(errno);
    ASSERT_EQ(::chdir(name.constData()), 0) << std::strerror(errno);
}

// Leaves and removes folders entered with EnterNewFolder, innermost last in
// `names`, by relative names only (an absolute one may be too long).
void LeaveAndRemove(const std::vector<QByteArray>& names)
{
    ::unlink("red1.bmp");
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (::chdir("..") != 0 || ::rmdir(name->constData()) != 0) {
            ADD_FAILURE() << "cannot remove a test folder: " << std::strerror(errno);
            return;
        }
    }
}

std::vector<Case> FolderCases()
{
    const QString missing =
        QStringLiteral("ファイル \"%1/%2/red1.bmp\". No such file or directory は開けません");
    std::vector<Case> cases;
    struct Folder
    {
        const char* Name;
        std::vector<QByteArray> Path; // folder names, outermost first
        QString Shown;                // as the message shows them
    };
    std::vector<Folder> folders = {
        {"Latin1Folder", {QByteArray("caf\xe9")}, QStringLiteral("caf\\xE9")},
        {"NotUtf8Folder", {QByteArray("\xff\xfe")}, QStringLiteral("\\xFF\\xFE")},
        // Overlong forms of '/' (two, three and four bytes) and UTF-16
        // surrogates (the first and the last) are no UTF-8: their bytes are
        // shown, never the characters a lenient decoder makes of them.
        {"OverlongUtf8Folder",
         {QByteArray("\xc0\xaf-\xe0\x80\xaf-\xf0\x80\x80\xaf")},
         QStringLiteral("\\xC0\\xAF-\\xE0\\x80\\xAF-\\xF0\\x80\\x80\\xAF")},
        {"SurrogateFolder",
         {QByteArray("\xed\xa0\x80-\xed\xbf\xbf")},
         QStringLiteral("\\xED\\xA0\\x80-\\xED\\xBF\\xBF")},
        // The characters right beside those rules are UTF-8 and shown as
        // such: U+0080, U+0800, U+D7FF, U+E000, U+10000, U+10FFFF.
        {"Utf8FolderAtTheRulesEdges",
         {QByteArray(
             "\xc2\x80\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xf0\x90\x80\x80\xf4\x8f\xbf\xbf")},
         QString::fromUcs4(U"\u0080\u0800\uD7FF\uE000\U00010000\U0010FFFF")},
        {"Utf8Folder", {QByteArray("魚の絵")}, QStringLiteral("魚の絵")},
    };
    {
        // Deeper than the system's 4096-byte path limit: 25 names of 200.
        Folder deep{"FolderDeeperThanThePathLimit", {}, QString()};
        QStringList shown;
        for (int i = 0; i < 25; ++i) {
            deep.Path.push_back(QByteArray(200, char('a' + i)));
            shown.append(QString::fromLatin1(deep.Path.back()));
        }
        deep.Shown = shown.join(u'/');
        folders.push_back(deep);
    }
    for (const Folder& folder : folders) {
        auto enter = [path = folder.Path] {
            for (const QByteArray& name : path) {
                ASSERT_NO_FATAL_FAILURE(EnterNewFolder(name));
            }
        };
        auto leave = [path = folder.Path] { LeaveAndRemove(path); };
        Case loads = Loads(
            std::string(folder.Name) + "Loads",
            [enter] {
                enter();
                Write(WriteBmp(Sample24()), kSprite);
            },
            3, 2, kBlue, kSample);
        loads.Release = leave;
        cases.push_back(loads);
        Case refused = Fails(std::string(folder.Name) + "Missing", enter, Outcome::OpenError,
                             missing.arg(QStringLiteral("%1"), folder.Shown));
        refused.Release = leave;
        cases.push_back(refused);
    }
    // A current folder deleted under the program: the names are looked up
    // in it (where nothing is left), and the message names it as it was.
    cases.push_back(Fails(
        "DeletedCurrentFolder",
        [] {
            ASSERT_NO_FATAL_FAILURE(EnterNewFolder("gone"));
            ASSERT_EQ(::rmdir("../gone"), 0);
        },
        Outcome::OpenError, missing.arg(QStringLiteral("%1"), QStringLiteral("gone"))));
    return cases;
}

#if defined(__linux__)
using Racing = InScratchFolder;

// The name is swapped, as fast as a thread can, between a link to a bitmap
// and a link to a named pipe a writer waits on: every load gives the bitmap
// or refuses the pipe, and none opens the pipe, which would wake the writer.
TEST_F(Racing, NameSwappedToAFifoIsNeverOpened)
{
    Write(WriteBmp(Sample24()), QStringLiteral("fish.bmp"));
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    WaitingWriter writer;
    ASSERT_TRUE(writer.Start(QDir::current().absoluteFilePath(QStringLiteral("pipe"))));

    std::atomic<bool> stop{false};
    std::thread swapper([&stop] {
        for (int i = 0; !stop; ++i) {
            ::unlink("next");
            if (::symlink(i % 2 == 0 ? "fish.bmp" : "pipe", "next") == 0) {
                ::rename("next", "red1.bmp");
            }
        }
    });
    const QString refusal =
        QStringLiteral("ファイル \"%1/red1.bmp\". No such device or address は開けません")
            .arg(FolderPath());
    int bitmaps = 0;
    int pipes = 0;
    int missing = 0;
    QStringList other;
    // Until both kinds have been seen often, within a bound of loads.
    for (int load = 0; load < 20000 && (bitmaps < 200 || pipes < 200); ++load) {
        TBitmap bitmap;
        try {
            bitmap.LoadFromFile(QStringLiteral("red1.bmp"));
            ++bitmaps;
        } catch (const EFOpenError& e) {
            const QString message = QString::fromUtf8(e.what());
            if (message == refusal) {
                ++pipes;
            } else if (message.contains(QStringLiteral("No such file or directory"))) {
                ++missing; // before the first link
            } else if (other.size() < 5) {
                other.append(message);
            }
        }
    }
    stop = true;
    swapper.join();
    EXPECT_TRUE(writer.StillWaiting()) << "a load opened the pipe";
    EXPECT_EQ(other, QStringList()) << "loads that were neither the bitmap nor the refused pipe";
    EXPECT_GT(bitmaps, 0) << "the swap was never seen as the bitmap";
    EXPECT_GT(pipes, 0) << "the swap was never seen as the pipe";
    RecordProperty("bitmaps", bitmaps);
    RecordProperty("pipes", pipes);
}
#endif
#endif

TEST_P(Loading, SortsFailuresBeforeDecoding)
{
    Check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Files, Loading, ::testing::ValuesIn(FileCases()), CaseName);
#if AQUARIUM_POSIX_FILES
INSTANTIATE_TEST_SUITE_P(SpecialFiles, Loading, ::testing::ValuesIn(SpecialFileCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Folders, Loading, ::testing::ValuesIn(FolderCases()), CaseName);
#endif

// ---------------------------------------------------------------------------
// Hostile and unusual headers: none may crash or allocate without bound; each
// loads or is refused with a reason.

QByteArray Rle(std::initializer_list<int> codes)
{
    return Bytes(codes);
}

std::vector<Case> HostileCases()
{
    std::vector<Case> cases;
    auto with = [](auto change) {
        BmpFields f = Sample24();
        change(f);
        return File(f);
    };

    cases.push_back(
        Fails("Huge100000x100000", with([](BmpFields& f) { f.Width = f.Height = 100000; }),
              Outcome::Undecodable, QStringLiteral("幅 100000、高さ 100000 は大きすぎます")));
    cases.push_back(Fails("HeightIntMin", with([](BmpFields& f) { f.Height = INT_MIN; }),
                          Outcome::Undecodable, QStringLiteral("大きすぎます")));
    cases.push_back(Fails("WidthZero", with([](BmpFields& f) { f.Width = 0; }),
                          Outcome::Undecodable, QStringLiteral("幅 0、高さ 2 は不正です")));
    cases.push_back(Fails("HeightZero", with([](BmpFields& f) { f.Height = 0; }),
                          Outcome::Undecodable, QStringLiteral("幅 3、高さ 0 は不正です")));
    cases.push_back(Fails("WidthNegative", with([](BmpFields& f) { f.Width = -3; }),
                          Outcome::Undecodable, QStringLiteral("幅 -3、高さ 2 は不正です")));
    cases.push_back(Loads("HeightNegativeIsTopDown", with([](BmpFields& f) {
                              f.Height = -2;
                              f.Pixels = PackRows(AsValues(kSample), 24, true);
                          }),
                          3, 2, kBlue, kSample));
    cases.push_back(Fails("PixelDataTruncated",
                          with([](BmpFields& f) { f.Pixels = f.Pixels.left(12 + 5); }),
                          Outcome::Undecodable, QStringLiteral("画素データが途中で切れています")));
    cases.push_back(Fails("DataOffsetPastTheEnd", with([](BmpFields& f) { f.DataOffset = 5000; }),
                          Outcome::Undecodable, QStringLiteral("画素データがありません")));
    cases.push_back(Fails("InfoHeaderCutShort", File(WriteBmp(Sample24()).left(30)),
                          Outcome::Undecodable,
                          QStringLiteral("情報ヘッダーが途中で切れています")));
    cases.push_back(Fails("InfoHeaderSize13", with([](BmpFields& f) { f.InfoSize = 13; }),
                          Outcome::Undecodable,
                          QStringLiteral("情報ヘッダーの大きさ 13 は不正です")));
    // Depths, planes and compressions that are not read, each with its
    // reason.
    for (const int bitCount : {0, 2, 7, 64}) {
        cases.push_back(
            Fails("BitCount" + std::to_string(bitCount),
                  with([bitCount](BmpFields& f) { f.BitCount = bitCount; }), Outcome::Undecodable,
                  QStringLiteral("1 画素 %1 ビットの画像には対応していません").arg(bitCount)));
    }
    for (const int planes : {0, 2}) {
        cases.push_back(Fails(
            "Planes" + std::to_string(planes), with([planes](BmpFields& f) { f.Planes = planes; }),
            Outcome::Undecodable, QStringLiteral("プレーン数 %1 は不正です").arg(planes)));
    }
    for (const std::uint32_t compression : {4u, 5u, 6u, 0xffffffffu}) {
        cases.push_back(Fails("Compression" + std::to_string(compression),
                              with([compression](BmpFields& f) { f.Compression = compression; }),
                              Outcome::Undecodable,
                              QStringLiteral("圧縮方式 %1 には対応していません").arg(compression)));
    }
    struct Misfit
    {
        const char* Name;
        int BitCount;
        std::uint32_t Compression;
    };
    for (const Misfit& m : {Misfit{"Rle8On24Bit", 24, 1}, Misfit{"Rle8On4Bit", 4, 1},
                            Misfit{"Rle4On8Bit", 8, 2}, Misfit{"Rle4On1Bit", 1, 2},
                            Misfit{"BitfieldsOn24Bit", 24, 3}, Misfit{"BitfieldsOn8Bit", 8, 3}}) {
        BmpFields f = m.BitCount <= 8 ? SampleIndexed(m.BitCount) : Sample24();
        f.Compression = m.Compression;
        cases.push_back(Fails(m.Name, File(f), Outcome::Undecodable,
                              QStringLiteral("圧縮方式 %1 は 1 画素 %2 ビットの画像には使えません")
                                  .arg(m.Compression)
                                  .arg(m.BitCount)));
    }
    {
        // OS/2 2.x: the 40-byte fields, then 24 bytes of its own; its
        // compressions 3 (Huffman) and 4 (24-bit RLE) are not read.
        BmpFields f = SampleIndexed(8);
        f.InfoSize = 64;
        cases.push_back(Loads("Os2Header64Palette8", File(f), 3, 2, kBlue, kSample));
        f = Sample24();
        f.InfoSize = 64;
        cases.push_back(Loads("Os2Header64Depth24", File(f), 3, 2, kBlue, kSample));
        f = SampleIndexed(4);
        f.InfoSize = 64;
        f.Compression = 2;
        f.Pixels = Rle({3, 0x01, 0, 0, 0, 3, 0x12, 0x30, 0, 1});
        cases.push_back(Loads("Os2Header64Rle4", File(f), 3, 2, kBlue, kSample));
        for (const std::uint32_t compression : {3u, 4u}) {
            f = SampleIndexed(1);
            f.InfoSize = 64;
            f.Compression = compression;
            cases.push_back(
                Fails("Os2Header64Compression" + std::to_string(compression), File(f),
                      Outcome::Undecodable,
                      QStringLiteral("圧縮方式 %1 には対応していません").arg(compression)));
        }
    }
    {
        // A file that ends inside its last row's padding still holds every
        // pixel (3 of 24 bits: 9 bytes and 3 of padding, the last row stored
        // being the top one); one that ends inside the pixels does not.
        const QByteArray whole = WriteBmp(Sample24());
        for (const int cut : {1, 2, 3}) {
            cases.push_back(Loads("LastRowPaddingShortBy" + std::to_string(cut),
                                  File(whole.left(whole.size() - cut)), 3, 2, kBlue, kSample));
        }
        cases.push_back(Fails(
            "LastRowPixelsShortByOne", File(whole.left(whole.size() - 4)), Outcome::Undecodable,
            QStringLiteral("画素データが途中で切れています (24 バイト中 20 バイト)")));
        // At one bit a pixel the 3 pixels take one byte of the row's four.
        BmpFields f;
        f.Width = 3;
        f.Height = 2;
        f.BitCount = 1;
        f.Palette = {kBlack, kWhite};
        f.Pixels = PackRows({{1, 0, 1}, {0, 1, 1}}, 1);
        const QByteArray mono = WriteBmp(f);
        cases.push_back(Loads("MonochromeLastRowPaddingShortBy3", File(mono.left(mono.size() - 3)),
                              3, 2, kWhite, {{kWhite, kBlack, kWhite}, {kBlack, kWhite, kWhite}}));
        cases.push_back(Fails("MonochromeLastRowPixelsMissing", File(mono.left(mono.size() - 4)),
                              Outcome::Undecodable,
                              QStringLiteral("画素データが途中で切れています")));
        // At 16 bits the 3 pixels take 6 bytes of the row's 8, read by the
        // loader itself: white and black in 5-5-5 pixels.
        f.BitCount = 16;
        f.Palette.clear();
        f.Pixels = PackRows({{0x7fff, 0, 0x7fff}, {0, 0x7fff, 0x7fff}}, 16);
        const QByteArray depth16 = WriteBmp(f);
        cases.push_back(Loads("Depth16LastRowPaddingShortBy2",
                              File(depth16.left(depth16.size() - 2)), 3, 2, kBlack,
                              {{kWhite, kBlack, kWhite}, {kBlack, kWhite, kWhite}}));
        cases.push_back(
            Fails("Depth16LastRowPixelsShortByOne", File(depth16.left(depth16.size() - 3)),
                  Outcome::Undecodable,
                  QStringLiteral("画素データが途中で切れています (16 バイト中 13 バイト)")));
    }
    {
        BmpFields f = SampleIndexed(8);
        f.Palette.resize(4);
        f.Pixels.clear();
        f.ColorsUsed = 200;
        cases.push_back(Fails("PaletteLargerThanTheFile", File(f), Outcome::Undecodable,
                              QStringLiteral("パレット (200 色) が途中で切れています")));
        f.ColorsUsed = 257;
        cases.push_back(Fails("PaletteOver256Colours", File(f), Outcome::Undecodable,
                              QStringLiteral("パレットの色数 257 は不正です")));
        f.ColorsUsed = 0xffffffff;
        cases.push_back(Fails("PaletteCountAllOnes", File(f), Outcome::Undecodable,
                              QStringLiteral("パレットの色数 4294967295 は不正です")));
    }

    // Each depth holds the same picture; 16-bit colours use 5 (or 6) bits a
    // channel.
    cases.push_back(Loads("Depth1NoWhiteInPalette",
                          [] {
                              BmpFields f = SampleIndexed(1);
                              f.Palette = {kRed, kBlue};
                              f.Pixels = PackRows({{0, 1, 0}, {1, 1, 0}}, 1);
                              Write(WriteBmp(f), kSprite);
                          },
                          3, 2, kWhite, {{kRed, kBlue, kRed}, {kBlue, kBlue, kRed}}));
    cases.push_back(Loads("Depth4", File(SampleIndexed(4)), 3, 2, kBlue, kSample));
    cases.push_back(Loads("Depth8", File(SampleIndexed(8)), 3, 2, kBlue, kSample));
    {
        // 16-bit pixels keep the top 5 (or 6) bits of a channel and show them
        // widened to the full range, as ImageMagick, PIL and Qt 6.8 read
        // them: white (31, 63, 31) is ffffff, not f8fcf8.
        struct Layout
        {
            const char* Name;
            std::uint32_t Compression;
            int GreenBits;
            std::uint32_t InfoSize;
        };
        for (const Layout& layout :
             {Layout{"Depth16", 0, 5, 40}, Layout{"Depth16Bitfields565", 3, 6, 40},
              Layout{"V2Header16Bitfields565", 3, 6, 52},
              Layout{"V3Header16Bitfields565", 3, 6, 56},
              Layout{"V5Header16Bitfields565", 3, 6, 124}}) {
            const int g = layout.GreenBits;
            std::vector<std::vector<std::uint32_t>> words;
            for (const auto& row : kSample) {
                words.emplace_back();
                for (QRgb c : row) {
                    const std::uint32_t r5 = qRed(c) >> 3, gg = qGreen(c) >> (8 - g),
                                        b5 = qBlue(c) >> 3;
                    words.back().push_back(r5 << (5 + g) | gg << 5 | b5);
                }
            }
            BmpFields f = Sample24();
            f.BitCount = 16;
            f.InfoSize = layout.InfoSize;
            f.Compression = layout.Compression;
            if (layout.Compression == 3) {
                f.Masks[0] = 0xf800;
                f.Masks[1] = 0x07e0;
                f.Masks[2] = 0x001f;
            }
            f.Pixels = PackRows(words, 16);
            cases.push_back(Loads(layout.Name, File(f), 3, 2, kBlue, kSample));
        }
    }
    {
        // Every level of a 5- and a 6-bit channel, as ImageMagick 6 and 7 and
        // Qt 6.8 read them (PIL reads 15 of the 32 and 30 of the 64 one lower,
        // GIMP's value * 255 / 31 (or 63), rounded, differs by one at 4 and
        // 10): grey levels 0 to 31 in 5-5-5 pixels, then the 64 greens of
        // 5-6-5 ones, each beside red and blue at half its level.
        const int levels5[32] = {0,   8,   16,  24,  33,  41,  49,  57,  66,  74,  82,
                                 90,  99,  107, 115, 123, 132, 140, 148, 156, 165, 173,
                                 181, 189, 198, 206, 214, 222, 231, 239, 247, 255};
        const int levels6[64] = {0,   4,   8,   12,  16,  20,  24,  28,  32,  36,  40,  44,  48,
                                 52,  56,  60,  65,  69,  73,  77,  81,  85,  89,  93,  97,  101,
                                 105, 109, 113, 117, 121, 125, 130, 134, 138, 142, 146, 150, 154,
                                 158, 162, 166, 170, 174, 178, 182, 186, 190, 195, 199, 203, 207,
                                 211, 215, 219, 223, 227, 231, 235, 239, 243, 247, 251, 255};
        BmpFields f;
        f.Height = 1;
        f.BitCount = 16;
        std::vector<std::uint32_t> words;
        std::vector<QRgb> shown;
        for (std::uint32_t v = 0; v < 32; ++v) {
            words.push_back(v << 10 | v << 5 | v);
            shown.push_back(qRgb(levels5[v], levels5[v], levels5[v]));
        }
        f.Width = 32;
        f.Pixels = PackRows({words}, 16);
        cases.push_back(Loads("Depth16EveryLevel", File(f), 32, 1, kBlack, {shown}));
        words.clear();
        shown.clear();
        for (std::uint32_t v = 0; v < 64; ++v) {
            words.push_back((v / 2) << 11 | v << 5 | v / 2);
            shown.push_back(qRgb(levels5[v / 2], levels6[v], levels5[v / 2]));
        }
        f.Width = 64;
        f.Compression = 3;
        f.Masks[0] = 0xf800;
        f.Masks[1] = 0x07e0;
        f.Masks[2] = 0x001f;
        f.Pixels = PackRows({words}, 16);
        cases.push_back(Loads("Depth16Bitfields565EveryLevel", File(f), 64, 1, kBlack, {shown}));
    }
    {
        // Channels of more than 8 bits, beside narrow ones in 16-bit pixels
        // and beside each other in 32-bit ones, show their top 8 bits: the
        // sample at each channel's largest value, and a middle grey at the
        // level that ImageMagick 6 and 7, Qt 6.8 and GIMP's
        // value * 255 / largest all read as 0x5a. Qt 6.8 and GIMP show the
        // largest value as 255, as narrower channels do (ImageMagick as 254
        // from 9 to 12 bits, Qt 6.4 as 0); PIL refuses these masks.
        struct Wide
        {
            const char* Name;
            int BitCount;
            std::uint32_t Masks[3];
        };
        const std::map<int, std::uint32_t> middle = {
            {9, 0xb5}, {10, 0x16a}, {12, 0x5a6}, {16, 0x5a65}, {32, 0x5a5a5a5a}};
        for (const Wide& w :
             {Wide{"Depth16Bitfields9BitRed", 16, {0xff80, 0x0078, 0x0007}},
              Wide{"Depth16Bitfields10BitRed", 16, {0xffc0, 0x0038, 0x0007}},
              Wide{"Depth16Bitfields12BitRed", 16, {0xfff0, 0x000c, 0x0003}},
              Wide{"Depth16Bitfields16BitRed", 16, {0xffff, 0, 0}},
              Wide{"Depth32Bitfields9Bit", 32, {0x07fc0000, 0x0003fe00, 0x000001ff}},
              Wide{"Depth32Bitfields10Bit", 32, {0x3ff00000, 0x000ffc00, 0x000003ff}},
              Wide{"Depth32Bitfields12Bit", 32, {0xfff00000, 0x000fff00, 0x000000ff}},
              Wide{"Depth32Bitfields16Bit", 32, {0xffff0000, 0x0000ff00, 0x000000ff}},
              Wide{"Depth32Bitfields32BitRed", 32, {0xffffffff, 0, 0}}}) {
            const QRgb grey = 0xff5a5a5a;
            const Picture picture = {{kRed, grey, kWhite}, {kBlue, kRed, kBlue}};
            std::vector<std::vector<std::uint32_t>> words;
            Picture shown;
            for (const auto& row : picture) {
                words.emplace_back();
                shown.emplace_back();
                std::uint32_t word = 0;
                int levels[3] = {0, 0, 0};
                for (const QRgb c : row) {
                    const int wanted[3] = {qRed(c), qGreen(c), qBlue(c)};
                    word = 0;
                    for (int i = 0; i < 3; ++i) {
                        const std::uint32_t mask = w.Masks[i];
                        const int shift = mask == 0 ? 0 : std::countr_zero(mask);
                        const auto found = middle.find(std::popcount(mask));
                        const bool isMiddle = wanted[i] == 0x5a && found != middle.end();
                        const std::uint32_t value = wanted[i] == 0xff ? mask >> shift
                                                    : isMiddle        ? found->second
                                                                      : 0;
                        word |= value << shift;
                        levels[i] = mask == 0 ? 0 : wanted[i] == 0xff ? 0xff : isMiddle ? 0x5a : 0;
                    }
                    words.back().push_back(word);
                    shown.back().push_back(qRgb(levels[0], levels[1], levels[2]));
                }
            }
            BmpFields f;
            f.Width = 3;
            f.Height = 2;
            f.BitCount = static_cast<std::uint16_t>(w.BitCount);
            f.Compression = 3;
            std::copy(std::begin(w.Masks), std::end(w.Masks), f.Masks);
            f.Pixels = PackRows(words, w.BitCount);
            cases.push_back(Loads(w.Name, File(f), 3, 2, shown[1][0], shown));
        }
        // Pixels that differ only below a channel's top 8 bits show alike, here
        // all as the transparent colour: a sprite that would show nothing.
        BmpFields f;
        f.Width = 2;
        f.Height = 1;
        f.BitCount = 32;
        f.Compression = 3;
        f.Masks[0] = 0x3ff00000;
        f.Masks[1] = 0x000ffc00;
        f.Masks[2] = 0x000003ff;
        f.Pixels = PackRows({{0x00000001, 0x00100402}}, 32);
        cases.push_back(Fails(
            "Depth32Bitfields10BitDifferingOnlyInTheLowBits", File(f), Outcome::Undecodable,
            QStringLiteral("画素の色の違いが 8 ビットの色に収まらず、どの画素も透明色になります")));
        // Pixels whose difference lies in bits no channel holds are one
        // colour in the file too, and load as such.
        f.Masks[2] = 0x000003fc;
        f.Pixels = PackRows({{0x00000001, 0x00000002}}, 32);
        cases.push_back(Loads("Depth32BitfieldsOneColourBesideNoiseBits", File(f), 2, 1, kBlack,
                              {{kBlack, kBlack}}));
    }
    cases.push_back(Loads("Depth24", File(Sample24()), 3, 2, kBlue, kSample));
    {
        // The fourth byte is 0, as most writers leave it; the picture is opaque.
        auto values = AsValues(kSample);
        for (auto& row : values) {
            for (auto& v : row) {
                v &= 0x00ffffff;
            }
        }
        BmpFields f = Sample24();
        f.BitCount = 32;
        f.Pixels = PackRows(values, 32);
        cases.push_back(Loads("Depth32", File(f), 3, 2, kBlue, kSample));
    }
    cases.push_back(
        Loads("CoreHeader24", with([](BmpFields& f) { f.InfoSize = 12; }), 3, 2, kBlue, kSample));
    {
        // Alpha in the file does not count: only the transparent colour is.
        auto values = AsValues(kSample);
        values[0][0] = (values[0][0] & 0x00ffffff) | 0x80000000;
        values[0][1] = values[0][1] & 0x00ffffff;
        BmpFields f = Sample24();
        f.InfoSize = 108;
        f.BitCount = 32;
        f.Compression = 3;
        f.Masks[0] = 0x00ff0000;
        f.Masks[1] = 0x0000ff00;
        f.Masks[2] = 0x000000ff;
        f.Masks[3] = 0xff000000;
        f.Pixels = PackRows(values, 32);
        cases.push_back(Loads("V4Header32BitWithAlpha", File(f), 3, 2, kBlue, kSample));
    }
    cases.push_back(
        Loads("V5Header24", with([](BmpFields& f) { f.InfoSize = 124; }), 3, 2, kBlue, kSample));

    // Every header version the loader reads, with its masks or its palette
    // (which starts right after the header), and the same versions damaged.
    for (const std::uint32_t infoSize : {12u, 40u, 52u, 56u, 108u, 124u}) {
        const std::string version = std::to_string(infoSize);
        BmpFields f = SampleIndexed(8);
        f.InfoSize = infoSize;
        cases.push_back(Loads("Header" + version + "Palette8", File(f), 3, 2, kBlue, kSample));
        f = SampleIndexed(4);
        f.InfoSize = infoSize;
        cases.push_back(Loads("Header" + version + "Palette4", File(f), 3, 2, kBlue, kSample));
        if (infoSize == 12) {
            continue;
        }
        f = Sample24();
        f.InfoSize = infoSize;
        f.BitCount = 32;
        f.Compression = 3;
        // Blue, green, red in the top three bytes; the low byte is noise.
        f.Masks[0] = 0x0000ff00;
        f.Masks[1] = 0x00ff0000;
        f.Masks[2] = 0xff000000;
        f.Masks[3] = 0;
        std::vector<std::vector<std::uint32_t>> words;
        for (const auto& row : kSample) {
            words.emplace_back();
            for (QRgb c : row) {
                words.back().push_back(std::uint32_t(qRed(c)) << 8 |
                                       std::uint32_t(qGreen(c)) << 16 |
                                       std::uint32_t(qBlue(c)) << 24 | 0x5a);
            }
        }
        f.Pixels = PackRows(words, 32);
        cases.push_back(Loads("Header" + version + "Bitfields32", File(f), 3, 2, kBlue, kSample));
        cases.push_back(Fails("Header" + version + "CutShort",
                              File(WriteBmp(f).left(14 + infoSize - 1)), Outcome::Undecodable,
                              QStringLiteral("情報ヘッダーが途中で切れています")));
        // A channel may take all 32 bits, but not beside other channels.
        f.Masks[1] = 0xffffffff;
        cases.push_back(Fails("Header" + version + "MaskAllOnes", File(f), Outcome::Undecodable,
                              QStringLiteral("色のマスク 0xffffffff がほかの色と重なっています")));
    }
    {
        BmpFields f = Sample24();
        f.BitCount = 32;
        f.Compression = 3;
        f.Pixels = PackRows(AsValues(kSample), 32);
        // Masks that are no channels: split, past the depth, overlapping.
        struct Masks
        {
            const char* Name;
            int BitCount;
            std::uint32_t Red, Green, Blue;
            const char* Reason;
        };
        for (const Masks& m :
             {Masks{"MaskSplit", 32, 0x00ff0000, 0x0000ff00, 0x000000f7,
                    "色のマスク 0x000000f7 は 1 画素 32 ビットの色を表していません"},
              Masks{"MaskPastTheDepth", 16, 0x0001f000, 0x07e0, 0x001f,
                    "色のマスク 0x0001f000 は 1 画素 16 ビットの色を表していません"},
              Masks{"MasksOverlap", 16, 0xf800, 0x0fe0, 0x001f,
                    "色のマスク 0x00000fe0 がほかの色と重なっています"}}) {
            BmpFields g = f;
            g.BitCount = static_cast<std::uint16_t>(m.BitCount);
            g.Masks[0] = m.Red;
            g.Masks[1] = m.Green;
            g.Masks[2] = m.Blue;
            g.Pixels = PackRows(AsValues(kSample), m.BitCount);
            cases.push_back(
                Fails(m.Name, File(g), Outcome::Undecodable, QString::fromUtf8(m.Reason)));
        }
        cases.push_back(Fails("MasksAfterTheHeaderCutShort", File(WriteBmp(f).left(14 + 40 + 6)),
                              Outcome::Undecodable,
                              QStringLiteral("色のマスクが途中で切れています")));
        f = SampleIndexed(8);
        f.InfoSize = 124;
        f.Palette.resize(4);
        f.Pixels.clear();
        f.ColorsUsed = 200;
        cases.push_back(Fails("Header124PaletteCutShort", File(f), Outcome::Undecodable,
                              QStringLiteral("パレット (200 色) が途中で切れています")));
    }
    // Sizes no version has. 16 is OS/2 2.x cut short, which no common tool
    // writes, and readers disagree on its palette entries (3 bytes or 4).
    for (const std::uint32_t infoSize : {16u, 100u}) {
        cases.push_back(Fails("InfoHeaderSize" + std::to_string(infoSize),
                              with([infoSize](BmpFields& f) { f.InfoSize = infoSize; }),
                              Outcome::Undecodable,
                              QStringLiteral("情報ヘッダーの大きさ %1 は不正です").arg(infoSize)));
    }
    {
        // A 1-bit picture whose palette has 256 entries: only the first two
        // are used.
        BmpFields f = SampleIndexed(1);
        f.Palette = {kRed, kBlue};
        f.Palette.resize(256, kGreen);
        f.ColorsUsed = 256;
        f.Pixels = PackRows({{0, 1, 0}, {1, 1, 0}}, 1);
        cases.push_back(Loads("Depth1With256PaletteEntries", File(f), 3, 2, kWhite,
                              {{kRed, kBlue, kRed}, {kBlue, kBlue, kRed}}));
    }
    {
        // An index past a palette of two colours, uncompressed and as RLE8
        // data (an absolute run, then end of line and of the bitmap), shows
        // opaque black, not the transparency a conversion may give it.
        BmpFields f = SampleIndexed(8);
        f.Palette = {kBlue, kRed};
        f.ColorsUsed = 2;
        f.Pixels = PackRows({{1, 5, 0}, {0, 1, 0}}, 8);
        const Picture shown = {{kRed, kBlack, kBlue}, {kBlue, kRed, kBlue}};
        cases.push_back(Loads("Depth8IndexPastThePalette", File(f), 3, 2, kBlue, shown));
        f.Compression = 1;
        f.Pixels = Bytes({0, 3, 0, 1, 0, 0, 0, 0, 0, 3, 1, 5, 0, 0, 0, 1});
        cases.push_back(Loads("Rle8IndexPastThePalette", File(f), 3, 2, kBlue, shown));
    }
    {
        BmpFields f = SampleIndexed(8);
        f.Compression = 1;
        // Bottom row: 0 1 0, end of line; top row: 1 2 3 as an absolute run
        // (padded to a word), end of bitmap.
        f.Pixels = Rle({1, 0, 1, 1, 1, 0, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1});
        cases.push_back(Loads("Rle8", File(f), 3, 2, kBlue, kSample));
    }
    {
        BmpFields f = SampleIndexed(4);
        f.Compression = 2;
        // Bottom row: 0 1 0 as an alternating run; top row: 1 2 3 absolute.
        f.Pixels = Rle({3, 0x01, 0, 0, 0, 3, 0x12, 0x30, 0, 1});
        cases.push_back(Loads("Rle4", File(f), 3, 2, kBlue, kSample));
    }
    // The same faults in both RLE depths. A run of index 1 is {n, one}; a
    // stored pair of pixels 1 and 2 is the byte pair.
    for (const int depth : {8, 4}) {
        const std::string prefix = depth == 8 ? "Rle8" : "Rle4";
        const int one = depth == 8 ? 1 : 0x11;
        const QByteArray pair = depth == 8 ? Bytes({1, 2}) : Bytes({0x12, 0});
        BmpFields f = SampleIndexed(depth);
        f.Compression = depth == 8 ? 1 : 2;
        auto add = [&](const char* name, const QByteArray& data, auto&& expect) {
            f.Pixels = data;
            cases.push_back(expect(prefix + name, File(f)));
        };
        auto refused = [](const char* fragment) {
            return [fragment](std::string name, std::function<void()> prepare) {
                return Fails(std::move(name), std::move(prepare), Outcome::Undecodable,
                             QString::fromUtf8(fragment));
            };
        };
        auto loads = [](QRgb key, Picture pixels) {
            return [key, pixels](std::string name, std::function<void()> prepare) {
                return Loads(std::move(name), std::move(prepare), 3, 2, key, pixels);
            };
        };

        // Pixels the data does not reach take index 0 (blue), always.
        add("NoEndMarker", Rle({1, one, 0, 0}),
            loads(kRed, {{kBlue, kBlue, kBlue}, {kRed, kBlue, kBlue}}));
        add("MoveSkipsPixels", Rle({1, one, 0, 2, 0, 1}) + Rle({2, one, 0, 1}),
            loads(kRed, {{kBlue, kRed, kRed}, {kRed, kBlue, kBlue}}));
        add("EarlyEndOfLine", Rle({1, one, 0, 0, 1, one, 0, 1}),
            loads(kRed, {{kRed, kBlue, kBlue}, {kRed, kBlue, kBlue}}));
        add("EndsOnAnEscape", Rle({3, one, 0}),
            loads(kRed, {{kBlue, kBlue, kBlue}, {kRed, kRed, kRed}}));

        // Runs past the end of their row are cut there, as ImageMagick
        // writes a row's padding; the data goes on after the whole run.
        add("RunLongerThanTheRow", Rle({200, one, 0, 1}),
            loads(kRed, {{kBlue, kBlue, kBlue}, {kRed, kRed, kRed}}));
        add("RunPastTheRowOnTheTopRow", Rle({3, one, 0, 0, 2, one, 2, one}),
            loads(kRed, {{kRed, kRed, kRed}, {kRed, kRed, kRed}}));
        add("PaddingRunAfterAFullRow", Rle({3, one, 1, 0, 0, 0, 1, one, 0, 1}),
            loads(kRed, {{kRed, kBlue, kBlue}, {kRed, kRed, kRed}}));
        // Four stored pixels 1 2 1 2, the last one past the row.
        const QByteArray fourStored =
            depth == 8 ? Rle({0, 4, 1, 2, 1, 2}) : Rle({0, 4, 0x12, 0x12});
        add("AbsoluteRunPastTheRow", fourStored + Rle({0, 0, 1, one, 0, 1}),
            loads(kRed, {{kRed, kBlue, kBlue}, {kRed, kGreen, kRed}}));
        // A move may land on the row's end; a run there shows nothing.
        add("MoveToTheRowEnd", Rle({1, one, 0, 2, 2, 0, 2, one, 0, 0, 1, one, 0, 1}),
            loads(kRed, {{kRed, kBlue, kBlue}, {kRed, kBlue, kBlue}}));
        add("MoveBelowThePicture", Rle({1, one, 0, 2, 1, 100, 0, 1}),
            refused("RLE の移動が画像の外に出ています"));
        add("MovePastTheRow", Rle({1, one, 0, 2, 5, 0, 0, 1}),
            refused("RLE の移動が画像の外に出ています"));
        add("MoveCutShort", Rle({1, one, 0, 2, 1}),
            refused("RLE データが連続の途中で終わっています"));
        add("RunCutShort", Rle({1, one, 2}), refused("RLE データが連続の途中で終わっています"));
        add("AbsoluteRunPastTheData", Rle({0, 3}) + pair.left(1),
            refused("RLE データが連続の途中で終わっています"));
        add("EveryFaultAtOnce", Rle({200, one, 0, 2, 100, 100, 0, 250, 1, 2}), refused("RLE"));

        // Streams as tool writers emit them. An absolute run of an odd number
        // of stored bytes is padded to a 16-bit word (three pixels at 8 bits,
        // five at 4, cut to the row): the pad byte is no code of its own.
        const QByteArray oddStored =
            depth == 8 ? Rle({0, 3, 1, 2, 3, 0}) : Rle({0, 5, 0x12, 0x31, 0x20, 0});
        add("OddAbsoluteRunThenMore", oddStored + Rle({0, 0, 3, one, 0, 1}),
            loads(kRed, {{kRed, kRed, kRed}, {kRed, kGreen, kWhite}}));
        // Bytes after the end marker (a colour profile, say) are no pixels.
        add("DataAfterTheEnd", Rle({1, one, 0, 1, 3, one}),
            loads(kRed, {{kBlue, kBlue, kBlue}, {kRed, kBlue, kBlue}}));
        // All of it in one stream: an odd absolute run, an end of line, a
        // move right, a run, the end marker and bytes after it.
        add("AsAToolWritesIt", oddStored + Rle({0, 0, 0, 2, 1, 0, 1, one, 0, 1, 0, 0, 3, one}),
            loads(kRed, {{kBlue, kRed, kBlue}, {kRed, kGreen, kWhite}}));
    }
    {
        // Qt reads top-down RLE too; the first row of data is the top one.
        BmpFields f = SampleIndexed(8);
        f.Compression = 1;
        f.Height = -2;
        f.Pixels = Rle({1, 1, 0, 1});
        cases.push_back(Loads("Rle8TopDown", File(f), 3, 2, kBlue,
                              {{kRed, kBlue, kBlue}, {kBlue, kBlue, kBlue}}));
    }
    {
        // A tiny compressed file may declare a picture up to the cap, no more.
        BmpFields f = SampleIndexed(8);
        f.Compression = 1;
        f.Width = 4096;
        f.Height = 4096;
        f.Pixels = Rle({0, 1});
        cases.push_back(Loads("Rle8AtThePictureCap", File(f), 4096, 4096, kBlue));
        f.Width = 4097;
        cases.push_back(
            Fails("Rle8OverThePictureCap", File(f), Outcome::Undecodable,
                  QStringLiteral("幅 4097、高さ 4096 は大きすぎます (一辺 4096 画素まで)")));
        // Each side has its bound: a tiny file of a one-pixel-wide picture as
        // tall as the largest picture's pixels is refused from its header.
        f.Width = 1;
        f.Height = 4096 * 4096;
        cases.push_back(
            Fails("Rle8OneColumnOfAllThePixels", File(f), Outcome::Undecodable,
                  QStringLiteral("幅 1、高さ 16777216 は大きすぎます (一辺 4096 画素まで)")));
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Hostile, Loading, ::testing::ValuesIn(HostileCases()), CaseName);

// ---------------------------------------------------------------------------

using Reloading = InScratchFolder;

TEST_F(Reloading, FailedLoadKeepsThePreviousPicture)
{
    Write(WriteBmp(Sample24()), kSprite);
    TBitmap bitmap;
    bitmap.LoadFromFile(QStringLiteral("red1.bmp"));
    const QImage before = bitmap.Picture();

    Write(QByteArray(20, 'x'), kSprite);
    EXPECT_THROW(bitmap.LoadFromFile(QStringLiteral("red1.bmp")), EInvalidGraphic);
    EXPECT_THROW(bitmap.LoadFromFile(QStringLiteral("red2.bmp")), EFOpenError);
    EXPECT_EQ(bitmap.Picture(), before);
    EXPECT_EQ(bitmap.TransparentColor(), kBlue);
}

TEST_F(Reloading, AMissingFileNamedAbsolutelyIsNamedAsGiven)
{
    // The name already says where the file is: no folder goes before it.
    const QString elsewhere = QDir::current().absoluteFilePath(QStringLiteral("gone/red1.bmp"));
    TBitmap bitmap;
    try {
        bitmap.LoadFromFile(elsewhere);
        FAIL() << "a missing file loaded";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("ファイル \"%1\". No such file or directory は開けません")
                      .arg(elsewhere));
    }
}

TEST_F(Reloading, ZeroBytesEmptyABitmapThatHeldAPicture)
{
    Write(WriteBmp(Sample24()), kSprite);
    TBitmap bitmap;
    bitmap.LoadFromFile(QStringLiteral("red1.bmp"));
    ASSERT_FALSE(bitmap.Empty());

    Write(QByteArray(), kSprite);
    bitmap.LoadFromFile(QStringLiteral("red1.bmp"));
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_FALSE(bitmap.Transparent());
    EXPECT_EQ(bitmap.TransparentColor(), 0u);
}

TEST(LoadingBytes, AgreesWithLoadingTheFile)
{
    TBitmap bitmap;
    bitmap.LoadFromBytes(WriteBmp(Sample24()));
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.TransparentColor(), kBlue);
    EXPECT_THROW(bitmap.LoadFromBytes(QByteArray("BM", 2)), EReadError);
    QByteArray wrongSignature = WriteBmp(Sample24());
    wrongSignature[1] = 'A';
    EXPECT_THROW(bitmap.LoadFromBytes(wrongSignature), EInvalidGraphic);
}

} // namespace

// Writes the fuzzer's seed corpus into the folder given: the generated
// bitmaps of BmpFuzzSeeds.h, from the same writer as the tests.

#include "BmpFuzzSeeds.h"

#include <QDir>
#include <QFile>
#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    for (const auto& [name, bytes] : fuzzseeds::Seeds()) {
        QFile file(dir.filePath(QStringLiteral("seed-%1.bmp").arg(QString::fromStdString(name))));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}

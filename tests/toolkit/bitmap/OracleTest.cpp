// Every bitmap of the fuzzer's stored corpus (the hostile files it has kept)
// and of its generated seeds (each form the everyday tools write) that the
// loader accepts shows the pixels stb_image and PIL read in it, wherever
// they read the file too (oracle/StbOracle.cpp and oracle/PilOracle.cpp list
// where each knowingly differs from the loader).

#include "BitmapErrors.h"
#include "BmpFuzzSeeds.h"
#include "PilOracle.h"
#include "StbOracle.h"
#include "TBitmap.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

#ifndef AQUARIUM_REQUIRE_ALL
// Unless the build sets it, a missing PIL skips the PIL tests instead of failing them.
#define AQUARIUM_REQUIRE_ALL 0
#endif

namespace {

using Files = std::vector<std::pair<std::string, QByteArray>>;

// Sorted by name, so the order does not hang on the file system. A file that cannot be opened is
// left out, and a missing folder gives an empty list, which the tests' size checks catch.
Files StoredCorpus()
{
    const QDir corpus(QStringLiteral(AQUARIUM_FUZZ_CORPUS_DIR));
    Files files;
    for (const QString& name : corpus.entryList(QDir::Files, QDir::Name)) {
        QFile file(corpus.filePath(name));
        if (file.open(QIODevice::ReadOnly)) {
            files.emplace_back(name.toStdString(), file.readAll());
        }
    }
    return files;
}

// Loaded and Refused add up to the number of files, and each loaded file lands in just one of
// Compared, Differences and NotCompared. Of 10 files with 3 refused, 4 the same, 1 differing and 2
// not compared, Loaded is 7 and Compared 4: a differing file does not count as compared.
struct Tally
{
    int Loaded = 0;
    int Refused = 0;
    int Compared = 0;
    std::vector<std::string> Differences;
    std::map<std::string, int> NotCompared; // by reason
};

void Expect(const Tally& tally, int atLeastCompared)
{
    std::string differences;
    for (const std::string& d : tally.Differences) {
        differences += "\n  " + d;
    }
    EXPECT_TRUE(tally.Differences.empty()) << "differs from the oracle:" << differences;
    // The oracle must have had files to read: a change that made stb refuse
    // them all would otherwise pass unseen.
    EXPECT_GE(tally.Compared, atLeastCompared)
        << tally.Loaded << " loaded, " << tally.Refused << " refused";
    ::testing::Test::RecordProperty("loaded", tally.Loaded);
    ::testing::Test::RecordProperty("refused", tally.Refused);
    ::testing::Test::RecordProperty("compared", tally.Compared);
    std::string reasons;
    for (const auto& [reason, count] : tally.NotCompared) {
        reasons += std::to_string(count) + " " + reason + "; ";
    }
    ::testing::Test::RecordProperty("not compared", reasons);
}

using Oracle = std::function<OracleVerdict(std::size_t, const QByteArray&, const TBitmap&)>;

// The oracle is asked only about files the loader accepts. It gets the file's index in the whole
// list, refused files included, so that results read beforehand can be looked up by it.
Tally Compare(const Files& files, const Oracle& oracle)
{
    Tally tally;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto& [name, bytes] = files[i];
        TBitmap bitmap;
        try {
            bitmap.LoadFromBytes(bytes);
        } catch (const EBitmapError&) {
            // Only the loader's own errors count as a refusal; another exception leaves this
            // function and fails the test.
            ++tally.Refused;
            continue;
        }
        ++tally.Loaded;
        const OracleVerdict verdict = oracle(i, bytes, bitmap);
        if (verdict.Result == OracleVerdict::Kind::Same) {
            ++tally.Compared;
        } else if (verdict.Result == OracleVerdict::Kind::Differs) {
            tally.Differences.push_back(name + ": " + verdict.What);
        } else {
            ++tally.NotCompared[verdict.What];
        }
    }
    return tally;
}

// The inner call has two arguments and so picks the oracle's overload for a single file, not this
// one.
Tally CompareWithStb(const Files& files)
{
    return Compare(files, [](std::size_t, const QByteArray& bytes, const TBitmap& bitmap) {
        return CompareWithStb(bytes, bitmap);
    });
}

// FAIL and GTEST_SKIP return from this function only, so a test that calls it must return by
// itself afterwards.
void PilMissing()
{
    if (AQUARIUM_REQUIRE_ALL) {
        FAIL() << "PIL is not installed";
    }
    GTEST_SKIP() << "PIL is not installed";
}

// PIL's reading of every file, in one run.
Tally CompareWithPil(const QString& python, const Files& files)
{
    std::vector<QByteArray> bytes;
    for (const auto& file : files) {
        bytes.push_back(file.second);
    }
    const std::vector<PilReading> readings = ReadWithPil(python, bytes);
    EXPECT_EQ(readings.size(), files.size()) << "PIL could not be run";
    // The expectation above does not stop the run, and readings[i] below needs one reading for
    // each file. The empty tally returned here also misses the caller's minimum of compared files.
    if (readings.size() != files.size()) {
        return {};
    }
    return Compare(files, [&](std::size_t i, const QByteArray& file, const TBitmap& bitmap) {
        return CompareWithPil(file, bitmap, readings[i]);
    });
}

TEST(Oracle, StbAgreesOnTheStoredFuzzCorpus)
{
    const Files corpus = StoredCorpus();
    // At least 51 files must be there, as an empty corpus would show no differences.
    ASSERT_GT(corpus.size(), 50u) << "no corpus at " << AQUARIUM_FUZZ_CORPUS_DIR;
    Expect(CompareWithStb(corpus), 5);
}

TEST(Oracle, StbAgreesOnEveryFormTheToolsWrite)
{
    Expect(CompareWithStb(fuzzseeds::Seeds()), 50);
}

TEST(Oracle, PilAgreesOnTheStoredFuzzCorpus)
{
    const Files corpus = StoredCorpus();
    ASSERT_GT(corpus.size(), 50u) << "no corpus at " << AQUARIUM_FUZZ_CORPUS_DIR;
    const QString python = PythonWithPil();
    if (python.isEmpty()) {
        PilMissing();
        return;
    }
    Expect(CompareWithPil(python, corpus), 15);
}

TEST(Oracle, PilAgreesOnEveryFormTheToolsWrite)
{
    const QString python = PythonWithPil();
    if (python.isEmpty()) {
        PilMissing();
        return;
    }
    Expect(CompareWithPil(python, fuzzseeds::Seeds()), 30);
}

} // namespace

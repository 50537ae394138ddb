// Every bitmap of the fuzzer's stored corpus (the hostile files it has kept)
// and of its generated seeds (each form the everyday tools write) that the
// loader accepts shows the pixels stb_image reads in it, wherever stb reads
// the file too (oracle/StbOracle.cpp lists where the two knowingly differ).

#include "BitmapErrors.h"
#include "BmpFuzzSeeds.h"
#include "StbOracle.h"
#include "TBitmap.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Tally
{
    int Loaded = 0;
    int Refused = 0;
    int Compared = 0;
    std::vector<std::string> Differences;
    std::map<std::string, int> NotCompared; // by reason
};

void Load(const std::string& name, const QByteArray& bytes, Tally& tally)
{
    TBitmap bitmap;
    try {
        bitmap.LoadFromBytes(bytes);
    } catch (const EBitmapError&) {
        ++tally.Refused;
        return;
    }
    ++tally.Loaded;
    const OracleVerdict verdict = CompareWithStb(bytes, bitmap);
    if (verdict.Result == OracleVerdict::Kind::Same) {
        ++tally.Compared;
    } else if (verdict.Result == OracleVerdict::Kind::Differs) {
        tally.Differences.push_back(name + ": " + verdict.What);
    } else {
        ++tally.NotCompared[verdict.What];
    }
}

void Expect(const Tally& tally, int atLeastCompared)
{
    std::string differences;
    for (const std::string& d : tally.Differences) {
        differences += "\n  " + d;
    }
    EXPECT_TRUE(tally.Differences.empty()) << "differs from stb:" << differences;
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

TEST(Oracle, AgreesOnTheStoredFuzzCorpus)
{
    const QDir corpus(QStringLiteral(AQUARIUM_FUZZ_CORPUS_DIR));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_GT(names.size(), 50) << "no corpus at " << AQUARIUM_FUZZ_CORPUS_DIR;
    Tally tally;
    for (const QString& name : names) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        Load(name.toStdString(), file.readAll(), tally);
    }
    Expect(tally, 2);
}

TEST(Oracle, AgreesOnEveryFormTheToolsWrite)
{
    Tally tally;
    for (const auto& [name, bytes] : fuzzseeds::Seeds()) {
        Load(name, bytes, tally);
    }
    Expect(tally, 40);
}

} // namespace

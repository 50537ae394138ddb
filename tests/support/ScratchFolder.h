#pragma once

// What the tests that read and write files share: a scratch folder made the
// current folder, a fixture that runs each test in one, and a file written
// there.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

// A fresh folder, the current folder for as long as it lives; then the
// current folder is the one before again.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Whether the folder was made and entered.
    bool Entered() const { return entered_; }
    // Its absolute name without links, as the system names it.
    QString Path() const { return path_; }

private:
    QTemporaryDir folder_;
    QString previous_;
    QString path_;
    bool entered_ = false;
};

// Runs each test in a scratch folder of its own.
class InScratchFolder : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder_.emplace().Entered()); }
    void TearDown() override { folder_.reset(); }

    QString FolderPath() const { return folder_ ? folder_->Path() : QString(); }

private:
    std::optional<ScratchFolder> folder_;
};

// Writes `bytes` as the file `name` (relative to the current folder), in
// place of any file of that name.
void Write(const QByteArray& bytes, const QString& name);

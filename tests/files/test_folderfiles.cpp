// Files below a folder opened without following links, and private folders locked by their run:
// only those no run holds are removed, and no link is followed while removing.
#include "files/fd.h"
#include "files/folderfiles.h"
#include "files/lockedfolder.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace pakscope;

namespace {

class FolderFilesTest : public ::testing::Test {
protected:
    QTemporaryDir m_tmp;
    fs::path path(const std::string& name) const {
        return fs::path(m_tmp.path().toStdString()) / name;
    }
};

TEST_F(FolderFilesTest, OpensRegularFilesBelowTheFolderAndFollowsNoLink) {
    const fs::path dir = path("dir");
    fs::create_directories(dir / "sub");
    fixtures::writeFile(dir / "sub" / "a.txt", fixtures::text("inside"));
    fixtures::writeFile(path("secret"), fixtures::text("outside"));
    fs::create_symlink(path("secret"), dir / "link");
    fs::create_symlink(dir / "sub" / "a.txt", dir / "inner-link");
    fs::create_directory_symlink(dir / "sub", dir / "sublink");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    using Refusal = files::FolderFiles::Refusal;
    const struct {
        const char* name;
        Refusal refusal;
    } cases[] = {
        {"sub/a.txt", Refusal::None},      {"./sub/./a.txt", Refusal::None},
        {"link", Refusal::Link},           {"inner-link", Refusal::Link},
        {"sublink/a.txt", Refusal::Link},  {"fifo", Refusal::NotRegular},
        {"sub", Refusal::NotRegular},      {"missing", Refusal::Missing},
        {"sub/a.txt/x", Refusal::Missing},
    };
    const files::FolderFiles folder(dir);
    ASSERT_TRUE(folder.ok());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const files::FolderFiles::Opened opened = folder.open(c.name);
        EXPECT_EQ(opened.refusal, c.refusal);
        if (c.refusal == Refusal::None) {
            ASSERT_TRUE(opened.file);
            EXPECT_EQ(opened.file->readWhole(), fixtures::text("inside"));
        }
    }
}

TEST_F(FolderFilesTest, RemovesOnlyLeftFoldersOfItsOwnThatNoRunHolds) {
    const files::Fd parent(::open(m_tmp.path().toStdString().c_str(), O_RDONLY | O_DIRECTORY));
    ASSERT_TRUE(parent.ok());
    // Held by a live run (this one), left by a dead one, left but young.
    auto held = files::MakeLockedFolder(parent.get(), "run-", 0700);
    auto left = files::MakeLockedFolder(parent.get(), "run-", 0700);
    auto young = files::MakeLockedFolder(parent.get(), "run-", 0700);
    ASSERT_TRUE(held && left && young);
    const std::string leftName = left->name, youngName = young->name;
    left.reset();
    young.reset();
    // The left one holds a folder, and a link to a file outside that must survive.
    fs::create_directories(path(leftName) / "deep" / "er");
    fixtures::writeFile(path("victim"), fixtures::text("keep me"));
    fs::create_symlink(path("victim"), path(leftName) / "deep" / "link");
    // A link named like ours leads to a folder of someone's: neither is touched.
    fs::create_directory(path("elsewhere"));
    fs::create_directory_symlink(path("elsewhere"), path("run-linked"));
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(2);
    for (const std::string& name : {held->name, leftName})
        fs::last_write_time(path(name), old);

    const auto ours = [](std::string_view name) { return name.starts_with("run-"); };
    EXPECT_EQ(files::RemoveLeftFolders(parent.get(), ours, std::chrono::seconds(60)), 1u);
    EXPECT_TRUE(fs::exists(path(held->name)));
    EXPECT_FALSE(fs::exists(path(leftName)));
    EXPECT_TRUE(fs::exists(path(youngName)));
    EXPECT_TRUE(fs::is_symlink(path("run-linked")));
    EXPECT_EQ(fixtures::readFile(path("victim")), fixtures::text("keep me"));
    // Without an age bound the young one goes too; the held one stays until its run lets go.
    EXPECT_EQ(files::RemoveLeftFolders(parent.get(), ours, std::chrono::seconds(0)), 1u);
    EXPECT_TRUE(fs::exists(path(held->name)));
    const std::string heldName = held->name;
    held.reset();
    EXPECT_EQ(files::RemoveLeftFolders(parent.get(), ours, std::chrono::seconds(0)), 1u);
    EXPECT_FALSE(fs::exists(path(heldName)));
}

}  // namespace

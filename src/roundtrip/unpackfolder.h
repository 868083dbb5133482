#pragma once
// DIR as an unpack run holds it: opened once without following a link, and every folder and
// file in it made through descriptors (mkdirat, openat with O_EXCL and O_NOFOLLOW), so a link
// planted in DIR, or a folder swapped for one, is never written through. DIR must belong to
// the user and be closed to other users' writes (files/foldertrust.h). Whatever the run made is
// taken away again unless it is kept: the files, the folders in DIR, DIR itself when the run
// made it, and the folders made above it, each only while empty.

#include "files/fd.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace pakscope::roundtrip {

// The folders of DIR that files go into.
enum class Place { Top, Files, Stored };

class UnpackFolder {
public:
    enum class Status { Ready, NotEmpty, Refused, Failed };
    struct Opened {
        Status status = Status::Failed;
        std::string error;  // why, naming DIR
        std::unique_ptr<UnpackFolder> folder;
    };
    // Opens DIR, making it and the folders missing above it when it does not exist. An existing
    // DIR must be an empty folder.
    [[nodiscard]] static Opened open(const std::filesystem::path& dir);

    ~UnpackFolder();
    UnpackFolder(const UnpackFolder&) = delete;
    UnpackFolder& operator=(const UnpackFolder&) = delete;

    // Makes files/ and .pakscope/ in DIR; false (errno set) when either can't be made.
    [[nodiscard]] bool makeFolders();
    // create() and remove() may be called from several threads at once.
    // A new file, open for writing; not ok() (errno set) when the name is taken or can't be made.
    [[nodiscard]] files::Fd create(Place place, const std::string& name);
    // A file the run made, open for reading.
    [[nodiscard]] files::Fd openMade(Place place, const std::string& name) const;
    // Removes a file the run made.
    void remove(Place place, const std::string& name);
    // The path of a name, for messages.
    [[nodiscard]] std::filesystem::path pathOf(Place place, const std::string& name) const;
    // The run completed: what it made stays.
    void keep() { m_kept = true; }

private:
    UnpackFolder() = default;
    [[nodiscard]] int fdOf(Place place) const;

    std::filesystem::path m_dir;
    files::Fd m_parent;  // the folder holding DIR, while the run made DIR
    std::string m_leaf;  // DIR's name in it
    files::Fd m_top, m_files, m_stored;
    std::mutex m_madeLock;                              // guards m_made
    std::vector<std::pair<Place, std::string>> m_made;  // files, in the order made
    std::vector<std::filesystem::path> m_madeAbove;     // folders made above DIR, deepest first
    bool m_kept = false;
};

}  // namespace pakscope::roundtrip

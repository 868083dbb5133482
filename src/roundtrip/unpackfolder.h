#pragma once
// DIR as an unpack run holds it: the run writes into a hidden folder beside DIR
// (".DIR.pakscope-unpack-XXXXXX", locked while the run uses it: files/lockedfolder.h), which
// takes DIR's name only when the run completes (replacing an empty DIR), so a killed run leaves
// no half DIR; the next unpack into the same parent removes what a killed run left. Every
// folder and file is made through descriptors (mkdirat, openat with O_EXCL and O_NOFOLLOW), so a
// link planted there is never written through. DIR must belong to the user and be closed to
// other users' writes (files/foldertrust.h). Where no hidden folder can be made beside DIR (a
// path ending in "." or "..", a parent closed to writes, DIR a mount point) an empty DIR is
// written in place. A run that does not complete takes away what it made: the hidden folder,
// or the files and folders made in DIR, and the folders made above DIR while empty.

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
    // The run completed: what it made stays, and the hidden folder it was made in takes DIR's
    // name; false (with the reason) when it cannot.
    [[nodiscard]] bool commit(std::string& error);

private:
    UnpackFolder() = default;
    [[nodiscard]] int fdOf(Place place) const;

    std::filesystem::path m_dir;
    files::Fd m_parent;       // the folder holding DIR, while the run works beside it
    std::string m_leaf;       // DIR's name in it
    std::string m_staging;    // the hidden folder in it the run writes into (locked by m_top)
    bool m_replaces = false;  // DIR exists (empty): the hidden folder replaces it
    files::Fd m_top, m_files, m_stored;
    std::mutex m_madeLock;                              // guards m_made
    std::vector<std::pair<Place, std::string>> m_made;  // files, in the order made
    std::vector<std::filesystem::path> m_madeAbove;     // folders made above DIR, deepest first
    bool m_kept = false;
};

}  // namespace pakscope::roundtrip

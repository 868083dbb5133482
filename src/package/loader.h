#pragma once
// Reading a package: header, choice of the index length, and the walk.

#include "catalogue.h"
#include "files/regularfile.h"
#include "format.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace pakscope {

// Random access to a package's bytes (a file on disk or a buffer in memory).
class ByteSource {
public:
    virtual ~ByteSource() = default;
    [[nodiscard]] virtual std::uint64_t size() const = 0;
    // Reads up to out.size() bytes at offset; returns how many were read.
    [[nodiscard]] virtual std::size_t read(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::uint64_t size() const override { return m_bytes.size(); }
    std::size_t read(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
    std::span<const std::uint8_t> m_bytes;
};

// Why a file could not be opened as a package source.
struct OpenError {
    int number = 0;               // errno of the failed open, 0 when the open worked
    bool notRegularFile = false;  // a folder, named pipe, device or socket: refused
};

// A regular file opened for reading; closed when the object goes. Anything else (a named pipe
// above all, whose open would wait for a writer) is refused without blocking.
class FileSource final : public ByteSource {
public:
    [[nodiscard]] static std::unique_ptr<FileSource> open(const std::filesystem::path& path,
                                                          OpenError* error = nullptr);
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    std::uint64_t size() const override { return m_file.size(); }
    std::size_t read(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
    explicit FileSource(files::RegularFile file) : m_file(std::move(file)) {}
    files::RegularFile m_file;
};

// A regular file opened elsewhere, read as a package source; the file must outlive it. For
// readers that open a package once and read it with other code too.
class OpenedFileSource final : public ByteSource {
public:
    explicit OpenedFileSource(const files::RegularFile& file) : m_file(file) {}
    std::uint64_t size() const override { return m_file.size(); }
    std::size_t read(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
    const files::RegularFile& m_file;
};

enum class LoadStatus { Ok, CannotOpen, NotAPackage };

// Where the index length came from.
enum class IndexSource {
    HeaderSize,  // HeaderSize - InfoOffset + 4, when that lies inside the file
    FirstEntry,  // from the first entry's Offset: the body starts right after the index
    FileEnd,     // both lie past the end of a file cut short: walk what the file holds
    None,        // neither gives a usable length; nothing is listed
};

struct LoadedPackage {
    LoadStatus status = LoadStatus::CannotOpen;
    OpenError openError;  // why, when status is CannotOpen
    PackageHeader header;
    std::uint64_t bytesOnDisk = 0;
    IndexSource indexSource = IndexSource::None;
    std::uint64_t indexLength = 0;
    WalkEnd walkEnd = WalkEnd::IndexEnd;
    Catalogue catalogue;
    NamePool namePool;

    [[nodiscard]] std::string_view name(std::size_t k) const {
        return namePool.text(catalogue.entries[k].Name);
    }
};

// The signed index read length R = HeaderSize - InfoOffset + 4, in 32-bit arithmetic.
[[nodiscard]] std::int32_t IndexReadLength(const PackageHeader& header);

[[nodiscard]] LoadedPackage ReadPackage(ByteSource& source);
[[nodiscard]] LoadedPackage LoadPackageFile(const std::filesystem::path& path);

}  // namespace pakscope

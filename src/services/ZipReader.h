#pragma once
// A zip archive read from data held in memory: its entries with their kinds, and
// the bytes of one entry. Nothing is written anywhere; callers check the names.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cm {

class ZipReader {
public:
    struct Entry {
        std::string name;
        uint64_t size = 0;
        bool isDirectory = false;
        // A symbolic link (or another special file) recorded by a Unix zip tool.
        bool isLink = false;
    };

    // Nothing, with the reason in `error`, for data that is no zip archive.
    static std::optional<ZipReader> open(std::string data, std::string* error = nullptr);

    ZipReader(ZipReader&&) noexcept;
    ZipReader& operator=(ZipReader&&) noexcept;
    ~ZipReader();

    const std::vector<Entry>& entries() const { return m_entries; }
    // The entry's bytes; nothing when it cannot be read or its data is damaged.
    std::optional<std::string> read(size_t index, std::string* error = nullptr) const;

    // Whether an entry name stays inside the folder it unpacks to: relative, without "..", a drive,
    // a backslash or an empty part.
    static bool isSafeName(const std::string& name);

private:
    struct Archive;
    ZipReader() = default;

    std::unique_ptr<std::string> m_data;
    std::unique_ptr<Archive> m_archive;
    std::vector<Entry> m_entries;
};

// The MD5 digest of the data in lower-case hex.
std::string md5Hex(std::string_view data);

}  // namespace cm

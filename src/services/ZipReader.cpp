/*
 * Turns zip bytes held in memory into a list of entries and reads single entries back through
 * libzip, with an MD5 helper beside it. Opening lists the whole archive up front, so a caller
 * picks an index from that list and reads it from the same open archive. libzip borrows the bytes
 * instead of copying them, so the buffer must live as long as the archive. Neither opening nor
 * reading checks entry names; that is a separate call for the caller to make.
 */
#include "services/ZipReader.h"

#include <sys/stat.h>

#include <cstdio>

#include <openssl/evp.h>
#include <zip.h>

namespace cm {

struct ZipReader::Archive {
    zip_t* zip = nullptr;
    ~Archive() {
        if (zip) {
            zip_discard(zip);
        }
    }
};

// Defaulted here because unique_ptr can delete an Archive only where its type is complete.
ZipReader::ZipReader(ZipReader&&) noexcept = default;
ZipReader& ZipReader::operator=(ZipReader&&) noexcept = default;
ZipReader::~ZipReader() = default;

std::optional<ZipReader> ZipReader::open(std::string data, std::string* error) {
    auto fail = [&](const std::string& reason) -> std::optional<ZipReader> {
        if (error) {
            *error = reason;
        }
        return std::nullopt;
    };
    if (data.empty()) {
        return fail("no data");
    }
    ZipReader reader;
    // Kept on the heap so that moving the reader leaves the bytes at the address libzip was given.
    reader.m_data = std::make_unique<std::string>(std::move(data));
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* source =
        zip_source_buffer_create(reader.m_data->data(), reader.m_data->size(), 0, &zipError);
    if (!source) {
        const std::string reason = zip_error_strerror(&zipError);
        zip_error_fini(&zipError);
        return fail(reason);
    }
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError);
    if (!zip) {
        const std::string reason = zip_error_strerror(&zipError);
        // The archive takes over the source only when opening succeeds, so here it still has to be
        // freed.
        zip_source_free(source);
        zip_error_fini(&zipError);
        return fail(reason);
    }
    zip_error_fini(&zipError);
    // Handing the handle over before the loop lets the reader close it when a bad entry returns
    // early.
    reader.m_archive = std::make_unique<Archive>();
    reader.m_archive->zip = zip;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_NAME)) {
            return fail("entry " + std::to_string(i) + " does not read");
        }
        Entry entry;
        entry.name = stat.name;
        entry.size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
        entry.isDirectory = !entry.name.empty() && entry.name.back() == '/';
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(zip, static_cast<zip_uint64_t>(i), 0, &opsys, &attributes) ==
                0 &&
            opsys == ZIP_OPSYS_UNIX) {
            // The upper 16 bits hold the Unix mode: 0xA1FF0000 gives 0120777, a symbolic link. A
            // mode of 0 tells nothing and does not count as a link.
            const mode_t mode = static_cast<mode_t>(attributes >> 16);
            entry.isLink = mode != 0 && !S_ISREG(mode) && !S_ISDIR(mode);
        }
        reader.m_entries.push_back(std::move(entry));
    }
    return reader;
}

std::optional<std::string> ZipReader::read(size_t index, std::string* error) const {
    zip_file_t* file = zip_fopen_index(m_archive->zip, index, 0);
    if (!file) {
        if (error) {
            *error = zip_strerror(m_archive->zip);
        }
        return std::nullopt;
    }
    std::string data;
    char buffer[16384];
    zip_int64_t got = 0;
    while ((got = zip_fread(file, buffer, sizeof buffer)) > 0) {
        data.append(buffer, static_cast<size_t>(got));
    }
    // zip_fread gives 0 at the end and a negative number on failure, so bytes gathered before a
    // failure are dropped.
    const bool ok = got == 0;
    if (!ok && error) {
        *error = zip_file_strerror(file);
    }
    zip_fclose(file);
    return ok ? std::optional<std::string>(std::move(data)) : std::nullopt;
}

bool ZipReader::isSafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find(':') != std::string::npos || name.find('\0') != std::string::npos) {
        return false;
    }
    size_t start = 0;
    // With <=, "a/" yields a last empty part whose end equals the size, which passes; in "a//b"
    // the empty part ends at 2, short of 4, and is refused.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        const std::string part = name.substr(start, end - start);
        // A trailing slash marks a folder; any other empty part, "." or ".." is refused.
        if ((part.empty() && end != name.size()) || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::string md5Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    char piece[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(piece, sizeof piece, "%02x", digest[i]);
        hex += piece;
    }
    return hex;
}

}  // namespace cm

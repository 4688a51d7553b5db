/*
 * Checks a server for patch archives newer than the installed version, downloads them and unpacks
 * them into the writable Patch folder. The version table arrives as zipped text, is read as plain
 * data by a small parser and becomes a sorted list of patches that follow on from the installed
 * version. Control runs through named states: a check offers the list to the listener, a start
 * checks again and downloads only if the offer still holds. The downloader fetches every archive
 * before it unpacks the first, and its progress calls lead back into the state steps and listener
 * functions.
 */
#include "services/ResourceUpdate.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "core/Log.h"
#include "core/Setting.h"
#include "engine/Application.h"
#include "engine/FileUtils.h"
#include "engine/Http.h"
#include "services/ZipReader.h"

namespace cm {

namespace {

// ---- the version table: a table literal read as data

class TableReader {
public:
    // The reader keeps only a view, so the text must outlive it. readVersionTable builds and uses
    // it within one expression, and the values it returns hold their own strings.
    explicit TableReader(std::string_view text) : m_text(text) {}

    // Accepts the word return, one value and nothing after it but space and comments. The value
    // may be a plain number or text too, so callers check for a table themselves.
    Value document() {
        skipSpace();
        if (!word("return")) {
            throw std::runtime_error("the table does not begin with return");
        }
        Value table = value();
        skipSpace();
        if (m_at != m_text.size()) {
            throw std::runtime_error("text after the table at " + std::to_string(m_at));
        }
        return table;
    }

private:
    // Each nested table is a recursive call, so this bounds the stack that a downloaded text can
    // use. The outermost table counts as 1: 32 levels pass and the 33rd throws.
    static constexpr int kMaxDepth = 32;

    // Parse errors leave by exception, with the byte offset reached so far; readVersionTable turns
    // them into an empty result and a message.
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error(what + " at " + std::to_string(m_at));
    }
    void skipSpace() {
        while (m_at < m_text.size()) {
            // The cast matters: isspace is undefined for a negative char, which bytes above 127
            // can be.
            if (std::isspace(static_cast<unsigned char>(m_text[m_at]))) {
                ++m_at;
            } else if (m_text.substr(m_at, 2) == "--") {
                while (m_at < m_text.size() && m_text[m_at] != '\n') {
                    ++m_at;
                }
            } else {
                break;
            }
        }
    }
    // Skips space and comments first, so m_at may move even when the answer is false. After a true
    // answer m_at stands on the character itself, which the caller steps over.
    bool peek(char c) {
        skipSpace();
        return m_at < m_text.size() && m_text[m_at] == c;
    }
    void expect(char c) {
        if (!peek(c)) {
            fail(std::string("expected '") + c + "'");
        }
        ++m_at;
    }
    // Returns an empty string when no letter, digit or underscore follows; callers use that to
    // tell a name from other input. A leading digit is accepted here, so value() tests for numbers
    // before it calls this.
    std::string name() {
        skipSpace();
        const size_t start = m_at;
        while (m_at < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[m_at])) || m_text[m_at] == '_')) {
            ++m_at;
        }
        return std::string(m_text.substr(start, m_at - start));
    }
    // Compares the whole name, so "returned" does not pass for "return". On a mismatch the
    // position goes back to where it was.
    bool word(std::string_view w) {
        const size_t start = m_at;
        if (name() == w) {
            return true;
        }
        m_at = start;
        return false;
    }
    // Expects m_at on the opening quote, and only the same quote character ends the text. A
    // backslash followed by n or t gives a line break or a tab; before another character it gives
    // that character, which is how a quote gets into the text.
    std::string text() {
        const char quote = m_text[m_at++];
        std::string out;
        while (m_at < m_text.size() && m_text[m_at] != quote) {
            char c = m_text[m_at++];
            if (c == '\\' && m_at < m_text.size()) {
                const char e = m_text[m_at++];
                c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
            } else if (c == '\n') {
                fail("line break in a text");
            }
            out += c;
        }
        if (m_at >= m_text.size()) {
            fail("unfinished text");
        }
        ++m_at;
        return out;
    }
    // Gathers the characters a number may hold, then lets stod judge them. The length check
    // catches what stod leaves over: for "1.2.3" it reads "1.2", uses 3 of 5 characters, and the
    // number is refused. A lone "-" or a value out of range makes stod throw, with the same
    // message.
    double number() {
        const size_t start = m_at;
        if (m_text[m_at] == '-') {
            ++m_at;
        }
        while (m_at < m_text.size() && (std::isdigit(static_cast<unsigned char>(m_text[m_at])) ||
                                        m_text[m_at] == '.' || m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
            ++m_at;
        }
        const std::string digits(m_text.substr(start, m_at - start));
        size_t used = 0;
        double n = 0;
        try {
            n = std::stod(digits, &used);
        } catch (const std::exception&) {
            fail("bad number");
        }
        if (used != digits.size()) {
            fail("bad number");
        }
        return n;
    }
    // The first character picks the kind of value. Bare words other than true, false and nil are
    // refused, so the text can hold data but no calls or variables.
    Value value() {
        skipSpace();
        if (m_at >= m_text.size()) {
            fail("missing value");
        }
        const char c = m_text[m_at];
        if (c == '{') {
            return table();
        }
        if (c == '"' || c == '\'') {
            return text();
        }
        if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            return number();
        }
        const std::string w = name();
        if (w == "true" || w == "false") {
            return w == "true";
        }
        if (w == "nil") {
            return {};
        }
        fail("unexpected '" + std::string(1, c) + "'");
    }
    Key key(const Value& v) {
        if (v.isText()) {
            return Key(v.asText());
        }
        if (v.isNumber()) {
            return Key(v.asNumber());
        }
        fail("a key must be a number or a text");
    }
    // Reads entries of three forms: [key] = value, name = value, and a bare value that gets the
    // next position. Only bare values advance the position: {"a", [5] = 1, "b"} puts "a" at 1, 1
    // at 5 and "b" at 2.
    Value table() {
        if (++m_depth > kMaxDepth) {
            fail("tables nested too deep");
        }
        expect('{');
        TablePtr t = Table::make();
        double position = 0;
        while (!peek('}')) {
            if (peek('[')) {
                ++m_at;
                const Key k = key(value());
                expect(']');
                expect('=');
                t->set(k, value());
            } else {
                // A name is a key only when "=" follows. Otherwise it may be the start of a bare
                // value such as true, so the position goes back and value() reads it again.
                const size_t start = m_at;
                const std::string n = name();
                if (!n.empty() && peek('=')) {
                    ++m_at;
                    t->set(Key(n), value());
                } else {
                    m_at = start;
                    t->set(Key(++position), value());
                }
            }
            // A separator may also stand before the closing brace, because the loop looks for the
            // brace again before it reads an entry.
            if (peek(',') || peek(';')) {
                ++m_at;
            } else if (!peek('}')) {
                fail("expected ',' or '}'");
            }
        }
        ++m_at;
        // Only the normal way out lowers the depth; a failure throws through the whole reader,
        // which is then dropped.
        --m_depth;
        return Value(t);
    }

    std::string_view m_text;
    size_t m_at = 0;
    int m_depth = 0;
};

std::string patchFolder() {
    return FileUtils::getInstance().getWritablePath() + "Patch/";
}

// Puts in a slash only where the base lacks one: "x" and "p.zip" give "x/p.zip", "x/" gives the
// same, and an empty base gives "p.zip".
std::string joinUrl(const std::string& base, const std::string& file) {
    return base.empty() || base.back() == '/' ? base + file : base + "/" + file;
}

// The archive as a zip whose size and MD5 match, every entry a plain file or folder inside the target.
std::optional<ZipReader> checkArchive(const std::string& data, long long size, const std::string& md5,
                                      std::string* error) {
    // The checks run from cheap to costly, and the first failure decides the message. A missing
    // checksum is a refusal, not a check left out. The error pointer is written without a test, so
    // callers must pass a real one.
    if (md5.empty()) {
        *error = "the version table gives no checksum";
        return std::nullopt;
    }
    if (static_cast<long long>(data.size()) != size) {
        *error = "size " + std::to_string(data.size()) + " instead of " + std::to_string(size);
        return std::nullopt;
    }
    // The table may give the checksum in capitals, so it is lowered before it is compared with the
    // computed one.
    std::string lower = md5;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (md5Hex(data) != lower) {
        *error = "checksum mismatch";
        return std::nullopt;
    }
    std::optional<ZipReader> zip = ZipReader::open(data, error);
    if (!zip) {
        return std::nullopt;
    }
    // Names are checked before anything is written, so a single bad entry refuses the whole
    // archive instead of leaving it half unpacked. Links are refused as well, since a link could
    // point later writes to another place.
    for (const ZipReader::Entry& entry : zip->entries()) {
        if (!ZipReader::isSafeName(entry.name) || entry.isLink) {
            *error = "entry \"" + entry.name + "\" would leave the Patch folder";
            return std::nullopt;
        }
    }
    return zip;
}

std::string lowerText(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Compares values only and ignores the keys. Something that is not a table, such as an absent
// list, holds nothing. The comparison is exact, so letter case counts.
bool listHolds(const Value& list, const std::string& item) {
    if (!list.isTable()) {
        return false;
    }
    for (const auto& [key, value] : list.asTable()->entries()) {
        if (value.isText() && value.asText() == item) {
            return true;
        }
    }
    return false;
}

// This form, such as "1.10" for 1 and 10, is the key into the table's md5 entries and the item
// looked for in its testVersion list.
std::string versionName(int mainID, int subID) {
    return std::to_string(mainID) + "." + std::to_string(subID);
}

}  // namespace

// The boundary for parser exceptions: a failure comes back as nullopt, with the reason in error if
// the caller gave one.
std::optional<Value> readVersionTable(std::string_view text, std::string* error) {
    try {
        return TableReader(text).document();
    } catch (const std::exception& e) {
        if (error) {
            *error = e.what();
        }
        return std::nullopt;
    }
}

// ---- the patch downloader

PatchDownloader::PatchDownloader(std::string url, std::vector<std::string> fileList,
                                 std::vector<std::string> md5List, std::vector<long long> sizes,
                                 Progress progress)
    : m_url(std::move(url)),
      m_files(std::move(fileList)),
      m_md5(std::move(md5List)),
      m_sizes(std::move(sizes)),
      m_progress(std::move(progress)) {
    // Files, checksums and sizes are read by the same index, so both lists are brought to the
    // length of the file list. A file without a checksum gets an empty one, which checkArchive
    // refuses.
    m_md5.resize(m_files.size());
    m_sizes.resize(m_files.size());
}

std::string PatchDownloader::patchPath(const std::string& name) const {
    return patchFolder() + name;
}

// The folder must exist before the first archive is written into it. With an empty file list,
// fetch(0) goes straight to the finished report.
void PatchDownloader::start() {
    FileUtils::getInstance().createDirectory(patchFolder());
    fetch(0);
}

// Ends the run: callers return right after it, so no later file is fetched or unpacked. The index
// counts from 0 here, while the progress function gets it counted from 1.
void PatchDownloader::fail(size_t index, const std::string& reason) {
    logError("patch " + m_files[index] + " refused: " + reason);
    m_progress(kFailed, static_cast<int>(index + 1), static_cast<int>(m_files.size()), 0, 0);
}

// Handles one file and calls itself for the next, either at once for an archive already on disk or
// from the response, so downloads run one after another. An index equal to the file count means
// that the downloads are done.
void PatchDownloader::fetch(size_t index) {
    const int count = static_cast<int>(m_files.size());
    if (index == m_files.size()) {
        // Unpacking waits until every archive is present, so a failed download changes no unpacked
        // file. The archives go in list order, which getDownloadInfo sorts by version, so where
        // two hold the same file the newer copy is written last.
        for (size_t i = 0; i < m_files.size(); ++i) {
            if (!unzip(i)) {
                return;
            }
        }
        m_progress(kFinished, count, count, 0, 0);
        return;
    }
    const std::string path = patchPath(m_files[index]);
    // The size is compared first, which spares reading and hashing a file that cannot match. The
    // error text goes unused, because a mismatch here only means a new download.
    std::string error;
    // A whole, good archive from an earlier run is not fetched again.
    if (FileUtils::getInstance().getFileSize(path) == m_sizes[index] &&
        checkArchive(FileUtils::getInstance().getFileData(path), m_sizes[index], m_md5[index], &error)) {
        m_progress(kDownloading, static_cast<int>(index + 1), count, m_sizes[index], m_sizes[index]);
        fetch(index + 1);
        return;
    }
    auto request = std::make_shared<HttpRequest>();
    request->url = joinUrl(m_url, m_files[index]);
    // The response can come after this object is gone. The weak pointer expires along with
    // m_alive, so it must be tested before any member is touched through this.
    request->onResponse = [this, index, path,
                           alive = std::weak_ptr<bool>(m_alive)](const HttpResponse& response) {
        if (alive.expired()) {
            return;
        }
        if (!response.result) {
            fail(index, "download failed with status " + std::to_string(response.code));
            return;
        }
        std::string reason;
        // The data is checked in memory, so a refused archive never reaches the disk.
        if (!checkArchive(response.data, m_sizes[index], m_md5[index], &reason)) {
            fail(index, reason);
            return;
        }
        // Written under a temporary name and renamed once whole.
        const std::string part = path + ".part";
        if (!FileUtils::getInstance().saveDataToFile(response.data, false, part, false)) {
            fail(index, "cannot write " + part);
            return;
        }
        // With the error_code form a failed rename is reported through fail() instead of throwing
        // out of the response function. The temporary file is removed then, so it does not stay
        // behind.
        std::error_code renameError;
        std::filesystem::rename(part, path, renameError);
        if (renameError) {
            FileUtils::getInstance().removeFile(part);
            fail(index, "cannot rename " + part + ": " + renameError.message());
            return;
        }
        const long long size = static_cast<long long>(response.data.size());
        m_progress(kDownloading, static_cast<int>(index + 1), static_cast<int>(m_files.size()), size, size);
        fetch(index + 1);
    };
    Http::getInstance().sendRequest(request);
}

// Reads the archive from disk and checks it again, since what counts is the stored file and not
// the bytes once received. On failure it has already reported through fail(), and entries written
// before that stay in the folder.
bool PatchDownloader::unzip(size_t index) {
    const std::string path = patchPath(m_files[index]);
    const std::string data = FileUtils::getInstance().getFileData(path);
    std::string error;
    std::optional<ZipReader> zip = checkArchive(data, m_sizes[index], m_md5[index], &error);
    if (!zip) {
        fail(index, error);
        return false;
    }
    const int count = static_cast<int>(m_files.size());
    const std::string folder = patchFolder();
    // The total is summed before the first write, so progress counts unpacked bytes across the
    // whole archive. Folders are created without a progress call of their own.
    long long done = 0;
    long long total = 0;
    for (const ZipReader::Entry& entry : zip->entries()) {
        total += static_cast<long long>(entry.size);
    }
    const auto& entries = zip->entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string target = folder + entries[i].name;
        if (entries[i].isDirectory) {
            std::filesystem::create_directories(target);
            continue;
        }
        std::optional<std::string> bytes = zip->read(i, &error);
        std::error_code dirError;
        // An archive may hold a file without an entry for its folder, so the parent is created
        // here. Its error is not looked at, because the write that follows fails if the folder is
        // missing.
        std::filesystem::create_directories(std::filesystem::path(target).parent_path(), dirError);
        if (!bytes || !FileUtils::getInstance().saveDataToFile(*bytes, false, target, false)) {
            fail(index, "cannot unpack " + entries[i].name + (bytes ? "" : ": " + error));
            return false;
        }
        done += static_cast<long long>(bytes->size());
        m_progress(kUnzipping, static_cast<int>(index + 1), count, done, total);
    }
    // An archive without entries still reports one unzip step, so the listener hears of it.
    if (entries.empty()) {
        m_progress(kUnzipping, static_cast<int>(index + 1), count, 0, 0);
    }
    return true;
}

// ---- the updater

std::unique_ptr<ResourceUpdate> ResourceUpdate::create(Listener listener) {
    return std::make_unique<ResourceUpdate>(std::move(listener));
}

ResourceUpdate::ResourceUpdate(Listener listener) : m_listener(std::move(listener)) {
    const Value& server = g_setting().host->get(Key("updateServerUrl"));
    m_versionCheckURL = server.textOr("") + kVersionPath;
    const Application& application = Application::getInstance();
    m_mainVersion = application.getVersion().main;
    m_subVersion = application.getVersion().sub;
    m_reloadType = application.getReloadType();
}

// A listener may leave out the functions it does not need: an absent key or an empty function is
// passed over.
void ResourceUpdate::call(const std::string& key, std::vector<Value> args) {
    auto it = m_listener.find(key);
    if (it != m_listener.end() && it->second) {
        it->second(*this, args);
    }
}

// Entering a state runs its action, and asking for the current state does nothing, so a second
// "CheckVersion" during a check sends no second request. After "CheckVersionFailed" the state
// differs, so a retry gets through.
void ResourceUpdate::stepState(const std::string& state, const Value& arg) {
    if (m_state == state) {
        return;
    }
    m_state = state;
    if (state == "CheckVersion") {
        call("onCheckVersion");
        fetchVersion([this](const DownloadInfo& info) {
            if (info.downloadList.empty()) {
                stepState("IsBestVersion");
                return;
            }
            offer(info);
        });
    } else if (state == "DowloadStart") {
        call("onDowloadStart");
        // The table is fetched again because it may have changed since the offer. Only the file
        // names are compared; the sizes and checksums used for the download come from the fresh
        // table.
        fetchVersion([this](const DownloadInfo& info) {
            if (info.fileList == m_checkVersionFileList) {
                download(info);
                return;
            }
            // Set directly, because stepState("CheckVersion") would send another request. Leaving
            // "DowloadStart" also lets the listener accept the new offer, which the test for a
            // repeated state would otherwise swallow.
            m_state = "CheckVersion";
            offer(info);
        });
    } else if (state == "IsBestVersion") {
        call("bestVersion");
    } else if (state == "CheckVersionFailed") {
        call("onError", {"CheckVersionFailed"});
    } else if (state == "DownloadError") {
        call("onError", {"DownloadError", arg});
    } else if (state == "UpdateFinish") {
        call("onUpdateFinish", {arg});
    }
}

// Remembers the offered names for the comparison made in "DowloadStart", so it must run before the
// listener is told.
void ResourceUpdate::offer(const DownloadInfo& info) {
    m_checkVersionFileList = info.fileList;
    TablePtr files = Table::make();
    for (const std::string& file : info.fileList) {
        files->push(file);
    }
    TablePtr offer = Table::make();
    offer->set(Key("mainVersion"), info.mainVersion);
    offer->set(Key("subVersion"), info.subVersion);
    offer->set(Key("fileList"), Value(files));
    offer->set(Key("maxMainVersion"), info.maxMainVersion);
    offer->set(Key("maxSubVersion"), info.maxSubVersion);
    // Given in units of 1024 * 1024 bytes: 3145728 becomes 3.
    offer->set(Key("totalSize"), static_cast<double>(info.totalSize) / 1024 / 1024);
    call("onNewVersion", {Value(offer)});
}

// Any failure, from the transfer to the parsing, ends in "CheckVersionFailed", and onInfo is then
// not called. On success onInfo gets the patches worked out for the installed version.
void ResourceUpdate::fetchVersion(std::function<void(const DownloadInfo&)> onInfo) {
    auto request = std::make_shared<HttpRequest>();
    request->url = m_versionCheckURL;
    request->timeout = kCheckTimeout;
    request->onResponse = [this, onInfo = std::move(onInfo),
                           alive = std::weak_ptr<bool>(m_alive)](const HttpResponse& response) {
        if (alive.expired()) {
            return;
        }
        std::string error;
        std::optional<Value> table;
        if (response.result && !response.data.empty()) {
            if (std::optional<ZipReader> zip = ZipReader::open(response.data, &error)) {
                std::optional<std::string> text;
                // Exactly one entry that is a file is accepted; its name does not matter.
                if (zip->entries().size() == 1 && !zip->entries()[0].isDirectory) {
                    text = zip->read(0, &error);
                } else {
                    error = "the version archive must hold one text";
                }
                if (text) {
                    table = readVersionTable(*text, &error);
                }
            }
        } else {
            error = "no version file (status " + std::to_string(response.code) + ")";
        }
        if (!table || !table->isTable()) {
            logError("version check failed: " + error);
            stepState("CheckVersionFailed");
            return;
        }
        onInfo(getDownloadInfo(*table, m_mainVersion, m_subVersion));
    };
    Http::getInstance().sendRequest(request);
}

void ResourceUpdate::download(const DownloadInfo& info) {
    m_downloadUrl = info.downloadUrl;
    m_fileList = info.fileList;
    std::vector<long long> sizes;
    // Sizes come from downloadList in the same order as fileList, because getDownloadInfo adds to
    // both in one step.
    for (const PatchVersion& version : info.downloadList) {
        sizes.push_back(version.fileSize);
    }
    // Held by a shared pointer so that copies of the progress function see the same last state.
    auto lastState = std::make_shared<int>(0);
    // Replacing an earlier downloader destroys it, and a response still on its way to it is then
    // ignored.
    m_downloader = std::make_unique<PatchDownloader>(
        info.downloadUrl, info.fileList, info.md5List, sizes,
        [this, lastState](int state, int index, int count, long long size, long long total) {
            // The index counts from 1. An index outside the list, such as the 0 reported when an
            // empty list finishes, gives an empty value.
            const Value file = index >= 1 && index <= static_cast<int>(m_fileList.size())
                                   ? Value(m_fileList[static_cast<size_t>(index - 1)])
                                   : Value();
            if (state == PatchDownloader::kDownloading) {
                call("onDownloading",
                     {file, index, count, static_cast<double>(size), static_cast<double>(total)});
            } else if (state == PatchDownloader::kUnzipping) {
                // True only at the step from downloading to unpacking. As the downloads all come
                // first, onUnzipStart is called once with the first file, not once for each
                // archive.
                if (*lastState == PatchDownloader::kDownloading) {
                    call("onUnzipStart", {file});
                }
                call("onUnziping",
                     {file, index, count, static_cast<double>(size), static_cast<double>(total)});
            } else if (state == PatchDownloader::kFinished) {
                stepState("UpdateFinish", "UnzipAll");
            } else if (state == PatchDownloader::kFailed) {
                stepState("DownloadError", file);
            }
            *lastState = state;
        });
    call("onDownloadStart", {info.fileList.empty() ? Value() : Value(info.fileList.front())});
    m_downloader->start();
}

// Expects number keys for main versions, each holding a table from sub version to archive size.
// The settings lie beside them under text keys. A config that is not a table gives an empty
// download list.
DownloadInfo ResourceUpdate::getDownloadInfo(const Value& config, int mainVersion, int subVersion) const {
    DownloadInfo info;
    info.mainVersion = mainVersion;
    info.subVersion = subVersion;
    if (!config.isTable()) {
        return info;
    }
    // The device ID is lowered but the list is not, so testDevice must hold its entries in lower
    // case to match.
    const Value& deviceValue = g_setting().host->get(Key("deviceID"));
    const bool isTester =
        deviceValue.isText() && listHolds(config["testDevice"], lowerText(deviceValue.asText()));
    const Value& testVersions = config["testVersion"];
    const Value& md5 = config["md5"];

    std::vector<PatchVersion> records;
    std::map<std::pair<int, int>, bool> present;
    int maxMain = -1;
    for (const auto& [mainKey, subs] : config.asTable()->entries()) {
        // Passes over the text keys, such as md5 and testDevice, that share this table with the
        // versions.
        if (!mainKey.isNumber() || !subs.isTable()) {
            continue;
        }
        const int mainID = static_cast<int>(mainKey.number());
        for (const auto& [subKey, size] : subs.asTable()->entries()) {
            if (!subKey.isNumber()) {
                continue;
            }
            const int subID = static_cast<int>(subKey.number());
            records.push_back({mainID, subID, versionName(mainID, subID),
                               "patch_" + std::to_string(mainID) + "_" + std::to_string(subID) + ".zip",
                               static_cast<long long>(size.numberOr(0))});
            present[{mainID, subID}] = true;
        }
        maxMain = std::max(maxMain, mainID);
    }
    // The walk below relies on ascending order. The numbers are compared, not the names, so 1.10
    // comes after 1.9.
    std::sort(records.begin(), records.end(), [](const PatchVersion& a, const PatchVersion& b) {
        return std::pair(a.mainID, a.subID) < std::pair(b.mainID, b.subID);
    });
    int maxSub = -1;
    for (const PatchVersion& record : records) {
        if (record.mainID == maxMain) {
            maxSub = std::max(maxSub, record.subID);
        }
    }
    // The highest version is taken from the whole table, test versions included, so it can lie
    // above the last patch the walk takes. Without any version both texts stay empty.
    info.maxMainVersion = maxMain >= 0 ? std::to_string(maxMain) : "";
    info.maxSubVersion = maxSub >= 0 ? std::to_string(maxSub) : "";

    // The walk starts at the installed version and moves up with each patch taken. From 1.2, with
    // 1.1, 1.2, 1.3, 1.5, 2.0 and 2.1 listed, it takes 1.3, 1.5, 2.0 and 2.1: a gap between sub
    // versions is no obstacle.
    int walkMain = mainVersion;
    int walkSub = subVersion;
    auto take = [&](const PatchVersion& record) {
        const std::string path = patchFolder() + record.fileName;
        long long onDisk = FileUtils::getInstance().getFileSize(path);
        // A stored file larger than the listed size cannot be the right archive, so it is removed
        // and counts as absent.
        if (onDisk > record.fileSize) {
            FileUtils::getInstance().removeFile(path);
            onDisk = 0;
        }
        // One record adds one item to each list, in step; the downloader relies on equal
        // positions. A missing checksum is kept as an empty text rather than left out, which would
        // shift those after it.
        info.downloadList.push_back(record);
        info.fileList.push_back(record.fileName);
        const Value& sum = md5.isTable() ? md5[record.name] : Value();
        info.md5List.push_back(sum.isText() ? sum.asText() : std::string());
        // An archive already present at its full size adds nothing to the total. The max keeps a
        // negative file size from raising it.
        info.totalSize += record.fileSize - std::max(0LL, onDisk);
    };
    for (const PatchVersion& record : records) {
        const bool isTest = listHolds(testVersions, record.name);
        // A tester who already runs a test version is offered that same version again. The
        // "HotUpdate" condition turns this off; otherwise each check at that version would offer
        // it anew.
        const bool retake = isTester && isTest && m_reloadType != "HotUpdate" && record.mainID == walkMain &&
                            record.subID == walkSub;
        // Versions at or below the installed one are passed before a test version can stop the walk.
        const bool below = record.mainID < walkMain || (record.mainID == walkMain && record.subID <= walkSub);
        if (below && !retake) {
            continue;
        }
        // Stops instead of skipping, so no later patch goes in without the one before it. If 1.3
        // is a test version, an ordinary device at 1.2 gets neither 1.3 nor 1.4.
        if (isTest && !isTester) {
            break;
        }
        if (retake || record.mainID == walkMain) {
            walkSub = record.subID;
            take(record);
            continue;
        }
        // The step to another main version needs its sub version 0 in the table. From 1.5, a table
        // that goes on with 2.1 but has no 2.0 ends the walk, and so does one that goes from 1 to
        // 3.
        if (!present.count({walkMain + 1, 0})) {
            break;
        }
        walkMain = record.mainID;
        walkSub = 0;
        take(record);
    }
    // Testers download from their own address, ordinary versions included. If the entry is absent
    // the base is empty, and joinUrl then returns the bare file name.
    info.downloadUrl = (isTester ? config["testDownloadUrl"] : config["downloadUrl"]).textOr("");
    return info;
}

}  // namespace cm

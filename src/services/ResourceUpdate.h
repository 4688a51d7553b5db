#pragma once
// Brings the installed game up to the newest patch: fetches the zipped version
// table over HTTP, works out which patch archives "patch_<main>_<sub>.zip" the
// device still needs, and has the patch downloader fetch, check and unpack them
// into "Patch/" under the writable folder, reporting each step to a listener.
// Nothing in the game creates it; an owner calls stepState("CheckVersion"),
// shows the offer, and stepState("DowloadStart") once the player accepts.
//
// The version table is read as data only (never run). An archive is used only
// when its size and MD5 match the table; one the table gives no MD5 for is
// refused, and so is any archive with an entry that would land outside "Patch/".

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/UpdateList.h"
#include "core/Value.h"

namespace cm {

struct PatchVersion {
    int mainID = 0;
    int subID = 0;
    std::string name;      // "1.3"
    std::string fileName;  // "patch_1_3.zip"
    long long fileSize = 0;
};

struct DownloadInfo {
    std::string downloadUrl;
    std::vector<PatchVersion> downloadList;
    std::vector<std::string> fileList;
    std::vector<std::string> md5List;
    long long totalSize = 0;
    int mainVersion = 0;
    int subVersion = 0;
    std::string maxMainVersion;
    std::string maxSubVersion;
};

// The text "return { ... }" as a table; nothing with the reason for any other text.
std::optional<Value> readVersionTable(std::string_view text, std::string* error = nullptr);

// Fetches the archives, checks them, and unpacks them; reports (state, index from 1, count, size,
// total size): 1 downloading, 3 unpacking, 4 all unpacked, 101 failed at that index.
class PatchDownloader {
public:
    using Progress = std::function<void(int state, int index, int count, long long size, long long total)>;

    static constexpr int kDownloading = 1;
    static constexpr int kUnzipping = 3;
    static constexpr int kFinished = 4;
    static constexpr int kFailed = 101;

    PatchDownloader(std::string url, std::vector<std::string> fileList, std::vector<std::string> md5List,
                    std::vector<long long> sizes, Progress progress);
    void start();

private:
    void fetch(size_t index);
    bool unzip(size_t index);
    void fail(size_t index, const std::string& reason);
    std::string patchPath(const std::string& name) const;

    std::string m_url;
    std::vector<std::string> m_files;
    std::vector<std::string> m_md5;
    std::vector<long long> m_sizes;
    Progress m_progress;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class ResourceUpdate {
public:
    // Each listener function gets the updater and the step's arguments.
    using Listener = std::map<std::string, std::function<void(ResourceUpdate&, const std::vector<Value>&)>>;

    static constexpr const char* kVersionPath = "pelunor_ios/config.txt";
    static constexpr double kCheckTimeout = 3;

    // Reads the installed version and the reload type from the application; sends nothing. The
    // server address is the host setting "updateServerUrl".
    static std::unique_ptr<ResourceUpdate> create(Listener listener);
    explicit ResourceUpdate(Listener listener);

    // "CheckVersion", "DowloadStart", "IsBestVersion", "CheckVersionFailed", "DownloadError" (arg:
    // file name), "UpdateFinish" (arg passed on). Entering the current state does nothing.
    void stepState(const std::string& state, const Value& arg = {});
    void setDownloadFileList(std::vector<std::string> fileList) {
        m_checkVersionFileList = std::move(fileList);
    }
    DownloadInfo getDownloadInfo(const Value& config, int mainVersion, int subVersion) const;

    std::optional<std::string> m_state;
    std::string m_versionCheckURL;
    int m_mainVersion = 0;
    int m_subVersion = 0;
    std::string m_reloadType;
    std::vector<std::string> m_checkVersionFileList;
    std::string m_downloadUrl;
    std::vector<std::string> m_fileList;

private:
    void call(const std::string& key, std::vector<Value> args = {});
    // Fetches the table; `onInfo` gets the download info, or the state becomes "CheckVersionFailed".
    void fetchVersion(std::function<void(const DownloadInfo&)> onInfo);
    void offer(const DownloadInfo& info);
    void download(const DownloadInfo& info);

    Listener m_listener;
    std::unique_ptr<PatchDownloader> m_downloader;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace cm

/*
 * Checks the patch updater end to end: reading the published version table, choosing the patches
 * to fetch, downloading and verifying them, and unpacking them into the Patch folder. The fixture
 * runs the updater against a local HTTP server whose answers come from a map, with a temporary
 * folder as the writable path and 1.2 as the installed version. A test publishes a zipped table,
 * moves the updater with stepState and runs host frames until an expected event has been recorded.
 * The table parser, the entry name check and the patch selection are also tested directly.
 */
#include "services/ResourceUpdate.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <zip.h>

#include "core/Setting.h"
#include "engine/Application.h"
#include "engine/Http.h"
#include "host/FileSystem.h"
#include "host/HostApp.h"
#include "services/ZipReader.h"
#include "support/FakeNativeApp.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

namespace cm::test {
namespace {

// For a link entry, data holds the link's target.
struct ZipEntry {
    std::string name;
    std::string data;
    bool isLink = false;
};

// A zip archive in memory, made with the same library the reader uses.
std::string makeZip(const std::vector<ZipEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close releases the archive's reference to the buffer. The extra one taken here keeps the
    // buffer alive so the finished bytes can be read from it.
    zip_source_keep(buffer);
    zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const ZipEntry& entry : entries) {
        // The last argument 0 leaves ownership with the caller: the library reads straight from
        // the entry's string, which must stay alive until zip_close.
        zip_source_t* data = zip_source_buffer(zip, entry.data.data(), entry.data.size(), 0);
        const zip_int64_t index = zip_file_add(zip, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (entry.isLink) {
            // On Unix the upper 16 bits of the external attributes hold the file mode. A link with
            // mode 0777 is 0120777, or 0xA1FF, so the stored value becomes 0xA1FF0000.
            zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
        }
    }
    // The entries are written out here, so the size cannot be taken any earlier.
    zip_close(zip);
    zip_source_open(buffer);
    // Seeking to the end gives the size through the tell; the second seek returns to the start for
    // the read.
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    std::string out(static_cast<size_t>(size), '\0');
    zip_source_read(buffer, out.data(), static_cast<zip_uint64_t>(size));
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

TEST(VersionTableTest, TheTableIsReadAsDataAndAnythingElseIsRefused) {
    // One table mixes the accepted forms: a comment, number and string keys in brackets, bare
    // names, both quote styles, a semicolon as separator, nil, a negative number and a trailing
    // comma.
    const std::optional<Value> table = readVersionTable(R"(-- published versions
return {
    [3] = {[0] = 100, [1] = 200},
    testVersion = {"1.3", '1.4'},
    md5 = {["1.1"] = "abc"},
    downloadUrl = "http://127.0.0.1/p/";
    flag = true, none = nil, -2.5,
})");
    ASSERT_TRUE(table);
    EXPECT_EQ((*table)[3][Value(0)].asNumber(), 100);
    // Entries without a key are numbered from 1, so index 2 is the second version.
    EXPECT_EQ((*table)["testVersion"][2].asText(), "1.4");
    EXPECT_EQ((*table)["md5"]["1.1"].asText(), "abc");
    EXPECT_EQ((*table)["downloadUrl"].asText(), "http://127.0.0.1/p/");
    EXPECT_TRUE((*table)["flag"].asBool());
    // The bare -2.5 is the first entry without a key and therefore gets index 1, although keyed
    // entries stand before it.
    EXPECT_EQ((*table)[1].asNumber(), -2.5);

    // In turn: no return, a function call as the result, a call as a value, a statement after the
    // table, an unfinished string, a table as key, a missing comma and empty text. Each must also
    // fill in the error.
    for (const char* text :
         {"{}", "return os.execute('rm -rf /')", "return {a = f()}", "return {a = 1} b = 2",
          "return {\"unfinished}", "return {[{}] = 1}", "return {1 2}", ""}) {
        std::string error;
        EXPECT_FALSE(readVersionTable(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    std::string deep = "return ";
    // The brackets are balanced, so this text is refused for its depth of 100 and not for its
    // form.
    for (int i = 0; i < 100; ++i) {
        deep += "{";
    }
    EXPECT_FALSE(readVersionTable(deep + std::string(100, '}')));
}

TEST(ZipNameTest, NamesThatLeaveTheFolderAreRefused) {
    // "a..b/c" is accepted because its dots are part of a longer name; what counts is a whole path
    // component equal to "..". The trailing slash of "Images/" marks a folder.
    for (const char* name : {"a.png", "Images/a.png", "Images/", "a..b/c"}) {
        EXPECT_TRUE(ZipReader::isSafeName(name)) << name;
    }
    // Covers empty and absolute names, "." and ".." components, an empty component, a drive letter
    // and backslashes. "a/./b" and "a//b" would stay inside the folder and are refused all the
    // same.
    for (const char* name :
         {"", "/etc/passwd", "../a", "a/../../b", "a/./b", "a//b", "C:/a", "a\\..\\b", ".."}) {
        EXPECT_FALSE(ZipReader::isSafeName(name)) << name;
    }
}

class ResourceUpdateTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        host.reset();
        host.setEntries(&Application::getInstance());
        // Version 1.2 is the base for the tests below: 1.3 is the first patch that counts as
        // newer.
        host.setVersion({1, 2});
        oldWritable = host::FileSystem::instance().writablePath();
        host::FileSystem::instance().setWritablePath(dir.path());
        // Sends the version check to the local server, whose address is known only at run time.
        g_setting().host->set(Key("updateServerUrl"), server.url("/"));
    }
    void TearDown() override {
        server.release();
        Http::destroyInstance();
        Application::destroyInstance();
        host.reset();
        // The old path comes back after the HTTP side and the application are gone. The temporary
        // folder itself lives until the fixture is destroyed.
        host::FileSystem::instance().setWritablePath(oldWritable);
        BridgeTest::TearDown();
    }

    // Installs the version table text, zipped, at the version path.
    void publish(const std::string& table) {
        // The address ends in .txt, but the body is a zip archive with a single config.txt inside.
        served["/pelunor_ios/config.txt"] = makeZip({{"config.txt", table}});
    }
    // An archive at /p/<file>, with the table text naming its size and MD5.
    std::string archive(const std::string& file, const std::vector<ZipEntry>& entries) {
        // Returns a copy of the bytes, so a test can work out size and checksum from the full
        // archive even if it later serves something else.
        served["/p/" + file] = makeZip(entries);
        return served["/p/" + file];
    }
    static std::string sizeOf(const std::string& data) { return std::to_string(data.size()); }

    ResourceUpdate::Listener recording() {
        ResourceUpdate::Listener listener;
        // onDowloadStart and onDownloadStart are two separate events: the first marks the start of
        // the download state, the second names the first file.
        for (const char* key :
             {"onCheckVersion", "onNewVersion", "bestVersion", "onDowloadStart", "onDownloadStart",
              "onDownloading", "onUnzipStart", "onUnziping", "onUpdateFinish", "onError"}) {
            listener[key] = [this, key](ResourceUpdate&, const std::vector<Value>& args) {
                std::string line = key;
                for (const Value& arg : args) {
                    // Tables are left out of the text line, which keeps the lines comparable; a
                    // table passed as first argument is kept in offers instead.
                    if (!arg.isTable()) {
                        line += " " + arg.toDisplayString();
                    }
                }
                steps.push_back(line);
                if (!args.empty() && args[0].isTable()) {
                    offers.push_back(args[0]);
                }
            };
        }
        return listener;
    }
    // Host frames until the updater reaches an end step; bounded, so a lost response fails.
    void runUntil(const std::string& step) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        auto reached = [&] {
            for (const std::string& line : steps) {
                // Matches the start of a line, so "onError" also finds "onError DownloadError
                // patch_1_3.zip". Earlier lines count too, so a test that waits for the same event
                // again has to clear steps first.
                if (line.rfind(step, 0) == 0) {
                    return true;
                }
            }
            return false;
        };
        while (!reached() && std::chrono::steady_clock::now() < deadline) {
            host.frame(1.0f / 60);
            // The short sleep gives the server and the transfer time to proceed between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A fatal assertion in a helper ends the helper alone, so the checks in the calling test
        // still run after a timeout.
        ASSERT_TRUE(reached()) << step;
    }
    // The path is appended directly, so it relies on dir.path() ending in a separator.
    bool written(const std::string& path) const { return std::filesystem::exists(dir.path() + path); }

    host::HostApp& host = host::HostApp::instance();
    TempDir dir;
    std::string oldWritable;
    std::map<std::string, std::string> served;
    // Looks the address up at request time, so a test can publish a new table while the server
    // runs. The map is declared before the server and so outlives it.
    LocalHttpServer server{[this](const SeenRequest& request) {
        auto it = served.find(request.target);
        return it == served.end() ? ServerAnswer{404, "", "text/plain"}
                                  : ServerAnswer{200, it->second, "application/octet-stream"};
    }};
    std::vector<std::string> steps;
    std::vector<Value> offers;
};

TEST_F(ResourceUpdateTest, TheWalkTakesEachNewerVersionAndStopsAtAGapOrATestVersion) {
    ResourceUpdate updater({});
    const Value table = *readVersionTable(
        "return {[1] = {[0] = 10, [1] = 10, [2] = 10, [3] = 10, [4] = 10, [5] = 10}, [2] = {[0] = 10, [1] = "
        "10},"
        " downloadUrl = 'u', testDownloadUrl = 't', testDevice = {'abc'}}");
    DownloadInfo info = updater.getDownloadInfo(table, 1, 2);
    EXPECT_EQ(info.fileList, (std::vector<std::string>{"patch_1_3.zip", "patch_1_4.zip", "patch_1_5.zip",
                                                       "patch_2_0.zip", "patch_2_1.zip"}));
    // Five patches of 10 bytes each. 1.0 to 1.2 are not newer than the installed 1.2 and do not
    // count.
    EXPECT_EQ(info.totalSize, 50);
    EXPECT_EQ(info.maxMainVersion, "2");
    EXPECT_EQ(info.maxSubVersion, "1");
    EXPECT_EQ(info.downloadUrl, "u");

    const Value gap = *readVersionTable("return {[1] = {[2] = 10, [3] = 10, [5] = 10}, [2] = {[1] = 10}}");
    // 1.5 is taken although 1.4 is absent, but 2.1 is not: main version 2 has no entry 0 here,
    // whereas in the first table it starts at 0 and is followed.
    EXPECT_EQ(updater.getDownloadInfo(gap, 1, 2).fileList,
              (std::vector<std::string>{"patch_1_3.zip", "patch_1_5.zip"}));

    // A test version stops a normal device, but not one it is already past; a tester takes it.
    const Value tests = *readVersionTable(
        "return {[1] = {[1] = 10, [2] = 10, [3] = 10, [4] = 10}, testVersion = {'1.1', '1.3'}, testDevice = "
        "{'abc'},"
        " downloadUrl = 'u', testDownloadUrl = 't'}");
    // The list stays empty although 1.4 is an ordinary version, because the walk ends at test
    // version 1.3 before reaching it. 1.1 is below the installed version and has no effect.
    EXPECT_TRUE(updater.getDownloadInfo(tests, 1, 2).fileList.empty());
    // The table lists 'abc', so the match ignores case. As a tester the device gets 1.3 as well as
    // 1.4, and the test download address.
    g_setting().host->set(Key("deviceID"), "ABC");
    info = updater.getDownloadInfo(tests, 1, 2);
    EXPECT_EQ(info.fileList, (std::vector<std::string>{"patch_1_3.zip", "patch_1_4.zip"}));
    EXPECT_EQ(info.downloadUrl, "t");
}

TEST_F(ResourceUpdateTest, ArchivesOnDiskCountOnlyTheirMissingBytesAndOversizedOnesAreDeleted) {
    ResourceUpdate updater({});
    const Value table = *readVersionTable("return {[1] = {[3] = 1000}}");
    std::filesystem::create_directories(dir.path() + "Patch");
    // With 400 of 1000 bytes on disk, 600 are missing. A file of 1200 bytes is larger than the
    // table allows, so it is deleted and the full 1000 count again.
    for (const auto& [onDisk, missing] :
         std::vector<std::pair<size_t, long long>>{{400, 600}, {1200, 1000}}) {
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before the size is read.
        std::ofstream(dir.path() + "Patch/patch_1_3.zip", std::ios::binary) << std::string(onDisk, 'x');
        EXPECT_EQ(updater.getDownloadInfo(table, 1, 2).totalSize, missing);
    }
    EXPECT_FALSE(written("Patch/patch_1_3.zip"));
}

TEST_F(ResourceUpdateTest, GoodArchivesAreFetchedCheckedAndUnpackedIntoThePatchFolder) {
    const std::string a = archive("patch_1_3.zip", {{"Images/a.txt", "first"}});
    const std::string b = archive("patch_1_4.zip", {{"Images/a.txt", "second"}, {"b.txt", "bee"}});
    // The sizes and checksums are taken from the archives just built, so the table describes
    // exactly what the server sends.
    publish("return {[1] = {[3] = " + sizeOf(a) + ", [4] = " + sizeOf(b) + "}, md5 = {['1.3'] = '" +
            md5Hex(a) + "', ['1.4'] = '" + md5Hex(b) + "'}, downloadUrl = '" + server.url("/p/") + "'}");
    std::unique_ptr<ResourceUpdate> updater = ResourceUpdate::create(recording());
    updater->stepState("CheckVersion");
    runUntil("onNewVersion");
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0]["fileList"][2].asText(), "patch_1_4.zip");
    updater->stepState("DowloadStart");
    runUntil("onUpdateFinish");

    // Both downloads finish before unpacking starts. The unpack numbers are running bytes within
    // one archive: "first" gives 5 of 5, while the second archive has 6 of 9 after "second" and 9
    // of 9 after "bee".
    EXPECT_EQ(steps, (std::vector<std::string>{
                         "onCheckVersion", "onNewVersion", "onDowloadStart", "onDownloadStart patch_1_3.zip",
                         "onDownloading patch_1_3.zip 1 2 " + sizeOf(a) + " " + sizeOf(a),
                         "onDownloading patch_1_4.zip 2 2 " + sizeOf(b) + " " + sizeOf(b),
                         "onUnzipStart patch_1_3.zip", "onUnziping patch_1_3.zip 1 2 5 5",
                         "onUnziping patch_1_4.zip 2 2 6 9", "onUnziping patch_1_4.zip 2 2 9 9",
                         "onUpdateFinish UnzipAll"}));
    std::ifstream unpacked(dir.path() + "Patch/Images/a.txt");
    // Both patches contain this path, so the text shows that they were unpacked in version order,
    // with the newer one overwriting the older.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(unpacked), {}), "second");
    EXPECT_TRUE(written("Patch/b.txt"));
    EXPECT_FALSE(written("Patch/patch_1_3.zip.part"));
}

TEST_F(ResourceUpdateTest, BadArchivesAreRefusedWithNothingWritten) {
    struct Case {
        const char* what;
        std::vector<ZipEntry> entries;
        int sizeChange;     // the table's size against the archive's
        bool withChecksum;  // the table gives the right MD5
        // Takes effect together with withChecksum; without it the table carries no checksum at
        // all.
        bool wrongChecksum;
        size_t servedBytes;  // 0: the whole archive
    };
    // Each case departs from a good archive in one respect. The three with a bad entry have the
    // right size and checksum, so the refusal has to come from looking at the entries themselves.
    const std::vector<Case> cases = {
        {"a ../ entry", {{"ok.txt", "x"}, {"../escaped.txt", "x"}}, 0, true, false, 0},
        {"an absolute entry", {{"/tmp/escaped.txt", "x"}}, 0, true, false, 0},
        {"a link entry", {{"link", "/etc/passwd", true}}, 0, true, false, 0},
        {"no checksum", {{"ok.txt", "x"}}, 0, false, false, 0},
        {"a wrong checksum", {{"ok.txt", "x"}}, 0, true, true, 0},
        {"a truncated download", {{"ok.txt", "x"}}, 0, true, false, 20},
        {"a size other than the table's", {{"ok.txt", "x"}}, 1, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // runUntil also looks at lines recorded earlier, so an onError left by the previous case
        // would end the wait at once.
        steps.clear();
        served.clear();
        // Size and checksum come from the complete archive. The truncated case then replaces only
        // what the server sends, so the table still describes the whole file.
        std::string data = archive("patch_1_3.zip", c.entries);
        const std::string sum = c.wrongChecksum ? md5Hex("other") : md5Hex(data);
        if (c.servedBytes != 0) {
            served["/p/patch_1_3.zip"] = data.substr(0, c.servedBytes);
        }
        // sizeChange moves the published size away from the real one: the last case announces one
        // byte more than the archive has.
        publish("return {[1] = {[3] = " + std::to_string(static_cast<int>(data.size()) + c.sizeChange) + "}" +
                (c.withChecksum ? ", md5 = {['1.3'] = '" + sum + "'}" : std::string()) + ", downloadUrl = '" +
                server.url("/p/") + "'}");
        std::unique_ptr<ResourceUpdate> updater = ResourceUpdate::create(recording());
        updater->stepState("CheckVersion");
        runUntil("onNewVersion");
        updater->stepState("DowloadStart");
        runUntil("onError");
        // The seven cases end in the same event, so a caller learns which file failed but not why.
        EXPECT_EQ(steps.back(), "onError DownloadError patch_1_3.zip");
        EXPECT_FALSE(written("Patch/patch_1_3.zip"));
        EXPECT_FALSE(written("Patch/patch_1_3.zip.part"));
        EXPECT_FALSE(written("Patch/ok.txt"));
        // From inside Patch, "../escaped.txt" would land one level up, directly in the writable
        // folder, which is why this path has no Patch in front.
        EXPECT_FALSE(written("escaped.txt"));
        EXPECT_FALSE(written("Patch/link"));
    }
}

TEST_F(ResourceUpdateTest, AVersionFileThatIsNoZippedTableFailsTheCheck) {
    // Four bodies that fail at different points: plain text that is no archive, an archive whose
    // text is no table, an archive with two entries, and an empty answer.
    for (const std::string& body :
         {std::string("return {}"), makeZip({{"config.txt", "os.remove('x')"}}),
          makeZip({{"a.txt", "return {}"}, {"b.txt", "return {}"}}), std::string()}) {
        steps.clear();
        served["/pelunor_ios/config.txt"] = body;
        std::unique_ptr<ResourceUpdate> updater = ResourceUpdate::create(recording());
        updater->stepState("CheckVersion");
        runUntil("onError");
        EXPECT_EQ(steps, (std::vector<std::string>{"onCheckVersion", "onError CheckVersionFailed"}));
    }
}

TEST_F(ResourceUpdateTest, NothingNewerIsTheBestVersionAndANewerPublicationIsOfferedAgain) {
    // The newest published version equals the installed 1.2, so there is nothing to offer.
    publish("return {[1] = {[1] = 10, [2] = 10}}");
    std::unique_ptr<ResourceUpdate> updater = ResourceUpdate::create(recording());
    updater->stepState("CheckVersion");
    runUntil("bestVersion");

    steps.clear();
    publish("return {[1] = {[2] = 10, [3] = 10}}");
    updater = ResourceUpdate::create(recording());
    updater->stepState("CheckVersion");
    runUntil("onNewVersion");
    // The table changes between the offer and the start of the download. The updater reads it
    // again at that point and makes a new offer instead of fetching the old list.
    publish("return {[1] = {[2] = 10, [3] = 10, [4] = 10}}");
    updater->stepState("DowloadStart");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // runUntil would return at once here because the first onNewVersion is already recorded, so
    // this loop counts offers, with the same ten-second limit.
    while (offers.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        host.frame(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(offers.size(), 2u);
    // The first offer held just patch_1_3.zip, so a second entry proves that the new table was
    // used.
    EXPECT_EQ(offers[1]["fileList"][2].asText(), "patch_1_4.zip");
    // The updater is back in the checking state after the second offer, and the steps contain no
    // onDownloadStart, so no file was fetched.
    EXPECT_EQ(updater->m_state, "CheckVersion");
    EXPECT_EQ(steps,
              (std::vector<std::string>{"onCheckVersion", "onNewVersion", "onDowloadStart", "onNewVersion"}));
}

}  // namespace
}  // namespace cm::test

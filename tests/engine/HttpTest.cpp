/*
 * Sends requests through the Http singleton to a local server and checks both ends: what the
 * server saw and what the callbacks got. request() builds a record whose callback appends to
 * responses, sendRequest() puts it out, and awaitResponses() runs host frames until the answers
 * have come back. The server's handler reads the shared answer member, so a test sets it before
 * sending. Http, the Application and the host app are singletons, so the fixture resets or ends
 * them around each test.
 */
#include "engine/Http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/Log.h"
#include "engine/Application.h"
#include "host/HostApp.h"
#include "support/FakeNativeApp.h"
#include "support/LocalHttpServer.h"

namespace cm {
namespace {

using test::LocalHttpServer;
using test::ServerAnswer;

// Entries go in one by one in the order written, which the "pairs in order" case relies on: b,
// then a, gives b=x&a=2.5.
TablePtr table(std::initializer_list<std::pair<Key, Value>> entries) {
    auto t = Table::make();
    for (const auto& [key, value] : entries) {
        t->set(key, value);
    }
    return t;
}

struct HttpTest : test::BridgeTest {
    host::HostApp& host = host::HostApp::instance();
    // Before the server, whose handler reads it until the server stops.
    ServerAnswer answer{200, "{}", "application/json"};
    // The handler returns a copy of answer as it stands when a request arrives, so a change made
    // between two requests affects the later one.
    LocalHttpServer server{[this](const test::SeenRequest&) { return answer; }};
    std::vector<HttpResponse> responses;

    void SetUp() override {
        BridgeTest::SetUp();
        host.reset();
        host.setEntries(&Application::getInstance());
    }
    // The server lets its held answers go first. Http then ends while the Application, whose
    // update list may contain it, still exists.
    void TearDown() override {
        server.release();
        Http::destroyInstance();
        Application::destroyInstance();
        host.reset();
        setErrorPause(nullptr);
        BridgeTest::TearDown();
    }

    // The timeout is left unset, so sendRequest() fills it in unless the test does. The callback
    // captures the fixture and must not run after the fixture is gone.
    Ref<HttpRequest> request(std::string path, Value param = {}, std::string mode = "get") {
        auto r = std::make_shared<HttpRequest>();
        r->url = server.url(path);
        r->mode = std::move(mode);
        r->param = std::move(param);
        r->onResponse = [this](const HttpResponse& response) { responses.push_back(response); };
        return r;
    }

    bool polling() const { return Application::getInstance().m_updateList.contains(Http::getInstance()); }

    // Runs host frames until `count` responses are in; bounded, so a lost response fails.
    void awaitResponses(size_t count) {
        // The limit is in real time because the server answers in real time, whatever step the
        // frames are given.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (responses.size() < count && std::chrono::steady_clock::now() < deadline) {
            host.frame(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Equality also catches a surplus answer. The count covers everything since the test began
        // or since the last responses.clear(). A failed ASSERT leaves this helper, not the calling
        // test.
        ASSERT_EQ(responses.size(), count);
    }
};

TEST_F(HttpTest, GetCarriesParamsInTheAddressOtherModesInTheBody) {
    struct Case {
        const char* mode;
        const char* method;
        const char* target;
        const char* body;
    };
    const Case cases[] = {
        {"get", "GET", "/p?a=1", ""},
        {"post", "POST", "/p", "a=1"},
        {"put", "PUT", "/p", "a=1"},
        {"delete", "DELETE", "/p", "a=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Cleared so that awaitResponses(1) waits for this round's answer. The server's own list
        // keeps growing, hence seen().back() below.
        responses.clear();
        auto r = request("/p", table({{"a", 1}}), c.mode);
        // For get, the address sent gains "?a=1", while the record must still end in /p
        // afterwards.
        const std::string url = r->url;
        Http::getInstance().sendRequest(r);
        awaitResponses(1);
        const auto seen = server.seen().back();
        EXPECT_EQ(seen.method, c.method);
        EXPECT_EQ(seen.target, c.target);
        EXPECT_EQ(seen.body, c.body);
        // The working values stay off the record.
        EXPECT_EQ(r->url, url);
        EXPECT_EQ(r->mode, c.mode);
    }
}

// The default is written to the record inside sendRequest() itself, so it is checked before any
// frame runs. A timeout that was given, here 0.5, is left as it is.
TEST_F(HttpTest, MissingTimeoutBecomesTenOnTheRecord) {
    auto r = request("/t");
    Http::getInstance().sendRequest(r);
    EXPECT_EQ(r->timeout, 10.0);

    auto given = request("/t");
    given->timeout = 0.5;
    Http::getInstance().sendRequest(given);
    EXPECT_EQ(given->timeout, 0.5);
    awaitResponses(2);
}

// Keys and values of a table are escaped byte by byte, so the two UTF-8 bytes C3 A9 become %C3%A9
// and a space becomes %20. A param that is not a table is passed on as its plain text: "x=1&y=a b"
// keeps its space and its ampersand.
TEST_F(HttpTest, ArgumentTextIsEscapedAndJoined) {
    struct Case {
        const char* name;
        Value param;
        const char* text;
    };
    const Case cases[] = {
        {"one pair", table({{"a", 1}}), "a=1"},
        {"pairs in order", table({{"b", "x"}, {"a", 2.5}}), "b=x&a=2.5"},
        {"number key", table({{1, "x"}}), "1=x"},
        {"reserved characters", table({{"q", "a b&c=d?#/"}}), "q=a%20b%26c%3Dd%3F%23%2F"},
        {"key escaped too", table({{"k&y", "v"}}), "k%26y=v"},
        {"non-ASCII bytes", table({{"n", "\xC3\xA9"}}), "n=%C3%A9"},
        {"unreserved kept", table({{"u", "A-z_0.9~"}}), "u=A-z_0.9~"},
        {"empty table", table({}), ""},
        {"text as it is", Value("x=1&y=a b"), "x=1&y=a b"},
        {"number", Value(42), "42"},
        {"bool", Value(true), "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Http::paramText(c.param), c.text);
    }
}

// Unescaped, the ampersand inside the value would end q at "a b" and start a second argument named
// evil.
TEST_F(HttpTest, EscapedValuesReachTheServerAsOnePiece) {
    Http::getInstance().sendRequest(request("/s", table({{"q", "a b&evil=1"}})));
    awaitResponses(1);
    EXPECT_EQ(server.seen().back().target, "/s?q=a%20b%26evil%3D1");
}

// An address that already has a question mark gets "&" before the params; the direct getUrl() call
// covers the plain address, which gets "?".
TEST_F(HttpTest, GetOnAnAddressWithAQueryJoinsWithAmpersand) {
    Http::getInstance().sendRequest(request("/s?x=1", table({{"a", 1}})));
    awaitResponses(1);
    EXPECT_EQ(server.seen().back().target, "/s?x=1&a=1");
    EXPECT_EQ(Http::getUrl("http://h/s", "a=1"), "http://h/s?a=1");
}

TEST_F(HttpTest, BadRequestsThrowBeforeAnythingIsSent) {
    auto noUrl = request("/");
    noUrl->url.clear();
    EXPECT_THROW(Http::getInstance().sendRequest(noUrl), std::invalid_argument);
    // The default timeout is filled in before the address is checked, so even a rejected record
    // carries it.
    EXPECT_EQ(noUrl->timeout, 10.0);
    EXPECT_THROW(Http::getInstance().sendRequest(nullptr), std::invalid_argument);
    // A bool is accepted as the whole param but not as a value inside a table; a nested table is
    // refused there too.
    for (const Value& bad : {Value(true), Value(Table::make())}) {
        SCOPED_TRACE(bad.typeName());
        EXPECT_THROW(Http::getInstance().sendRequest(request("/b", table({{"a", bad}}))),
                     std::invalid_argument);
    }
    for (int frame = 0; frame < 5; ++frame) {
        host.frame(1.0f / 60);
    }
    EXPECT_TRUE(server.seen().empty());
    EXPECT_TRUE(responses.empty());
    // The throw comes before Http enters the update list, so a rejected request leaves nothing to
    // poll.
    EXPECT_FALSE(polling());
}

TEST_F(HttpTest, UnknownModeComesBackAsAFailedResponse) {
    Http::getInstance().sendRequest(request("/u", {}, "patch"));
    // The errors are logged during sendRequest(), before any frame, while the failure itself
    // arrives later through the callback with code 0.
    EXPECT_EQ(errors.size(), 3u);
    awaitResponses(1);
    EXPECT_FALSE(responses[0].result);
    EXPECT_EQ(responses[0].code, 0);
    EXPECT_TRUE(server.seen().empty());
}

TEST_F(HttpTest, PollsOnlyWhileRequestsAreOut) {
    EXPECT_FALSE(polling());
    // The server holds its answers until release(), which keeps both requests out for the five
    // frames below.
    answer.hold = true;
    Http::getInstance().sendRequest(request("/h"));
    auto silent = request("/h");
    silent->onResponse = nullptr;
    Http::getInstance().sendRequest(silent);
    EXPECT_TRUE(polling());
    for (int frame = 0; frame < 5; ++frame) {
        host.frame(1.0f / 60);
    }
    EXPECT_TRUE(responses.empty());
    server.release();
    awaitResponses(1);
    // The second, without a callback, is dropped when it answers.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The request without a callback never shows up in responses, so its end is seen by Http
    // leaving the update list.
    while (polling() && std::chrono::steady_clock::now() < deadline) {
        host.frame(1.0f / 60);
    }
    EXPECT_FALSE(polling());
    EXPECT_EQ(responses.size(), 1u);
}

TEST_F(HttpTest, EndingHttpDropsTheRequestsStillOut) {
    answer.hold = true;
    Http::getInstance().sendRequest(request("/h"));
    // The answer is released after Http has ended, so a callback that survived would have twenty
    // frames in which to append to responses.
    Http::destroyInstance();
    server.release();
    for (int frame = 0; frame < 20; ++frame) {
        host.frame(1.0f / 60);
    }
    EXPECT_TRUE(responses.empty());
}

TEST_F(HttpTest, TimedOutRequestAnswersFailed) {
    answer.hold = true;
    auto r = request("/slow");
    // The server never answers in time, so the failure comes from the 0.2 second limit, well
    // inside the ten seconds awaitResponses() allows. TearDown releases the held answer.
    r->timeout = 0.2;
    Http::getInstance().sendRequest(r);
    awaitResponses(1);
    EXPECT_FALSE(responses[0].result);
    EXPECT_EQ(responses[0].code, 0);
}

TEST_F(HttpTest, JsonBodyDecodesInTheCallback) {
    answer = {404, R"({"error":"missing","items":[1,2]})", "application/json"};
    Value decoded;
    auto r = request("/j");
    r->onResponse = [&](const HttpResponse& response) {
        responses.push_back(response);
        decoded = response.getJsonObject();
    };
    Http::getInstance().sendRequest(r);
    awaitResponses(1);
    // A 404 counts as failed, yet its body is kept and can still be decoded.
    EXPECT_FALSE(responses[0].result);
    EXPECT_EQ(responses[0].code, 404);
    EXPECT_EQ(decoded["error"], Value("missing"));
    EXPECT_EQ(decoded["items"].asTable()->length(), 2u);
}

TEST_F(HttpTest, GetJsonObjectLogsMalformedDataWithoutPausing) {
    int pauses = 0;
    setErrorPause([&] { ++pauses; });
    struct Case {
        const char* data;
        bool table;
        size_t errorLines;
    };
    // Malformed text gives nil and three error entries. Empty data also gives nil but logs
    // nothing, and an array decodes to a table just as an object does.
    const Case cases[] = {
        {"{}", true, 0}, {"[1, 2]", true, 0}, {"not json", false, 3}, {"{\"a\":", false, 3}, {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        errors.clear();
        HttpResponse response;
        response.data = c.data;
        const Value decoded = response.getJsonObject();
        EXPECT_EQ(decoded.isTable(), c.table);
        EXPECT_EQ(decoded.isNil(), !c.table);
        EXPECT_EQ(errors.size(), c.errorLines);
    }
    HttpResponse empty;
    empty.data = "{}";
    EXPECT_TRUE(empty.getJsonObject().asTable()->empty());
    EXPECT_EQ(pauses, 0);
}

TEST_F(HttpTest, MalformedJsonIsReportedOnPhones) {
    // With the platform set to Android, malformed data must also reach the native app as one
    // reportError call.
    usePlatform(Platform::Android);
    HttpResponse response;
    response.data = "<html>";
    EXPECT_TRUE(response.getJsonObject().isNil());
    EXPECT_EQ(app.callsNamed("reportError").size(), 1u);
}

}  // namespace
}  // namespace cm

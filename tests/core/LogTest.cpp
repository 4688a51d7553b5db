#include "core/Log.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/NativeCall.h"
#include "support/ErrorText.h"

namespace cm {
namespace {

const std::string kRule(40, '-');

struct LogTest : ::testing::Test {
    std::vector<std::string> errors;
    std::vector<std::string> lines;

    void SetUp() override {
        setErrorWriter([&](std::string_view line) { errors.emplace_back(line); });
        setPrintWriter([&](std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override {
        setErrorWriter(nullptr);
        setPrintWriter(nullptr);
        setErrorPause(nullptr);
        NativeCall::reset();
    }
    // The error text of the latest report.
    const std::string& lastText() const { return errors.at(errors.size() - 2); }
};

TEST_F(LogTest, ErrorIsATracebackAndItsArgumentsBetweenTwoRules) {
    logError("boom");
    print("plain");
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], kRule);
    EXPECT_EQ(errors[2], kRule);
    EXPECT_EQ(errors[1].rfind("stack traceback:", 0), 0u);
    EXPECT_EQ(testing::errorArguments(errors[1]), "boom");
    EXPECT_EQ(lines, (std::vector<std::string>{"plain"}));
}

TEST_F(LogTest, ArgumentsStandOnOneAddedLineEachAfterATab) {
    struct Case {
        std::vector<Value> args;
        std::string added;  // the added line, "" for none
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{Value()}, "\tnil"},
        {{Value("a"), Value(2), Value(true), Value()}, "\ta\t2\ttrue\tnil"},
    };
    for (const Case& c : cases) {
        errors.clear();
        logErrorValues(c.args);
        ASSERT_EQ(errors.size(), 3u);
        const std::string& text = lastText();
        EXPECT_EQ(text.rfind("stack traceback:", 0), 0u);
        if (c.added.empty()) {
            // The bare traceback ends with a frame, "<where> [<address>]".
            EXPECT_NE(text.substr(text.rfind('\n')).find(" [0x"), std::string::npos);
        } else {
            EXPECT_EQ("\t" + testing::errorArguments(text), c.added);
        }
    }
    logError(nullptr, "x", 1.5);
    EXPECT_EQ(testing::errorArguments(lastText()), "nil\tx\t1.5");
}

// A native side that records the bridge calls.
struct RecordingBridge : BridgeHost {
    Platform where;
    std::vector<std::pair<std::string, std::vector<Value>>> calls;
    explicit RecordingBridge(Platform p) : where(p) {}
    Platform platform() const override { return where; }
    Value nativeCall(std::string_view name, const std::vector<Value>& args) override {
        calls.emplace_back(std::string(name), args);
        return {};
    }
    void registerEntry(std::string_view, NativeEntry) override {}
    bool askYesNo(std::string_view, std::string_view) override { return false; }
};

TEST_F(LogTest, PhonesReportTheErrorThroughTheBridgeAndTheDesktopPausesOnlyWhenInstalled) {
    int pauses = 0;
    setErrorPause([&] { ++pauses; });
    logError("on the desktop");
    EXPECT_EQ(pauses, 1);

    RecordingBridge phone(Platform::Android);
    NativeCall::install(&phone);
    logError("on a phone");
    EXPECT_EQ(pauses, 1);
    ASSERT_EQ(phone.calls.size(), 1u);
    EXPECT_EQ(phone.calls[0].first, "reportError");
    ASSERT_EQ(phone.calls[0].second.size(), 2u);
    EXPECT_EQ(phone.calls[0].second[0], Value(kScriptErrorKind));
    EXPECT_EQ(phone.calls[0].second[1], Value(lastText()));

    setErrorPause(nullptr);
    NativeCall::reset();
    logError("no pause installed");  // returns at once
    EXPECT_EQ(errors.size(), 9u);
}

}  // namespace
}  // namespace cm

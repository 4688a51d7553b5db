// The desktop executable: sets the host up from the command line, starts the
// system and runs the frame loop until the window closes, ESC, or --frames.

#include <SDL.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "core/Log.h"
#include "core/Main.h"
#include "engine/Director.h"
#include "host/FileSystem.h"
#include "host/GlBackend.h"
#include "host/HostApp.h"
#include "host/NativeBridge.h"
#include "host/NullBackend.h"
#include "module/GameModule.h"

namespace {

// Each default means "not given": an empty text, -1 frames for no limit, and an empty optional, so
// that seed 0 still counts as a seed.
struct Options {
    std::string writable;
    std::string assets;
    bool headless = false;
    int frames = -1;
    std::string screenshot;
    std::optional<unsigned> botSeed;
};

constexpr std::string_view kUsage =
    "usage: carmerge [--writable DIR] [--assets DIR] [--headless] [--frames N] [--screenshot FILE] "
    "[--bot SEED]\n"
    "  --writable DIR     folder for saves and screenshots (default $CM_WRITABLE_DIR or the user's data "
    "folder)\n"
    "  --assets DIR       read-only game assets (default: the build's asset folder)\n"
    "  --headless         no window (offscreen)\n"
    "  --frames N         run N frames, then exit\n"
    "  --screenshot FILE  write the last frame as a PNG\n"
    "  --bot SEED         play by itself: random taps and drags from the seed, frames as fast as they run\n";

// An empty result means the reason is already on stderr, and main only turns it into exit code 2.
// An option given twice keeps its last value.
std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Takes the next argument whatever it looks like, so "--assets --headless" names a folder
        // "--headless". It moves i on, which keeps the loop from reading the value again as an
        // option.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) {
                std::cerr << "carmerge: " << arg << " needs a value\n";
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--writable" || arg == "--assets" || arg == "--screenshot" || arg == "--frames" ||
                   arg == "--bot") {
            auto text = value();
            if (!text) {
                return std::nullopt;
            }
            if (arg == "--writable") {
                options.writable = *text;
            } else if (arg == "--assets") {
                options.assets = *text;
            } else if (arg == "--screenshot") {
                options.screenshot = *text;
            } else if (arg == "--bot") {
                unsigned seed = 0;
                auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), seed);
                // from_chars stops without an error at the first character that is no digit, so
                // "12x" is caught only by comparing end. An unsigned target takes no sign: "-1"
                // fails through ec, as does an empty text.
                if (ec != std::errc() || end != text->data() + text->size()) {
                    std::cerr << "carmerge: --bot takes a whole number as its seed, not \"" << *text
                              << "\"\n";
                    return std::nullopt;
                }
                options.botSeed = seed;
            } else {
                auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), options.frames);
                // The target is signed, so "-5" parses and needs the test for negatives. That also
                // keeps -1, the mark for no limit, from being typed in; 0 is accepted.
                if (ec != std::errc() || end != text->data() + text->size() || options.frames < 0) {
                    std::cerr << "carmerge: --frames takes a whole number of frames, not \"" << *text
                              << "\"\n";
                    return std::nullopt;
                }
            }
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            std::exit(0);
        } else {
            std::cerr << "carmerge: unknown option \"" << arg << "\"\n" << kUsage;
            return std::nullopt;
        }
    }
    return options;
}

// The window, or an offscreen one with --headless; the null backend only when no GL context can be had.
std::unique_ptr<cm::host::Backend> makeBackend(const Options& options) {
    // Must come before the GlBackend is made, because SDL picks its video driver from the
    // environment when video starts.
    if (options.headless) {
        // Over a driver already named in the environment: the flag is the caller's latest word.
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    // The director gets its view only once the backend exists. When the constructor throws, no
    // view is set here and the caller still gets a usable pointer, so main tells the two outcomes
    // apart by the backend's name.
    try {
        auto backend = std::make_unique<cm::host::GlBackend>(cm::Director::getInstance().sceneGraph());
        cm::Director::getInstance().setOpenGLView(cm::GLView(backend->view()));
        return backend;
    } catch (const std::exception& e) {
        std::cerr << "carmerge: no window (" << e.what() << "); running without drawing\n";
        return std::make_unique<cm::host::NullBackend>();
    }
}

// The configuration text the host hands over: "config.json" of the asset folder when there is one.
std::string readConfigText(const std::string& assets) {
    std::ifstream file(std::filesystem::path(assets) / "config.json");
    if (!file) {
        return {};
    }
    std::ostringstream text;
    // An empty file makes this insertion set the stream's fail bit, but str() still returns an
    // empty text, the same result as for a file that cannot be opened.
    text << file.rdbuf();
    return text.str();
}

// The asset folder's entries the game reads; the build makes them all.
constexpr std::string_view kAssetEntries[] = {"data", "GameScene", "Fonts", "Plist", "Sounds"};

// False, saying which folder was looked at, when `assets` is missing or lacks what the game reads
// (the repository's asset sources, for one, hold only the tables).
bool checkAssetFolder(const std::string& assets) {
    // With an error code the filesystem calls return false instead of throwing, so a folder that
    // cannot be examined is reported like one that is missing.
    std::error_code ec;
    if (!std::filesystem::is_directory(assets, ec)) {
        std::cerr << "carmerge: no asset folder at \"" << assets << "\"\n";
        return false;
    }
    // Gathers all the gaps for one message: with Fonts and Sounds absent it reads "Fonts/,
    // Sounds/".
    std::string missing;
    for (std::string_view entry : kAssetEntries) {
        if (!std::filesystem::exists(std::filesystem::path(assets) / entry, ec)) {
            missing += (missing.empty() ? "" : ", ") + std::string(entry) + "/";
        }
    }
    if (!missing.empty()) {
        std::cerr << "carmerge: the asset folder \"" << assets << "\" has no " << missing
                  << " (the build makes an asset folder: " << CM_BUILD_ASSET_DIR << ")\n";
        return false;
    }
    return true;
}

// The frame loop of --bot: every half second of game time a tap or a drag between random points of
// the design area, through the host as the window's touches come; frames of a fixed 1/60 s, unpaced.
void runBot(cm::host::HostApp& host, unsigned seed, int maxFrames) {
    constexpr float kFrame = 1.0f / 60;
    constexpr int kGestureFrames = 30;
    constexpr int kDragSteps = 6;
    // The seed fixes the engine's numbers, but the distributions may turn them into other points
    // under another standard library. Adding, dropping or reordering a draw changes the whole run
    // that follows.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> across(0, 540);
    std::uniform_real_distribution<float> up(0, 960);
    host.start();
    float fromX = 0;
    float fromY = 0;
    float toX = 0;
    float toY = 0;
    // -1 while no drag is under way, otherwise the number of the next move, 1 to kDragSteps. A
    // drag begun on frame 30 moves on frames 31 to 36 and ends on 36, well before the next gesture
    // is due on frame 60.
    int step = -1;
    for (int frame = 0; !host.exitRequested() && (maxFrames < 0 || frame < maxFrames); ++frame) {
        if (step < 0 && frame % kGestureFrames == 0) {
            fromX = across(random);
            fromY = up(random);
            host.onTouch(cm::host::TouchPhase::Began, fromX, fromY);
            // A tap begins and ends before the same host.frame call; a drag only picks its target
            // here and moves from the next frame on.
            if (random() % 2 == 0) {
                host.onTouch(cm::host::TouchPhase::Ended, fromX, fromY);
            } else {
                toX = across(random);
                toY = up(random);
                step = 1;
            }
        } else if (step > 0) {
            // Step 3 of 6 gives t = 0.5, the midpoint; step 6 gives t = 1, so the touch ends at
            // the target.
            const float t = static_cast<float>(step) / kDragSteps;
            const float x = fromX + (toX - fromX) * t;
            const float y = fromY + (toY - fromY) * t;
            host.onTouch(cm::host::TouchPhase::Moved, x, y);
            if (step == kDragSteps) {
                host.onTouch(cm::host::TouchPhase::Ended, x, y);
                step = -1;
            } else {
                ++step;
            }
        }
        host.frame(kFrame);
    }
    host.shutdown();
}

// The error logger's console pause, for a desktop session with someone at the console.
void consolePause() {
    std::fputs("press Enter to go on\n", stderr);
    // An int, so that EOF stays distinct from every character. The loop swallows the rest of the
    // line, which would otherwise answer the next pause, and stops at EOF because a closed input
    // would never deliver a newline.
    int c;
    do {
        c = std::getchar();
    } while (c != '\n' && c != EOF);
}

}  // namespace

// Exit codes: 2 for bad options or a screenshot without GL, 1 for an unusable asset or writable
// folder or a failed screenshot, 0 otherwise.
int main(int argc, char** argv) {
    std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        return 2;
    }
    cm::host::HostApp& host = cm::host::HostApp::instance();
    // Without the option the path stays as the host has it.
    if (!options->writable.empty()) {
        host.setWritablePath(options->writable);
    }
    host.setAssetPath(options->assets.empty() ? std::string(CM_BUILD_ASSET_DIR) : options->assets);
    if (!checkAssetFolder(host.assetPath())) {
        return 1;
    }
    cm::host::FileSystem::instance().addSearchPath(host.assetPath());
    std::error_code ec;
    // A folder that already exists is no error here; only a real failure sets ec.
    std::filesystem::create_directories(host.writablePath(), ec);
    if (ec) {
        std::cerr << "carmerge: cannot make the writable folder \"" << host.writablePath()
                  << "\": " << ec.message() << "\n";
        return 1;
    }
    host.setConfigText(readConfigText(host.assetPath()));

    std::unique_ptr<cm::host::Backend> backend = makeBackend(*options);
    // Checked before the game starts, so that a long --frames run does not end without its
    // picture.
    if (!options->screenshot.empty() && backend->name() == "null") {
        std::cerr << "carmerge: --screenshot needs a GL context, which this machine could not give\n";
        return 2;
    }
    // The host gets a plain pointer while main keeps ownership, so it has to be taken back before
    // the backend is destroyed on return.
    host.setBackend(backend.get());

    // The pause waits for Enter, so it is installed only when somebody can press it; a headless,
    // counted, bot or piped run would hang on the first error.
    const bool interactive =
        !options->headless && options->frames < 0 && !options->botSeed && isatty(STDIN_FILENO);
    if (interactive) {
        cm::setErrorPause(consolePause);
    }

    // The start-up steps hold its address, so it has to outlive the run below.
    cm::host::NativeBridge bridge;
    if (backend->name() == "gl" && !options->headless) {
        // The desktop stands in for the store with a yes/no box.
        bridge.setMessageBox([](std::string_view title, std::string_view text) {
            // SDL wants zero-terminated strings, which a string_view does not promise, hence the
            // copies.
            const std::string titleText(title);
            const std::string bodyText(text);
            const SDL_MessageBoxButtonData buttons[] = {
                {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
                {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
            };
            const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION,
                                         nullptr,
                                         titleText.c_str(),
                                         bodyText.c_str(),
                                         2,
                                         buttons,
                                         nullptr};
            // Only the Yes button yields true. SDL reports -1 for a box closed without a button
            // and a nonzero result on failure, and both count as No.
            int pressed = 0;
            return SDL_ShowMessageBox(&box, &pressed) == 0 && pressed == 1;
        });
    }
    // The start-up steps are built when the host calls the function, not here.
    host.setProgram(
        {[&bridge] { cm::startup(cm::GameModule::startupSteps(&bridge)); }, cm::GameModule::unload});
    if (options->botSeed) {
        runBot(host, *options->botSeed, options->frames);
    } else {
        // A frame limit also turns pacing off, so --frames 600 need not take ten seconds.
        host.run({.maxFrames = options->frames, .paced = options->frames < 0});
    }

    int status = 0;
    if (!options->screenshot.empty() && !backend->saveScreenshot(options->screenshot)) {
        status = 1;
    }
    host.setBackend(nullptr);
    return status;
}

// One 540x960 picture of a 30 fps clip (the build's generated bench clip, read from memory):
// decoded into RGBA, and decoded, uploaded and drawn full screen through the gl backend.
// Goal: under 4 ms of CPU per picture, so a 30 fps video leaves most of the frame to the game.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "HeadlessGl.h"
#include "host/ObjectTable.h"
#include "host/Scene.h"
#include "host/SceneGraph.h"
#include "host/Sprite.h"
#include "host/Texture.h"
#include "host/VideoDecoder.h"

namespace {

using namespace cm::host;

const std::string& clipBytes() {
    static const std::string bytes = [] {
        std::ifstream in(CM_CLIP_DIR "bench.mp4", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// The clip's pictures one after another, from the start again after its last.
class Pictures {
public:
    explicit Pictures(benchmark::State& state) : m_state(state) { reopen(); }
    bool ok() const { return m_decoder != nullptr; }
    void next(VideoFrame& out) {
        if (!m_decoder->decodeFrame(out)) {
            m_state.PauseTiming();
            reopen();
            m_state.ResumeTiming();
            m_decoder->decodeFrame(out);
        }
    }

private:
    void reopen() {
        std::string error;
        m_decoder = VideoDecoder::openMemory(clipBytes(), &error);
        if (!m_decoder) {
            m_state.SkipWithError(("the bench clip does not open: " + error).c_str());
        }
    }
    benchmark::State& m_state;
    std::unique_ptr<VideoDecoder> m_decoder;
};

void decodePicture(benchmark::State& state) {
    Pictures pictures(state);
    if (!pictures.ok()) {
        return;
    }
    VideoFrame frame;
    for (auto _ : state) {
        pictures.next(frame);
        benchmark::DoNotOptimize(frame.rgba.data());
    }
}
BENCHMARK(decodePicture)->Name("videoPicture540x960/decode")->Unit(benchmark::kMillisecond);

void decodeAndUploadPicture(benchmark::State& state) {
    ObjectTable table;
    SceneGraph graph{table, CM_BUILD_ASSET_DIR};
    const auto backend = cm::bench::headlessBackend(state, graph);
    Pictures pictures(state);
    if (!backend || !pictures.ok()) {
        return;
    }
    Scene& scene = graph.create<Scene>();
    graph.runWithScene(scene);
    VideoFrame frame;
    pictures.next(frame);
    auto texture =
        std::make_shared<Texture>(frame.width, frame.height, std::move(frame.rgba), std::string(), true);
    Sprite& sprite = graph.create<Sprite>();
    sprite.setTexture(texture);
    sprite.setAnchorPoint({0, 0});
    scene.addChild(sprite);
    for (auto _ : state) {
        pictures.next(frame);
        texture->replace(frame.width, frame.height, std::move(frame.rgba), true);
        backend->render();
    }
}
BENCHMARK(decodeAndUploadPicture)
    ->Name("videoPicture540x960/decodeUploadDraw")
    ->Unit(benchmark::kMillisecond);

}  // namespace

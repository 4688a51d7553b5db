/*
 * Sums frame and work times until half a second has built up, then formats the averages into the
 * label and starts again from zero. Asking for the draw list rebuilds it from the label's current
 * text.
 */
#include "host/StatsOverlay.h"

#include <fmt/format.h>

#include "host/FontCache.h"
#include "host/Label.h"

namespace cm::host {

namespace {

constexpr double kAveragedSeconds = 0.5;
constexpr int kTextSize = 14;
constexpr float kMargin = 4;

}  // namespace

StatsOverlay::StatsOverlay(SceneGraph& graph) : m_label(std::make_unique<Label>(graph)) {
    m_label->setFont(std::string(FontCache::kLatinFallback), kTextSize);
    m_label->setTextColor({255, 255, 255, 255});
    m_label->enableOutline({0, 0, 0, 255}, 1);
    m_label->setAnchorPoint({0, 0});
    m_label->setPosition({kMargin, kMargin});
}

// Defined here because the header only declares Label, and unique_ptr needs the full type to
// delete it.
StatsOverlay::~StatsOverlay() = default;

void StatsOverlay::record(double frameSeconds, double workSeconds, int drawCalls) {
    m_elapsed += frameSeconds;
    m_work += workSeconds;
    ++m_frames;
    if (m_elapsed < kAveragedSeconds) {
        return;
    }
    // 30 frames in 0.5 s with 0.12 s of work give 60.0 fps and 4.00 ms. Draw calls are not
    // averaged.
    m_text = fmt::format("{:.1f} fps\n{:.2f} ms/frame\n{} draw calls", m_frames / m_elapsed,
                         m_work * 1000 / m_frames, drawCalls);
    m_label->setString(m_text);
    m_elapsed = m_work = 0;
    m_frames = 0;
}

const DrawList& StatsOverlay::drawList() {
    m_list.beginList();
    if (!m_text.empty()) {
        m_list.addTree(*m_label);
    }
    m_list.endList();
    return m_list;
}

}  // namespace cm::host

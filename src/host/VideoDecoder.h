#pragma once
// Video files for the video player widget: the first video stream of a file
// decoded picture by picture into RGBA, and the first audio stream (when a
// sound output is set) into 16-bit interleaved PCM at the output's rate.
// A file is read from disk or from memory; everything stays on the caller's
// thread. `VideoSound` feeds decoded PCM into the host's mixer.
//
// Failures never throw: opening answers null with a reason; decoding answers
// false and keeps the reason in error() (empty at a clean end).

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace cm::host {

struct VideoFrame {
    // Seconds from the start of the clip.
    double time = 0;
    int width = 0;
    int height = 0;
    // Straight RGBA, top row first.
    std::vector<uint8_t> rgba;
};

class VideoDecoder {
public:
    // Larger pictures are refused: a damaged header must not make the decoder allocate gigabytes.
    static constexpr int kMaxSide = 4096;
    // Receives decoded PCM: `frames` frames of interleaved 16-bit samples.
    using SoundSink = std::function<void(const int16_t* samples, int frames)>;

    static std::unique_ptr<VideoDecoder> openFile(const std::string& path, std::string* error);
    // The bytes are copied.
    static std::unique_ptr<VideoDecoder> openMemory(std::string_view bytes, std::string* error);

    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    int width() const;
    int height() const;
    // Seconds one picture stays on screen at the file's own rate.
    double frameDuration() const;
    // The clip's length as the file states it; 0 when it states none.
    double duration() const;
    bool hasSound() const;

    // From here on the sound is decoded to `rate` Hz and `channels` channels and handed to `sink`;
    // false (no sound is decoded) when the file has none or it cannot be converted.
    bool setSoundOutput(int rate, int channels, SoundSink sink);

    // The next picture; false at the end of the file or at damage, with the reason in error().
    bool decodeFrame(VideoFrame& out);
    bool atEnd() const;
    const std::string& error() const;

private:
    struct State;
    explicit VideoDecoder(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

// Decoded PCM queued for the mixer. While one is playing, the mixer's output gets its samples added;
// the queue holds at most kMaxSeconds, older samples give way. One plays at a time: the newest.
class VideoSound {
public:
    static constexpr double kMaxSeconds = 2.0;
    // Hooks into the host's mixer (opened when it is not yet) when it gives 16-bit samples; else, or
    // without `useMixer`, nothing calls mixInto (isLive false; the mixer's default rate, two channels).
    explicit VideoSound(bool useMixer = true);
    ~VideoSound();
    VideoSound(const VideoSound&) = delete;
    VideoSound& operator=(const VideoSound&) = delete;

    bool isLive() const { return m_live; }
    int rate() const { return m_rate; }
    int channels() const { return m_channels; }
    void push(const int16_t* samples, int frames);
    void setPaused(bool paused);
    void clear();
    // Adds queued samples to `stream` (interleaved, `count` samples); called by the mixer.
    void mixInto(int16_t* stream, int count);
    // Samples waiting to be mixed.
    size_t queued() const;

private:
    mutable std::mutex m_mutex;
    std::deque<int16_t> m_samples;
    bool m_paused = false;
    bool m_live = false;
    int m_rate = 0;
    int m_channels = 0;
};

}  // namespace cm::host

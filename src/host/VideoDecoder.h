#pragma once
// Video files for the video player widget: the first video stream of a file
// decoded picture by picture into RGBA, and the first audio stream (when a
// sound output is set) into 16-bit interleaved PCM at the output's rate.
// A file is read from disk or from memory; everything stays on the caller's
// thread.
//
// Failures never throw: opening answers null with a reason; decoding answers
// false and keeps the reason in error() (empty at a clean end).

#include <cstdint>
#include <functional>
#include <memory>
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

}  // namespace cm::host

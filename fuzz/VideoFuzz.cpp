// Arbitrary bytes opened as a video file from memory. Opening and decoding never crash or hang; a
// refused file has a reason; every picture has a size within the decoder's bound, as many pixels as
// that size, and a time no earlier than the picture before; sound comes out in whole frames.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/VideoDecoder.h"

namespace {

// Enough pictures to pass several key frames without making one input slow.
constexpr int kMostPictures = 40;

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using cm::host::VideoDecoder;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto decoder = VideoDecoder::openMemory(input, &error);
    if (!decoder) {
        if (error.empty()) {
            fault("refused without a reason");
        }
        return 0;
    }
    if (decoder->width() <= 0 || decoder->height() <= 0 || decoder->frameDuration() <= 0) {
        fault("opened with no picture size or rate");
    }
    decoder->setSoundOutput(44100, 2, [](const int16_t* samples, int frames) {
        if (!samples || frames <= 0) {
            fault("empty sound handed over");
        }
    });
    cm::host::VideoFrame picture;
    double last = 0;
    for (int i = 0; i < kMostPictures && decoder->decodeFrame(picture); ++i) {
        if (picture.width <= 0 || picture.height <= 0 || picture.width > VideoDecoder::kMaxSide ||
            picture.height > VideoDecoder::kMaxSide) {
            fault("a picture of a size out of bounds");
        }
        if (picture.rgba.size() !=
            static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4) {
            fault("a picture whose pixels do not fill its size");
        }
        if (picture.time < last) {
            fault("a picture earlier than the one before");
        }
        last = picture.time;
    }
    return 0;
}

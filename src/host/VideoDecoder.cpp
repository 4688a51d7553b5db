/*
 * Demuxes and decodes a clip through FFmpeg and adds its sound to SDL_mixer's output. Either
 * opening function builds a State, which owns the library objects, and wraps it in a decoder only
 * once setUp has succeeded. A request for a picture then feeds packets to the video decoder until
 * a frame comes out; sound packets met on the way are decoded, resampled and handed to the sink
 * within the same call, so sound advances only while pictures are being asked for. VideoSound's
 * queue and pause flag are shared with the mixer's callback, and its mutex guards them.
 */
#include "host/VideoDecoder.h"

#include "host/AudioMixer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>

#include <SDL_mixer.h>
#include <fmt/format.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace cm::host {

namespace {

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The libraries' own console lines would duplicate our logged reasons.
void quietLibraries() {
    // The log level belongs to the whole process, so setting it once covers every decoder.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

constexpr int kIoBufferSize = 1 << 15;
// Counted in bytes: room for 256 more RGBA pixels after the last row.
constexpr size_t kConvertSlack = 1024;

}  // namespace

// Holds one open clip. It must stay at one address while the clip is open, because the in-memory
// reader keeps a raw pointer to it; moving the unique_ptr does not move the object.
struct VideoDecoder::State {
    // In-memory input: the bytes and the read position.
    std::string bytes;
    // Stays between 0 and bytes.size(), so the subtraction in readBytes cannot wrap around.
    size_t position = 0;
    // Null for a clip opened by path, where the format context makes its own reader.
    AVIOContext* io = nullptr;

    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    int videoIndex = -1;
    int soundIndex = -1;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;

    // Seconds per tick of the video stream's stamps; the four values below are in seconds.
    double timeBase = 0;
    double startTime = 0;
    double frameDuration = 1.0 / 30;
    double duration = 0;
    // Time of the last picture given out, negative until there is one.
    double lastTime = -1;

    // While this is empty, sound packets are dropped without being decoded.
    SoundSink sink;
    int outRate = 0;
    int outChannels = 0;
    // What the resampler takes: a stream may change its channels or rate between frames.
    AVChannelLayout inLayout{};
    int inFormat = -1;
    int inRate = 0;
    // Scratch space for one converted sound frame. The sink gets a pointer into it that holds only
    // during the call, since the next frame overwrites it.
    std::vector<int16_t> pcm;

    bool inputDone = false;
    bool ended = false;
    std::string error;

    // Also runs on a half-built State: the free functions accept null members. The format context
    // goes before `io`, because it may still refer to the reader, which the library leaves to its
    // owner.
    ~State() {
        sws_freeContext(scaler);
        swr_free(&resampler);
        av_channel_layout_uninit(&inLayout);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&sound);
        avformat_close_input(&format);
        if (io) {
            // The library may have replaced the buffer it was given, so the current one is freed
            // through the context and not through the pointer first allocated.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    // Copies what is left, up to `size`: with 10 bytes left and 32768 wanted it returns 10, and
    // the next call reports the end. The end has its own code; 0 is not used for it.
    static int readBytes(void* opaque, uint8_t* buffer, int size) {
        auto* self = static_cast<State*>(opaque);
        const size_t left = self->bytes.size() - self->position;
        if (left == 0) {
            return AVERROR_EOF;
        }
        const size_t n = std::min(left, static_cast<size_t>(size));
        std::memcpy(buffer, self->bytes.data() + self->position, n);
        self->position += n;
        return static_cast<int>(n);
    }

    static int64_t seekBytes(void* opaque, int64_t offset, int whence) {
        auto* self = static_cast<State*>(opaque);
        const auto size = static_cast<int64_t>(self->bytes.size());
        // This request only asks for the total size; the read position must not move.
        if (whence & AVSEEK_SIZE) {
            return size;
        }
        int64_t target = 0;
        switch (whence & ~AVSEEK_FORCE) {
            case SEEK_SET:
                target = offset;
                break;
            case SEEK_CUR:
                target = static_cast<int64_t>(self->position) + offset;
                break;
            case SEEK_END:
                target = size + offset;
                break;
            default:
                return AVERROR(EINVAL);
        }
        // A target equal to the size is allowed: the next read then reports the end.
        if (target < 0 || target > size) {
            return AVERROR(EINVAL);
        }
        self->position = static_cast<size_t>(target);
        return target;
    }

    // Returns false so that callers can leave with `return fail(...)`. Setting `ended` makes every
    // later call of next answer false at once.
    bool fail(std::string reason) {
        error = std::move(reason);
        ended = true;
        return false;
    }

    // Finds the streams and opens their decoders; false with `error` set.
    bool setUp() {
        // Some formats do not describe their streams fully in the header; this reads ahead to fill
        // in the parameters that the checks below rely on.
        int r = avformat_find_stream_info(format, nullptr);
        if (r < 0) {
            return fail("not a video file (" + avError(r) + ")");
        }
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            const AVStream* stream = format->streams[i];
            const AVMediaType type = stream->codecpar->codec_type;
            // A cover picture of a sound file is no video.
            if (type == AVMEDIA_TYPE_VIDEO && videoIndex < 0 &&
                !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
                videoIndex = static_cast<int>(i);
            } else if (type == AVMEDIA_TYPE_AUDIO && soundIndex < 0) {
                soundIndex = static_cast<int>(i);
            }
        }
        if (videoIndex < 0) {
            return fail("not a video file (it has no video stream)");
        }
        AVStream* stream = format->streams[videoIndex];
        const AVCodecParameters* par = stream->codecpar;
        // Tested before the decoder is opened, on the size the file states. convert tests each
        // picture again, since the size can change within a stream.
        if (par->width <= 0 || par->height <= 0 || par->width > kMaxSide || par->height > kMaxSide) {
            return fail(fmt::format("unsupported picture size {}x{}", par->width, par->height));
        }
        video = openDecoder(stream);
        if (!video) {
            return false;
        }
        if (soundIndex >= 0) {
            sound = openDecoder(format->streams[soundIndex]);
            if (!sound) {
                // A video whose sound cannot be decoded still plays, silently.
                error.clear();
                soundIndex = -1;
            }
        }
        timeBase = av_q2d(stream->time_base);
        // Clips need not start at stamp 0. With a time base of 1/1000 and a first stamp of 500,
        // startTime is 0.5, and a picture stamped 1500 is shown at 1.0 s.
        if (stream->start_time != AV_NOPTS_VALUE) {
            startTime = static_cast<double>(stream->start_time) * timeBase;
        }
        const AVRational rate = av_guess_frame_rate(format, stream, nullptr);
        if (rate.num > 0 && rate.den > 0) {
            // 25 pictures a second give 0.04 s. The clamp keeps an odd stated rate usable: 1000 a
            // second becomes 1/240 s, one every ten seconds becomes 1 s.
            frameDuration = std::clamp(av_q2d(av_inv_q(rate)), 1.0 / 240, 1.0);
        }
        // The stream's own length counts in its time base, the container's in AV_TIME_BASE units,
        // so the two need different conversions.
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
            duration = static_cast<double>(stream->duration) * timeBase;
        } else if (format->duration != AV_NOPTS_VALUE && format->duration > 0) {
            duration = static_cast<double>(format->duration) / AV_TIME_BASE;
        }
        // One frame and one packet serve both streams; next lets go of each packet before it reads
        // another.
        frame = av_frame_alloc();
        packet = av_packet_alloc();
        if (!frame || !packet) {
            return fail("out of memory");
        }
        return true;
    }

    // Returns an opened context that the caller owns, or null after passing the reason to fail.
    AVCodecContext* openDecoder(const AVStream* stream) {
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!codec) {
            fail(fmt::format("no decoder for its {} format", avcodec_get_name(stream->codecpar->codec_id)));
            return nullptr;
        }
        AVCodecContext* context = avcodec_alloc_context3(codec);
        // A failed allocation is turned into an error code, so all three steps share the cleanup
        // below, which accepts a null context.
        int r = context ? avcodec_parameters_to_context(context, stream->codecpar) : AVERROR(ENOMEM);
        if (r >= 0) {
            // Decoding stays on the caller's thread.
            context->thread_count = 1;
            context->pkt_timebase = stream->time_base;
            r = avcodec_open2(context, codec, nullptr);
        }
        if (r < 0) {
            avcodec_free_context(&context);
            fail(fmt::format("its {} stream cannot be decoded ({})", codec->name, avError(r)));
            return nullptr;
        }
        return context;
    }

    // A resampler from this input to the output; false (none) when it cannot be made.
    bool makeResampler(AVChannelLayout& layout, int sampleFormat, int sampleRate) {
        // The old resampler goes first, so a failure leaves none and the next sound frame tries
        // again. `layout` must not be inLayout, which is emptied here before `layout` is read.
        swr_free(&resampler);
        av_channel_layout_uninit(&inLayout);
        AVChannelLayout out;
        av_channel_layout_default(&out, outChannels);
        const int r = swr_alloc_set_opts2(&resampler, &out, AV_SAMPLE_FMT_S16, outRate, &layout,
                                          static_cast<AVSampleFormat>(sampleFormat), sampleRate, 0, nullptr);
        av_channel_layout_uninit(&out);
        // The input's description is stored only for a working resampler, because decodeSound
        // compares later frames with it.
        if (r < 0 || swr_init(resampler) < 0 || av_channel_layout_copy(&inLayout, &layout) < 0) {
            swr_free(&resampler);
            return false;
        }
        inFormat = sampleFormat;
        inRate = sampleRate;
        return true;
    }

    // Works on the packet next has just read. It may borrow the shared frame because next gets
    // here only when the video decoder had no picture to put into it.
    void decodeSound() {
        if (avcodec_send_packet(sound, packet) < 0) {
            return;  // a damaged sound packet is a moment of silence
        }
        // One packet can hold several frames; taking them all leaves the decoder ready for the
        // next packet.
        while (avcodec_receive_frame(sound, frame) == 0) {
            // The resampler reads as many planes as it was made for: a frame of other channels gets its own.
            const bool same = resampler && frame->format == inFormat && frame->sample_rate == inRate &&
                              av_channel_layout_compare(&frame->ch_layout, &inLayout) == 0;
            // An upper bound that also counts samples waiting inside the resampler. 1024 frames at
            // 22050 Hz become about 2048 at 44100 Hz; the true number is `got`, and only that many
            // are passed on. A frame with no resampler is skipped.
            const int most = same || makeResampler(frame->ch_layout, frame->format, frame->sample_rate)
                                 ? swr_get_out_samples(resampler, frame->nb_samples)
                                 : 0;
            if (most > 0) {
                // `most` counts one sample per channel, so 2048 frames in stereo need 4096 values.
                pcm.resize(static_cast<size_t>(most) * static_cast<size_t>(outChannels));
                auto* out = reinterpret_cast<uint8_t*>(pcm.data());
                const int got =
                    swr_convert(resampler, &out, most, const_cast<const uint8_t**>(frame->extended_data),
                                frame->nb_samples);
                if (got > 0) {
                    sink(pcm.data(), got);
                }
            }
            av_frame_unref(frame);
        }
    }

    bool convert(VideoFrame& out) {
        const int w = frame->width, h = frame->height;
        if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
            return fail(fmt::format("a picture of unsupported size {}x{}", w, h));
        }
        // Reuses the converter while size and pixel format stay the same, otherwise frees it and
        // makes another. The result must therefore replace the old pointer.
        scaler = sws_getCachedContext(scaler, w, h, static_cast<AVPixelFormat>(frame->format), w, h,
                                      AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler) {
            return fail("a picture cannot be converted");
        }
        out.width = w;
        out.height = h;
        const size_t size = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
        // The converter writes whole blocks of pixels, past the end of a row whose width is not a
        // multiple of its block: the last row gets room to spare.
        out.rgba.resize(size + kConvertSlack);
        uint8_t* planes[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
        int strides[4] = {w * 4, 0, 0, 0};
        sws_scale(scaler, frame->data, frame->linesize, 0, h, planes, strides);
        // Drops the spare bytes, leaving exactly four per pixel: a 6x2 picture grows to 1072 bytes
        // for the conversion and ends at 48.
        out.rgba.resize(size);
        // A picture without a stamp follows the last by one frame: after 2.00 s at 25 a second
        // comes 2.04 s. For a first picture that sum is -0.96, which the lower bound lifts to 0.
        const int64_t stamp = frame->best_effort_timestamp;
        double time = stamp != AV_NOPTS_VALUE ? static_cast<double>(stamp) * timeBase - startTime
                                              : lastTime + frameDuration;
        // Stamps that go backwards (damage) keep the pictures in decoding order.
        time = std::max(time, lastTime < 0 ? 0.0 : lastTime);
        out.time = time;
        lastTime = time;
        av_frame_unref(frame);
        return true;
    }

    bool next(VideoFrame& out) {
        if (ended) {
            return false;
        }
        // The decoder is asked first and a packet is read only when it wants more input. A packet
        // may yield no picture at once, as pictures can be stored out of display order.
        while (true) {
            int r = avcodec_receive_frame(video, frame);
            if (r == 0) {
                return convert(out);
            }
            if (r == AVERROR_EOF) {
                ended = true;
                // A file cut short gives no read error, only pictures missing from its stated length.
                if (duration > 0 && lastTime + 2.5 * frameDuration < duration) {
                    // At 25 pictures a second the tolerance is 0.1 s: a 10 s clip whose last
                    // picture is at 9.96 s ends cleanly, one that stops at 6.00 s is reported as
                    // ending at 6.04 s.
                    error = fmt::format("the file ends at {:.2f} s of its {:.2f} s",
                                        std::max(lastTime, 0.0) + frameDuration, duration);
                }
                return false;
            }
            if (r != AVERROR(EAGAIN)) {
                return fail(fmt::format("a picture cannot be decoded ({})", avError(r)));
            }
            // Input cannot be supplied any more, so going on would loop without end.
            if (inputDone) {
                return fail("the decoder wants input after the end");
            }
            r = av_read_frame(format, packet);
            if (r == AVERROR_EOF) {
                inputDone = true;
                // A null packet starts draining: pictures the decoder held back come out over the
                // next rounds, then it reports the end.
                avcodec_send_packet(video, nullptr);
                continue;
            }
            if (r < 0) {
                return fail(fmt::format("the file cannot be read further ({})", avError(r)));
            }
            if (packet->stream_index == videoIndex) {
                r = avcodec_send_packet(video, packet);
                // The decoder keeps its own hold on the data, so the packet can be let go before
                // the result is looked at.
                av_packet_unref(packet);
                if (r < 0 && r != AVERROR(EAGAIN)) {
                    return fail(fmt::format("the file is damaged ({})", avError(r)));
                }
            } else {
                if (packet->stream_index == soundIndex && sink) {
                    decodeSound();
                }
                av_packet_unref(packet);
            }
        }
    }
};

VideoDecoder::VideoDecoder(std::unique_ptr<State> state) : m_state(std::move(state)) {}
// Defined here because the header only declares State, and unique_ptr needs the full type to
// delete it.
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::openFile(const std::string& path, std::string* error) {
    quietLibraries();
    auto state = std::make_unique<State>();
    const int r = avformat_open_input(&state->format, path.c_str(), nullptr, nullptr);
    if (r < 0) {
        if (error) {
            *error =
                r == AVERROR(ENOENT) ? std::string("no such file") : "not a video file (" + avError(r) + ")";
        }
        return nullptr;
    }
    // On failure the State going out of scope frees whatever had been opened.
    if (!state->setUp()) {
        if (error) {
            *error = state->error;
        }
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not call.
    return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(state)));
}

std::unique_ptr<VideoDecoder> VideoDecoder::openMemory(std::string_view bytes, std::string* error) {
    quietLibraries();
    auto state = std::make_unique<State>();
    state->bytes.assign(bytes);
    // Must come from the library's allocator, since the library may free or replace this buffer
    // itself.
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    state->format = avformat_alloc_context();
    if (buffer) {
        state->io = avio_alloc_context(buffer, kIoBufferSize, 0, state.get(), &State::readBytes, nullptr,
                                       &State::seekBytes);
    }
    if (!state->io || !state->format) {
        if (!state->io) {
            // Without an I/O context nothing else owns the buffer. Once there is one, State's
            // destructor frees both.
            av_free(buffer);
        }
        if (error) {
            *error = "out of memory";
        }
        return nullptr;
    }
    // Set before opening, so the library reads through the callbacks above and needs no path.
    state->format->pb = state->io;
    const int r = avformat_open_input(&state->format, nullptr, nullptr, nullptr);
    if (r < 0) {
        // A failed open frees the format context, not our reader.
        if (error) {
            *error = "not a video file (" + avError(r) + ")";
        }
        return nullptr;
    }
    if (!state->setUp()) {
        if (error) {
            *error = state->error;
        }
        return nullptr;
    }
    return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(state)));
}

// The codec context's size; each VideoFrame carries its own, which may differ if the stream
// changes.
int VideoDecoder::width() const {
    return m_state->video->width;
}

int VideoDecoder::height() const {
    return m_state->video->height;
}

double VideoDecoder::frameDuration() const {
    return m_state->frameDuration;
}

double VideoDecoder::duration() const {
    return m_state->duration;
}

bool VideoDecoder::hasSound() const {
    return m_state->sound != nullptr;
}

bool VideoDecoder::setSoundOutput(int rate, int channels, SoundSink sink) {
    State& s = *m_state;
    // The former output is dropped before the checks, so a refused call leaves the sound off
    // rather than on the old sink.
    swr_free(&s.resampler);
    s.sink = nullptr;
    if (!s.sound || !sink || rate <= 0 || channels <= 0 || channels > 8) {
        return false;
    }
    // makeResampler reads both of these, so they are set before the call.
    s.outRate = rate;
    s.outChannels = channels;
    if (!s.makeResampler(s.sound->ch_layout, s.sound->sample_fmt, s.sound->sample_rate)) {
        return false;
    }
    // Stored last: a sink is what makes next decode sound, and by now the resampler works.
    s.sink = std::move(sink);
    return true;
}

bool VideoDecoder::decodeFrame(VideoFrame& out) {
    return m_state->next(out);
}

// True after a clean end and after a failure alike; error() tells them apart.
bool VideoDecoder::atEnd() const {
    return m_state->ended;
}

const std::string& VideoDecoder::error() const {
    return m_state->error;
}

// ---- Sound

namespace {

// The mixer counts bytes: 4096 of them are 2048 samples, or 1024 stereo frames.
void mixVideoSound(void* sound, Uint8* stream, int bytes) {
    static_cast<VideoSound*>(sound)->mixInto(reinterpret_cast<int16_t*>(stream), bytes / 2);
}

// The sound the mixer's hook feeds from; made and ended on the main thread only.
VideoSound* g_hooked = nullptr;

}  // namespace

VideoSound::VideoSound(bool useMixer) {
    if (!useMixer) {
        m_rate = MIX_DEFAULT_FREQUENCY;
        m_channels = 2;
        return;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // A result of 0 means no device is open yet, so the host's mixer is opened and asked again.
    if (Mix_QuerySpec(&rate, &format, &channels) == 0) {
        auto* mixer = dynamic_cast<AudioMixer*>(&audioDevice());
        if (!mixer || !mixer->open() || Mix_QuerySpec(&rate, &format, &channels) == 0) {
            return;
        }
    }
    // mixInto adds native 16-bit samples, so any other format leaves this sound unhooked, with
    // rate and channels at 0.
    if (format != AUDIO_S16SYS || channels <= 0) {
        return;
    }
    m_rate = rate;
    m_channels = channels;
    m_live = true;
    // The mixer has one such hook, so this replaces an older sound's. It keeps a raw pointer,
    // which the destructor has to take back.
    Mix_SetPostMix(&mixVideoSound, this);
    g_hooked = this;
}

VideoSound::~VideoSound() {
    // A newer sound has the hook already: an older one leaves it to it.
    if (m_live && g_hooked == this) {
        // Taken under the mixer's lock: no call of mixInto is running after this.
        Mix_SetPostMix(nullptr, nullptr);
        g_hooked = nullptr;
    }
}

void VideoSound::push(const int16_t* samples, int frames) {
    const size_t channels = static_cast<size_t>(std::max(m_channels, 1));
    // At 44100 Hz in stereo the limit is 176400 samples. The lower bounds of 1 cover a sound
    // without a rate or channels.
    const auto limit = static_cast<size_t>(kMaxSeconds * std::max(m_rate, 1)) * channels;
    const std::lock_guard lock(m_mutex);
    m_samples.insert(m_samples.end(), samples, samples + static_cast<size_t>(frames) * channels);
    if (m_samples.size() > limit) {
        // Limit and pushes are whole frames, so trimming keeps left and right in step as long as
        // mixInto also takes whole frames.
        m_samples.erase(m_samples.begin(),
                        m_samples.begin() + static_cast<std::ptrdiff_t>(m_samples.size() - limit));
    }
}

void VideoSound::setPaused(bool paused) {
    const std::lock_guard lock(m_mutex);
    m_paused = paused;
}

void VideoSound::clear() {
    const std::lock_guard lock(m_mutex);
    m_samples.clear();
}

size_t VideoSound::queued() const {
    const std::lock_guard lock(m_mutex);
    return m_samples.size();
}

void VideoSound::mixInto(int16_t* stream, int count) {
    const std::lock_guard lock(m_mutex);
    // The queue is kept while paused, so the sound goes on where it stopped.
    if (m_paused) {
        return;
    }
    // When too few samples are queued, the rest of the stream keeps what the mixer put there.
    const size_t n = std::min(m_samples.size(), static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < n; ++i) {
        // Added as int and then clamped: 30000 + 10000 gives 32767 instead of wrapping to a
        // negative value.
        const int sum = stream[i] + m_samples[i];
        stream[i] = static_cast<int16_t>(std::clamp(sum, int{std::numeric_limits<int16_t>::min()},
                                                    int{std::numeric_limits<int16_t>::max()}));
    }
    m_samples.erase(m_samples.begin(), m_samples.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace cm::host

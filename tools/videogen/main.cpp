// Writes a test clip: pictures of one solid colour each (ClipColors.h) at a given size and rate,
// with a 440 Hz tone for the clip's length, as MPEG-4 video and AAC sound in an MP4 file whose index
// comes first (so a cut copy is damaged part-way, not unreadable).
// With "busy", each picture carries a moving pattern over its colour, so that decoding it costs
// what a real picture costs (for the benchmark).
//   cm_videogen OUT.mp4 WIDTH HEIGHT FPS FRAMES [busy]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ClipColors.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

[[noreturn]] void die(const std::string& what, int code = 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (code < 0) {
        av_strerror(code, text, sizeof text);
    }
    std::fprintf(stderr, "cm_videogen: %s %s\n", what.c_str(), text);
    std::exit(1);
}

void check(int code, const char* what) {
    if (code < 0) {
        die(what, code);
    }
}

struct Output {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
};

// Sends one frame (null flushes) and writes every packet that comes out.
void encode(Output& out, AVFrame* frame) {
    check(avcodec_send_frame(out.codec, frame), "send frame");
    AVPacket* packet = av_packet_alloc();
    while (true) {
        const int r = avcodec_receive_packet(out.codec, packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) {
            break;
        }
        check(r, "encode");
        // A picture without a duration falls outside the file's edit list and is never shown.
        if (packet->duration == 0 && out.codec->codec_type == AVMEDIA_TYPE_VIDEO) {
            packet->duration = 1;
        }
        av_packet_rescale_ts(packet, out.codec->time_base, out.stream->time_base);
        packet->stream_index = out.stream->index;
        check(av_interleaved_write_frame(out.format, packet), "write");
    }
    av_packet_free(&packet);
}

AVCodecContext* openEncoder(AVFormatContext* format, AVCodecID id, AVStream*& stream,
                            void (*configure)(AVCodecContext*)) {
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec) {
        die(std::string("no encoder for ") + avcodec_get_name(id));
    }
    stream = avformat_new_stream(format, nullptr);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    configure(context);
    if (format->oformat->flags & AVFMT_GLOBALHEADER) {
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    check(avcodec_open2(context, codec, nullptr), "open encoder");
    check(avcodec_parameters_from_context(stream->codecpar, context), "stream parameters");
    stream->time_base = context->time_base;
    return context;
}

int g_width = 0, g_height = 0, g_fps = 0;
bool g_busy = false;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 && !(argc == 7 && std::string(argv[6]) == "busy")) {
        std::fprintf(stderr, "usage: cm_videogen OUT.mp4 WIDTH HEIGHT FPS FRAMES [busy]\n");
        return 2;
    }
    g_busy = argc == 7;
    const bool busy = g_busy;
    const std::string path = argv[1];
    g_width = std::atoi(argv[2]);
    g_height = std::atoi(argv[3]);
    g_fps = std::atoi(argv[4]);
    const int frames = std::atoi(argv[5]);
    if (g_width <= 0 || g_height <= 0 || g_fps <= 0 || frames <= 0) {
        die("bad size, rate or count");
    }
    av_log_set_level(AV_LOG_ERROR);

    AVFormatContext* format = nullptr;
    check(avformat_alloc_output_context2(&format, nullptr, "mp4", path.c_str()), "output");
    Output video{format};
    video.codec = openEncoder(format, AV_CODEC_ID_MPEG4, video.stream, [](AVCodecContext* c) {
        c->width = g_width;
        c->height = g_height;
        c->time_base = AVRational{1, g_fps};
        c->framerate = AVRational{g_fps, 1};
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        if (g_busy) {
            // As a phone's video is made: a key picture a second at a moderate rate.
            c->gop_size = g_fps;
            c->bit_rate = 1500000;
        } else {
            // Near-lossless, so that the test can read the colours back.
            c->gop_size = 5;
            c->qmin = 2;
            c->qmax = 2;
            c->bit_rate = 0;
        }
    });
    Output sound{format};
    sound.codec = openEncoder(format, AV_CODEC_ID_AAC, sound.stream, [](AVCodecContext* c) {
        c->sample_fmt = AV_SAMPLE_FMT_FLTP;
        c->sample_rate = 44100;
        c->bit_rate = 64000;
        c->time_base = AVRational{1, 44100};
        av_channel_layout_default(&c->ch_layout, 1);
    });

    check(avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE), "open file");
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);
    check(avformat_write_header(format, &options), "header");
    av_dict_free(&options);

    // Pictures.
    AVFrame* picture = av_frame_alloc();
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = g_width;
    picture->height = g_height;
    check(av_frame_get_buffer(picture, 0), "picture buffer");
    SwsContext* scaler = sws_getContext(g_width, g_height, AV_PIX_FMT_RGB24, g_width, g_height,
                                        AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    std::vector<uint8_t> rgb(static_cast<size_t>(g_width) * static_cast<size_t>(g_height) * 3);

    // The tone, in the encoder's frame size.
    AVFrame* tone = av_frame_alloc();
    tone->format = AV_SAMPLE_FMT_FLTP;
    tone->sample_rate = 44100;
    tone->nb_samples = sound.codec->frame_size;
    check(av_channel_layout_copy(&tone->ch_layout, &sound.codec->ch_layout), "layout");
    check(av_frame_get_buffer(tone, 0), "tone buffer");
    const int64_t toneSamples = static_cast<int64_t>(frames) * 44100 / g_fps;
    int64_t toneAt = 0;

    for (int i = 0; i < frames; ++i) {
        const cm::videogen::Rgb c = cm::videogen::clipColor(static_cast<size_t>(i));
        for (size_t p = 0; p < rgb.size(); p += 3) {
            rgb[p] = c.r;
            rgb[p + 1] = c.g;
            rgb[p + 2] = c.b;
            if (busy) {
                const size_t x = p / 3 % static_cast<size_t>(g_width),
                             y = p / 3 / static_cast<size_t>(g_width);
                const auto wave =
                    static_cast<uint8_t>((x * x / 7 + y * 3 + static_cast<size_t>(i) * 11) % 96);
                const auto speck =
                    static_cast<uint8_t>((x * 2654435761u ^ y * 40503u ^ static_cast<size_t>(i)) % 32);
                rgb[p] = static_cast<uint8_t>(rgb[p] / 2 + wave);
                rgb[p + 1] = static_cast<uint8_t>(rgb[p + 1] / 2 + speck);
                rgb[p + 2] = static_cast<uint8_t>(rgb[p + 2] / 2 + (wave + speck) / 2);
            }
        }
        check(av_frame_make_writable(picture), "writable");
        const uint8_t* source[1] = {rgb.data()};
        const int strides[1] = {g_width * 3};
        sws_scale(scaler, source, strides, 0, g_height, picture->data, picture->linesize);
        picture->pts = i;
        encode(video, picture);
        // Sound up to the end of this picture.
        const int64_t until = static_cast<int64_t>(i + 1) * 44100 / g_fps;
        while (toneAt < until && toneAt < toneSamples) {
            check(av_frame_make_writable(tone), "writable");
            auto* samples = reinterpret_cast<float*>(tone->data[0]);
            for (int s = 0; s < tone->nb_samples; ++s) {
                const double t = static_cast<double>(toneAt + s) / 44100.0;
                samples[s] = static_cast<float>(0.3 * std::sin(2 * M_PI * 440 * t));
            }
            tone->pts = toneAt;
            encode(sound, tone);
            toneAt += tone->nb_samples;
        }
    }
    encode(video, nullptr);
    encode(sound, nullptr);
    check(av_write_trailer(format), "trailer");

    sws_freeContext(scaler);
    av_frame_free(&picture);
    av_frame_free(&tone);
    avcodec_free_context(&video.codec);
    avcodec_free_context(&sound.codec);
    avio_closep(&format->pb);
    avformat_free_context(format);
    return 0;
}

#include "host/AudioDevice.h"

#include "host/AudioMixer.h"

namespace cm::host {

namespace {
AudioDevice*& chosen() {
    static AudioDevice* device = nullptr;
    return device;
}
}  // namespace

AudioDevice& audioDevice() {
    if (chosen() != nullptr) {
        return *chosen();
    }
    // Opens nothing until a sound is asked for.
    static AudioMixer mixer;
    return mixer;
}

void setAudioDevice(AudioDevice* device) {
    chosen() = device;
}

std::vector<std::string> splitAudioList(std::string_view joined) {
    std::vector<std::string> paths;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t end = joined.find(',', start);
        if (end == std::string_view::npos) {
            end = joined.size();
        }
        if (end > start) {
            paths.emplace_back(joined.substr(start, end - start));
        }
        start = end + 1;
    }
    return paths;
}

}  // namespace cm::host

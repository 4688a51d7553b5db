#include "host/AudioDevice.h"

#include "core/StringExt.h"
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
    return stringx::split(joined, ",");
}

}  // namespace cm::host

/*
 * Turns session values and install findings into what the controls show: slider positions,
 * captions, the title and the plug-in row. Nothing is kept between calls; each result comes from
 * the arguments, the message catalogue and, for paths, the file system. Slider input passes
 * through trackMove, which leans on trackPosition and trackValue agreeing about the scale of
 * hundredths, while the picture's name reuses the caption text so that both give a size alike.
 */
#include "tools/settings/window_model.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "companion/install/plugin_install.h"
#include "companion/paths.h"
#include "companion/words/messages.h"
#include "companion/words/report_output.h"
#include "scale_text.h"
#include "tools/settings/scale_looks.h"

namespace settings_window {

namespace fs = std::filesystem;
using companion::say;
namespace msg = companion::msg;

int trackPosition(float value) {
    // NaN has to leave here: clamping would let it through, and converting it to int is undefined.
    // Infinities and huge values are clamped while still float, for the same reason. So 1.234
    // gives 123, and 7 gives 300.
    if (std::isnan(value)) return kTrackMin;
    const float hundredths = std::round(value * 100.0f);
    return static_cast<int>(
        std::clamp(hundredths, static_cast<float>(kTrackMin), static_cast<float>(kTrackMax)));
}

float trackValue(int position) { return static_cast<float>(position) / 100.0f; }

std::optional<int> trackMove(int position, float value, bool byKey) {
    // Compared as positions, not values: a row holding 1.234 stands at 123, and a report of 123
    // must not round it to 1.23.
    if (position == trackPosition(value)) return std::nullopt;
    const float low = trackValue(kTrackMin);
    const float high = trackValue(kTrackMax);
    // With a value of 5 the thumb stands at 300; a key that takes it to 295 yields 300, so the
    // value becomes 3 before it goes lower.
    if (byKey && (value < low || value > high)) return value < low ? kTrackMin : kTrackMax;
    return position;
}

std::string captionText(const ScaleRow& row) {
    const ScaleConversion conversion = convertScale(row.text);
    // The character test keeps out spellings that might convert but read badly, such as
    // hexadecimal or "inf". "1.50" stays as typed when it converts to the row's value.
    const bool plain = conversion.error == ScaleError::None && conversion.value == row.value &&
                       row.text.find_first_not_of("0123456789.-+eE") == std::string::npos;
    return plain ? row.text : scaleText(row.value);
}

std::string pictureName(const View& view) {
    std::string sizes;
    for (std::size_t i = 0; i < kScaleCount; ++i) {
        sizes +=
            (i == 0 ? "" : ", ") + say(kScaleLooks[i].name) + " " + captionText(view.scales[i]);
        // As the caption says: a size the game takes once the file is repaired.
        if (!view.scales[i].inForce) sizes += " " + say(msg::picture_after_repair);
    }
    std::string name = say(msg::picture_sizes, {{"sizes", sizes}});
    if (!view.enabled) name = companion::sentences(name, say(msg::picture_off));
    return name;
}

std::string windowTitle(const std::string& shown) { return say(msg::window_title) + " - " + shown; }

fs::path titlePath(const std::optional<fs::path>& folder, const fs::path& file) {
    if (folder) return *folder;
    std::error_code error;
    return fs::absolute(file, error);
}

std::filesystem::path knownAs(const std::filesystem::path& picked,
                              const std::vector<std::filesystem::path>& known) {
    for (const std::filesystem::path& folder : known) {
        // Plain equality comes first and spares the disk a look. The known spelling is returned,
        // not the picked one.
        if (folder == picked || companion::sameFile(folder, picked)) return folder;
    }
    return picked;
}

std::string withCrLf(const std::string& text) {
    std::string crlf;
    crlf.reserve(text.size());
    for (char c : text) {
        // Expects bare LF: a CR already in front of one would be doubled.
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return crlf;
}

PluginRowLook pluginRowLook(const std::optional<fs::path>& folder,
                            const companion::InstallReport& install, bool besidePlugin,
                            const companion::FileVersion& besideVersion) {
    PluginRowLook look;
    if (!folder) {
        look.sentence = say(msg::window_no_game_found);
        return look;
    }
    const companion::PluginNeed need = companion::pluginNeed(install, besidePlugin, besideVersion);
    look.sentence = companion::pluginNeedSentence(need, install, besideVersion);
    if (need == companion::PluginNeed::Install && !install.scriptHost) {
        look.sentence = companion::sentences(look.sentence, say(msg::window_needs_script_host));
    }
    // The need's own sentence wins; the installed version is named only when there is none.
    if (look.sentence.empty() && install.plugin) {
        const std::string version = companion::versionText(install.pluginVersion);
        look.sentence = version.empty()
                            ? say(msg::window_plugin_here)
                            : say(msg::window_plugin_here_version, {{"version", version}});
    } else if (look.sentence.empty()) {
        look.sentence = say(msg::window_no_release);
    }
    look.install = need != companion::PluginNeed::Nothing;
    look.update = need == companion::PluginNeed::Update;
    // Independent of the need, so Update and Remove can show together.
    look.remove = install.plugin && install.pluginFolder.empty();
    return look;
}

}  // namespace settings_window

#include "ped_scaling.h"

#include <algorithm>

#include "host/natives.h"
#include "native_call.h"
#include "settings.h"

namespace {

bool isHuman(Ped ped) { return invokeNative(natives::isPedHuman, ped) != 0; }
bool isMale(Ped ped) { return invokeNative(natives::isPedMale, ped) != 0; }
void setScale(Ped ped, float scale) { invokeNative(natives::setPedScale, ped, scale); }

// Every ped that is not human counts as an animal; only humans are asked their sex.
float categoryScale(Ped ped) {
    if (!isHuman(ped)) return settings.pedScaleAnimals;
    return isMale(ped) ? settings.pedScaleMale : settings.pedScaleFemale;
}

}  // namespace

void updatePedScales() {
    if (!settings.enabled) return;

    const Ped player = invokeNative(natives::getPlayerPed);
    // Zeroed, so that a host that reports more handles than it wrote leaves handle 0 in the
    // entries it skipped, never what an earlier call left on the stack.
    Ped peds[kPedListCapacity]{};
    // A host that claims more peds than the list holds still wrote no more than the list.
    const int count = std::min(worldGetAllPeds(peds, kPedListCapacity), kPedListCapacity);

    for (int i = 0; i < count; ++i) {
        if (peds[i] == player) continue;  // the player gets its own scale, once, below
        setScale(peds[i], categoryScale(peds[i]));
    }
    setScale(player, settings.playerScale);
}

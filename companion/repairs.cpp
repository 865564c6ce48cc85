/*
 * Gives neutral answers throughout: the lookups find no repairs, and the settings in use count as
 * the meant ones.
 */
#include "companion/repairs.h"

#include "settings.h"

namespace companion {

std::vector<Repair> findRepairs(std::string_view /*bytes*/, const Settings& /*inUse*/) {
    return {};
}

std::string applyRepairs(std::string_view bytes, const Settings& /*inUse*/,
                         const std::vector<RepairChoice>& /*choices*/) {
    // Copies the bytes unchanged, so the result stays valid after the caller's buffer is gone.
    return std::string(bytes);
}

Settings meantSettings(std::string_view /*bytes*/, const Settings& inUse) { return inUse; }

// Agrees with meantSettings, which returns the settings in use.
bool meantIsInForce(std::string_view /*bytes*/, const Settings& /*inUse*/) { return true; }

std::vector<Repair> findFileRepairs(const std::filesystem::path& /*gameFolder*/) { return {}; }

std::string applyFileRepairs(const std::filesystem::path& /*gameFolder*/,
                             const std::vector<Repair>& /*repairs*/) {
    return "";
}

MarkReading markReadingHere() { return MarkReading::HidesHeader; }

// The view still points into the caller's buffer, which must outlive it.
std::string_view bytesAsReadHere(std::string_view bytes) { return bytes; }

}  // namespace companion

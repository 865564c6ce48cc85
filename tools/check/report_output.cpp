/*
 * Renders one finished SettingsReport in two forms, columns for a person and a single JSON object
 * for a program, without changing it. Both renderers walk report.scales by index and use that
 * index to fetch the matching float from report.result, so a value stands beside the raw text read
 * for its key. Text taken from the report's readings and notes goes through an escaper suited to
 * the output: printable for the person, jsonString for the program.
 */
#include "tools/check/report_output.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace check {

namespace {

// The switch has no default, so a compiler can warn when a new status lacks a name; "?" covers a
// value outside the enumerators.
const char* statusName(ScaleStatus status) {
    switch (status) {
        case ScaleStatus::Ok: return "ok";
        case ScaleStatus::Missing: return "missing";
        case ScaleStatus::Empty: return "empty";
        case ScaleStatus::NotANumber: return "not a number";
        case ScaleStatus::OutOfRange: return "out of range";
    }
    return "?";
}

// Same order as the array in fieldValue and as report.scales; reordering one alone would put
// values under the wrong names.
const char* const kFieldNames[] = {"pedScaleMale", "pedScaleFemale", "pedScaleAnimals",
                                   "playerScale"};

// Unchecked: index must be 0 to 3, so report.scales may hold no more than four entries.
float fieldValue(const Settings& s, std::size_t index) {
    const float values[] = {s.pedScaleMale, s.pedScaleFemale, s.pedScaleAnimals, s.playerScale};
    return values[index];
}

// Shows the exact float, which a decimal can hide: 1.0f gives 0x3F800000.
std::string bitsOf(float value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", std::bit_cast<std::uint32_t>(value));
    return text;
}

// Text for a person: control characters and bytes outside ASCII shown as \xNN.
std::string printable(const std::string& text) {
    std::string out;
    // Unsigned, so byte 0xE9 formats as E9 and is not sign-extended to FFFFFFE9 where char is
    // signed.
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    return out;
}

// A JSON string; bytes outside ASCII are taken as Latin-1 characters.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
            out += escaped;
        }
    }
    return out + "\"";
}

// JSON has no literal for NaN or infinity, so those go out as quoted strings, and a consumer must
// accept either type.
std::string jsonNumber(float value) {
    const std::string text = shortestDecimal(value);
    return std::isfinite(value) ? text : jsonString(text);
}

// Longer text is kept whole, never cut, so the column after it shifts right.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// A key present with no text gives read "", distinct from a key that is absent.
std::string readText(const KeyReading& reading) {
    return reading.found ? "read \"" + printable(reading.text) + "\"" : "not in the file";
}

}  // namespace

std::string reportAsText(const SettingsReport& report) {
    std::string out = "Settings file: " + report.shownPath + "\n";
    out += report.fallback ? "The plug-in uses the fallback set.\n"
                           : "The plug-in uses the values in the file.\n";
    out += "  " + padded(report.enabled.key, 17) +
           padded(report.result.enabled ? "on" : "off", 14) + readText(report.enabled) + "\n";
    for (std::size_t i = 0; i < report.scales.size(); ++i) {
        const ScaleReading& scale = report.scales[i];
        // The middle column is the value in use, the last the text read; they can differ, as when
        // the fallback set applies.
        out += "  " + padded(scale.reading.key, 17) +
               padded(shortestDecimal(fieldValue(report.result, i)), 14) +
               readText(scale.reading) + "\n";
    }
    if (report.diagnosis.empty()) {
        out += "No problems found.\n";
    } else {
        out += "Diagnosis:\n";
        for (const std::string& note : report.diagnosis) out += "  - " + printable(note) + "\n";
    }
    return out;
}

std::string reportAsJson(const SettingsReport& report) {
    std::string out = "{\"file\":" + jsonString(report.shownPath);
    out += ",\"fileFound\":" + std::string(report.fileFound ? "true" : "false");
    out += ",\"source\":" + std::string(report.fallback ? "\"fallback\"" : "\"file\"");
    out += ",\"values\":{\"enabled\":" + std::string(report.result.enabled ? "true" : "false");
    for (std::size_t i = 0; i < report.scales.size(); ++i) {
        const float value = fieldValue(report.result, i);
        // Named by field here, while "keys" below uses the key of each reading. The leading comma
        // is right because "enabled" always comes first.
        out += ",\"" + std::string(kFieldNames[i]) + "\":{\"value\":" + jsonNumber(value) +
               ",\"bits\":\"" + bitsOf(value) + "\"}";
    }
    out += "},\"keys\":{";
    out += "\"" + std::string(report.enabled.key) + "\":{\"found\":" +
           (report.enabled.found ? "true" : "false") + ",\"text\":" +
           jsonString(report.enabled.text) + "}";
    for (const ScaleReading& scale : report.scales) {
        out += ",\"" + std::string(scale.reading.key) + "\":{\"found\":" +
               (scale.reading.found ? "true" : "false") + ",\"text\":" +
               jsonString(scale.reading.text) + ",\"status\":" +
               jsonString(statusName(scale.status)) + "}";
    }
    out += "},\"diagnosis\":[";
    for (std::size_t i = 0; i < report.diagnosis.size(); ++i) {
        // The comma goes before every note but the first, so an empty diagnosis gives [].
        out += (i ? "," : "") + jsonString(report.diagnosis[i]);
    }
    return out + "]}\n";
}

}  // namespace check

// The environment variables every run reads, whatever its backend: their
// values are checked before the run starts, and a value that is not one of
// those documented is refused with a line that says why.
#pragma once

#include <cstdint>
#include <string>

namespace zarbo {

// Decimal digits only (no sign, no blanks) whose number lies in [low, high]
// (high below 2^59) -> true with the number in `value`.
bool XReadDigits(const std::string& text, long low, long high, long& value);

// A value as a line shows it: quoted, its control characters escaped as
// XPrintable shows them, and cut to its first 40 bytes (with "...") when it
// is longer, so that a long value keeps the line short.
std::string XQuotedValue(const std::string& value);

// ZARBO_TRACE: "1" turns the trace on; unset or empty leaves it off.
enum class XTraceSetting { Off, On, Refused };
XTraceSetting XParseTraceSetting(const char* text);

// ZARBO_WINDOW: unset or empty gives 0 x 0 (full screen); "<width>x<height>"
// in decimal digits, from 64x48 to 16384x16384, gives that size -> true;
// false with the fault in `error`.
bool XParseWindowSize(const char* text, int32_t& width, int32_t& height, std::string& error);

// ZARBO_TRACE and ZARBO_WINDOW as the environment holds them -> "" when both
// are taken, otherwise the fault of the first refused one.
std::string XCheckRunEnvironment();

}  // namespace zarbo

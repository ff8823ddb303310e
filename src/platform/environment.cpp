/*
 * Checks the environment variables a run reads, and turns a refused value into one line saying
 * why. XCheckRunEnvironment parses ZARBO_TRACE first, then ZARBO_WINDOW, and returns the first
 * fault, or an empty string when both are taken. The window size is split at its first 'x', and
 * XReadDigits bounds each side. Any value shown in a message goes through XQuotedValue, which cuts
 * it to its first 40 bytes through XPrintableStart.
 */
#include "platform/environment.h"

#include <cstdlib>
#include <cstring>

#include "platform/dialogs.h"

namespace zarbo {

namespace {

constexpr size_t kShownValueChars = 40;

}  // namespace

bool XReadDigits(const std::string& text, long low, long high, long& value) {
  if (text.empty()) return false;
  int64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
    if (number > high) return false;  // before it can overflow
  }
  // The low bound is checked only after every digit is read, since a prefix such as the 6 of "640"
  // lies below 64.
  if (number < low) return false;
  value = static_cast<long>(number);
  return true;
}

std::string XQuotedValue(const std::string& value) {
  bool whole = true;
  const std::string shown = XPrintableStart(value, kShownValueChars, whole);
  return "\"" + shown + (whole ? "\"" : "...\"");
}

XTraceSetting XParseTraceSetting(const char* text) {
  if (!text || !*text) return XTraceSetting::Off;
  // Any other non-empty value, "0" included, is Refused rather than Off.
  return std::strcmp(text, "1") == 0 ? XTraceSetting::On : XTraceSetting::Refused;
}

bool XParseWindowSize(const char* text, int32_t& width, int32_t& height, std::string& error) {
  width = height = 0;
  if (!text || !*text) return true;
  const std::string given = text;
  const size_t x = given.find('x');
  long w = 0, h = 0;
  // Only the first 'x' splits the value, so "640x480x2" leaves "480x2" for the height, and that is
  // refused.
  if (x == std::string::npos || !XReadDigits(given.substr(0, x), 64, 16384, w) ||
      !XReadDigits(given.substr(x + 1), 48, 16384, h)) {
    error = "ZARBO_WINDOW=" + XQuotedValue(given) + " is not <width>x<height> from 64x48 to 16384x16384";
    return false;
  }
  width = int32_t(w);
  height = int32_t(h);
  return true;
}

std::string XCheckRunEnvironment() {
  if (const char* trace = std::getenv("ZARBO_TRACE"); XParseTraceSetting(trace) == XTraceSetting::Refused)
    return "ZARBO_TRACE=" + XQuotedValue(trace) + " is not 1 (on) or empty (off)";
  int32_t width = 0, height = 0;
  std::string error;
  if (!XParseWindowSize(std::getenv("ZARBO_WINDOW"), width, height, error)) return error;
  return "";
}

}  // namespace zarbo

// Parsing the capture tool's arguments and key scripts into queued platform events.
#include "capture/capture_options.h"

#include <cctype>
#include <charconv>
#include <cstring>

// main prints this after a parse error and on --help.
const char* const kCaptureUsage =
    "usage: qrb42m-capture --frames N [--answer yes|no]... [--keys SCRIPT]\n"
    "                      [--png-every K | --png-frames A,B,C] [--video FILE.mp4] [--out DIR]\n"
    "  Runs the show headless for N frames (62.5 a second) and writes audio.wav,\n"
    "  messages.txt and stdout.txt into DIR (default: capture).\n"
    "  Frames become PNG files only when asked with --png-every or --png-frames:\n"
    "  none by default, so that a long run cannot fill the disk by surprise.\n"
    "  --video writes the run with its sound as H.264 + AAC in an MP4 through ffmpeg,\n"
    "          at the show's own 62.5 frames a second.\n"
    "  SCRIPT: comma-separated FRAME:KEY (KEY is ESC, F1, F3, UP, DOWN, M, SUBTRACT\n"
    "          or a single letter) and FRAME:type=TEXT (one character per frame)\n";

namespace {

// Caps every count parsed here: --frames, --png-every, script frames and --png-frames entries.
// This keeps frame + 1 and frame + i well inside int.
constexpr int kMaxFrames = 10'000'000;

// from_chars rejects a leading '+' or space. rest == end rejects trailing text such as "12x". An
// out-of-range number fails with a nonzero code. "-3" parses, but fails a minimum of 0.
bool ParseCount(const std::string& text, int minimum, int& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [rest, code] = std::from_chars(text.data(), end, value);
  return code == std::errc() && rest == end && value >= minimum && value <= kMaxFrames;
}

// An empty string gives one empty part, and "4,,9" gives three parts with an empty middle one.
// Callers reject empty parts through ParseCount or the missing colon.
std::vector<std::string> SplitOnComma(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

// Only type and key are set; every other field keeps its default.
PlatformEvent KeyEvent(EventType type, int key) {
  PlatformEvent event;
  event.type = type;
  event.key = static_cast<uint32_t>(key);
  return event;
}

// Virtual-key code of a named key or a single letter; 0 when unknown.
int KeyCodeByName(const std::string& name) {
  static const struct {
    const char* name;
    int key;
  } kNamedKeys[] = {{"ESC", kKeyEscape}, {"F1", kKeyF1},     {"F3", kKeyF3},
                    {"UP", kKeyUp},      {"DOWN", kKeyDown}, {"M", kKeyLetterM},
                    {"SUBTRACT", kKeySubtract}};
  // The table is checked first, so "M" maps to kKeyLetterM, not to toupper('M'). Names are
  // case-sensitive, so "esc" is unknown.
  for (const auto& named : kNamedKeys) {
    if (name == named.name) return named.key;
  }
  // The cast to unsigned char keeps isalpha and toupper defined for negative char values. A single
  // letter is upper-cased, so "q" gives 'Q'.
  if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) {
    return std::toupper(static_cast<unsigned char>(name[0]));
  }
  return 0;
}

// The key a typed character comes from, as far as the show cares: letters, digits, space.
int KeyCodeOfCharacter(unsigned char character) {
  // 'a' gives 'A' and '7' gives '7'. Punctuation gives 0, so AddTypedText queues only its Char
  // event.
  if (std::isalpha(character)) return std::toupper(character);
  if (std::isdigit(character) || character == ' ') return character;
  return 0;
}

// Character i goes to frame + i as key down, character, key up, all within that one frame.
// "40:type=vexil" fills frames 40 to 44.
void AddTypedText(const std::string& text, int frame, CaptureOptions& options) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto character = static_cast<unsigned char>(text[i]);
    // operator[] creates the frame's list when it is absent, and appends after events that earlier
    // entries put there.
    auto& events = options.events[frame + static_cast<int>(i)];
    const int key = KeyCodeOfCharacter(character);
    if (key != 0) events.push_back(KeyEvent(EventType::KeyDown, key));
    events.push_back(KeyEvent(EventType::Char, character));
    if (key != 0) events.push_back(KeyEvent(EventType::KeyUp, key));
  }
}

// Only Yes and No can be scripted; anything else, including "ok", is rejected.
bool ParseAnswer(const std::string& text, MessageAnswer& answer) {
  if (text == "yes") {
    answer = MessageAnswer::Yes;
    return true;
  }
  if (text == "no") {
    answer = MessageAnswer::No;
    return true;
  }
  return false;
}

}  // namespace

// Typed text can hold ':' because only the first colon splits an entry, but it cannot hold ','
// because entries are split on commas first.
bool ParseKeyScript(const std::string& script, CaptureOptions& options, std::string& error) {
  for (const std::string& entry : SplitOnComma(script)) {
    const size_t colon = entry.find(':');
    int frame = 0;
    if (colon == std::string::npos || !ParseCount(entry.substr(0, colon), 0, frame)) {
      error = "bad key script entry '" + entry + "': expected FRAME:KEY or FRAME:type=TEXT";
      return false;
    }
    const std::string action = entry.substr(colon + 1);
    // rfind with position 0 matches only at the start, so this tests whether the action begins
    // with "type=".
    if (action.rfind("type=", 0) == 0) {
      const std::string text = action.substr(5);
      if (text.empty()) {
        error = "nothing to type in key script entry '" + entry + "'";
        return false;
      }
      AddTypedText(text, frame, options);
      continue;
    }
    const int key = KeyCodeByName(action);
    if (key == 0) {
      error = "unknown key '" + action + "' in key script entry '" + entry + "'";
      return false;
    }
    // The key is held for exactly one frame: "12:F3" queues F3 down at frame 12 and F3 up at frame
    // 13.
    options.events[frame].push_back(KeyEvent(EventType::KeyDown, key));
    options.events[frame + 1].push_back(KeyEvent(EventType::KeyUp, key));
  }
  return true;
}

// Every option except --help takes the next argument as its value. --answer and --keys add up over
// repeats, while a later --frames, --video or --out replaces the earlier one.
bool ParseCaptureOptions(int argc, const char* const* argv, CaptureOptions& options, std::string& error) {
  bool haveFrames = false;
  bool haveEvery = false;
  bool haveList = false;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    // Returns at once, so nothing after --help is checked and --frames is not required.
    if (name == "--help" || name == "-h") {
      options.helpWanted = true;
      return true;
    }
    // A final lone argument is reported as a missing value when it starts with "--", otherwise as
    // unexpected.
    if (i + 1 >= argc) {
      error = name.rfind("--", 0) == 0 ? "missing value after " + name : "unexpected argument '" + name + "'";
      return false;
    }
    // The value is taken even when it looks like an option: "--out --frames" makes "--frames" the
    // folder.
    const std::string value = argv[++i];
    if (name == "--frames") {
      if (!ParseCount(value, 1, options.frames)) {
        error = "--frames needs a whole number from 1 up, not '" + value + "'";
        return false;
      }
      haveFrames = true;
    } else if (name == "--answer") {
      MessageAnswer answer{};
      if (!ParseAnswer(value, answer)) {
        error = "--answer takes yes or no, not '" + value + "'";
        return false;
      }
      options.answers.push_back(answer);
    } else if (name == "--keys") {
      if (!ParseKeyScript(value, options, error)) return false;
    } else if (name == "--png-every") {
      if (!ParseCount(value, 1, options.pngEvery)) {
        error = "--png-every needs a whole number from 1 up, not '" + value + "'";
        return false;
      }
      haveEvery = true;
    } else if (name == "--png-frames") {
      for (const std::string& part : SplitOnComma(value)) {
        int frame = 0;
        if (!ParseCount(part, 0, frame)) {
          error = "--png-frames takes frame numbers separated by commas, not '" + value + "'";
          return false;
        }
        options.pngFrames.insert(frame);
      }
      // Clears any pngEvery so WantsPng falls through to the list; giving both options is rejected
      // after the loop.
      options.pngEvery = 0;
      haveList = true;
    } else if (name == "--video") {
      if (value.empty()) {
        error = "--video needs a file name";
        return false;
      }
      options.videoPath = value;
    } else if (name == "--out") {
      if (value.empty()) {
        error = "--out needs a folder";
        return false;
      }
      options.outDir = value;
    } else {
      error = "unknown option '" + name + "'";
      return false;
    }
  }
  // Checked after the loop, so the options may come in any order.
  if (!haveFrames) {
    error = "--frames is required";
    return false;
  }
  if (haveEvery && haveList) {
    error = "--png-every and --png-frames exclude each other";
    return false;
  }
  return true;
}

// With K = 25, frames 0, 25, 50 and so on become PNGs. With neither option given, pngEvery is 0
// and the set is empty, so no frame does.
bool WantsPng(const CaptureOptions& options, int frame) {
  if (options.pngEvery > 0) return frame % options.pngEvery == 0;
  return options.pngFrames.count(frame) != 0;
}

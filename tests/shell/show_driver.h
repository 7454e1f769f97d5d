// Drives the whole show on the headless backend: events keyed by loop turn, an
// Escape to end, and a recording player that stands in for the module player so
// the shell's music calls can be read back in order.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"

struct Song;

// Calls the shell made into the player, e.g. "load 137", "start 137", "stop 107", "free 107".
struct PlayerLog {
  std::vector<std::string> calls;
  std::set<int> unloadable;         // resource ids whose load fails
  std::map<const Song*, int> live;  // songs loaded and not yet freed, by resource id
  int badCalls = 0;                 // calls on a song that was never loaded or already freed
};
extern PlayerLog playerLog;

// Puts the recording player in place of the real one.
void UseRecordingPlayer();
// The recorded calls from the first one equal to `first` on (empty when it never came).
std::vector<std::string> CallsFrom(const std::string& first);

PlatformEvent KeyDown(int key);
PlatformEvent KeyUp(int key);
PlatformEvent Char(int character);
PlatformEvent Minimise(bool minimised);
PlatformEvent Resize(int width, int height);
PlatformEvent OfType(EventType type);
// Key down, character and key up for each character, as typing produces them.
std::vector<PlatformEvent> Typed(const std::string& text);

// Events to queue before loop turn N (turn 0 is the first frame); turns are counted by buffer swaps.
using EventScript = std::map<int, std::vector<PlatformEvent>>;
void Append(EventScript& script, int turn, const std::vector<PlatformEvent>& events);
// Key down before `turn`, key up before the next one, so the loop's idle step sees the key.
void Press(EventScript& script, int turn, int key);

// Runs RunShow with the script and an Escape before turn `escapeTurn`; `atSwap`
// (optional) runs at every swap with the number of the turn that swaps. Returns
// what RunShow returned.
int RunScripted(const EventScript& script, int escapeTurn,
                const std::function<void(int turn)>& atSwap = nullptr);

// A fresh shell and headless backend for every test, with the recording player,
// running in an empty temporary folder (where the NFO file may be put).
class ShowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void WriteNfoFile(const std::string& text);

 private:
  std::filesystem::path previousDir_;
  std::filesystem::path tempDir_;
};

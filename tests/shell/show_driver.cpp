// The show driver and the recording player of the shell's tests.
#include "show_driver.h"

#include <unistd.h>

#include <cctype>
#include <fstream>

#include "platform/headless/headless.h"
#include "shell/music.h"
#include "shell/run_show.h"
#include "shell/show_state.h"

// Shared by the recording callbacks below and by the tests; ShowTest::SetUp empties it before each
// test.
PlayerLog playerLog;

namespace {

// A pointer that was never loaded, or was already freed, counts as a bad call and is logged as -1,
// e.g. "stop -1".
int SongId(const Song* song) {
  const auto found = playerLog.live.find(song);
  if (found == playerLog.live.end()) {
    ++playerLog.badCalls;
    return -1;
  }
  return found->second;
}

Song* RecordLoad(int resourceId) {
  playerLog.calls.push_back("load " + std::to_string(resourceId));
  // A failed load is logged before it returns null, so a test still sees the attempt.
  if (playerLog.unloadable.count(resourceId) != 0) return nullptr;
  // Each load hands out a distinct address, so a song used after its free is caught.
  auto* song = reinterpret_cast<Song*>(new char[1]);
  playerLog.live[song] = resourceId;
  return song;
}

bool RecordStart(Song* song) {
  playerLog.calls.push_back("start " + std::to_string(SongId(song)));
  return true;
}

bool RecordStop(Song* song) {
  playerLog.calls.push_back("stop " + std::to_string(SongId(song)));
  return true;
}

bool RecordFree(Song* song) {
  playerLog.calls.push_back("free " + std::to_string(SongId(song)));
  // Only a live song is deleted. A second free of the same pointer finds nothing to erase, so
  // nothing is deleted twice; SongId has already counted it as a bad call.
  if (playerLog.live.erase(song) != 0) delete[] reinterpret_cast<char*>(song);
  return true;
}

PlatformEvent Event(EventType type, int key) {
  PlatformEvent event;
  event.type = type;
  event.key = static_cast<uint32_t>(key);
  return event;
}

// A turn with no entry in the script queues nothing.
void QueueTurn(const EventScript& script, int turn) {
  const auto found = script.find(turn);
  if (found == script.end()) return;
  for (const PlatformEvent& event : found->second) HeadlessQueueEvent(event);
}

}  // namespace

void UseRecordingPlayer() {
  playerCalls = {RecordLoad, RecordStart, RecordStop, RecordFree};
}

// Copies from the first exact match to the end. For example, with "load 107", "start 107", "load
// 137", asking for "load 137" returns only that last call.
std::vector<std::string> CallsFrom(const std::string& first) {
  for (size_t i = 0; i < playerLog.calls.size(); ++i) {
    if (playerLog.calls[i] == first) return {playerLog.calls.begin() + static_cast<std::ptrdiff_t>(i), playerLog.calls.end()};
  }
  return {};
}

PlatformEvent KeyDown(int key) { return Event(EventType::KeyDown, key); }
PlatformEvent KeyUp(int key) { return Event(EventType::KeyUp, key); }
PlatformEvent Char(int character) { return Event(EventType::Char, character); }
PlatformEvent OfType(EventType type) { return Event(type, 0); }

PlatformEvent Minimise(bool minimised) {
  PlatformEvent event = Event(EventType::Minimised, 0);
  event.minimised = minimised;
  return event;
}

PlatformEvent Resize(int width, int height) {
  PlatformEvent event = Event(EventType::Resized, 0);
  event.width = width;
  event.height = height;
  return event;
}

std::vector<PlatformEvent> Typed(const std::string& text) {
  std::vector<PlatformEvent> events;
  for (char c : text) {
    const auto character = static_cast<unsigned char>(c);
    // The key event carries the upper-case character code, while the Char event keeps the
    // character as typed.
    const int key = std::toupper(character);
    events.push_back(KeyDown(key));
    events.push_back(Char(character));
    events.push_back(KeyUp(key));
  }
  return events;
}

void Append(EventScript& script, int turn, const std::vector<PlatformEvent>& events) {
  auto& queued = script[turn];
  queued.insert(queued.end(), events.begin(), events.end());
}

void Press(EventScript& script, int turn, int key) {
  // Splitting down and up over two turns lets one whole turn run with the key held.
  Append(script, turn, {KeyDown(key)});
  Append(script, turn + 1, {KeyUp(key)});
}

int RunScripted(const EventScript& script, int escapeTurn, const std::function<void(int turn)>& atSwap) {
  // The Escape goes into a copy, so the caller's script is left unchanged.
  EventScript withEscape = script;
  Append(withEscape, escapeTurn, {KeyDown(kKeyEscape)});
  // Turn 0's events are queued before RunShow starts, because the first swap only queues turn 1.
  QueueTurn(withEscape, 0);
  int turn = 0;
  // At each swap the callback first reports the turn that just swapped, then queues the events for
  // the next turn.
  HeadlessOnSwap([&] {
    if (atSwap) atSwap(turn);
    ++turn;
    QueueTurn(withEscape, turn);
    // A show that ignores Escape must not hang the test run.
    if (turn > escapeTurn + 50) PostQuit(-1);
  });
  const int result = RunShow();
  // Unhooking stops later swaps from calling into this finished frame's locals.
  HeadlessOnSwap(nullptr);
  return result;
}

void ShowTest::SetUp() {
  HeadlessReset();
  ResetShowState();
  playerLog = {};
  UseRecordingPlayer();
  previousDir_ = std::filesystem::current_path();
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Every character that is not a letter or digit becomes '-', and the process id is added in the
  // next line, so each test in each process gets its own folder.
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
  }
  tempDir_ = std::filesystem::temp_directory_path() /
             ("qrb-shell-" + std::to_string(::getpid()) + "-" + name);
  // Clears a leftover folder with the same name before the test starts from an empty one.
  std::filesystem::remove_all(tempDir_);
  std::filesystem::create_directories(tempDir_);
  std::filesystem::current_path(tempDir_);
}

void ShowTest::TearDown() {
  // The song is released while the recording player is still installed. Songs still live are then
  // deleted before the real player comes back.
  ReleaseCurrentSong();
  for (auto& [song, id] : playerLog.live) delete[] reinterpret_cast<const char*>(song);
  playerLog.live.clear();
  playerCalls = DefaultPlayerCalls();
  ResetShowState();
  HeadlessReset();
  // The old working folder is restored first, so the folder being removed is no longer the current
  // one.
  std::filesystem::current_path(previousDir_);
  std::filesystem::remove_all(tempDir_);
}

void ShowTest::WriteNfoFile(const std::string& text) {
  // Binary mode writes "\r\n" and other bytes exactly as given.
  std::ofstream file("qrb42.nfo", std::ios::binary);
  file << text;
}

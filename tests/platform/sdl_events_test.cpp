// SDL events become the show window's events in the order Windows would send
// the messages: key down, its control character, key up; text as characters.
#include "platform/sdl/sdl_events.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// State follows the type, pressed for downs and released for ups; repeat marks an auto-repeated
// press.
SDL_Event Key(Uint32 type, SDL_Keycode key, Uint16 modifiers = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.sym = key;
  event.key.keysym.mod = modifiers;
  event.key.repeat = repeat;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  return event;
}

// The zero-initialised event plus a copy of at most size - 1 bytes keeps the text null-terminated.
SDL_Event Text(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
  return event;
}

// data1 and data2 carry the new width and height for size events.
SDL_Event Window(Uint8 change, int data1 = 0, int data2 = 0) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = change;
  event.window.data1 = data1;
  event.window.data2 = data2;
  return event;
}

SDL_Event Quit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  return event;
}

// Fields left at their defaults must also come out zero or false.
struct Expected {
  EventType type;
  uint32_t key = 0;
  bool minimised = false;
  int width = 0;
  int height = 0;
};

struct EventCase {
  const char* name;
  std::vector<SDL_Event> input;
  Uint16 modifiers;  // held while the events are taken
  std::vector<Expected> output;
};

// Prints only the case name in googletest messages instead of a byte dump of the SDL events.
void PrintTo(const EventCase& c, std::ostream* out) { *out << c.name; }

class SdlEventsTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(SdlEventsTest, TranslatesAsAWindowProcedureWouldSee) {
  const EventCase& c = GetParam();
  std::deque<PlatformEvent> out;
  // Every event appends to the one deque, so an SDL event may add several, one or no events; the
  // held modifiers are passed alongside rather than read from each event.
  for (const SDL_Event& event : c.input) TranslateSdlEvent(event, nullptr, c.modifiers, out);
  ASSERT_EQ(out.size(), c.output.size());
  for (size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i].type, c.output[i].type) << "event " << i;
    EXPECT_EQ(out[i].key, c.output[i].key) << "event " << i;
    EXPECT_EQ(out[i].minimised, c.output[i].minimised) << "event " << i;
    EXPECT_EQ(out[i].width, c.output[i].width) << "event " << i;
    EXPECT_EQ(out[i].height, c.output[i].height) << "event " << i;
  }
}

// Escape, Return, Tab and Backspace add a Char with their own code between down and up; a letter's
// Char comes only from the text event, shifted or not; a repeated press is another KeyDown; with
// Alt held nothing reaches the queue, not even the text or Alt's release; keys without a code and
// focus changes are dropped; both size events yield one Resized; SDL's quit after a close adds
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Events, SdlEventsTest,
    ::testing::Values(
        EventCase{.name = "EscapeSendsItsCharacterBetweenDownAndUp",
                  .input = {Key(SDL_KEYDOWN, SDLK_ESCAPE), Key(SDL_KEYUP, SDLK_ESCAPE)},
                  .modifiers = KMOD_NONE,
                  .output = {{.type = EventType::KeyDown, .key = 0x1B},
                             {.type = EventType::Char, .key = 0x1B},
                             {.type = EventType::KeyUp, .key = 0x1B}}},
        EventCase{.name = "ReturnAndTabAndBackspaceToo",
                  .input = {Key(SDL_KEYDOWN, SDLK_RETURN), Key(SDL_KEYDOWN, SDLK_TAB),
                            Key(SDL_KEYDOWN, SDLK_BACKSPACE)},
                  .modifiers = KMOD_NONE,
                  .output = {{.type = EventType::KeyDown, .key = 0x0D},
                             {.type = EventType::Char, .key = 0x0D},
                             {.type = EventType::KeyDown, .key = 0x09},
                             {.type = EventType::Char, .key = 0x09},
                             {.type = EventType::KeyDown, .key = 0x08},
                             {.type = EventType::Char, .key = 0x08}}},
        EventCase{.name = "LetterKeyThenItsTypedCharacter",
                  .input = {Key(SDL_KEYDOWN, SDLK_v), Text("v"), Key(SDL_KEYUP, SDLK_v)},
                  .modifiers = KMOD_NONE,
                  .output = {{.type = EventType::KeyDown, .key = 0x56},
                             {.type = EventType::Char, .key = 'v'},
                             {.type = EventType::KeyUp, .key = 0x56}}},
        EventCase{.name = "ShiftedLetterTypesTheCapital",
                  .input = {Key(SDL_KEYDOWN, SDLK_LSHIFT), Key(SDL_KEYDOWN, SDLK_v, KMOD_LSHIFT),
                            Text("V")},
                  .modifiers = KMOD_LSHIFT,
                  .output = {{.type = EventType::KeyDown, .key = 0x10},
                             {.type = EventType::KeyDown, .key = 0x56},
                             {.type = EventType::Char, .key = 'V'}}},
        EventCase{.name = "AutoRepeatIsAnotherKeyDown",
                  .input = {Key(SDL_KEYDOWN, SDLK_F3), Key(SDL_KEYDOWN, SDLK_F3, KMOD_NONE, 1)},
                  .modifiers = KMOD_NONE,
                  .output = {{.type = EventType::KeyDown, .key = 0x72},
                             {.type = EventType::KeyDown, .key = 0x72}}},
        EventCase{.name = "AltF4AndAltLettersNeverReachTheShow",
                  .input = {Key(SDL_KEYDOWN, SDLK_LALT), Key(SDL_KEYDOWN, SDLK_F4, KMOD_LALT),
                            Key(SDL_KEYDOWN, SDLK_x, KMOD_LALT), Text("x"),
                            Key(SDL_KEYUP, SDLK_LALT)},
                  .modifiers = KMOD_LALT,
                  .output = {}},
        EventCase{.name = "KeysWithoutACodeAreDropped",
                  .input = {Key(SDL_KEYDOWN, SDLK_MUTE), Key(SDL_KEYUP, SDLK_MUTE)},
                  .modifiers = KMOD_NONE,
                  .output = {}},
        EventCase{.name = "TextWithSeveralCharacters",
                  .input = {Text("ex\xC3\xA9")},
                  .modifiers = KMOD_NONE,
                  .output = {{.type = EventType::Char, .key = 'e'},
                             {.type = EventType::Char, .key = 'x'},
                             {.type = EventType::Char, .key = 0xE9}}},
        EventCase{.name = "MinimiseAndRestore",
                  .input = {Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_RESTORED)},
                  .modifiers = KMOD_NONE,
                  .output = {{.type = EventType::Minimised, .minimised = true},
                             {.type = EventType::Minimised, .minimised = false}}},
        EventCase{.name = "SizeChangeCarriesTheNewSize",
                  .input = {Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1280, 1024),
                            Window(SDL_WINDOWEVENT_RESIZED, 1280, 1024)},
                  .modifiers = KMOD_NONE,
                  .output = {{.type = EventType::Resized, .width = 1280, .height = 1024}}},
        EventCase{.name = "CloseButtonIsACloseRequestAndSdlsQuitIsNotRepeated",
                  .input = {Window(SDL_WINDOWEVENT_CLOSE), Quit()},
                  .modifiers = KMOD_NONE,
                  .output = {{.type = EventType::CloseRequest}}},
        EventCase{.name = "FocusChangesAreNotMinimising",
                  .input = {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
                  .modifiers = KMOD_NONE,
                  .output = {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

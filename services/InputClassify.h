#pragma once
// How a failed input request is told apart. The host answered Windows programs through key
// polling; the drawing model's input driver says instead how each request ended. An ending
// is turned into the key and button states the draughtsman's action would have left, and the
// classification rules then run on those states exactly as they ran on the polled ones, so
// their order of precedence is kept.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cad/Utility.h"

namespace kv::services {

// `InputResult` bits.
enum InputResult : int32_t {
  kInputNone = 0,
  kInputValue = 1,
  kInputCancel = 2,
  kInputRightClick = 4,
  kInputEnter = 8,
  kInputKeyword = 16,
  kInputRetry = 32,
  kInputHostError = 64,
};
// A request ends when the outcome has bit 1 or one of these.
inline constexpr int32_t kInputEndMask = 0x4E;

// States as GetAsyncKeyState reported them, sign-extended: bit 15 (negative) down now,
// bit 0 pressed since the previous reading.
inline constexpr int32_t kKeyDownNewlyPressed = -32767;
inline constexpr int32_t kKeyHeldDown = -32768;
inline constexpr int32_t kKeyPressedReleased = 1;

struct KeyStates {
  int32_t left = 0, right = 0, ret = 0, space = 0, escape = 0;
};

// How a failed host call ended, as far as the driver told.
enum class Failure {
  Ended,     // the driver's answer ended the request (`end` says how)
  Refused,   // the driver gave a value the request could not take (a pick without value)
  NoAnswer,  // the host call failed before any answer: no key or button event at all
};

KeyStates KeyStatesOf(Failure failure, cad::InputEnd end);

// Steps 4 to 7 of the classification: 2, 4, 8, 32 or 0, or kInputKeyword when the keyword
// rule decides (keywords active and Return or Space pressed).
int32_t ClassifyKeyStates(const KeyStates& keys, bool keywordMode);

// The keyword rule: with no input bits and the last prompt line ending in the same character
// as the request's prompt (trailing blanks ignored), nothing was typed: the empty text;
// otherwise the host's GetInput.
std::string KeywordAnswer(int32_t bits, std::string_view lastPrompt, std::string_view prompt,
                          const std::string& getInput);

}  // namespace kv::services

#include "services/InputClassify.h"

namespace kv::services {

KeyStates KeyStatesOf(Failure failure, cad::InputEnd end) {
  KeyStates k;
  if (failure == Failure::NoAnswer) return k;
  if (failure == Failure::Refused) {
    k.left = kKeyPressedReleased;  // clicked, but the click gave nothing usable
    return k;
  }
  switch (end) {
    case cad::InputEnd::Esc: k.escape = kKeyDownNewlyPressed; break;
    case cad::InputEnd::Enter: k.ret = kKeyDownNewlyPressed; break;
    case cad::InputEnd::Space: k.space = kKeyDownNewlyPressed; break;
    case cad::InputEnd::RightClick:
      k.ret = kKeyDownNewlyPressed;
      k.right = kKeyPressedReleased;
      break;
    case cad::InputEnd::Keyword: k.ret = kKeyDownNewlyPressed; break;  // typed, then Return
    case cad::InputEnd::NothingPicked: k.left = kKeyPressedReleased; break;
    case cad::InputEnd::Value: k.left = kKeyPressedReleased; break;
  }
  return k;
}

int32_t ClassifyKeyStates(const KeyStates& k, bool keywordMode) {
  if (k.escape < 0) return kInputCancel;
  if (k.ret == kKeyDownNewlyPressed && k.right == 1)
    return keywordMode ? kInputKeyword : kInputRightClick;
  if (k.ret == kKeyDownNewlyPressed || (k.space & 0x8001) != 0)
    return keywordMode ? kInputKeyword : kInputEnter;
  if (k.ret == kKeyHeldDown || (k.ret == 0 && k.left == 1)) return kInputRetry;
  return kInputNone;
}

namespace {

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The last UTF-8 character (empty for empty text).
std::string_view LastChar(std::string_view s) {
  if (s.empty()) return s;
  size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return s.substr(i);
}

}  // namespace

std::string KeywordAnswer(int32_t bits, std::string_view lastPrompt, std::string_view prompt,
                          const std::string& getInput) {
  if (bits == 0 && LastChar(TrimRight(lastPrompt)) == LastChar(TrimRight(prompt))) return {};
  return getInput;
}

}  // namespace kv::services

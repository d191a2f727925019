/*
 * Holds the text of a one-line input field and decides which typed characters get in. New text
 * passes through Filter and then Assign, which stores it, refreshes the display and tells the
 * listeners. Typing and Backspace work only while the field is focused and not read-only, whereas
 * SetText works at any time. A click or a submit event gives focus; Submit, deselection or
 * disabling ends it and reports the final text through onEndEdit.
 */
#include "engine/ui/input_field.h"

#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length in bytes of the UTF-8 character starting at s[i] (1 for a stray byte).
size_t CharBytes(std::string_view s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte's high bits give the length: 0xC3 shifted right by 5 is 6, so two bytes. A
  // sequence that is cut short or lacks its continuation bytes counts as one byte, so callers
  // always move forward.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  if (i + n > s.size()) return 1;
  for (size_t k = 1; k < n; ++k) {
    if (!Continuation(static_cast<unsigned char>(s[i + k]))) return 1;
  }
  return n;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlnum(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += CharBytes(s, i)) ++n;
  return n;
}

// Appends the characters of `added` that the content type accepts and skips the others, so "1.5.2"
// typed into an empty decimal field becomes "1.52". `current` is kept as it is, even when already
// over the limit.
std::string InputField::Filter(std::string_view current, std::string_view added) const {
  std::string out(current);
  size_t count = Utf8Length(out);
  for (size_t i = 0; i < added.size();) {
    const size_t n = CharBytes(added, i);
    const std::string_view ch = added.substr(i, n);
    i += n;
    if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
    if (ch == "\n" || ch == "\r") continue;  // one line only
    // A multi-byte character becomes '\0' here, which fails the digit and letter tests below.
    const char c = ch.size() == 1 ? ch[0] : '\0';
    bool ok = true;
    switch (contentType) {
      case ContentType::Standard:
      case ContentType::Password:
        break;
      case ContentType::IntegerNumber:
        ok = IsDigit(c) || (c == '-' && out.empty());
        break;
      case ContentType::DecimalNumber:
        ok = IsDigit(c) || (c == '-' && out.empty()) || (c == '.' && out.find('.') == std::string::npos);
        break;
      case ContentType::Alphanumeric:
        ok = IsAlnum(c);
        break;
      case ContentType::Pin:
        ok = IsDigit(c);
        break;
    }
    if (!ok) continue;
    out.append(ch);
    ++count;
  }
  return out;
}

void InputField::Assign(std::string value, bool notify) {
  // Unchanged text, such as when Filter rejected everything typed, causes no refresh and no event.
  if (value == text_) return;
  text_ = std::move(value);
  UpdateDisplay();
  // Runs last, so listeners find the new text already stored and displayed.
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string_view value) { Assign(Filter("", value), true); }
void InputField::SetTextWithoutNotify(std::string_view value) { Assign(Filter("", value), false); }

void InputField::Insert(std::string_view typed) {
  if (!focused_ || readOnly) return;
  Assign(Filter(text_, typed), true);
}

void InputField::Backspace() {
  if (!focused_ || readOnly || text_.empty()) return;
  // Steps back over continuation bytes to the start of the last character: in "aé" (3 bytes) cut
  // goes from 2 to 1, leaving "a".
  size_t cut = text_.size() - 1;
  while (cut > 0 && Continuation(static_cast<unsigned char>(text_[cut]))) --cut;
  // A broken sequence loses only its last byte.
  if (CharBytes(text_, cut) != text_.size() - cut) cut = text_.size() - 1;
  Assign(text_.substr(0, cut), true);
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a listener that ends editing again returns early and onEndEdit
  // doesn't fire twice.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::Submit() { DeactivateInputField(); }

InputField* InputField::Focused() {
  EventSystem* es = EventSystem::current();
  SceneObject* s = es ? es->currentSelectedGameObject() : nullptr;
  InputField* f = s ? s->GetComponent<InputField>() : nullptr;
  // Being selected is not enough: a field stays selected after Submit but no longer has focus.
  return f && f->focused_ ? f : nullptr;
}

void InputField::OnCreate() {
  Selectable::OnCreate();
  // Text set before creation gets the same filtering, without an onValueChanged event.
  text_ = Filter("", text_);
  UpdateDisplay();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }
// The submit event starts editing, while the Submit method ends it.
void InputField::OnSubmit(BaseEventData&) { ActivateInputField(); }

void InputField::OnDeselect(BaseEventData& e) {
  DeactivateInputField();
  Selectable::OnDeselect(e);
}

void InputField::UpdateDisplay() const {
  if (Text* t = textComponent.get()) {
    if (contentType == ContentType::Password || contentType == ContentType::Pin) {
      t->text = std::string(Utf8Length(text_), '*');
    } else {
      t->text = text_;
    }
    t->richText = false;  // typed '<' stays a '<'
  }
  if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

}  // namespace engine

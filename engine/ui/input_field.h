#pragma once

#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/ui/selectable.h"

namespace engine {

class Graphic;
class Text;

enum class ContentType { Standard, Password, IntegerNumber, DecimalNumber, Alphanumeric, Pin };

// A one-line text entry. A click focuses it; typed text (from the window's
// text input, or Insert in code) goes to the focused field; losing the
// selection or Submit ends the edit. The field shows its text (masked for
// passwords) in textComponent and its placeholder while the text is empty.
class InputField final : public Selectable, public PointerClickHandler, public SubmitHandler {
 public:
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  ContentType contentType = ContentType::Standard;
  int characterLimit = 0;  // in characters (code points); 0: no limit
  bool readOnly = false;
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Filtered by content type and limit, like typing; notifies when changed.
  void SetText(std::string_view value);
  void SetTextWithoutNotify(std::string_view value);

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  // Typing: appends what the content type and the limit accept.
  void Insert(std::string_view typed);
  // Removes the last character.
  void Backspace();
  // Return key: ends the edit.
  void Submit();

  // The focused field of the current event system, or nullptr.
  static InputField* Focused();

  void OnCreate() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;

 private:
  std::string Filter(std::string_view current, std::string_view added) const;
  void Assign(std::string value, bool notify);
  void UpdateDisplay() const;

  std::string text_;
  bool focused_ = false;
};

// Number of characters (UTF-8 code points) in `s`.
size_t Utf8Length(std::string_view s);

}  // namespace engine

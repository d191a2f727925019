/*
 * Walks JSON text once from front to back and copies it to a new string, replacing what a strict
 * reader would choke on. Quoted texts and numbers go to routines of their own, while all other
 * characters pass through unchanged and only brackets are counted. The routines share one read
 * position and one output, and each must move the position forward or the walk would not end. The
 * bracket depth tells which quoted texts are top-level keys, and the latest such key labels the
 * reports of changes.
 */
#include "engine/platform/json_record.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

// Damaged bytes get the character itself, damaged escapes and raw control characters its escaped
// spelling; a JSON reader sees the same character in both.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kEscapedReplacement = "\\ufffd";

// The length of the UTF-8 sequence that starts `text` at `i`, or 0 when
// it is no well-formed one (overlong forms and encoded surrogates included).
size_t Utf8Length(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
  // The leads left out cannot start a valid sequence: 0x80 to 0xBF only continue one, 0xC0 and
  // 0xC1 would be overlong, and 0xF5 upwards lies beyond U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // The narrowed second byte refuses E0 80 80 (overlong) and ED A0 80 (the surrogate U+D800),
    // which the plain 0x80 to 0xBF range would let through.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The length test comes first, so a sequence cut off by the end of the text is refused before
  // its missing bytes are read.
  if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

// The code unit of a "\uXXXX" escape at `i`, or -1.
int EscapedUnit(std::string_view text, size_t i) {
  if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
  int unit = 0;
  const auto [end, ec] = std::from_chars(text.data() + i + 2, text.data() + i + 6, unit, 16);
  return ec == std::errc() && end == text.data() + i + 6 ? unit : -1;
}

// Good for one Run(), which moves the output away. It holds only a view, so the source text must
// outlive it.
class Mender {
 public:
  Mender(std::string_view text, std::vector<std::string>* mended) : text_(text), mended_(mended) {}

  std::string Run() {
    out_.reserve(text_.size());
    while (i_ < text_.size()) {
      const char c = text_[i_];
      if (c == '"') {
        String();
      } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
        Number();
      } else {
        // Brackets inside quoted texts never get here, since String() consumes them, so they
        // cannot upset the depth.
        if (c == '{' || c == '[') ++depth_;
        if (c == '}' || c == ']') --depth_;
        out_ += c;
        ++i_;
      }
    }
    return std::move(out_);
  }

 private:
  void Note(const std::string& what) {
    if (!mended_) return;
    mended_->push_back((key_.empty() ? std::string("the text") : key_) + " " + what);
  }

  void String() {
    const size_t start = out_.size();
    bool mended = false;
    out_ += text_[i_++];
    while (i_ < text_.size() && text_[i_] != '"') {
      const unsigned char c = static_cast<unsigned char>(text_[i_]);
      if (c == '\\') {
        // Escape() has to stand on the left: with `mended` first, a second escape would be skipped
        // by the short circuit, the position would stay put and the loop would never end.
        mended = Escape() || mended;
      } else if (c < 0x20) {
        out_ += kEscapedReplacement;
        ++i_;
        mended = true;
      } else if (c < 0x80) {
        out_ += text_[i_++];
      } else if (const size_t n = Utf8Length(text_, i_); n > 0) {
        out_.append(text_.substr(i_, n));
        i_ += n;
      } else {
        // Only one byte is given up before trying again, so E3 81 followed by the closing quote
        // becomes two replacements and the quote still ends the text.
        out_ += kReplacement;
        ++i_;
        mended = true;
      }
    }
    // A text that runs to the end of the input gets no closing quote, which leaves it for the
    // reader to refuse.
    if (i_ < text_.size()) out_ += text_[i_++];
    // A text of the record's own object followed by a colon names a member.
    if (depth_ == 1 && NextIsColon()) key_ = out_.substr(start + 1, out_.size() - start - 2);
    // Reported once per text, and after the key is updated, so a damaged top-level key is named by
    // its own mended spelling.
    if (mended) Note("held characters that cannot be read; they are shown as \xEF\xBF\xBD");
  }

  // Copies one escape; true when it had to be replaced.
  bool Escape() {
    if (i_ + 1 >= text_.size()) {
      out_ += text_[i_++];
      return false;
    }
    const char e = text_[i_ + 1];
    if (e != 'u') {
      const bool known = std::string_view("\"\\/bfnrt").find(e) != std::string_view::npos;
      out_ += known ? text_.substr(i_, 2) : kEscapedReplacement;
      i_ += 2;
      return !known;
    }
    const int unit = EscapedUnit(text_, i_);
    if (unit < 0) {
      out_ += kEscapedReplacement;
      i_ += 2;
      return true;
    }
    const bool high = unit >= 0xD800 && unit <= 0xDBFF, low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (!high && !low) {
      out_.append(text_.substr(i_, 6));
      i_ += 6;
      return false;
    }
    const int next = high ? EscapedUnit(text_, i_ + 6) : -1;
    if (next >= 0xDC00 && next <= 0xDFFF) {
      out_.append(text_.substr(i_, 12));
      i_ += 12;
      return false;
    }
    out_ += kEscapedReplacement;
    i_ += 6;
    return true;
  }

  void Number() {
    // Takes any run of number characters without checking its grammar, so 1-2 is copied as it
    // stands.
    size_t end = i_ + 1;
    while (end < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[end])) ||
                                  std::string_view("+-.eE").find(text_[end]) != std::string_view::npos)) {
      ++end;
    }
    const std::string_view token = text_.substr(i_, end - i_);
    i_ = end;
    if (!Overflows(token)) {
      out_.append(token);
      return;
    }
    const bool negative = token.front() == '-';
    out_ += negative ? "-1.7976931348623157e308" : "1.7976931348623157e308";
    Note(std::string(token) + " is beyond any number that can be read; the largest one is used");
  }

  // Too large for a double, rather than too close to zero (which reads as 0).
  static bool Overflows(std::string_view token) {
    // strtod needs a terminating zero, which a view into the text does not have.
    const std::string number(token);
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(number.c_str(), &end);
    // ERANGE alone may also mean underflow: 1e-999 is kept, while 1e999 reads as infinity and is
    // replaced. A token that strtod does not consume whole is left alone.
    return errno == ERANGE && std::isinf(value) && end == number.c_str() + number.size();
  }

  bool NextIsColon() const {
    size_t k = i_;
    while (k < text_.size() && std::isspace(static_cast<unsigned char>(text_[k]))) ++k;
    return k < text_.size() && text_[k] == ':';
  }

  std::string_view text_;
  std::vector<std::string>* mended_;
  std::string out_;
  size_t i_ = 0;
  int depth_ = 0;
  // Stays set through nested values, so damage deep inside a member is still reported under its
  // top-level key.
  std::string key_;
};

}  // namespace

std::string MendJsonText(std::string_view text, std::vector<std::string>* mended) {
  return Mender(text, mended).Run();
}

}  // namespace engine

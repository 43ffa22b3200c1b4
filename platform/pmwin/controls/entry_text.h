// The text of an entry field and how it is edited: UTF-8, with the cursor, the selection's
// anchor and the limit all counted in code points, so that no edit ever splits a character.
// Pure: the field's procedure turns keys and clicks into these calls.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace os2win {

class EntryText {
 public:
  const std::string &Text() const { return text_; }
  std::size_t Length() const { return length_; }  // code points
  std::size_t Cursor() const { return cursor_; }
  std::size_t Anchor() const { return anchor_; }
  std::size_t SelFirst() const { return cursor_ < anchor_ ? cursor_ : anchor_; }
  std::size_t SelEnd() const { return cursor_ < anchor_ ? anchor_ : cursor_; }
  bool HasSelection() const { return cursor_ != anchor_; }
  std::size_t Limit() const { return limit_; }

  // Replaces the text, cut to the limit; the cursor goes to its start with no selection.
  void SetText(std::string_view utf8);
  // A smaller limit cuts the text.
  void SetLimit(std::size_t codePoints);
  // Selects [first, end) with the cursor at end; both are clamped to the text.
  void Select(std::size_t first, std::size_t end);
  void SelectAll() { Select(0, length_); }
  // Moves the cursor; extend keeps the anchor where it is (Shift), else the selection goes.
  void MoveTo(std::size_t position, bool extend);
  // The word (a run of letters and digits, or of other characters but spaces) around a
  // position: what a double click selects.
  void SelectWordAt(std::size_t position);
  // Where Ctrl+Right (forward) or Ctrl+Left takes the cursor: the start of the next word,
  // or of this one (or the one before).
  std::size_t NextWordStart(std::size_t position, bool forward) const;

  // Each returns whether the text changed. Typing replaces the selection; what passes the
  // limit is dropped (and nothing of it is inserted part way into a character).
  bool Insert(std::string_view utf8);
  bool DeleteBackward();  // the selection, else the character before the cursor
  bool DeleteForward();   // the selection, else the character after it
  bool DeleteSelection();
  std::string Selection() const;

  // Byte offset of a code point position, for drawing and measuring.
  std::size_t ByteOffset(std::size_t position) const;

 private:
  void Recount();
  std::string text_;
  std::size_t length_ = 0, cursor_ = 0, anchor_ = 0;
  std::size_t limit_ = 32;
};

// The number of code points of UTF-8 text (a malformed byte counts as one).
std::size_t CodePointCount(std::string_view utf8);
// A code point (as WM_CHAR gives a character) in UTF-8; "" for a surrogate.
std::string Utf8OfCodePoint(char32_t ch);
// The text with malformed bytes and control characters dropped: what a field takes.
std::string CleanFieldText(std::string_view utf8);

}  // namespace os2win

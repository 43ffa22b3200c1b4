/*
 * Edits a single line of UTF-8 held as bytes, while the cursor, the anchor and the limit count
 * code points. Incoming text passes through CleanFieldText first, so the stored text consists of
 * whole, well-formed sequences, and ByteOffset can turn a position into a byte index by stepping
 * over continuation bytes. Insertion and both single-character deletions rely on DeleteSelection,
 * which keeps the length, cursor and anchor in step with the bytes. Word selection and word
 * movement share one classification of characters.
 */
#include "pmwin/controls/entry_text.h"

#include <algorithm>
#include <cstdint>

namespace os2win {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed sequence at text[at], or 0 for a malformed one.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  auto c = static_cast<unsigned char>(text[at]);
  std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || at + n > text.size()) return 0;
  // The shift keeps just the payload bits of the lead byte: for n = 3 the mask is 0x0F, so E2 82
  // AC decodes to 0x20AC.
  std::uint32_t cp = n == 1 ? c : c & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    auto d = static_cast<unsigned char>(text[at + i]);
    if (!IsContinuation(d)) return 0;
    cp = (cp << 6) | (d & 0x3F);
  }
  static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms, surrogates and values past the Unicode range. C0 80 decodes to 0,
  // below the 0x80 that two bytes must reach.
  if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// Letters and digits of any script (every code point above ASCII counts as one) run
// together into a word; so do other marks; spaces end both.
int WordClass(std::string_view text, std::size_t byte) {
  // The lead byte alone decides, so byte must be the start of a character inside the text.
  auto c = static_cast<unsigned char>(text[byte]);
  if (c == ' ') return 0;
  if (c >= 0x80 || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_') return 1;
  return 2;
}

}  // namespace

std::size_t CodePointCount(std::string_view utf8) {
  std::size_t n = 0;
  for (char c : utf8)
    if (!IsContinuation(static_cast<unsigned char>(c))) ++n;
  return n;
}

std::string Utf8OfCodePoint(char32_t ch) {
  std::string out;
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    // A surrogate is no character by itself, so the result stays empty.
    if (ch >= 0xD800 && ch <= 0xDFFF) return out;
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch <= 0x10FFFF) {
    out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
  return out;
}

std::string CleanFieldText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t n = SequenceLength(utf8, at);
    if (n == 0) {
      // Skipping one byte, not a guessed length, lets a good character right after a broken one
      // survive: E2 followed by 'B' keeps the 'B'.
      ++at;
      continue;
    }
    auto c = static_cast<unsigned char>(utf8[at]);
    // Tabs, line breaks and DEL are dropped here; sequences of several bytes are kept as they are.
    if (n > 1 || (c >= 0x20 && c != 0x7F)) out.append(utf8.substr(at, n));
    at += n;
  }
  return out;
}

void EntryText::Recount() { length_ = CodePointCount(text_); }

// Walks from the start of the text; a position past the end gives the byte length. In "aéb"
// position 2 is byte 3, as é takes two bytes.
std::size_t EntryText::ByteOffset(std::size_t position) const {
  std::size_t at = 0;
  for (std::size_t n = 0; n < position && at < text_.size(); ++n) {
    ++at;
    while (at < text_.size() && IsContinuation(static_cast<unsigned char>(text_[at]))) ++at;
  }
  return at;
}

void EntryText::SetText(std::string_view utf8) {
  text_ = CleanFieldText(utf8);
  Recount();
  if (length_ > limit_) {
    text_.resize(ByteOffset(limit_));
    length_ = limit_;
  }
  cursor_ = anchor_ = 0;
}

void EntryText::SetLimit(std::size_t codePoints) {
  limit_ = codePoints;
  if (length_ > limit_) {
    text_.resize(ByteOffset(limit_));
    length_ = limit_;
  }
  cursor_ = std::min(cursor_, length_);
  anchor_ = std::min(anchor_, length_);
}

void EntryText::Select(std::size_t first, std::size_t end) {
  // first may lie after end: the anchor then stands right of the cursor, and SelFirst and SelEnd
  // put them in order.
  anchor_ = std::min(first, length_);
  cursor_ = std::min(end, length_);
}

void EntryText::MoveTo(std::size_t position, bool extend) {
  cursor_ = std::min(position, length_);
  if (!extend) anchor_ = cursor_;
}

void EntryText::SelectWordAt(std::size_t position) {
  if (length_ == 0) return;
  // A position at the end of the text has no character after it, so the last one is used.
  std::size_t at = std::min(position, length_ - 1);
  int kind = WordClass(text_, ByteOffset(at));
  std::size_t first = at, end = at + 1;
  while (first > 0 && WordClass(text_, ByteOffset(first - 1)) == kind) --first;
  while (end < length_ && WordClass(text_, ByteOffset(end)) == kind) ++end;
  Select(first, end);
}

std::size_t EntryText::NextWordStart(std::size_t position, bool forward) const {
  std::size_t at = std::min(position, length_);
  auto kind = [this](std::size_t i) { return WordClass(text_, ByteOffset(i)); };
  // Skips the rest of the current run, then any spaces: in "foo, bar" the stops from 0 are 3 (the
  // comma), 5 and 8.
  if (forward) {
    if (at < length_) {
      int k = kind(at);
      while (at < length_ && k != 0 && kind(at) == k) ++at;
    }
    while (at < length_ && kind(at) == 0) ++at;
    return at;
  }
  while (at > 0 && kind(at - 1) == 0) --at;
  // Spaces before the cursor are already passed, so this goes to the start of the run they follow:
  // from 5 in "foo, bar" to 3.
  if (at > 0) {
    int k = kind(at - 1);
    while (at > 0 && kind(at - 1) == k) --at;
  }
  return at;
}

std::string EntryText::Selection() const {
  std::size_t from = ByteOffset(SelFirst());
  return text_.substr(from, ByteOffset(SelEnd()) - from);
}

bool EntryText::DeleteSelection() {
  if (!HasSelection()) return false;
  std::size_t first = SelFirst(), end = SelEnd();
  // Both byte offsets are taken from the text before the erase, and length_ then drops by code
  // points, not bytes.
  std::size_t from = ByteOffset(first);
  text_.erase(from, ByteOffset(end) - from);
  length_ -= end - first;
  cursor_ = anchor_ = first;
  return true;
}

bool EntryText::Insert(std::string_view utf8) {
  std::string clean = CleanFieldText(utf8);
  // Done before room is measured, so a full field with 5 characters selected can take 5 new ones.
  bool changed = DeleteSelection();
  std::size_t room = limit_ > length_ ? limit_ - length_ : 0;
  std::size_t count = CodePointCount(clean);
  if (count > room) {
    // A scratch object lends its ByteOffset, which reads only text_, to find where the first room
    // characters of clean end.
    EntryText cut;
    cut.text_ = clean;
    clean.resize(cut.ByteOffset(room));
    count = room;
  }
  // Even with nothing to insert, a removed selection is still a change.
  if (count == 0) return changed;
  text_.insert(ByteOffset(cursor_), clean);
  length_ += count;
  cursor_ = anchor_ = cursor_ + count;
  return true;
}

bool EntryText::DeleteBackward() {
  if (DeleteSelection()) return true;
  if (cursor_ == 0) return false;
  // Selects the one character before the cursor and lets DeleteSelection remove it, however many
  // bytes it has.
  anchor_ = cursor_ - 1;
  return DeleteSelection();
}

bool EntryText::DeleteForward() {
  if (DeleteSelection()) return true;
  if (cursor_ >= length_) return false;
  // The anchor goes after the cursor, so the cursor keeps its position once the character is gone.
  anchor_ = cursor_ + 1;
  return DeleteSelection();
}

}  // namespace os2win

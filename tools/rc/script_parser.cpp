/*
 * Parses a script by recursive descent, one token of lookahead at a time. ReadScript loads the
 * file, ParseScript tokenizes it, and Parser::Run picks a statement by its first word. A statement
 * is built in a local object and moved into the Script only once its own checks have passed; the
 * first failure fills the shared diagnostic and false travels up through the callers. Checks that
 * need the whole script, such as icons naming pointers, run after the last statement.
 */
#include "script_parser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "menu_grammar.h"
#include "script_cursor.h"
#include "script_lexer.h"
#include "style_checks.h"
#include "style_names.h"
#include "xpm_reader.h"

namespace rc {
namespace {

// The statements of pictures and dialogs, and the script as a whole; MENU is menu_grammar's.
struct Parser : Cursor {
  // Like the cursor's tokens and file name, held by reference, so the caller's objects must
  // outlive the parser.
  const std::filesystem::path &folder;
  Script *script;

  // NAME | NAME | ...: every name known.
  bool FlagsExpr(const std::string &what, Flags *flags) {
    // Takes at least one name, and another after each '|'. Names of frame flags or of another
    // class's styles pass here, because the grammar does not know what the expression is for;
    // style_checks sorts them out. It relies on this loop having found each name in the table.
    for (;;) {
      if (Peek().kind != Token::Word)
        return FailAtPeek("expected " + what + " (style names joined by '|'), found " + Describe(Peek()));
      const Token &t = Next();
      const Name *n = FindName(t.text);
      if (!n || n->kind == NameKind::Class || n->kind == NameKind::ColorParam ||
          n->kind == NameKind::TextParam || n->kind == NameKind::MenuStyle ||
          n->kind == NameKind::MenuAttribute)
        return FailAfterOperator("unknown style name " + t.text);
      // The names are kept beside the value because the checks work on names: types that are plain
      // numbers cannot be told apart once they are ORed.
      flags->names.push_back(t.text);
      flags->value |= n->value;
      if (Peek().kind != Token::Bar) return true;
      Next();
    }
  }

  // Reads zero or more PRESPARAMS clauses; with none, params stays as it was and the result is
  // true.
  bool PresParams(std::vector<PresParam> *params) {
    while (PeekWord("PRESPARAMS")) {
      Next();
      if (Peek().kind != Token::Word)
        return FailAtPeek("expected a presentation parameter (PP_*), found " + Describe(Peek()));
      const Token &t = Next();
      const Name *n = FindName(t.text);
      if (!n || (n->kind != NameKind::ColorParam && n->kind != NameKind::TextParam))
        return Fail(t.line, "unknown presentation parameter " + t.text);
      PresParam p{t.text, n->value, {}};
      if (!Comma("the parameter's value")) return false;
      if (n->kind == NameKind::TextParam) {
        std::string value;
        if (!Text(t.text + "'s value", &value)) return false;
        // A text value is stored with a closing zero byte: "8.Helv" makes 7 bytes.
        p.bytes.assign(value.begin(), value.end());
        p.bytes.push_back(0);
      } else {
        std::int64_t value;
        if (!Number(t.text + "'s colour", 0, 0xFFFFFF, &value)) return false;
        // A colour becomes four bytes, lowest first: 0x123456 gives 56 34 12 00.
        for (int k = 0; k < 4; ++k) p.bytes.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
      }
      // Compared by id rather than by name, so two names with one value would also count as a
      // repeat.
      for (const PresParam &other : *params)
        if (other.id == p.id) return Fail(t.line, t.text + " given twice");
      params->push_back(std::move(p));
    }
    return true;
  }

  bool ClassName(Control *c) {
    if (Peek().kind == Token::Text) {
      c->className = Next().text;
      // Next has moved on, so the text just read is at - 1. That index is valid because a text is
      // never the last token; End is.
      if (c->className.empty()) return Fail(tokens[at - 1].line, "empty class name");
      return true;
    }
    if (Peek().kind != Token::Word)
      return FailAtPeek("expected the class (WC_* or a quoted name), found " + Describe(Peek()));
    const Token &t = Next();
    const Name *n = FindName(t.text);
    if (!n || n->kind != NameKind::Class) return FailAfterOperator("unknown class " + t.text);
    c->className = t.text;
    c->classIsMacro = true;
    return true;
  }

  // Expects the cursor on CONTROL. The chain below is the statement's field order, and || stops it
  // at the first field that fails, whose diagnostic stands.
  bool ControlLine(Dialog *d) {
    Control c;
    c.line = Next().line;  // CONTROL
    if (!Text("the control's text", &c.text) || !Comma("the id") || !Id("control id", true, &c.id) ||
        !Comma("x") || !Coordinate("x", &c.x, false) || !Comma("y") || !Coordinate("y", &c.y, false) ||
        !Comma("cx") || !Coordinate("cx", &c.cx, true) || !Comma("cy") || !Coordinate("cy", &c.cy, true) ||
        !Comma("the class") || !ClassName(&c) || !Comma("the style") || !FlagsExpr("the style", &c.style))
      return false;
    if (std::string wrong = CheckControlStyle(c); !wrong.empty()) return Fail(c.line, wrong);
    if (!PresParams(&c.presParams)) return false;
    // Controls with kNoId are exempt, so a dialog may hold several with id -1.
    for (const Control &other : d->controls)
      if (c.id != kNoId && other.id == c.id)
        return Fail(c.line, "control id " + std::to_string(c.id) + " used twice in dialog " +
                                std::to_string(d->id) + " (first at line " + std::to_string(other.line) +
                                ")");
    d->controls.push_back(std::move(c));
    return true;
  }

  // Expects the cursor on DLGTEMPLATE. Two BEGIN/END pairs nest here: the outer one belongs to the
  // template, the inner one holds the dialog's controls.
  bool DialogTemplate() {
    int line = Next().line;  // DLGTEMPLATE
    Dialog d;
    std::uint32_t templateId;
    if (!Id("dialog id", false, &templateId) || !ExpectWord("BEGIN")) return false;
    if (!PeekWord("DIALOG")) return FailFound("expected DIALOG, found " + Describe(Peek()));
    d.line = Next().line;
    if (!Text("the dialog's title", &d.text) || !Comma("the id") || !Id("dialog id", false, &d.id) ||
        !Comma("x") || !Coordinate("x", &d.x, false) || !Comma("y") || !Coordinate("y", &d.y, false) ||
        !Comma("cx") || !Coordinate("cx", &d.cx, true) || !Comma("cy") || !Coordinate("cy", &d.cy, true) ||
        !Comma("the style") || !FlagsExpr("the style", &d.style))
      return false;
    // Only a comma announces frame flags; without it frameFlags stays empty, which CheckFrameFlags
    // accepts.
    if (Peek().kind == Token::Comma) {
      Next();
      if (!FlagsExpr("the frame flags", &d.frameFlags)) return false;
    }
    // The id is written twice and must agree: DLGTEMPLATE 100 around a DIALOG with id 101 fails at
    // the DIALOG line.
    if (d.id != templateId)
      return Fail(d.line, "the dialog's id " + std::to_string(d.id) + " differs from its DLGTEMPLATE's " +
                              std::to_string(templateId));
    if (std::string wrong = CheckFrameStyle(d.style); !wrong.empty()) return Fail(d.line, wrong);
    if (std::string wrong = CheckFrameFlags(d.frameFlags); !wrong.empty()) return Fail(d.line, wrong);
    if (!PresParams(&d.presParams) || !ExpectWord("BEGIN")) return false;
    while (PeekWord("CONTROL"))
      if (!ControlLine(&d)) return false;
    // Tested before the word END, so a script that stops short is told which dialog is open.
    if (Peek().kind == Token::End) return Fail(Peek().line, "dialog " + std::to_string(d.id) + " has no END");
    if (!PeekWord("END")) return FailFound("expected CONTROL, PRESPARAMS or END, found " + Describe(Peek()));
    Next();
    if (Peek().kind == Token::End)
      return Fail(Peek().line, "DLGTEMPLATE " + std::to_string(templateId) + " has no END");
    if (!ExpectWord("END")) return false;
    for (const Dialog &other : script->dialogs)
      if (other.id == d.id)
        return Fail(line, "dialog " + std::to_string(d.id) + " defined twice (first at line " +
                              std::to_string(other.line) + ")");
    script->dialogs.push_back(std::move(d));
    return true;
  }

  // Bitmaps and pointers have separate lists, so a bitmap 100 and a pointer 100 can coexist, but
  // two bitmaps 100 cannot.
  bool PictureLine(bool pointer) {
    Picture p;
    p.line = Next().line;
    const char *kind = pointer ? "pointer" : "bitmap";
    if (!Id(std::string(kind) + " id", false, &p.id) || !Text("the picture's file", &p.path)) return false;
    std::vector<Picture> &list = pointer ? script->pointers : script->bitmaps;
    for (const Picture &other : list)
      if (other.id == p.id)
        return Fail(p.line, std::string(kind) + " " + std::to_string(p.id) +
                                " defined twice (first at line " + std::to_string(other.line) + ")");
    std::filesystem::path file = folder / p.path;
    std::string text, why;
    if (!ReadFile(file, &text, &why)) return Fail(p.line, "cannot read picture '" + p.path + "': " + why);
    // Faults inside the picture are reported under the picture's own path and line; an unreadable
    // picture is reported at the script line that names it.
    if (!ParseXpm(text, file.string(), pointer, &p, error)) return false;
    list.push_back(std::move(p));
    return true;
  }

  // SS_ICON controls name a pointer of the script by its text, "#id".
  bool IconsNamePointers() {
    // Runs last because a POINTER may stand after the dialog that uses it.
    for (const Dialog &d : script->dialogs)
      for (const Control &c : d.controls) {
        // Only the low eight bits are compared, so a window style such as WS_VISIBLE in the high
        // bits does not hide the type.
        if (!c.classIsMacro || c.className != "WC_STATIC" ||
            (c.style.value & 0xFF) != FindName("SS_ICON")->value)
          continue;
        bool found = false;
        // The text must match exactly: "#100" names pointer 100, "#0100" does not.
        for (const Picture &p : script->pointers) found |= c.text == "#" + std::to_string(p.id);
        if (!found)
          return Fail(c.line, "SS_ICON's text \"" + c.text + "\" names no POINTER of the script (\"#id\")");
      }
    return true;
  }

  // The conditional chain calls just one statement parser, with its keyword still unread. A script
  // without statements is valid.
  bool Run() {
    while (Peek().kind != Token::End) {
      bool ok = PeekWord("BITMAP")        ? PictureLine(false)
                : PeekWord("POINTER")     ? PictureLine(true)
                : PeekWord("DLGTEMPLATE") ? DialogTemplate()
                : PeekWord("MENU")
                    ? ParseMenu(*this, script)
                    : FailFound("expected BITMAP, POINTER, DLGTEMPLATE or MENU, found " + Describe(Peek()));
      if (!ok) return false;
    }
    return IconsNamePointers();
  }
};

}  // namespace

// After a successful open the function runs on to the close, whatever fails. When it returns
// false, text may hold part of the file, so callers must go by the result.
bool ReadFile(const std::filesystem::path &path, std::string *text, std::string *why) {
  // Opened without blocking, so that a FIFO is looked at rather than waited on.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  const std::string tooLarge = "larger than " + std::to_string(kMaxSourceBytes >> 20) + " MiB";
  struct stat st {};
  bool ok = fstat(fd, &st) == 0;
  if (!ok)
    *why = std::strerror(errno);
  else if (!S_ISREG(st.st_mode))
    *why = "not a regular file", ok = false;
  else if (static_cast<std::uintmax_t>(st.st_size) > kMaxSourceBytes)
    *why = tooLarge, ok = false;
  text->clear();
  char buffer[65536];
  while (ok) {  // to the end, which may have moved since fstat
    ssize_t n = read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal is retried, not taken as a failure.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) *why = std::strerror(errno), ok = false;
    if (n <= 0) break;
    text->append(buffer, static_cast<std::size_t>(n));
    // The size is checked again while reading, because a file can grow after fstat. One buffer at
    // most is read beyond the limit.
    if (text->size() > kMaxSourceBytes) *why = tooLarge, ok = false;
  }
  close(fd);
  return ok;
}

// A failure in Tokenize leaves script untouched. A later one leaves it with the statements
// completed so far, so it is usable only when the result is true.
bool ParseScript(std::string_view text, const std::string &fileName, const std::filesystem::path &folder,
                 Script *script, Diagnostic *error) {
  std::vector<Token> tokens;
  if (!Tokenize(text, fileName, &tokens, error)) return false;
  *script = Script{};
  Parser parser{{tokens, fileName, error}, folder, script};
  return parser.Run();
}

bool ReadScript(const std::filesystem::path &path, Script *script, Diagnostic *error) {
  std::string text, why;
  if (!ReadFile(path, &text, &why)) {
    *error = Diagnostic{path.string(), 0, "cannot read the script: " + why};
    return false;
  }
  return ParseScript(text, path.string(), path.parent_path(), script, error);
}

}  // namespace rc

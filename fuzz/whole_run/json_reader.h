// A strict reader of one line of RFC 8259 JSON in the one form the program writes: no blanks
// between tokens, no duplicate key, strings of well-formed UTF-8 whose only escapes are the
// quote's, the backslash's and \u with lower-case hex for exactly the characters Unsafe()
// names. Any departure fails a check.
//
// The values of a line lie in one table the reader keeps from line to line, and a string's
// characters in the line itself where it has no escape: reading a line allocates nothing once
// the table has grown to the longest line's size.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace fontskim::fuzz {

class JsonLine;

// A value of the line last read, valid until the next line is read.
class Json {
 public:
  enum class Kind { kNull, kFalse, kTrue, kNumber, kString, kArray, kObject };

  Kind kind() const;
  // A number's text, a string's characters in UTF-8.
  std::string_view text() const;
  // An array's or object's values, in order.
  std::size_t size() const;
  Json operator[](std::size_t k) const;
  // An object's k-th key.
  std::string_view key(std::size_t k) const;

  // The member of that key, or none.
  bool Has(std::string_view key) const;
  // The member of that key, which must be present.
  Json At(std::string_view key) const;
  // An object whose keys are exactly these, in this order.
  bool HasKeys(std::initializer_list<std::string_view> keys) const;

 private:
  friend class JsonLine;
  Json(const JsonLine& line, std::uint32_t node) : line_(&line), node_(node) {}
  const JsonLine* line_;
  std::uint32_t node_;
};

// A string value's characters; a number written as an unsigned integer; a boolean.
std::string_view Text(const Json& value);
std::uint64_t Unsigned(const Json& value);
bool Boolean(const Json& value);

class JsonLine {
 public:
  // Reads one line, which must be one value and nothing else.
  Json Read(std::string_view line);

 private:
  friend class Json;
  struct Node {
    Json::Kind kind;
    std::string_view text;
    std::string_view key;  // as an object's member
    std::uint32_t first;   // an array's or object's first value, 0: none
    std::uint32_t next;    // the next value of the same array or object, 0: none
    std::uint32_t size;
  };

  std::uint32_t Value(int depth);
  std::string_view String();
  std::string_view Number();
  unsigned Next();
  bool Take(char c);
  void Expect(std::string_view word);

  std::string_view text_;
  std::size_t at_ = 0;
  std::vector<Node> nodes_;
  std::string decoded_;  // the characters of the strings that have escapes
};

}  // namespace fontskim::fuzz

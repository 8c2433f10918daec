/*
 * Parses one line of JSON into a flat list of nodes and hands out Json values, each a line and a
 * node's index. A node's first leads to its first child and next to its sibling; 0 ends a chain,
 * as node 0 is the root and nobody's child. The grammar is narrower than JSON's: no white space,
 * no repeated key and one spelling for each character, and a breach fails a REQUIRE. Texts are
 * views into the line or the decoded buffer, so the line's characters must outlive them, and
 * another Read makes earlier values and views invalid.
 */
#include "whole_run/json_reader.h"

#include "whole_run/check.h"
#include "whole_run/text.h"

namespace fontskim::fuzz {
namespace {

// The root has depth 0, so depths 0 to 7 pass; the limit also bounds the recursion of Value.
constexpr int kDeepest = 8;  // the program nests four deep

}  // namespace

Json::Kind Json::kind() const {
  return line_->nodes_[node_].kind;
}

std::string_view Json::text() const {
  return line_->nodes_[node_].text;
}

std::size_t Json::size() const {
  return line_->nodes_[node_].size;
}

Json Json::operator[](std::size_t k) const {
  // Within the size there is a child to start from. A scalar has size 0, so any index into it
  // fails here.
  REQUIRE(k < size());
  std::uint32_t item = line_->nodes_[node_].first;
  // Follows the links one by one, so reaching item k takes k steps.
  for (; k > 0; --k) item = line_->nodes_[item].next;
  return {*line_, item};
}

std::string_view Json::key(std::size_t k) const {
  REQUIRE(kind() == Kind::kObject);
  return line_->nodes_[(*this)[k].node_].key;
}

bool Json::Has(std::string_view key) const {
  REQUIRE(kind() == Kind::kObject);
  for (std::uint32_t item = line_->nodes_[node_].first; item != 0;
       item = line_->nodes_[item].next) {
    if (line_->nodes_[item].key == key) return true;
  }
  return false;
}

Json Json::At(std::string_view key) const {
  REQUIRE(kind() == Kind::kObject);
  for (std::uint32_t item = line_->nodes_[node_].first; item != 0;
       item = line_->nodes_[item].next) {
    if (line_->nodes_[item].key == key) return {*line_, item};
  }
  // Reached when no member matched. No return follows, so this call must not come back; for a
  // member that may be absent, ask Has first.
  CheckFailed("a member the object must have", __FILE__, __LINE__);
}

bool Json::HasKeys(std::initializer_list<std::string_view> keys) const {
  REQUIRE(kind() == Kind::kObject);
  std::uint32_t item = line_->nodes_[node_].first;
  for (std::string_view key : keys) {
    if (item == 0 || line_->nodes_[item].key != key) return false;
    item = line_->nodes_[item].next;
  }
  // Members left over make the answer false: an object with "code" and "message" does not have
  // just the keys {"code"}.
  return item == 0;
}

std::string_view Text(const Json& value) {
  REQUIRE(value.kind() == Json::Kind::kString);
  return value.text();
}

std::uint64_t Unsigned(const Json& value) {
  REQUIRE(value.kind() == Json::Kind::kNumber);
  const std::string_view text = value.text();
  REQUIRE(text.find_first_not_of("0123456789") == std::string_view::npos);
  // Nineteen nines are still below 2^64, so the sum cannot overflow. A number of 20 digits is
  // refused even where it would fit.
  REQUIRE(text.size() <= 19);
  std::uint64_t number = 0;
  for (char digit : text) number = number * 10 + static_cast<unsigned>(digit - '0');
  return number;
}

bool Boolean(const Json& value) {
  REQUIRE(value.kind() == Json::Kind::kTrue || value.kind() == Json::Kind::kFalse);
  return value.kind() == Json::Kind::kTrue;
}

Json JsonLine::Read(std::string_view line) {
  text_ = line;
  at_ = 0;
  nodes_.clear();
  decoded_.clear();
  // A string's escapes only shorten it, so the decoded characters never move once written.
  decoded_.reserve(line.size());
  const std::uint32_t root = Value(0);
  // The value must be the whole line; a space or line break after it fails.
  REQUIRE(at_ == text_.size());
  return {*this, root};
}

unsigned JsonLine::Next() {
  REQUIRE(at_ < text_.size());
  // Through unsigned char, so that bytes of 0x80 and above come out as 128 to 255, not as huge
  // numbers from a negative char.
  return static_cast<unsigned char>(text_[at_++]);
}

bool JsonLine::Take(char c) {
  if (at_ < text_.size() && text_[at_] == c) {
    ++at_;
    return true;
  }
  return false;
}

void JsonLine::Expect(std::string_view word) {
  REQUIRE(text_.substr(at_).starts_with(word));
  at_ += word.size();
}

std::uint32_t JsonLine::Value(int depth) {
  REQUIRE(depth < kDeepest && at_ < text_.size());
  // An index, not a reference: the nested calls append to nodes_, which may move its elements.
  const auto node = static_cast<std::uint32_t>(nodes_.size());
  // The kind starts as null, so the 'n' case has only the word to check.
  nodes_.push_back({Json::Kind::kNull, {}, {}, 0, 0, 0});
  // Appends the values of an array or object, each after the one before.
  std::uint32_t last = 0;
  auto add = [&](std::uint32_t item) {
    if (last == 0) {
      nodes_[node].first = item;
    } else {
      nodes_[last].next = item;
    }
    last = item;
    ++nodes_[node].size;
  };
  switch (text_[at_]) {
    case '{':
      nodes_[node].kind = Json::Kind::kObject;
      ++at_;
      if (Take('}')) return node;
      // A comma leads back to the top, where another member must follow, so a comma before the
      // closing brace fails.
      do {
        REQUIRE(at_ < text_.size() && text_[at_] == '"');
        const std::string_view key = String();
        for (std::uint32_t item = nodes_[node].first; item != 0; item = nodes_[item].next) {
          REQUIRE(nodes_[item].key != key);
        }
        Expect(":");
        const std::uint32_t item = Value(depth + 1);
        // The key is set afterwards because the member's node does not exist until Value has made
        // it.
        nodes_[item].key = key;
        add(item);
      } while (Take(','));
      Expect("}");
      return node;
    case '[':
      nodes_[node].kind = Json::Kind::kArray;
      ++at_;
      if (Take(']')) return node;
      do {
        add(Value(depth + 1));
      } while (Take(','));
      Expect("]");
      return node;
    case '"':
      nodes_[node].kind = Json::Kind::kString;
      nodes_[node].text = String();
      return node;
    case 't':
      Expect("true");
      nodes_[node].kind = Json::Kind::kTrue;
      return node;
    case 'f':
      Expect("false");
      nodes_[node].kind = Json::Kind::kFalse;
      return node;
    case 'n':
      Expect("null");
      return node;
    // Any other character lands here, and Number fails unless it finds a digit or a minus sign
    // with digits.
    default:
      nodes_[node].kind = Json::Kind::kNumber;
      nodes_[node].text = Number();
      return node;
  }
}

std::string_view JsonLine::String() {
  REQUIRE(Next() == '"');
  const std::size_t start = at_;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text_.data());
  // Until the first escape the characters are the line's own bytes.
  std::size_t decodedStart = std::string::npos;
  for (;;) {
    // A run of printable ASCII, nearly every string, in one piece.
    const std::size_t run = at_;
    while (at_ < text_.size() && Printable(bytes[at_]) && bytes[at_] != '"' && bytes[at_] != '\\') {
      ++at_;
    }
    if (decodedStart != std::string::npos) decoded_.append(text_.substr(run, at_ - run));
    const unsigned c = Next();
    if (c == '"') {
      if (decodedStart == std::string::npos) return text_.substr(start, at_ - 1 - start);
      // This string was the last to be appended, so it reaches to the buffer's end.
      return std::string_view(decoded_).substr(decodedStart);
    }
    if (c == '\\') {
      if (decodedStart == std::string::npos) {
        decodedStart = decoded_.size();
        // Copies what came before the first escape, without the backslash Next has just taken. The
        // run above was not appended yet, so nothing is doubled.
        decoded_.append(text_.substr(start, at_ - 1 - start));
      }
      const unsigned escape = Next();
      if (escape == '"' || escape == '\\') {
        decoded_ += static_cast<char>(escape);
        continue;
      }
      REQUIRE(escape == 'u');
      std::uint32_t code = 0;
      for (int k = 0; k < 4; ++k) {
        const unsigned digit = Next();
        const bool decimal = digit >= '0' && digit <= '9';
        REQUIRE(decimal || (digit >= 'a' && digit <= 'f'));
        code = code << 4 | (decimal ? digit - '0' : digit - 'a' + 10);
      }
      // An escape is accepted just for characters that Unsafe names, and the check further down
      // refuses those same characters unescaped.
      REQUIRE(Unsafe(code));
      AppendUtf8(decoded_, code);
      continue;
    }
    REQUIRE(c >= 0x20);
    // Next has already taken the sequence's first byte; step back so that its length is measured
    // from there.
    --at_;
    const std::size_t length = SequenceLength(text_, at_);
    REQUIRE(length != 0);
    REQUIRE(!Unsafe(Decode(text_, at_, length)));
    if (decodedStart != std::string::npos) decoded_.append(text_.substr(at_, length));
    at_ += length;
  }
}

std::string_view JsonLine::Number() {
  const std::size_t start = at_;
  auto digits = [&] {
    const std::size_t first = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    REQUIRE(at_ > first);
  };
  Take('-');
  // A leading 0 stands alone: of "012" just the 0 is taken, and the caller fails on the "12" left
  // over.
  if (!Take('0')) digits();
  if (Take('.')) digits();
  if (Take('e') || Take('E')) {
    if (!Take('+')) Take('-');
    digits();
  }
  return text_.substr(start, at_ - start);
}

}  // namespace fontskim::fuzz

/*
 * Compares a face's style bits, weight, width, slant, spacing, names and variation defaults with
 * one another, and reports each contradiction as a finding with a message and the places
 * concerned. FaceFindings makes a Verdict for one call, and Run goes through the rules in a fixed
 * order, which is also the order of the findings. A rule returns early when its fields agree or
 * when a name or axis it needs is absent; otherwise it builds a Message and hands it to Add. The
 * classification is only read, so findings_ is the one thing the rules change.
 */
#include "report/verdict.h"

#include <array>
#include <charconv>
#include <cstdlib>

#include "report/verdict_words.h"
#include "text/unicode.h"

namespace fontskim::report {
namespace {

using truetype::Axis;
using truetype::Classification;
using truetype::Instance;
using truetype::NameString;

constexpr std::uint16_t kTypographicFamilyId = 16;
constexpr std::uint16_t kTypographicSubfamilyId = 17;

// fsSelection's bits, and macStyle's.
constexpr std::uint16_t kSelectionItalic = 1u << 0;
constexpr std::uint16_t kSelectionBold = 1u << 5;
constexpr std::uint16_t kSelectionRegular = 1u << 6;
constexpr std::uint16_t kSelectionOblique = 1u << 9;
constexpr std::uint16_t kMacBold = 1u << 0;
constexpr std::uint16_t kMacItalic = 1u << 1;

constexpr std::int32_t kFixedOne = 65536;  // 1.0 in 16.16

// A name the rules read: its JSON key and how a message calls it.
struct NameRole {
  std::uint16_t id;
  std::string_view key;
  std::string_view called;
};
constexpr NameRole kFamily{truetype::kFamilyNameId, "family", "family name (ID 1)"};
constexpr NameRole kStyle{truetype::kStyleNameId, "style", "style name (ID 2)"};
constexpr NameRole kFull{truetype::kFullNameId, "full", "full name (ID 4)"};
constexpr NameRole kTypographicFamily{kTypographicFamilyId, "typographicFamily",
                                      "typographic family (ID 16)"};
constexpr NameRole kTypographicSubfamily{kTypographicSubfamilyId, "typographicSubfamily",
                                         "typographic subfamily (ID 17)"};

// Widens byte by byte without decoding, so the text must be ASCII. A finding's field is UTF-16
// because it can also hold an axis tag's raw bytes.
std::u16string Ascii(std::string_view text) {
  return {text.begin(), text.end()};
}

// A message, built piece by piece.
class Message {
 public:
  Message& operator<<(std::string_view text) {
    text_.append(text);
    return *this;
  }
  // Small unsigned types convert to this overload too, so a std::uint8_t such as FixedPitch's
  // monospaced prints as digits, not as a character.
  Message& operator<<(std::uint64_t value) {
    text_ += std::to_string(value);
    return *this;
  }
  // The name in quotation marks, as far as the report shows a name.
  Message& Quoted(const NameString& name) {
    text_ += '"';
    AppendName(text_, name.view());
    text_ += '"';
    return *this;
  }
  // A 16.16 value as the shortest decimal that reads back as it.
  Message& Fixed(std::int32_t raw) {
    // Dividing by 65536 is exact in a double, so -819200 gives -12.5.
    std::array<char, 32> chars;
    const auto result = std::to_chars(chars.data(), chars.data() + chars.size(),
                                      static_cast<double>(raw) / kFixedOne);
    text_.append(chars.data(), result.ptr);
    return *this;
  }
  // "100", "100 or 250", "200, 250 or 275".
  Message& Either(std::span<const std::uint16_t> values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      // The separator goes before each value but the first: with three values, i = 1 gets the
      // comma and i = 2, the last, gets the or.
      if (i != 0) *this << (i + 1 == values.size() ? " or " : ", ");
      *this << values[i];
    }
    return *this;
  }
  // Moves the text out, so a message is taken once, when it is complete.
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

// Builds a face's findings.
class Verdict {
 public:
  // Keeps a reference, not a copy: the classification must outlive this object.
  explicit Verdict(const Classification& c) : c_(c) {}

  // Moves the findings out at the end, so a Verdict is run once.
  std::vector<Finding> Run() {
    BoldBits();
    ItalicBits();
    RegularBit();
    StyleNameBits();
    WeightName();
    WidthName();
    ItalicAngle();
    FixedPitch();
    FullName();
    AxisDefaults();
    InstanceWeight();
    return std::move(findings_);
  }

 private:
  template <class T>
  FindingAt At(std::string_view table, std::string_view field,
               const truetype::Located<T>& located) const {
    return {table, Ascii(field), Offset(located.offset), located.tableOffset};
  }
  FindingAt At(const NameRole& role) const {
    // Dereferenced without a test, so a rule may pass only a role for which Held has already
    // returned a name.
    const NameString& name = *HeldName(c_, role.id);
    return {"name", Ascii(role.key), Offset(name.offset), name.tableOffset};
  }
  FindingAt At(const Axis& axis) const {
    // Each tag byte becomes the unit of the same number, so bytes above 0x7F are kept and not
    // replaced.
    return {"fvar", {axis.tag.begin(), axis.tag.end()}, Offset(axis.offset), axis.tableOffset};
  }
  FindingAt At(const Instance& instance) const {
    return {"fvar", u"instance", Offset(instance.offset), instance.tableOffset};
  }
  std::optional<std::uint64_t> Offset(std::uint64_t offset) const {
    // With offsets counted from the tables there is no file offset to give; the finding still
    // carries tableOffset.
    if (c_.offsetsFromTables) return std::nullopt;
    return offset;
  }
  FindingAt FsSelection() const { return At("OS/2", "fsSelection", c_.fsSelection); }
  FindingAt UsWeightClass() const { return At("OS/2", "usWeightClass", c_.usWeightClass); }
  FindingAt UsWidthClass() const { return At("OS/2", "usWidthClass", c_.usWidthClass); }
  FindingAt ItalicAngleAt() const { return At("post", "italicAngle", c_.italicAngle); }

  void Add(std::string_view rule, Message& message, std::vector<FindingAt> at) {
    findings_.push_back({rule, message.Take(), std::move(at)});
  }

  const NameString* Held(const NameRole& role) const {
    const NameString* name = HeldName(c_, role.id);
    // Null covers both an ID beyond the names array and a name the font lacks. A name that is
    // found but empty still counts as held.
    return name != nullptr && name->found ? name : nullptr;
  }
  bool Selection(std::uint16_t bit) const { return (c_.fsSelection.value & bit) != 0; }
  // Reads the value as signed 16.16: the bits 0xFFF40000 are -786432, which is -12 degrees.
  std::int32_t Angle() const { return static_cast<std::int32_t>(c_.italicAngle.value); }

  static std::string_view SetOrClear(bool set) { return set ? "set" : "clear"; }

  // The style bits of fsSelection and macStyle say the same of one style.
  void SameBit(std::string_view rule, std::string_view style, std::string_view selectionBit,
               std::uint16_t selectionMask, std::string_view macBit, std::uint16_t macMask) {
    // Both tests are reduced to bool because a style has different bits in the two fields: bold
    // masks to 32 in fsSelection but to 1 in macStyle, and those would not compare equal.
    const bool selection = Selection(selectionMask);
    const bool mac = (c_.macStyle.value & macMask) != 0;
    if (selection == mac) return;
    Message m;
    m << "fsSelection bit " << selectionBit << " (" << style << ") is " << SetOrClear(selection)
      << " but macStyle bit " << macBit << " (" << style << ") is " << SetOrClear(mac)
      << "; set both or clear both, as the face is " << style << " or not";
    Add(rule, m, {FsSelection(), At("head", "macStyle", c_.macStyle)});
  }
  // The quoted bit numbers are message text only and the masks do the testing, so the two have to
  // be changed together.
  void BoldBits() { SameBit(kBoldBits, "bold", "5", kSelectionBold, "0", kMacBold); }
  void ItalicBits() { SameBit(kItalicBits, "italic", "0", kSelectionItalic, "1", kMacItalic); }

  void RegularBit() {
    const bool italic = Selection(kSelectionItalic);
    const bool bold = Selection(kSelectionBold);
    // A clear regular bit is not reported, whatever the others say. 0x41 has bits 0 and 6 and
    // names italic alone; 0x61 adds bit 5 and names both.
    if (!Selection(kSelectionRegular) || (!italic && !bold)) return;
    Message m;
    m << "fsSelection bit 6 (regular) is set together with "
      << (italic && bold ? "bits 0 (italic) and 5 (bold)"
                         : (italic ? "bit 0 (italic)" : "bit 5 (bold)"))
      << "; clear bit 6, which says the face is neither bold nor italic";
    Add(kRegularBit, m, {FsSelection()});
  }

  void StyleNameBits() {
    const NameString* style = Held(kStyle);
    if (style == nullptr) return;
    const std::optional<StyleBits> named = FourStyleName(style->view());
    // Only the four style names ask for definite bits; a style such as Light is not judged here.
    if (!named) return;
    const bool bold = Selection(kSelectionBold);
    const bool italic = Selection(kSelectionItalic);
    if (bold == named->bold && italic == named->italic) return;
    // The message mentions only the bits that differ. For the style Bold with just the italic bit
    // set, both do: bit 5 is clear and bit 0 is set, so the advice is to set bit 5 and clear bit
    // 0.
    const bool boldDiffers = bold != named->bold;
    const bool italicDiffers = italic != named->italic;
    Message m;
    m << "style name (ID 2) ";
    m.Quoted(*style) << " asks for fsSelection bit 5 (bold) " << SetOrClear(named->bold)
                     << " and bit 0 (italic) " << SetOrClear(named->italic) << ", but";
    if (boldDiffers) m << " bit 5 is " << SetOrClear(bold);
    if (boldDiffers && italicDiffers) m << " and";
    if (italicDiffers) m << " bit 0 is " << SetOrClear(italic);
    m << "; ";
    if (boldDiffers) m << SetOrClear(named->bold) << " bit 5";
    if (boldDiffers && italicDiffers) m << " and ";
    if (italicDiffers) m << SetOrClear(named->italic) << " bit 0";
    m << ", or rename the style for its bits";
    Add(kStyleNameBits, m, {At(kStyle), FsSelection()});
  }

  // The subfamily the weight is read from: ID 17, else ID 2 unless it is one of the four style
  // names (a legacy family may carry its weight in its family name).
  const NameRole* WeightSource() const {
    // A typographic subfamily wins even if it names no weight; the style name is not tried after
    // it.
    if (Held(kTypographicSubfamily) != nullptr) return &kTypographicSubfamily;
    const NameString* style = Held(kStyle);
    if (style == nullptr || FourStyleName(style->view())) return nullptr;
    return &kStyle;
  }

  void WeightName() {
    if (WghtAxis() != nullptr) return;  // the axis's default decides: axis-defaults
    const NameRole* role = WeightSource();
    if (role == nullptr) return;
    // Held cannot return null here, since WeightSource gives only a role whose name it found.
    const NameString& name = *Held(*role);
    const std::optional<WeightFromName> named = WeightNamed(name.view());
    // One name may allow several weights, and matching one of them is enough: with 200 and 250
    // allowed, 250 passes and 300 is reported.
    if (!named || Allows(named->weights, c_.usWeightClass.value)) return;
    Message m;
    m << role->called << " ";
    m.Quoted(name);
    Says(m, *named);
    m << ", but usWeightClass is " << c_.usWeightClass.value << "; set usWeightClass to ";
    m.Either(named->weights) << ", or name the weight it has";
    Add(kWeightName, m, {At(*role), UsWeightClass()});
  }

  void WidthName() {
    const NameString* full = Held(kFull);
    if (full == nullptr) return;
    const NameKey* key = DecidingKey(full->view(), WidthKeys());
    // Any of the key's values is accepted, but the message recommends only the first, so a key's
    // preferred width class belongs at the front of its list.
    if (key == nullptr || Allows(key->values, c_.usWidthClass.value)) return;
    Message m;
    m << "full name (ID 4) ";
    m.Quoted(*full);
    m << " says " << key->key << ", width class " << key->values.front() << ", but usWidthClass is "
      << c_.usWidthClass.value << "; set usWidthClass to " << key->values.front()
      << ", or name the width it has";
    Add(kWidthName, m, {At(kFull), UsWidthClass()});
  }

  void ItalicAngle() {
    const bool italic = Selection(kSelectionItalic);
    const bool oblique = Selection(kSelectionOblique);
    const std::int32_t angle = Angle();
    const bool slanted = italic || oblique;
    // Widened to 64 bits because the absolute value of the lowest 32-bit integer does not fit in
    // 32 bits. The limit is 90 * 65536 = 5898240, and exactly 90 degrees still passes.
    const bool tooSteep = std::abs(std::int64_t{angle}) > std::int64_t{90} * kFixedOne;
    // Two separate complaints are possible: the bits and the angle disagree about a slant, or the
    // angle is too steep. The face passes only if neither applies.
    if (slanted == (angle != 0) && !tooSteep) return;
    Message m;
    // Neither branch runs when the bits and the angle agree and only the steepness is wrong.
    if (slanted && angle == 0) {
      m << "fsSelection "
        << (italic && oblique ? "bits 0 (italic) and 9 (oblique) are"
                              : (italic ? "bit 0 (italic) is" : "bit 9 (oblique) is"))
        << " set but italicAngle is 0; set italicAngle to the slant in degrees (negative for "
           "a lean to the right), or clear the bit";
    } else if (!slanted && angle != 0) {
      m << "italicAngle is ";
      m.Fixed(angle) << " but fsSelection bits 0 (italic) and 9 (oblique) are clear; set bit 0 "
                        "(or bit 9 for an oblique face) or set italicAngle to 0";
    }
    if (tooSteep) {
      // The joining words are needed only after a first complaint. An angle of 100 degrees with
      // both bits clear gets both parts; with the italic bit set it gets the steepness part alone.
      if (slanted != (angle != 0)) m << "; also, ";
      m << "italicAngle ";
      m.Fixed(angle) << " lies beyond 90 degrees either way; set it to the slant in degrees";
    }
    Add(kItalicAngle, m, {FsSelection(), ItalicAngleAt()});
  }

  void FixedPitch() {
    const auto& panose = c_.panose.value;
    // The digit that means monospaced depends on the Panose family type: 9 for type 2, 3 for types
    // 3 and 5. Zero marks a type this rule does not judge.
    std::uint8_t monospaced = 0;
    if (panose[0] == 2) monospaced = 9;
    if (panose[0] == 3 || panose[0] == 5) monospaced = 3;
    if (monospaced == 0) return;
    // Any nonzero isFixedPitch counts as fixed, not just 1.
    const bool fixed = c_.isFixedPitch.value != 0;
    const bool panoseSaysFixed = panose[3] == monospaced;
    if (fixed == panoseSaysFixed) return;
    Message m;
    m << "Panose family type " << panose[0] << " with proportion (fourth digit) " << panose[3]
      << (panoseSaysFixed ? " says monospaced" : " says not monospaced") << ", but isFixedPitch is "
      << c_.isFixedPitch.value << "; set isFixedPitch to " << (panoseSaysFixed ? "1" : "0")
      << ", or the Panose proportion to ";
    // If Panose is the side that says monospaced, no single digit can be recommended in its place,
    // so the advice stays general; in the other case the digit is known.
    if (panoseSaysFixed) {
      m << "the face's real spacing";
    } else {
      m << monospaced;
    }
    Add(kFixedPitch, m,
        {At("OS/2", "Panose", c_.panose), At("post", "isFixedPitch", c_.isFixedPitch)});
  }

  void FullName() {
    const NameString* full = Held(kFull);
    // The typographic family, when held, replaces the ID 1 family in both the comparison and the
    // message.
    const NameRole& role = Held(kTypographicFamily) != nullptr ? kTypographicFamily : kFamily;
    const NameString* family = Held(role);
    if (full == nullptr || family == nullptr) return;
    // An exact comparison of units: case matters and no word boundary is required, so Northern
    // Bold passes for the family North. An empty family name passes too.
    if (full->view().starts_with(family->view())) return;
    Message m;
    m << "full name (ID 4) ";
    m.Quoted(*full) << " does not begin with the " << role.called << " ";
    m.Quoted(*family) << "; begin the full name with the family's name";
    Add(kFullName, m, {At(kFull), At(role)});
  }

  void AxisDefaults() {
    if (!c_.hasFvar) return;
    // Axes are compared one by one, so a tag that occurs twice can give two findings.
    for (const Axis& axis : c_.variations.axes) {
      if (IsTag(axis, "wght")) WghtDefault(axis);
      if (IsTag(axis, "wdth")) WdthDefault(axis);
      if (IsTag(axis, "slnt")) SlntDefault(axis);
    }
  }
  void WghtDefault(const Axis& axis) {
    // Scaled to 16.16 to compare without rounding: 400 becomes 26214400. It needs 64 bits because
    // a 16-bit weight times 65536 can exceed the signed 32-bit range.
    const std::int64_t weight = std::int64_t{c_.usWeightClass.value} * kFixedOne;
    if (axis.defaultValue == weight) return;
    Message m;
    m << "'wght' axis default ";
    m.Fixed(axis.defaultValue) << " but usWeightClass is " << c_.usWeightClass.value
                               << "; make usWeightClass and the axis default the same weight";
    Add(kAxisDefaults, m, {At(axis), UsWeightClass()});
  }
  void WdthDefault(const Axis& axis) {
    // The percentages of the nine width classes, in order.
    constexpr std::array<std::int32_t, 9> kPercent = {
        50 * kFixedOne,      125 * kFixedOne / 2, 75 * kFixedOne,
        175 * kFixedOne / 2, 100 * kFixedOne,     225 * kFixedOne / 2,
        125 * kFixedOne,     150 * kFixedOne,     200 * kFixedOne};
    // The table's position gives the class: 75 percent is at index 2, so class 3. Half percentages
    // multiply before halving and stay exact, 62.5 being 4096000. A default that equals no entry,
    // such as 80 percent, belongs to no class and is not reported.
    for (std::size_t i = 0; i < kPercent.size(); ++i) {
      if (axis.defaultValue != kPercent[i]) continue;
      const std::uint64_t widthClass = i + 1;
      if (c_.usWidthClass.value == widthClass) return;
      Message m;
      m << "'wdth' axis default ";
      m.Fixed(axis.defaultValue) << " percent is width class " << widthClass
                                 << ", but usWidthClass is " << c_.usWidthClass.value
                                 << "; set usWidthClass to " << widthClass
                                 << ", or the axis default to the percentage of width class "
                                 << c_.usWidthClass.value;
      Add(kAxisDefaults, m, {At(axis), UsWidthClass()});
      return;
    }
  }
  void SlntDefault(const Axis& axis) {
    // Both sides are signed 16.16 degrees, so they compare directly, sign included.
    if (axis.defaultValue == Angle()) return;
    Message m;
    m << "'slnt' axis default ";
    m.Fixed(axis.defaultValue) << " but italicAngle is ";
    m.Fixed(Angle()) << "; set italicAngle to the default's slant, or the default to italicAngle";
    Add(kAxisDefaults, m, {At(axis), ItalicAngleAt()});
  }

  void InstanceWeight() {
    const Axis* wght = WghtAxis();
    if (wght == nullptr) return;
    // WghtAxis points into this same vector, so the distance from its start is the axis's index,
    // which is also the index of its coordinate.
    const std::size_t wghtIndex = static_cast<std::size_t>(wght - c_.variations.axes.data());
    for (const Instance& instance : c_.variations.instances) {
      const NameString* name = c_.variations.Name(instance.name);
      // Skips an instance that has no name to judge or no coordinate for this axis; the size test
      // must come before the coordinate is read below.
      if (name == nullptr || !name->found || wghtIndex >= instance.coordinates.size()) continue;
      const std::optional<WeightFromName> named = WeightNamed(name->view());
      if (!named) continue;
      const std::int32_t coordinate = instance.coordinates[wghtIndex];
      bool allowed = false;
      for (const std::uint16_t weight : named->weights) {
        // The coordinate has to equal an allowed weight exactly: for 700 that is 45875200, and
        // 700.5 does not match.
        allowed = allowed || coordinate == std::int64_t{weight} * kFixedOne;
      }
      if (allowed) continue;
      Message m;
      m << "instance ";
      m.Quoted(*name);
      Says(m, *named);
      m << ", but its 'wght' coordinate is ";
      m.Fixed(coordinate) << "; set the coordinate to ";
      m.Either(named->weights) << ", or rename the instance";
      Add(kInstanceWeight, m, {At(instance), At(*wght)});
    }
  }

  // The last 'wght' axis, or none.
  const Axis* WghtAxis() const {
    if (!c_.hasFvar) return nullptr;
    const Axis* last = nullptr;
    for (const Axis& axis : c_.variations.axes) {
      // Does not stop at the first match, so a repeated tag yields its last axis, the one whose
      // coordinate the JSON form shows as well.
      if (IsTag(axis, "wght")) last = &axis;
    }
    return last;
  }
  static bool IsTag(const Axis& axis, std::string_view tag) {
    // The length is compared too, so only a four-character tag can match.
    return std::string_view(reinterpret_cast<const char*>(axis.tag.data()), axis.tag.size()) == tag;
  }
  static bool Allows(std::span<const std::uint16_t> values, std::uint16_t value) {
    for (const std::uint16_t allowed : values) {
      if (allowed == value) return true;
    }
    return false;
  }
  static void Says(Message& m, const WeightFromName& named) {
    // An empty key means that the name gave a slant but no weight word, and the weights are then
    // those of a regular face.
    if (named.key.empty()) {
      m << " names only a slant, so the regular weight ";
    } else {
      m << " says " << named.key << ", weight ";
    }
    m.Either(named.weights);
  }

  struct StyleBits {
    bool bold;
    bool italic;
  };
  // "Regular", "Italic", "Bold" and "Bold Italic", in any ASCII case: the bits each asks for.
  static std::optional<StyleBits> FourStyleName(std::u16string_view name) {
    struct FourName {
      std::u16string_view name;
      StyleBits bits;
    };
    constexpr std::array<FourName, 4> kFour = {{{u"regular", {false, false}},
                                                {u"italic", {false, true}},
                                                {u"bold", {true, false}},
                                                {u"bold italic", {true, true}}}};
    for (const FourName& four : kFour) {
      // Besides rejecting other lengths, this keeps the index below within four.name. Spaces
      // count, so Bold with a trailing space is none of the four.
      if (four.name.size() != name.size()) continue;
      bool same = true;
      for (std::size_t i = 0; i < name.size() && same; ++i) {
        // Only the font's name is folded, as the table is already lower case. Letters outside A to
        // Z are compared unchanged.
        const char16_t c = name[i];
        same =
            (c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c) == four.name[i];
      }
      if (same) return four.bits;
    }
    return std::nullopt;
  }

  const Classification& c_;
  std::vector<Finding> findings_;
};

}  // namespace

const NameString* HeldName(const Classification& c, std::uint16_t id) {
  // Checks only that the ID lies within the array; the caller still has to look at found. The
  // pointer is into c and lasts no longer than it.
  return id < c.names.size() ? &c.names[id] : nullptr;
}

std::vector<Finding> FaceFindings(const Classification& c) {
  return Verdict(c).Run();
}

void AppendName(std::string& out, std::u16string_view units) {
  // The cut counts units, so it can split a surrogate pair; the half left at the end is then
  // treated as a lone surrogate.
  units = units.substr(0, truetype::kMaxNameUnits);
  while (!units.empty()) {
    const text::Decoded decoded = text::FirstUtf16Character(units);
    char32_t c = decoded.character;
    // UTF-8 has no form for a surrogate, so a lone one is written as U+FFFD, the replacement
    // character.
    if (text::IsHighSurrogate(c) || text::IsLowSurrogate(c)) c = 0xFFFD;
    // Four bytes hold the longest UTF-8 form of one character.
    char bytes[4];
    out.append(bytes, text::EncodeUtf8(c, bytes));
    units.remove_prefix(decoded.length);
  }
}

}  // namespace fontskim::report

#pragma once
// The plain values a printed document is described with: colours, lines,
// insets and text styles. Every length in this layer is in PDF points
// (1/72 inch), as reals: the printed layouts give their sizes in points with
// fractions (an A4 page is 595.28 wide), so points keep their numbers as
// written; `mm` converts the few sizes given in millimetres. No money passes
// through this layer, only lengths.
#include <cstdint>
#include <string>
#include <vector>

namespace tamvio::print {

inline constexpr double pointsPerMm = 72.0 / 25.4;
constexpr double mm(double millimetres) { return millimetres * pointsPerMm; }

// Straight (not premultiplied) 8-bit RGBA.
struct Colour {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend constexpr bool operator==(Colour, Colour) = default;
};
inline constexpr Colour black{0, 0, 0};
inline constexpr Colour white{255, 255, 255};

// A line. Width 0 draws nothing; `dash` alternates drawn and blank lengths
// (a dashed rule of 3 pt dashes and 3 pt gaps is {3, 3}); empty is solid.
struct Stroke {
  double width = 0;
  Colour colour = black;
  std::vector<double> dash = {};

  bool drawn() const { return width > 0 && colour.a > 0; }
};

struct Insets {
  double top = 0, right = 0, bottom = 0, left = 0;

  static constexpr Insets all(double v) { return {v, v, v, v}; }
  static constexpr Insets symmetric(double vertical, double horizontal) {
    return {vertical, horizontal, vertical, horizontal};
  }
  double horizontal() const { return left + right; }
  double vertical() const { return top + bottom; }
};

// One stroke per side; each is drawn inside the edge it belongs to.
struct Border {
  Stroke top = {}, right = {}, bottom = {}, left = {};

  static Border all(const Stroke& stroke) { return {stroke, stroke, stroke, stroke}; }
};

// Family lists: fontconfig families tried in order for each character, so
// that Devanagari, Gujarati and Bengali text in a Latin face finds its script.
namespace families {
inline constexpr const char* sans = "Noto Sans,Noto Sans Devanagari,Noto Sans Gujarati,Noto Sans Bengali";
// Stands in for Courier: metric-compatible, embedded like the others.
inline constexpr const char* mono =
    "Liberation Mono,Noto Sans,Noto Sans Devanagari,Noto Sans Gujarati,Noto Sans Bengali";
}  // namespace families

struct TextStyle {
  std::string family = {};  // a family list; empty: the document's
  double size = 12;
  bool bold = false;
  Colour colour = black;
  double letterSpacing = 0;  // added after every letter
};

// Horizontal placement of text lines.
enum class Align { start, centre, end };

// Placement across a container's main direction: across a row (vertical) or
// a column (horizontal). `stretch` gives the child the whole extent.
enum class Cross { start, centre, end, stretch };

}  // namespace tamvio::print

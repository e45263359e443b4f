/*
 * Converts between sRGB colours and hue, chroma and tone, and builds a colour scheme from one
 * seed. Hue and chroma come from the CAM16 appearance model, tone is L*. hctOf() computes forward
 * through XYZ and cone responses; colourOf() goes back by search, an outer bisection over chroma
 * around findByLightness(), an inner one over lightness that judges the clipped sRGB result.
 * schemeFromSeed() keeps the seed's hue and takes fixed chromas and tones for the roles.
 */
#include "ui/theme/tonal_palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace tamvio::ui::theme {
namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

// The middle row sums to 1, so full linear channels of 100 give a Y of 100, the scale of the white
// point.
constexpr Mat3 kSrgbToXyz{{{0.41233895, 0.35762064, 0.18051042},
                           {0.2126, 0.7152, 0.0722},
                           {0.01932141, 0.11916382, 0.95034478}}};
// The inverse of the matrix above up to rounding, as kConeToXyz is of kXyzToCone. Change one of a
// pair without the other and colours drift on the way there and back.
constexpr Mat3 kXyzToSrgb{{{3.2413774792388685, -1.5376652402851851, -0.49885366846268053},
                           {-0.9691452513005321, 1.8758853451067872, 0.04156585616912061},
                           {0.05562093689691305, -0.20395524564742123, 1.0571799111220335}}};
constexpr Mat3 kXyzToCone{{{0.401288, 0.650173, -0.051461},
                           {-0.250268, 1.204414, 0.045854},
                           {-0.002079, 0.048952, 0.953127}}};
constexpr Mat3 kConeToXyz{{{1.8620678, -1.0112547, 0.14918678},
                           {0.38752654, 0.62144744, -0.00897398},
                           {-0.0158415, -0.03412294, 1.0499644}}};
constexpr Vec3 kWhitePoint{95.047, 100.0, 108.883};  // D65

Vec3 times(const Mat3& m, const Vec3& v) {
  return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
          m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// Undoes the sRGB transfer curve and gives linear light from 0 to 100: a channel of 128 is about
// 21.6.
double linearized(int component) {
  const double normalized = component / 255.0;
  const double linear =
      normalized <= 0.040449936 ? normalized / 12.92 : std::pow((normalized + 0.055) / 1.055, 2.4);
  return linear * 100.0;
}

// The way back. Channels outside sRGB end at 0 or 255, and negative ones take the straight branch,
// so pow() gets no negative base.
int delinearized(double linear) {
  const double normalized = linear / 100.0;
  const double gamma =
      normalized <= 0.0031308 ? normalized * 12.92 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
  return std::clamp(static_cast<int>(std::lround(gamma * 255.0)), 0, 255);
}

Vec3 xyzOf(QRgb colour) { return times(kSrgbToXyz, {linearized(qRed(colour)), linearized(qGreen(colour)), linearized(qBlue(colour))}); }

QRgb colourOfXyz(const Vec3& xyz) {
  const Vec3 linear = times(kXyzToSrgb, xyz);
  return qRgb(delinearized(linear[0]), delinearized(linear[1]), delinearized(linear[2]));
}

// Near black L* follows a straight line instead of the cube root; kEpsilon is where the two meet
// and kKappa the slope of the line.
constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;

// Tone isn't linear in light: L* 50 gives ft of about 0.569 and a Y of about 18.4.
double yFromLstar(double lstar) {
  const double ft = (lstar + 16.0) / 116.0;
  const double cubed = ft * ft * ft;
  return 100.0 * (cubed > kEpsilon ? cubed : (116.0 * ft - 16.0) / kKappa);
}

double lstarFromY(double y) {
  const double t = y / 100.0;
  const double f = t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
  return 116.0 * f - 16.0;
}

double lstarOf(QRgb colour) { return lstarFromY(xyzOf(colour)[1]); }

// Luminance alone decides a grey, so one channel value serves all three: tone 50 gives 119.
QRgb greyOfLstar(double lstar) {
  const int component = delinearized(yFromLstar(lstar));
  return qRgb(component, component, component);
}

// fmod() keeps the sign of its input, so -30 has to be lifted to 330; 400 becomes 40.
double sanitizedDegrees(double degrees) {
  degrees = std::fmod(degrees, 360.0);
  return degrees < 0 ? degrees + 360.0 : degrees;
}

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// The default viewing conditions: D65, an adapting luminance of a grey of L*
// 50 under 200 lux, a background of L* 50, an average surround.
struct ViewingConditions {
  double n, aw, nbb, ncb, c, nc, fl, flRoot, z;
  Vec3 rgbD;

  // Computed on the first call and shared from then on; the language makes the initialisation of a
  // local static thread-safe.
  static const ViewingConditions& standard() {
    static const ViewingConditions conditions = make();
    return conditions;
  }

private:
  static ViewingConditions make() {
    // About 11.7, from 200 / pi times the 0.184 that a grey of L* 50 reflects.
    const double adaptingLuminance = 200.0 / std::numbers::pi * yFromLstar(50.0) / 100.0;
    // A surround of 2 makes f 1.0, which takes the first branch for c: 0.59 + 0.10 = 0.69.
    const double surround = 2.0;
    const Vec3 coneWhite = times(kXyzToCone, kWhitePoint);
    const double f = 0.8 + surround / 10.0;
    const double c = f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0) : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
    const double d = std::clamp(f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0)), 0.0, 1.0);
    // d is how far the eye adapts to the white, here about 0.85. Each channel blends full
    // adaptation, which scales the white to 100, with none in that proportion.
    const Vec3 rgbD{d * (100.0 / coneWhite[0]) + 1.0 - d, d * (100.0 / coneWhite[1]) + 1.0 - d,
                    d * (100.0 / coneWhite[2]) + 1.0 - d};
    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4F = 1.0 - k4;
    const double fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
    const double n = yFromLstar(50.0) / kWhitePoint[1];
    const double z = 1.48 + std::sqrt(n);
    const double nbb = 0.725 / std::pow(n, 0.2);
    Vec3 rgbA{};
    for (int i = 0; i < 3; ++i) {
      const double factor = std::pow(fl * rgbD[i] * coneWhite[i] / 100.0, 0.42);
      rgbA[i] = 400.0 * factor / (factor + 27.13);
    }
    // The same sum that fromColour() forms for p2, here for the white itself. Dividing by it there
    // puts white at a lightness of about 100.
    const double aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * nbb;
    // The values go in by position and must keep the order of the fields. nbb stands twice because
    // ncb equals it, and f fills nc.
    return {n, aw, nbb, nbb, c, f, fl, std::pow(fl, 0.25), z, rgbD};
  }
};

// A colour as CAM16 sees it: lightness j, chroma, hue, and the uniform
// coordinates that distances are measured in.
struct Cam16 {
  double hue, chroma, j, jstar, astar, bstar;

  // Adds the uniform coordinates to a given lightness, chroma and hue. The logarithm compresses
  // high chroma, and jstar bends the scale but keeps its ends: 0 stays 0 and 100 stays 100.
  static Cam16 fromJch(double j, double chroma, double hue) {
    const ViewingConditions& vc = ViewingConditions::standard();
    const double m = chroma * vc.flRoot;
    const double mstar = 1.0 / 0.0228 * std::log1p(0.0228 * m);
    return {hue, chroma, j, (1.0 + 100.0 * 0.007) * j / (1.0 + 0.007 * j), mstar * std::cos(radians(hue)),
            mstar * std::sin(radians(hue))};
  }

  static Cam16 fromColour(QRgb colour) {
    const ViewingConditions& vc = ViewingConditions::standard();
    const Vec3 cone = times(kXyzToCone, xyzOf(colour));
    Vec3 adapted{};
    for (int i = 0; i < 3; ++i) {
      const double d = vc.rgbD[i] * cone[i];
      const double factor = std::pow(vc.fl * std::abs(d) / 100.0, 0.42);
      // The sign is set aside for the power and put back afterwards: a negative base with a
      // fractional exponent would give NaN. The response levels off towards 400.
      adapted[i] = std::copysign(400.0 * factor / (factor + 27.13), d);
    }
    const double a = (11.0 * adapted[0] - 12.0 * adapted[1] + adapted[2]) / 11.0;
    const double b = (adapted[0] + adapted[1] - 2.0 * adapted[2]) / 9.0;
    const double u = (20.0 * adapted[0] + 20.0 * adapted[1] + 21.0 * adapted[2]) / 20.0;
    const double p2 = (40.0 * adapted[0] + 20.0 * adapted[1] + adapted[2]) / 20.0;
    const double hue = sanitizedDegrees(std::atan2(b, a) * 180.0 / std::numbers::pi);
    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    // The full turn added to low hues leaves the cosine below as it is, which is why colour() can
    // use the plain hue in the same formula.
    const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    const double eHue = 0.25 * (std::cos(radians(huePrime) + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    const double t = p1 * std::hypot(a, b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    return fromJch(j, alpha * std::sqrt(j / 100.0), hue);
  }

  // The sRGB colour, each channel clipped into range.
  QRgb colour() const {
    const ViewingConditions& vc = ViewingConditions::standard();
    // Without chroma or lightness alpha is 0, which avoids dividing by the root of 0 for black. t
    // and gamma then become 0 as well and the result is neutral.
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.n), 0.73), 1.0 / 0.9);
    const double h = radians(hue);
    const double eHue = 0.25 * (std::cos(h + 2.0) + 3.8);
    const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double p2 = ac / vc.nbb;
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * std::cos(h) + 108.0 * t * std::sin(h));
    const double a = gamma * std::cos(h);
    const double b = gamma * std::sin(h);
    const Vec3 adapted{(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0, (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
                       (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
    Vec3 cone{};
    for (int i = 0; i < 3; ++i) {
      // Solves the response 400x / (x + 27.13) of fromColour() for x. Beyond 400 the quotient
      // would turn negative, so it is held at 0 before the fractional power.
      const double base = std::max(0.0, 27.13 * std::abs(adapted[i]) / (400.0 - std::abs(adapted[i])));
      cone[i] = std::copysign(100.0 / vc.fl * std::pow(base, 1.0 / 0.42), adapted[i]) / vc.rgbD[i];
    }
    return colourOfXyz(times(kConeToXyz, cone));
  }

  // The power flattens large differences. A result of 1, the limit in findByLightness(), stands
  // for about 0.58 in the uniform coordinates.
  double distance(const Cam16& other) const {
    const double dE = std::sqrt((jstar - other.jstar) * (jstar - other.jstar) +
                                (astar - other.astar) * (astar - other.astar) +
                                (bstar - other.bstar) * (bstar - other.bstar));
    return 1.41 * std::pow(dE, 0.63);
  }
};

// The colour of the hue and chroma whose tone is nearest the given one, or
// none when no lightness gives that tone within 0.2 without the hue drifting.
std::optional<Cam16> findByLightness(double hue, double chroma, double tone) {
  double low = 0.0, high = 100.0;
  double bestDl = 1000.0, bestDe = 1000.0;
  std::optional<Cam16> best;
  // Halving 100 down to 0.01 takes 14 rounds, unless an exact hit ends it sooner.
  while (std::abs(low - high) > 0.01) {
    const double mid = low + (high - low) / 2.0;
    // The tone is measured after clipping into sRGB, so the search judges the colour that can be
    // shown and not the one asked for.
    const QRgb clipped = Cam16::fromJch(mid, chroma, hue).colour();
    const double clippedLstar = lstarOf(clipped);
    const double dL = std::abs(tone - clippedLstar);
    if (dL < 0.2) {
      const Cam16 cam = Cam16::fromColour(clipped);
      // The colour compared with has the clipped one's own lightness and chroma and the wanted
      // hue, so the distance is hue drift alone; chroma lost in clipping doesn't count.
      const double dE = cam.distance(Cam16::fromJch(cam.j, cam.chroma, hue));
      if (dE <= 1.0 && dE <= bestDe) {
        bestDl = dL;
        bestDe = dE;
        best = cam;
      }
    }
    if (bestDl == 0.0 && bestDe == 0.0) break;
    // Bisection relies on the tone rising with lightness: too dark moves the lower bound up,
    // otherwise the upper one comes down.
    if (clippedLstar < tone) {
      low = mid;
    } else {
      high = mid;
    }
  }
  return best;
}

}  // namespace

Hct hctOf(QRgb colour) {
  const Cam16 cam = Cam16::fromColour(colour);
  return {cam.hue, cam.chroma, lstarOf(colour)};
}

QRgb colourOf(const Hct& hct) {
  // Greys and the ends of the tone scale have no hue to keep.
  if (hct.chroma < 1.0 || std::lround(hct.tone) <= 0 || std::lround(hct.tone) >= 100) return greyOfLstar(hct.tone);
  const double hue = sanitizedDegrees(hct.hue);
  // The chroma asked for when sRGB has it; else the highest found by halving
  // the interval between none and it.
  double low = 0.0, high = hct.chroma, mid = hct.chroma;
  bool first = true;
  std::optional<Cam16> answer;
  // The first round tries the full chroma and leaves the bounds alone. If 36 fails, the next try
  // is 18, and seven halvings bring the interval to 0.28, below the limit of 0.4.
  while (std::abs(low - high) >= 0.4) {
    const std::optional<Cam16> possible = findByLightness(hue, mid, hct.tone);
    if (first) {
      if (possible) return possible->colour();
      first = false;
    } else if (!possible) {
      high = mid;
    } else {
      // A chroma that works is kept while higher ones are tried, so the last success is the
      // highest found.
      answer = possible;
      low = mid;
    }
    mid = low + (high - low) / 2.0;
  }
  // When no chroma worked, the grey of the tone keeps at least the lightness right.
  return answer ? answer->colour() : greyOfLstar(hct.tone);
}

// Seeds of the same hue give the same scheme, however pale or dark they are, because their chroma
// and tone are dropped.
ColorScheme schemeFromSeed(QRgb seed, bool dark) {
  const double hue = hctOf(seed).hue;
  // Tertiary lies 60 degrees on and may pass the full turn: 330 becomes 30. The error palette has
  // its own hue and doesn't follow the seed.
  const TonalPalette primary(hue, 36), secondary(hue, 16), tertiary(sanitizedDegrees(hue + 60), 24),
      neutral(hue, 6), neutralVariant(hue, 8), error(25, 84);
  // Light tone, dark tone.
  const auto pick = [dark](const TonalPalette& palette, double light, double darkTone) {
    return palette.tone(dark ? darkTone : light);
  };
  ColorScheme s;
  s.dark = dark;
  // A fill and its "on" colour stay at least 60 tones apart in both modes: 40 against 100 in
  // light, 80 against 20 in dark. Keep that distance when changing one of a pair, or text on the
  // fill loses contrast.
  s.primary = pick(primary, 40, 80);
  s.onPrimary = pick(primary, 100, 20);
  s.primaryContainer = pick(primary, 90, 30);
  s.onPrimaryContainer = pick(primary, 10, 90);
  s.secondary = pick(secondary, 40, 80);
  s.onSecondary = pick(secondary, 100, 20);
  s.secondaryContainer = pick(secondary, 90, 30);
  s.onSecondaryContainer = pick(secondary, 10, 90);
  s.tertiary = pick(tertiary, 40, 80);
  s.onTertiary = pick(tertiary, 100, 20);
  s.tertiaryContainer = pick(tertiary, 90, 30);
  s.onTertiaryContainer = pick(tertiary, 10, 90);
  s.error = pick(error, 40, 80);
  s.onError = pick(error, 100, 20);
  s.errorContainer = pick(error, 90, 30);
  s.onErrorContainer = pick(error, 10, 90);
  s.surface = pick(neutral, 98, 6);
  s.onSurface = pick(neutral, 10, 90);
  s.onSurfaceVariant = pick(neutralVariant, 30, 80);
  s.surfaceDim = pick(neutral, 87, 6);
  s.surfaceBright = pick(neutral, 98, 24);
  // From lowest to highest the containers darken in light mode, 100 to 90, and lighten in dark
  // mode, 4 to 22.
  s.surfaceContainerLowest = pick(neutral, 100, 4);
  s.surfaceContainerLow = pick(neutral, 96, 10);
  s.surfaceContainer = pick(neutral, 94, 12);
  s.surfaceContainerHigh = pick(neutral, 92, 17);
  s.surfaceContainerHighest = pick(neutral, 90, 22);
  s.outline = pick(neutralVariant, 50, 60);
  s.outlineVariant = pick(neutralVariant, 80, 30);
  s.inverseSurface = pick(neutral, 20, 90);
  s.onInverseSurface = pick(neutral, 95, 20);
  // The tones of primary swapped, since it sits on a surface with the lightness of the other mode.
  s.inversePrimary = pick(primary, 80, 40);
  // Shadow and scrim take tone 0 in both modes, so they bypass pick().
  s.shadow = neutral.tone(0);
  s.scrim = neutral.tone(0);
  return s;
}

}  // namespace tamvio::ui::theme

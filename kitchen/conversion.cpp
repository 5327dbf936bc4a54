// Conversion between the systems.  Imperial to metric multiplies by the
// unit's reference figure into ml, g or cm; metric to imperial divides the
// metric amount by the reference figure of the imperial unit it lands in.
#include "kitchen/conversion.h"

#include <cmath>

namespace {

double roundedToFive(double degrees) { return 5 * std::round(degrees / 5); }

// The imperial unit of a kind that a metric amount (ml, g, cm) is given
// in: the same ladder that settleUnit climbs, the rungs by their reference
// figures.
Quantity imperialOf(const Quantity& metric) {
  const double base = unitInfo(metric.unit).inMetricBase;
  Quantity q = metric;
  switch (kindOf(metric)) {
    case QuantityKind::Volume:
      q.unit = Unit::Teaspoon;
      break;
    case QuantityKind::Mass:
      q.unit = Unit::Ounce;
      break;
    default:
      q.unit = Unit::Inch;
      break;
  }
  const double size = unitInfo(q.unit).inMetricBase;
  q.low = metric.low * base / size;
  q.high = metric.high * base / size;
  // The imperial rungs are exact multiples of the smallest, which the
  // reference figures keep to within a part in a thousand: the rung chosen
  // is the one the figures themselves would choose, and the amount is then
  // divided by that rung's own figure.
  Quantity settled = settleUnit(q);
  const double rung = unitInfo(settled.unit).inMetricBase;
  settled.low = metric.low * base / rung;
  settled.high = metric.high * base / rung;
  return settled;
}

Quantity metricOf(const Quantity& imperial) {
  const double base = unitInfo(imperial.unit).inMetricBase;
  Quantity q = imperial;
  switch (kindOf(imperial)) {
    case QuantityKind::Volume:
      q.unit = Unit::Millilitre;
      break;
    case QuantityKind::Mass:
      q.unit = Unit::Gram;
      break;
    default:
      q.unit = Unit::Centimetre;
      break;
  }
  q.low = imperial.low * base;
  q.high = imperial.high * base;
  return settleUnit(std::move(q));
}

}  // namespace

std::optional<Quantity> convertQuantity(const Quantity& q, MeasureSystem to) {
  const MeasureSystem from = systemOf(q);
  if (from == MeasureSystem::Neither || to == MeasureSystem::Neither ||
      from == to) {
    return std::nullopt;
  }
  if (kindOf(q) == QuantityKind::Temperature) {
    Quantity t = q;
    auto convert = [&](double v) {
      return to == MeasureSystem::Metric ? (v - 32) * 5 / 9 : v * 9 / 5 + 32;
    };
    t.low = roundedToFive(convert(q.low));
    t.high = roundedToFive(convert(q.high));
    t.unit = to == MeasureSystem::Metric ? Unit::Celsius : Unit::Fahrenheit;
    return t;
  }
  return to == MeasureSystem::Metric ? metricOf(q) : imperialOf(q);
}

namespace {
bool blank(std::string_view text) {
  for (const char c : text) {
    if (c != ' ' && c != '\t') return false;
  }
  return true;
}
}  // namespace

CompletedAmounts completeAmounts(std::string_view imperial,
                                 std::string_view metric, Spelling spelling) {
  CompletedAmounts out{std::string(imperial), std::string(metric)};
  const bool noImperial = blank(imperial), noMetric = blank(metric);
  if (noImperial == noMetric) return out;
  const MeasureSystem to =
      noMetric ? MeasureSystem::Metric : MeasureSystem::Imperial;
  const auto given = readAmount(noMetric ? imperial : metric);
  if (!given) return out;
  // A metric amount written as the imperial one has no missing side to
  // fill: convertQuantity gives nothing for it.
  const auto converted = convertQuantity(*given, to);
  if (!converted) return out;
  const std::string text = writeQuantity(*converted, spelling);
  if (noMetric) {
    out.metric = text;
    out.metricComputed = true;
  } else {
    out.imperial = text;
    out.imperialComputed = true;
  }
  return out;
}

// The kitchen's keys in the viewer.
#include "app/kitchen_keys.h"

#include <cstring>

#include "app/follow.h"
#include "app/program.h"
#include "app/viewer.h"
#include "console/mouse.h"
#include "kitchen/scaled_collection.h"
#include "menus/entry_field.h"
#include "menus/menu_box.h"
#include "screen/screen_attributes.h"
#include "screen/status_line.h"

namespace {

constexpr int16_t FieldWidth = 32;
constexpr int16_t MessageRow = 18;

}  // namespace

void askScale(Program& p) {
  // One byte more than the field is wide, for the ending null; a longer scale text is cut by
  // snprintf.
  char text[FieldWidth + 1] = {};
  const std::string shown = scaleRequestText(p.kitchen.scale);
  std::snprintf(text, sizeof text, "%s", shown.c_str());
  if (ms_in_use()) ms_show(0);
  entryDialog(EntryDialog{22, 14, ScaleTitle, menuAttribute,
                          entryFieldAttribute, FieldWidth, text, false, 0,
                          &p.settings.dataDirectory});
  if (ms_in_use()) ms_show(1);
  if (text[0] == 0) return;
  const auto scale = readScaleRequest(text, p.kitchen.scale.convert);
  if (!scale) {
    pressKeyBox(MessageRow, BadScaleMessage);
    return;
  }
  setViewerScale(p, *scale);
}

// Flips a copy, so p.kitchen.scale is not touched here and a failed applyScale can still be told
// from the old state.
void toggleConversion(Program& p) {
  KitchenScale scale = p.kitchen.scale;
  scale.convert = !scale.convert;
  setViewerScale(p, scale);
}

void setViewerScale(Program& p, const KitchenScale& scale) {
  setActivityTag(ActivityTag::Wait);
  std::string problem;
  if (!applyScale(p.collection, p.kitchen, scale,
                  p.environment.temporaryDirectory, p.progress, problem)) {
    // Returning before follow.pending is set leaves the recipe's rows and top line alone; the
    // problem text is cut to 70 characters for the box.
    pressKeyBox(MessageRow, problem.substr(0, 70).c_str());
    showCounters(p.collection.index);
    return;
  }
  showScaleStatus(p);
  // As after the file changed: the same recipe at the same line.
  p.viewer.follow.pending = true;
  showFollowedCollection(p);
  showCounters(p.collection.index);
  // Repeated because the call above may have moved to another recipe, and the notice depends on
  // the current one.
  showScaleStatus(p);
}

void showScaleStatus(Program& p) {
  const KitchenScale& scale = p.kitchen.scale;
  showScaleFields(scaleLabel(scale).c_str(), scale.convert);
  if (leftWithoutYield(p.kitchen, p.collection.index.currentRecipe))
    showStatusNotice(NoServingsNotice);
}

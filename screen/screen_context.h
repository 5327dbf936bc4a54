// What every screen is given: the collection it shows, the settings, the
// environment the program started in, and the watcher that shows the
// progress of long work on the status row.
#pragma once

struct Collection;
struct Environment;
struct Progress;
struct SettingsState;

struct ScreenContext {
  Collection& collection;
  SettingsState& settings;
  const Environment& environment;
  const Progress& progress;
};

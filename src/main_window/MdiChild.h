#pragma once
// Child windows of the main window: a window created by name becomes a sub-window of
// the main window's MDI area, and closing it destroys it; and the requests a child
// window leaves for the main window's pending-event dispatcher.

#include <cstdint>

class QWidget;

namespace velmaro {

struct AppContext;

// Puts a freshly created window into the main window's MDI area (when the main
// window exists) and makes closing destroy it; returns the window.
QWidget* adoptAsMdiChild(AppContext& ctx, QWidget* window);

// The same for a window without control box: its frame has a title but no close,
// minimise or maximise buttons, so it closes only through its own buttons.
QWidget* adoptAsMdiChildWithoutControlBox(AppContext& ctx, QWidget* window);

// Leaves a request for the main window's dispatcher: EventoPendente := code (1 guided
// calibration, 2 save configuration, 3 advanced calibration, 4 fuel choice) and its
// one-shot timer TimerEventi started, when the main window is there.
void postPendingEvent(AppContext& ctx, std::int16_t code);

}  // namespace velmaro

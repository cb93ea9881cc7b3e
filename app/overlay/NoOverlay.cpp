// A build without Dear ImGui (ROPEHAUL_IMGUI off): no overlay.
#include "app/DebugOverlay.h"

std::unique_ptr<DebugOverlay> DebugOverlay::Create(Window&) { return nullptr; }

#pragma once
#include <string>

// Markdown reference of every registered component type: its description, its fields with their
// types and defaults, and its handler methods. `ropehaul --describe` prints it and
// levels/README.md embeds it, so the designer's reference can't drift from the code.
std::string DescribeComponentTypes();

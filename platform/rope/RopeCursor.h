#pragma once
// RopeCursor: changes a rope's rest length at one point, the cursor (cursorMu: 0 the rope's
// start, 1 its end), by growing or shrinking the element there and adding or removing particles
// next to it so elements stay near their nominal length. Particles come from the rope's pool and
// go back to it; with the pool empty the element at the cursor simply grows. The particle at the
// cursor side keeps its solver index (a pin on it stays), and a removed particle sits next to the
// cursor, where its element has shrunk to nothing — so shortening a rope never jolts it.
//
// `direction` true: new particles appear on the rope's end side of the cursor particle (for a
// cursor at the start); false: on the start side (for a cursor at the end).
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

class Rope;

class RopeCursor : public Component {
public:
    static void Reflect(TypeBuilder<RopeCursor>& type);

    float cursorMu = 0.0f;
    bool direction = true;

    // Sets the rope's rest length (metres, at least 0).
    void ChangeLength(float newLength);

private:
    int CursorElement(const Rope& rope) const;
};

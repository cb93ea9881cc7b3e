#include "platform/rope/RopeCursor.h"

#include <algorithm>
#include <cmath>

#include "platform/rope/Rope.h"
#include "platform/scene/SceneObject.h"

REGISTER_COMPONENT(RopeCursor)

void RopeCursor::Reflect(TypeBuilder<RopeCursor>& type) {
    type.Doc("Changes the rest length of the rope on its object at the cursor, adding or removing particles there.");
    type.Field("cursorMu", &RopeCursor::cursorMu, "where along the rope: 0 its start, 1 its end");
    type.Field("direction", &RopeCursor::direction, "new particles appear towards the rope's end (true) or start");
    type.Method("ChangeLength", &RopeCursor::ChangeLength, "set the rope's rest length (metres)");
    type.Validate([](const RopeCursor& c, const ReadContext& ctx) {
        if (c.cursorMu < 0 || c.cursorMu > 1) ctx.Child("cursorMu").Fail("0 to 1", c.cursorMu);
    });
}

int RopeCursor::CursorElement(const Rope& rope) const {
    int n = static_cast<int>(rope.Elements().size());
    float mu = std::isfinite(cursorMu) ? std::clamp(cursorMu, 0.0f, 1.0f) : 0.0f;
    return std::clamp(static_cast<int>(std::floor(mu * static_cast<float>(n))), 0, n - 1);
}

void RopeCursor::ChangeLength(float newLength) {
    Rope* rope = Object().GetComponent<Rope>();
    if (!rope || !rope->IsInSolver() || rope->Elements().empty() || !std::isfinite(newLength)) return;
    auto& els = rope->Elements();
    const float before = rope->RestLength();
    float delta = std::max(0.0f, newLength) - before;
    int e = CursorElement(*rope);
    const float nominal = rope->NominalElementLength();
    auto shares = [&](int a) {  // elements a and a + 1 are one piece
        return a >= 0 && a + 1 < static_cast<int>(els.size()) &&
               els[static_cast<size_t>(a)].particle2 == els[static_cast<size_t>(a) + 1].particle1;
    };
    bool changed = false;

    // Bounded: each pass either finishes or moves one particle to or from the pool.
    for (int guard = 0; delta != 0.0f && guard < 1 << 16; ++guard) {
        RopeElement& el = els[static_cast<size_t>(e)];
        if (delta > 0.0f) {
            float room = nominal - el.restLength;
            if (room > 0.0f) {
                float grow = std::min(room, delta);
                el.restLength += grow;
                delta -= grow;
                changed = true;
                continue;
            }
            // The element is full: a pooled particle starts a new, empty one at the cursor.
            float full = el.restLength;
            if (!rope->SplitElement(e, direction ? 0.0f : full)) {
                els[static_cast<size_t>(e)].restLength += delta;  // pool empty: this element takes it all
                delta = 0.0f;
                changed = true;
                break;
            }
            if (!direction) ++e;
            continue;
        }
        if (el.restLength + delta > 0.0f) {
            el.restLength += delta;
            delta = 0.0f;
            changed = true;
            break;
        }
        // The element shrinks to nothing: its particle next to the cursor goes back to the pool
        // and the neighbour on the far side becomes the cursor's element.
        delta += el.restLength;
        el.restLength = 0.0f;
        changed = true;
        bool forward = direction ? shares(e) : !shares(e - 1) && shares(e);
        if (forward) {
            rope->MergeElements(e);
        } else if (shares(e - 1)) {
            rope->MergeElements(e - 1);
            --e;
        } else {
            break;  // a piece of one element: it stays, at rest length 0
        }
    }
    if (changed) {
        rope->RebuildConstraintsFromElements();
        // The whole change sits at the cursor's element (splits and merges keep the total), so
        // the solver can ease it in there.
        rope->EaseRestLengthChange(e, rope->RestLength() - before);
    }
}

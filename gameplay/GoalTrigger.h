#pragma once
// GoalTrigger: the goal zone (a trigger volume). It counts down the time the main object spends
// inside — summed over every visit and every collider tagged "MainObject", never reset — and
// once it is used up clears the level (while active) and asks for every rope to be cut, at every
// physics step the object stays inside.
#include "platform/core/Channel.h"
#include "platform/scene/Component.h"

class GoalTrigger : public Component {
public:
    static void Reflect(TypeBuilder<GoalTrigger>& type);

    using CutRope = Delegate<>;
    using TouchedGoalTrigger = Delegate<>;
    static Channel<> OnCutRope;
    static Channel<> OnTouchedGoalTrigger;

    static constexpr const char* kMainObjectTag = "MainObject";

    float stayInGoalTime = 2.0f;

protected:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
};

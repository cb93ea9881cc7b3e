#pragma once
// Diagnostic: writes "Some Function" to the log on every TAPPED_START.
#include "platform/scene/Component.h"

namespace VORLA_COMMON {

class Test1 : public Component {
public:
    static void Reflect(TypeBuilder<Test1>& type);

protected:
    void OnCreate() override;

private:
    void SomeFunction();
    Callback onStarted;
};

}  // namespace VORLA_COMMON

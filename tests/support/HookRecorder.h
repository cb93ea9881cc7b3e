#pragma once
// HookRecorder: a test component that writes "<label>.<Hook>" into a shared log for every hook
// it receives, to check the order of the lifecycle.
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/TemplateRef.h"

class HookRecorder : public Component {
public:
    static void Reflect(TypeBuilder<HookRecorder>& type);
    static std::vector<std::string>& Log();

    std::string label;
    Ref<SceneObject> target;
    Ref<HookRecorder> peer;
    TemplateRef spawn;  // instantiated in OnStart when set
    int updates = 0;

protected:
    void OnCreate() override { Record("OnCreate"); }
    void OnEnable() override { Record("OnEnable"); }
    void OnStart() override;
    void OnUpdate() override {
        ++updates;
        Record("OnUpdate");
    }
    void OnFixedUpdate() override { Record("OnFixedUpdate"); }
    void OnLateUpdate() override { Record("OnLateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

private:
    void Record(const char* hook) { Log().push_back(label + "." + hook); }
};

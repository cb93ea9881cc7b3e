#pragma once
// EventManager: the event bus of a level scene. Its operations are static, so publishers and
// subscribers never hold a reference to the bus; Instance finds the bus of the loaded scene on
// first use and caches it until it is destroyed with its scene, so subscriptions never carry
// over from one scene to the next.
//
// Subscriber contract: build the Callbacks in OnCreate, StartListening in OnEnable, and
// StopListening with exactly the same pairs in OnDisable.
#include <map>
#include <memory>

#include "common/CallbackList.h"
#include "common/EventType.h"
#include "common/ObjectPairEvent.h"
#include "platform/core/Channel.h"
#include "platform/core/Subscriptions.h"
#include "platform/scene/Component.h"

namespace VORLA_COMMON {

class EventManager : public Component {
public:
    static void Reflect(TypeBuilder<EventManager>& type);

    // The live bus of the loaded scene, or nullptr (after logging that the scene needs one).
    static EventManager* Instance();

    static void StartListening(EVENT_TYPE eventType, const Callback& listener);
    static void StopListening(EVENT_TYPE eventType, const Callback& listener);
    static void TriggerEvent(EVENT_TYPE eventType);
    static void StartListening(EVENT_TYPE eventType, const ObjectPairCallback& listener);
    static void StopListening(EVENT_TYPE eventType, const ObjectPairCallback& listener);
    static void TriggerEvent_ObjectPair(EVENT_TYPE eventType, const Ref<SceneObject>& first,
                                        const Ref<SceneObject>& second);

    // Adds the bus subscription of `listener` to `event` to a component's list.
    static void Listen(Subscriptions& list, EVENT_TYPE eventType, const Callback& listener) {
        list.Add([eventType, listener] { StartListening(eventType, listener); },
                 [eventType, listener] { StopListening(eventType, listener); });
    }

    // Every event a bus carried, after its subscribers ran (the application's outcome line and
    // --until watch it). Not part of the game's own wiring.
    static Channel<EVENT_TYPE> OnEventRaised;

    // One list per event that has ever had a subscriber; created by Init, never replaced.
    std::unique_ptr<std::map<EVENT_TYPE, CallbackList>> eventDictionary;
    std::unique_ptr<std::map<EVENT_TYPE, ObjectPairEvent>> eventDictionary_ObjectPair;

    // The bus in use: empty at start, kept across scene changes (then refers to a destroyed bus
    // until the next search replaces it).
    static Ref<EventManager> eventManager;

    void DumpState(Json& out) const override;

private:
    void Init();
};

}  // namespace VORLA_COMMON

/*
 * Routes static subscribe, unsubscribe and raise calls to the bus object of the active scene. Two
 * separate maps hold the listeners: one for plain callbacks, one for callbacks that receive two
 * scene objects. Subscribing and raising go through Instance, which may search the scene and run
 * Init; unsubscribing uses only the cached reference. A plain raise also feeds the static channel,
 * whereas a pair raise reaches the pair map alone.
 */
#include "common/EventManager.h"

#include "platform/core/Log.h"
#include "platform/scene/EngineServices.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

namespace VORLA_COMMON {

REGISTER_COMPONENT(EventManager)

Ref<EventManager> EventManager::eventManager;
Channel<EVENT_TYPE> EventManager::OnEventRaised;

void EventManager::Reflect(TypeBuilder<EventManager>& type) {
    type.Doc("The event bus of a level scene (TAPPED_START, LEVEL_CLEAR, GAME_OVER, TUTORIAL_HIDE). "
             "Every level scene needs exactly one, on an active object. The dump lists how many "
             "subscriptions each event has.");
}

EventManager* EventManager::Instance() {
    // A bus is stored here only together with a run of Init, so callers can dereference both maps
    // of the returned bus without checking them.
    if (EventManager* cached = eventManager.Get()) return cached;
    EventManager* found = nullptr;
    if (EngineServices* engine = EngineServices::Current()) {
        if (Scene* scene = engine->Scenes().ActiveScene()) found = scene->FindFirst<EventManager>(false);
    }
    // A failed search stores an empty reference, so the next call searches again and logs again if
    // there is still no bus.
    eventManager = Ref<EventManager>(found);
    if (found) {
        found->Init();
        return found;
    }
    Log::Error("EventManager: there needs to be one active EventManager component on a scene object of the scene");
    return nullptr;
}

void EventManager::Init() {
    // Each map is created only when it is absent, so a repeated call keeps the subscriptions
    // already made.
    if (!eventDictionary) eventDictionary = std::make_unique<std::map<EVENT_TYPE, CallbackList>>();
    if (!eventDictionary_ObjectPair)
        eventDictionary_ObjectPair = std::make_unique<std::map<EVENT_TYPE, ObjectPairEvent>>();
}

// Indexing the map creates an empty list on an event's first subscription. Without a bus the
// listener is dropped; it is not queued for a bus that appears later.
void EventManager::StartListening(EVENT_TYPE eventType, const Callback& listener) {
    EventManager* bus = Instance();
    if (!bus) return;
    (*bus->eventDictionary)[eventType].Add(listener);
}

void EventManager::StopListening(EVENT_TYPE eventType, const Callback& listener) {
    // Silent while a scene is torn down: the bus may already be gone, and looking for a new one
    // would find nothing and log an error for every listener.
    EventManager* bus = eventManager.Get();
    if (!bus) return;
    // Uses find because indexing would add an empty entry for an event nobody subscribed to, and
    // DumpState would then list it.
    auto it = bus->eventDictionary->find(eventType);
    if (it != bus->eventDictionary->end()) it->second.Remove(listener);
}

void EventManager::TriggerEvent(EVENT_TYPE eventType) {
    EventManager* bus = Instance();
    if (!bus) return;
    auto it = bus->eventDictionary->find(eventType);
    // Map entries stay put when listeners add events during the raise.
    if (it != bus->eventDictionary->end()) it->second.Raise();
    // Raised even when the event has no entry in the map, but not when there is no bus, since the
    // method has returned by then.
    OnEventRaised.Raise(eventType);
}

void EventManager::StartListening(EVENT_TYPE eventType, const ObjectPairCallback& listener) {
    EventManager* bus = Instance();
    if (!bus) return;
    (*bus->eventDictionary_ObjectPair)[eventType].Add(listener);
}

void EventManager::StopListening(EVENT_TYPE eventType, const ObjectPairCallback& listener) {
    EventManager* bus = eventManager.Get();
    if (!bus) return;
    auto it = bus->eventDictionary_ObjectPair->find(eventType);
    if (it != bus->eventDictionary_ObjectPair->end()) it->second.Remove(listener);
}

// Plain listeners of the same event type are not called from here, because they live in the other
// map.
void EventManager::TriggerEvent_ObjectPair(EVENT_TYPE eventType, const Ref<SceneObject>& first,
                                           const Ref<SceneObject>& second) {
    EventManager* bus = Instance();
    if (!bus) return;
    auto it = bus->eventDictionary_ObjectPair->find(eventType);
    if (it != bus->eventDictionary_ObjectPair->end()) it->second.Raise(first, second);
}

void EventManager::DumpState(Json& out) const {
    Json counts = Json::object();
    // The maps are null until Init has run; the dump then shows an empty object for each.
    if (eventDictionary) {
        for (const auto& [event, list] : *eventDictionary) counts[std::string(EnumName(event))] = list.Count();
    }
    out["eventDictionary"] = counts;
    Json pairCounts = Json::object();
    if (eventDictionary_ObjectPair) {
        for (const auto& [event, list] : *eventDictionary_ObjectPair) {
            pairCounts[std::string(EnumName(event))] = list.Count();
        }
    }
    out["eventDictionary_ObjectPair"] = pairCounts;
}

}  // namespace VORLA_COMMON

// Bad physics values in a level file stop the load with the file and the JSON path.
#include <gtest/gtest.h>

#include <string>

#include "platform/scene/LoadError.h"
#include "tests/support/TestEngine.h"

TEST(PhysicsLoad, BadSizesAndMassesAreLoadErrorsNamingThePath) {
    struct Case {
        const char* components;
        // A slash-separated path with indexes from 0: /objects/0/components/0/size is the size of
        // the first component of the first object.
        const char* path;
    };
    const Case cases[] = {
        {R"({"type": "BoxCollider", "size": [1, 0, 1]})", "/objects/0/components/0/size"},
        {R"({"type": "BoxCollider", "size": [1, 1, -2]})", "/objects/0/components/0/size"},
        {R"({"type": "SphereCollider", "radius": 0})", "/objects/0/components/0/radius"},
        {R"({"type": "CapsuleCollider", "radius": -1})", "/objects/0/components/0/radius"},
        {R"({"type": "CapsuleCollider", "height": 0})", "/objects/0/components/0/height"},
        {R"({"type": "CapsuleCollider", "direction": 3})", "/objects/0/components/0/direction"},
        {R"({"type": "BoxCollider", "friction": -0.1})", "/objects/0/components/0/friction"},
        {R"({"type": "Rigidbody", "mass": 0})", "/objects/0/components/0/mass"},
        {R"({"type": "Rigidbody", "mass": -3})", "/objects/0/components/0/mass"},
        {R"({"type": "Rigidbody", "drag": -1})", "/objects/0/components/0/drag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        // A new engine for each case, so a load that stopped halfway can't affect the next one.
        TestEngine t;
        try {
            // The fragment becomes the only component of the only object, which is why all the
            // expected paths start with /objects/0/components/0.
            t.Load(std::string(R"({"objects": [{"name": "A", "components": [)") + c.components + "]}]}");
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            std::string message = e.what();
            // The level is passed as text, yet the error still has to name a file, and for a level
            // loaded this way that is Test.json.
            EXPECT_NE(message.find("Test.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.path), std::string::npos) << message;
        }
    }
    // A kinematic body needs no mass.
    TestEngine t;
    // The same zero mass is refused in the table above, where isKinematic isn't set, so the mass
    // check has to take that flag into account.
    EXPECT_NO_THROW(t.Load(
        R"({"objects": [{"name": "A", "components": [{"type": "Rigidbody", "isKinematic": true, "mass": 0}]}]})"));
}

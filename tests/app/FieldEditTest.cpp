// A field changed live goes through its codec and its type's checks, as a scene file's value
// would; one either refuses leaves the field as it was and says why.
#include <gtest/gtest.h>

#include <typeindex>

#include "app/FieldEdit.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/TypeRegistry.h"
#include "tests/support/TestEngine.h"

TEST(FieldEdit, AppliesWhatTheLoaderTakesAndUndoesWhatItRefuses) {
    TestEngine t;
    Scene& scene = t.Load(
        R"({"objects": [{"name": "Rock", "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]}]})");
    auto* box = scene.FindObject("Rock")->GetComponent<BoxCollider>();
    const TypeInfo& type = *TypeRegistry::Get().Find(std::type_index(typeid(*box)));
    const FieldInfo& size = *type.FindField("size");
    const ProjectSettings& project = t.engine().Project();

    EXPECT_EQ(EditField(*box, type, size, Json::parse("[1, 3, 1]"), "Rock", project), "");
    EXPECT_EQ(box->size, (Vec3{1, 3, 1}));

    struct Refused {
        const char* value;
        const char* message;
    };
    const Refused refused[] = {
        {R"([1, 0, 1])", "Rock: /BoxCollider/size: expected three sizes greater than 0"},  // the type's check
        {R"("big")", "Rock: /BoxCollider/size"},                                           // the codec
    };
    for (const Refused& r : refused) {
        const std::string error = EditField(*box, type, size, Json::parse(r.value), "Rock", project);
        EXPECT_NE(error.find(r.message), std::string::npos) << r.value << ": " << error;
        EXPECT_EQ(box->size, (Vec3{1, 3, 1})) << r.value;
    }
}

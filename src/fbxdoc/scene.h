// An FBX document read into memory: the element tree as written and the typed object graph built
// from it. Scenes are made only by `fbxdoc::loadScene` (load_scene.h), are immutable afterwards and
// are released with `destroy()`.
#pragma once

#include <string>

#include <cstdint>

#include "fbxdoc/array.h"
#include "fbxdoc/data_span.h"
#include "fbxdoc/element.h"
#include "fbxdoc/maps.h"
#include "fbxdoc/object.h"
#include "fbxdoc/page_allocator.h"

namespace fbxdoc {

// Declared only, because the scene stores and returns pointers to these; code that uses the
// objects includes their own headers.
class Mesh;
class Geometry;
class AnimationStack;
class Camera;
class Light;

// FBX time units per second, and the factor that turns units into seconds.
inline constexpr int64_t time_units_per_second = 46186158000;
// The reciprocal of the constant above, so 23093079000 units times this factor is 0.5 seconds.
inline constexpr double seconds_per_time_unit = 2.165150866196751e-11;

// Both ends are held as ids, not pointers, so a record does not depend on either object existing
// yet.
struct Connection {
    enum Type : uint32_t {
        OBJECT_OBJECT = 0,
        OBJECT_PROPERTY = 1,
        PROPERTY_OBJECT = 2,
        PROPERTY_PROPERTY = 3,
    };

    uint32_t type = OBJECT_OBJECT;
    uint64_t from = 0;
    uint64_t to = 0;
    DataSpan from_property;
    DataSpan to_property;
};

struct Take {
    DataSpan name;
    DataSpan filename;
    double local_time_from = 0;
    double local_time_to = 0;
    double reference_time_from = 0;
    double reference_time_to = 0;
};

// These initial values are what a scene reports for every setting that is never assigned.
struct GlobalSettings {
    int32_t UpAxis = 1;
    int32_t UpAxisSign = 1;
    int32_t FrontAxis = 1;
    int32_t FrontAxisSign = 1;
    int32_t CoordAxis = 0;
    int32_t CoordAxisSign = 1;
    int32_t OriginalUpAxis = 0;
    int32_t OriginalUpAxisSign = 1;
    float UnitScaleFactor = 1;
    float OriginalUnitScaleFactor = 1;
    double TimeSpanStart = 0;
    double TimeSpanStop = 0;
    int32_t TimeMode = 0;
    // A negative number is no real frame rate, so -1 can be told apart from a rate that was set.
    float CustomFrameRate = -1;
};

// Header texts are NUL-terminated, at most 254 characters, owned by the scene; null until read.
struct HeaderInfo {
    // The numbers start at 0 and not at null, so an unread version looks the same as a stored 0.
    int32_t FBXHeaderVersion = 0;
    int32_t FBXVersion = 0;
    int32_t EncryptionType = 0;
    const char* Creator = nullptr;
    const char* CreationTime = nullptr;
    const char* DocumentUrl = nullptr;
    const char* SrcDocumentUrl = nullptr;
    const char* OriginalApplicationVendor = nullptr;
    const char* OriginalApplicationName = nullptr;
    const char* OriginalApplicationVersion = nullptr;
    const char* OriginalDateTimeGMT = nullptr;
    const char* OriginalFilename = nullptr;
    const char* OriginalApplicationActiveProject = nullptr;
    const char* OriginalApplicationNativeFile = nullptr;
    const char* LastSavedApplicationVendor = nullptr;
    const char* LastSavedApplicationName = nullptr;
    const char* LastSavedApplicationVersion = nullptr;
    const char* LastSavedDateTimeGMT = nullptr;
};

// A file embedded in the document ("Video" content): raw bytes, or base64 text in properties.
struct EmbeddedMedia {
    const Property* base64 = nullptr;
    DataSpan filename;
    DataSpan content;
    DataSpan name;
    // Tells which form an entry uses, so it is tested before choosing between the base64 property
    // and the content bytes.
    bool is_base64 = false;
};

// The callers' read-only view of a scene. Lists are walked by count and index, and the pointers
// handed out belong to the scene: callers do not free them, and none may be used after destroy().
class IScene {
public:
    virtual void destroy() = 0;
    virtual Element* getRootElement() const = 0;
    virtual Object* getRoot() const = 0;
    virtual int32_t getMeshCount() const = 0;
    virtual Mesh* getMesh(int32_t index) const = 0;
    virtual int32_t getGeometryCount() const = 0;
    virtual Geometry* getGeometry(int32_t index) const = 0;
    virtual int32_t getAnimationStackCount() const = 0;
    virtual AnimationStack* getAnimationStack(int32_t index) const = 0;
    virtual int32_t getCameraCount() const = 0;
    virtual Camera* getCamera(int32_t index) const = 0;
    virtual int32_t getLightCount() const = 0;
    virtual Light* getLight(int32_t index) const = 0;
    // The pointer slots are read-only, the objects behind them are not.
    virtual Object* const* getAllObjects() const = 0;
    virtual int32_t getAllObjectCount() const = 0;
    virtual int32_t getEmbeddedDataCount() const = 0;
    virtual DataSpan getEmbeddedData(int32_t index) const = 0;
    virtual DataSpan getEmbeddedFilename(int32_t index) const = 0;
    virtual bool isEmbeddedBase64(int32_t index) const = 0;
    virtual const Property* getEmbeddedBase64Data(int32_t index) const = 0;
    // Null when no take matches; of two takes with the same name, the one stored first is
    // returned.
    virtual const Take* getTake(const char* name) const = 0;
    virtual float getSceneFrameRate() const = 0;
    virtual const GlobalSettings* getGlobalSettings() const = 0;
    virtual const HeaderInfo* getHeaderInfo() const = 0;
    // Virtual, so that deleting through an IScene pointer still runs the destructor of the
    // concrete scene.
    virtual ~IScene() = default;

protected:
    // Protected, so that nobody can create, copy or assign a bare interface part; derived classes
    // decide about copying, and Scene forbids it.
    IScene() = default;
    IScene(const IScene&) = default;
    IScene& operator=(const IScene&) = default;
};

// Loading code writes the public fields directly, while users of IScene reach them only through
// the getters below.
class Scene final : public IScene {
public:
    Element* root_element = nullptr;
    Root* root = nullptr;
    // Stays -1 until a rate is set, the same mark as CustomFrameRate uses.
    float scene_frame_rate = -1;
    GlobalSettings settings;
    HeaderInfo header;
    // Names must not be removed, because the next id is the count plus one: with ids 1, 2 and 3
    // given out, removing one would bring the count to 2 and hand out 3 a second time.
    NameMap name_map;
    IdMap object_map;
    Array<Object*> all_objects;
    Array<Mesh*> meshes;
    Array<Geometry*> geometries;
    Array<AnimationStack*> animation_stacks;
    Array<Camera*> cameras;
    Array<Light*> lights;
    Array<Connection> connections;
    Array<uint8_t> data;
    Array<Take> takes;
    Array<EmbeddedMedia> embedded;
    // Holds the header texts, among other things. Members are destroyed in reverse order, so this
    // goes before the lists above, and tearing those down must not follow pointers into it.
    PageAllocator allocator;
    uint32_t version = 0;
    std::string error;  // why loading stopped, where the stage that refused says more

    Scene() = default;
    ~Scene() override = default;
    // A copy would share the raw pointers of this scene and be left with dangling ones once either
    // was destroyed.
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Works only for a scene created with new, and only once. A scene on the stack, or one that a
    // smart pointer also deletes, must not be released this way.
    void destroy() override { delete this; }
    Element* getRootElement() const override { return root_element; }
    Object* getRoot() const override { return root; }
    int32_t getMeshCount() const override { return static_cast<int32_t>(meshes.count); }
    // Callers keep the index from 0 to getMeshCount() - 1, and likewise for the other indexed
    // getters. The cast does not count from the end: -1 becomes 18446744073709551615.
    Mesh* getMesh(int32_t index) const override { return meshes[static_cast<uint64_t>(index)]; }
    int32_t getGeometryCount() const override { return static_cast<int32_t>(geometries.count); }
    Geometry* getGeometry(int32_t index) const override { return geometries[static_cast<uint64_t>(index)]; }
    int32_t getAnimationStackCount() const override { return static_cast<int32_t>(animation_stacks.count); }
    AnimationStack* getAnimationStack(int32_t index) const override {
        return animation_stacks[static_cast<uint64_t>(index)];
    }
    int32_t getCameraCount() const override { return static_cast<int32_t>(cameras.count); }
    Camera* getCamera(int32_t index) const override { return cameras[static_cast<uint64_t>(index)]; }
    int32_t getLightCount() const override { return static_cast<int32_t>(lights.count); }
    Light* getLight(int32_t index) const override { return lights[static_cast<uint64_t>(index)]; }
    // An empty list gives null whatever its data pointer holds, so read the count before the first
    // element.
    Object* const* getAllObjects() const override { return all_objects.count ? all_objects.data : nullptr; }
    int32_t getAllObjectCount() const override { return static_cast<int32_t>(all_objects.count); }
    int32_t getEmbeddedDataCount() const override { return static_cast<int32_t>(embedded.count); }
    DataSpan getEmbeddedData(int32_t index) const override { return embedded[static_cast<uint64_t>(index)].content; }
    DataSpan getEmbeddedFilename(int32_t index) const override {
        return embedded[static_cast<uint64_t>(index)].filename;
    }
    bool isEmbeddedBase64(int32_t index) const override { return embedded[static_cast<uint64_t>(index)].is_base64; }
    const Property* getEmbeddedBase64Data(int32_t index) const override {
        return embedded[static_cast<uint64_t>(index)].base64;
    }
    const Take* getTake(const char* name) const override;
    float getSceneFrameRate() const override { return scene_frame_rate; }
    // Points at a member, so the result is never null, even when the document sets nothing.
    const GlobalSettings* getGlobalSettings() const override { return &settings; }
    const HeaderInfo* getHeaderInfo() const override { return &header; }

    // The id a property names: a number, or a name known to the name map ("Scene" names none).
    bool readObjectId(const Property* property, uint64_t& id) const noexcept;
    // As readObjectId, but an unknown name gets the next free id (1, 2, 3, ...) and "Scene" gives 0.
    uint64_t readOrAssignObjectId(const Property& property);

    // A NUL-terminated copy of at most 254 bytes of a value, owned by the scene.
    const char* copyHeaderString(const DataSpan& value);
};

}  // namespace fbxdoc

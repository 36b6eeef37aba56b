/*
 * Builds the light and camera objects of a scene from their attribute elements. Each parser
 * allocates its object with the defaults in place, overwrites those for which the element has an
 * entry, appends the object to the scene's list and returns it. Values arrive by two routes:
 * lookups by name, which accept both "Properties70" and "Properties60", and one walk over
 * "Properties70" alone, so a light that has just the older list keeps its default colours, angles
 * and intensity.
 */
#include "fbxdoc/node_attributes.h"

#include "fbxdoc/page_allocator.h"
#include "fbxdoc/scene.h"

namespace fbxdoc {

namespace {

// The value rounded to single precision and widened again. The float passes through a volatile:
// GCC 12's vectoriser drops such round trips when it packs neighbouring components together.
double roundedToSingle(const Property& p) noexcept {
    // For example 0.1 comes back as 0.10000000149011612.
    const volatile float rounded = static_cast<float>(p.value.toDouble());
    return rounded;
}

// Calls visit(name, first value) for each "P" entry of the element's "Properties70" that has a value.
template <typename Visit>
void forEachP70(const Element& element, Visit visit) {
    const Element* list = element.findChild("Properties70");
    if (!list) {
        return;
    }
    for (const Element* entry = list->child; entry; entry = entry->sibling) {
        if (!(entry->id == "P") || !entry->first_property) {
            continue;
        }
        // The name is property 0 and the value property 4, so an entry with fewer than five
        // properties is skipped and the field keeps its default.
        if (const Property* value = entry->getProperty(4)) {
            visit(entry->first_property->value, *value);
        }
    }
}

// Must hold before colorOf or singleVec3Of is called, since both follow the two next pointers
// unchecked.
bool hasThree(const Property& p) noexcept {
    return p.next && p.next->next;
}

Color colorOf(const Property& p) noexcept {
    return {static_cast<float>(p.value.toDouble()), static_cast<float>(p.next->value.toDouble()),
            static_cast<float>(p.next->next->value.toDouble())};
}

DVec3 singleVec3Of(const Property& p) noexcept {
    return {roundedToSingle(p), roundedToSingle(*p.next), roundedToSingle(*p.next->next)};
}

// An integer property read at the value position of the list it was found in.
bool readIntEntry(const Object& object, const char* name, int32_t& out) noexcept {
    // When the property is missing, `out` keeps what it held.
    if (const Property* value = object.findPropertyValue(name)) {
        out = value->value.toInt();
        return true;
    }
    return false;
}

}  // namespace

LightImpl* parseLight(Scene& scene, Element& element, PageAllocator& allocator) {
    LightImpl* light = allocator.allocate<LightImpl>(scene, element);
    light->light_type = light->readIntProperty("LightType", 0);
    forEachP70(element, [light](const DataSpan& name, const Property& value) {
        // A colour with fewer than three values matches no branch, so the default stays whole
        // instead of being partly replaced.
        if (name == "Color" && hasThree(value)) {
            light->color = colorOf(value);
        } else if (name == "ShadowColor" && hasThree(value)) {
            light->shadow_color = colorOf(value);
        } else if (name == "Intensity") {
            light->intensity = roundedToSingle(value);
        } else if (name == "InnerAngle") {
            light->inner_angle = roundedToSingle(value);
        } else if (name == "OuterAngle") {
            light->outer_angle = roundedToSingle(value);
        } else if (name == "CastShadows") {
            light->casts_shadows = value.value.toInt() != 0;
        }
    });
    scene.lights.push(light);
    return light;
}

CameraImpl* parseCamera(Scene& scene, Element& element, PageAllocator& allocator) {
    CameraImpl* camera = allocator.allocate<CameraImpl>(scene, element);
    readIntEntry(*camera, "ProjectionType", camera->projection_type);
    // Both names feed one field and the second call wins: 0 under the first name and 1 under this
    // one give 1.
    readIntEntry(*camera, "CameraProjectionType", camera->projection_type);
    camera->aperture_mode = camera->readIntProperty("ApertureMode", 0);
    camera->gate_fit = camera->readIntProperty("GateFit", 2);
    struct DoubleField {
        const char* name;
        double CameraImpl::*field;
    };
    // The two zoom names share a field as well, but here the entry that comes later in the element
    // wins. Unlike the light's numbers, these keep full double precision.
    static constexpr DoubleField doubles[] = {
        {"FilmHeight", &CameraImpl::film_height},   {"FilmWidth", &CameraImpl::film_width},
        {"AspectHeight", &CameraImpl::aspect_height}, {"AspectWidth", &CameraImpl::aspect_width},
        {"NearPlane", &CameraImpl::near_plane},     {"FarPlane", &CameraImpl::far_plane},
        {"OrthoZoom", &CameraImpl::ortho_zoom},     {"CameraOrthoZoom", &CameraImpl::ortho_zoom},
        {"FilmAspectRatio", &CameraImpl::film_aspect_ratio}, {"FocalLength", &CameraImpl::focal_length},
        {"FocusDistance", &CameraImpl::focus_distance},
    };
    forEachP70(element, [camera](const DataSpan& name, const Property& value) {
        for (const DoubleField& f : doubles) {
            if (name == f.name) {
                camera->*f.field = value.value.toDouble();
            }
        }
        if (name == "AutoComputeClipPanes") {
            camera->auto_compute_clip_panes = value.value.toInt() != 0;
        } else if (name == "BackgroundColor" && hasThree(value)) {
            // Rounded to single although the field holds doubles.
            camera->background_color = singleVec3Of(value);
        } else if (name == "InterestPosition" && hasThree(value)) {
            camera->interest_position = singleVec3Of(value);
        }
    });
    scene.cameras.push(camera);
    return camera;
}

}  // namespace fbxdoc

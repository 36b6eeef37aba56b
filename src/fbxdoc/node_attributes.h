// Light and camera attributes ("NodeAttribute" elements of class "Light" and "Camera") with their
// defaults. Neither is a node; the importer reads its lights and cameras from the elements itself,
// these objects serve other consumers of the scene.
#pragma once

#include "fbxdoc/object.h"
#include "fbxdoc/vec_types.h"

namespace fbxdoc {

class PageAllocator;

// The read-only view of a light: consumers call these getters, while the stored values are reached
// only through LightImpl.
class Light : public Object {
public:
    using Object::Object;
    Type getType() const override { return Type::LIGHT; }
    virtual int32_t getLightType() const = 0;
    virtual bool castsLight() const = 0;
    virtual bool drawsVolumetricLight() const = 0;
    virtual bool drawsGroundProjection() const = 0;
    virtual bool drawsFrontFacingVolumetricLight() const = 0;
    virtual Color getColor() const = 0;
    virtual double getIntensity() const = 0;
    virtual double getInnerAngle() const = 0;
    virtual double getOuterAngle() const = 0;
    virtual double getFog() const = 0;
    virtual int32_t getDecayType() const = 0;
    virtual double getDecayStart() const = 0;
    virtual bool usesNearAttenuation() const = 0;
    virtual double getNearAttenuationStart() const = 0;
    virtual double getNearAttenuationEnd() const = 0;
    virtual bool usesFarAttenuation() const = 0;
    virtual double getFarAttenuationStart() const = 0;
    virtual double getFarAttenuationEnd() const = 0;
    virtual const Object* getShadowTexture() const = 0;
    virtual bool castsShadows() const = 0;
    virtual Color getShadowColor() const = 0;
};

// The fields are public because parseLight writes them directly. An initialiser here is what a
// consumer sees when the element has no usable entry for that field.
class LightImpl final : public Light {
public:
    // parseLight assigns this even when the entry is missing, using its own fallback of 0, so a
    // new default must be changed there too.
    int32_t light_type = 0;
    Color color = {1, 1, 1};
    // Handed out on the scale the file uses: a stored 100 is returned as 100, not as 1.
    double intensity = 100;
    // Both angles are returned as read, with no unit conversion.
    double inner_angle = 0;
    double outer_angle = 45;
    bool casts_shadows = true;
    Color shadow_color = {0, 0, 0};

    using Light::Light;
    int32_t getLightType() const override { return light_type; }
    // This answer and the other constant ones below do not depend on the element, because
    // parseLight reads no entries for them.
    bool castsLight() const override { return true; }
    bool drawsVolumetricLight() const override { return false; }
    bool drawsGroundProjection() const override { return false; }
    bool drawsFrontFacingVolumetricLight() const override { return false; }
    Color getColor() const override { return color; }
    double getIntensity() const override { return intensity; }
    double getInnerAngle() const override { return inner_angle; }
    double getOuterAngle() const override { return outer_angle; }
    double getFog() const override { return 50; }
    // The same for each light, whatever decay the element states.
    int32_t getDecayType() const override { return 2; }
    double getDecayStart() const override { return 1; }
    // The near and far ranges are reported as off, so their zero bounds carry no distance.
    bool usesNearAttenuation() const override { return false; }
    double getNearAttenuationStart() const override { return 0; }
    double getNearAttenuationEnd() const override { return 0; }
    bool usesFarAttenuation() const override { return false; }
    double getFarAttenuationStart() const override { return 0; }
    double getFarAttenuationEnd() const override { return 0; }
    // Null for each light, so a caller has to test it before use.
    const Object* getShadowTexture() const override { return nullptr; }
    bool castsShadows() const override { return casts_shadows; }
    Color getShadowColor() const override { return shadow_color; }
};

// The read-only view of a camera, split from its storage in the same way as Light.
class Camera : public Object {
public:
    using Object::Object;
    Type getType() const override { return Type::CAMERA; }
    virtual int32_t getProjectionType() const = 0;
    virtual int32_t getApertureMode() const = 0;
    virtual double getFilmHeight() const = 0;
    virtual double getFilmWidth() const = 0;
    virtual double getAspectHeight() const = 0;
    virtual double getAspectWidth() const = 0;
    virtual double getNearPlane() const = 0;
    virtual double getFarPlane() const = 0;
    virtual double getOrthoZoom() const = 0;
    virtual bool getAutoComputeClipPanes() const = 0;
    virtual int32_t getGateFit() const = 0;
    virtual double getFilmAspectRatio() const = 0;
    virtual double getFocalLength() const = 0;
    virtual double getFocusDistance() const = 0;
    virtual DVec3 getBackgroundColor() const = 0;
    virtual DVec3 getInterestPosition() const = 0;
};

// Holds what parseCamera collects. The getters return the fields unchanged: nothing is scaled,
// clamped or derived from another field on the way out.
class CameraImpl final : public Camera {
public:
    // Stays 0 unless one of the two projection entries is found; parseCamera leaves it alone
    // otherwise.
    int32_t projection_type = 0;
    // Always assigned by parseCamera, which passes its own fallback of 0.
    int32_t aperture_mode = 0;
    double film_height = 36;
    double film_width = 24;
    double aspect_height = 1;
    double aspect_width = 1;
    // The clip distances are kept in the file's units; the scene's unit scale is not applied here.
    double near_plane = 0.1;
    double far_plane = 1000;
    double ortho_zoom = 1;
    bool auto_compute_clip_panes = true;
    // parseCamera repeats this 2 as its lookup fallback, so the two must change together.
    int32_t gate_fit = 2;
    // Read from its own entry and not worked out from the film size, so setting film_width or
    // film_height does not update it.
    double film_aspect_ratio = 1;
    double focal_length = 50;
    double focus_distance = 50;
    // This and the interest position are doubles whose parsed components have been rounded to
    // single precision.
    DVec3 background_color = {0, 0, 0};
    DVec3 interest_position = {0, 0, 0};

    using Camera::Camera;
    int32_t getProjectionType() const override { return projection_type; }
    int32_t getApertureMode() const override { return aperture_mode; }
    double getFilmHeight() const override { return film_height; }
    double getFilmWidth() const override { return film_width; }
    double getAspectHeight() const override { return aspect_height; }
    double getAspectWidth() const override { return aspect_width; }
    double getNearPlane() const override { return near_plane; }
    double getFarPlane() const override { return far_plane; }
    double getOrthoZoom() const override { return ortho_zoom; }
    bool getAutoComputeClipPanes() const override { return auto_compute_clip_panes; }
    int32_t getGateFit() const override { return gate_fit; }
    double getFilmAspectRatio() const override { return film_aspect_ratio; }
    double getFocalLength() const override { return focal_length; }
    double getFocusDistance() const override { return focus_distance; }
    DVec3 getBackgroundColor() const override { return background_color; }
    DVec3 getInterestPosition() const override { return interest_position; }
};

// The object lives in the allocator's pages and is also listed in scene.lights, so the caller must
// not delete it.
LightImpl* parseLight(Scene& scene, Element& element, PageAllocator& allocator);
// Follows the same ownership as parseLight, with the camera listed in scene.cameras.
CameraImpl* parseCamera(Scene& scene, Element& element, PageAllocator& allocator);

}  // namespace fbxdoc

// Lights and cameras of an FBX file: the settings of their node attributes, read entry by entry from
// the attribute's "Properties70" block.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/constants.hpp>
#include <fmt/format.h>

#include "fbxdoc/element.h"
#include "objects3d/fbx/fbx_helpers.h"
#include "objects3d/fbx/fbx_loader.h"
#include "objects3d/model_data.h"
#include "objects3d/scene_node.h"
#include "util/camera/camera.h"
#include "util/light/light.h"
#include "util/log/exit_msg.h"
#include "util/log/log.h"

namespace fbx {

namespace {

// FBX gives a spot's cones as the whole opening in degrees (a 40-degree cone made in Blender is
// written as 40); a light holds the angle from its axis in radians.
float ConeAngleFromFbx(double degrees) { return static_cast<float>(degrees * (glm::pi<double>() / 360.0)); }

}  // namespace

void FBX_Loader::ImportLight(const fbxdoc::IElement& attribute, uint32_t depth, const std::string& name,
                             ModelData& model, uint32_t node) {
    model.nodes[node]->light = static_cast<int32_t>(model.lights.size());
    Light& light = *model.AddLight();
    light.SetName(name);
    light.localDirection = glm::vec4(0.0f, -1.0f, 0.0f, 0.0f);
    light.direction = glm::vec3(0.0f, -1.0f, 0.0f);
    const fbxdoc::IElement* block = FindChildElement(&attribute, "Properties70");
    if (block == nullptr) ExitMsg(__FILE__, __LINE__, "Could not find applicable properties for light!");
    const std::string owner = fmt::format("light '{}'", name);
    for (const fbxdoc::IElement* entry = block->getFirstChild(); entry != nullptr; entry = entry->getSibling()) {
        const PropertyStrings p = ReadPropertyStrings(*entry, owner);
        if (p.name == "LightType") {
            RequirePropertyType(p, {"enum"});
            const int32_t kind = ReadIntProperty(p);
            // The file counts point 0, directional 1, spot 2; the engine directional 0, point 1.
            switch (kind) {
                case 0: light.type = 1; break;
                case 1: light.type = 0; break;
                case 2: light.type = 2; break;
                default: ExitMsg(__FILE__, __LINE__, "Unexpected light type {}", kind);
            }
        } else if (p.name == "Color") {
            RequirePropertyType(p, {"Color"});
            light.color = ReadVec3Properties(p);
        } else if (p.name == "Intensity") {
            RequirePropertyType(p, {"Number", "double"});
            float intensity = static_cast<float>(ReadNumberProperty(p));
            // Authoring tools write intensities in their own units (often hundreds); large ones are
            // brought into the renderer's range.
            if (intensity > 5.0f) {
                LogVerbose("    WARNING! Insane intensity {}, applying log10 scaling", intensity);
                intensity = std::log10(intensity) / 6.0f;
            }
            light.intensity = intensity;
        } else if (p.name == "DecayStart") {
            RequirePropertyType(p, {"Number", "double"});
            light.range = _metersPerUnit * static_cast<float>(ReadNumberProperty(p));
            if (light.range < 0.001f) light.range = -1.0f;
        } else if (p.name == "OuterAngle") {
            RequirePropertyType(p, {"Number", "double"});
            light.outerCone = ConeAngleFromFbx(ReadNumberProperty(p));
        } else if (p.name == "InnerAngle") {
            RequirePropertyType(p, {"Number", "double"});
            light.innerCone = ConeAngleFromFbx(ReadNumberProperty(p));
        } else {
            LogVerbose("{}  -- {} ({}, {}): {}", std::string(depth * 2, ' '), p.name, p.type, p.label, p.flags);
            for (const fbxdoc::IElementProperty* v = p.value; v != nullptr; v = v->getNext()) {
                LogVerbose("   {}: '{}'", static_cast<char>(v->getType()), fbxdocElementPropertyToString(*v));
            }
        }
    }
    // A colour brighter than white keeps its hue and moves its strength into the intensity.
    const float brightest = std::max({light.color.r, light.color.g, light.color.b});
    if (brightest > 1.0f) {
        light.color /= brightest;
        light.intensity *= brightest;
        LogVerbose("    colour normalised, intensity now {}", light.intensity);
    }
    LogVerbose("{}", light.Print());
}

void FBX_Loader::ImportCamera(const fbxdoc::IElement& attribute, const std::string& name, ModelData& model,
                              uint32_t node) {
    // A camera bound to a node looks along the node's -Z; the file's cameras look along their +X.
    const uint32_t fixup = model.AddNode("camFixup")->index;
    model.LinkChild(node, fixup);
    model.nodes[fixup]->camera = static_cast<int32_t>(model.cameras.size());
    model.nodes[fixup]->SetMatrix(
        0, glm::rotate(glm::mat4(1.0f), -glm::half_pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
    Camera& camera = *model.AddCamera();
    camera.name = name;
    const fbxdoc::IElement* block = FindChildElement(&attribute, "Properties70");
    if (block == nullptr) ExitMsg(__FILE__, __LINE__, "Could not find applicable properties for camera!");
    const std::string owner = fmt::format("camera '{}'", name);
    for (const fbxdoc::IElement* entry = block->getFirstChild(); entry != nullptr; entry = entry->getSibling()) {
        const PropertyStrings p = ReadPropertyStrings(*entry, owner);
        if (p.name == "Position" || p.name == "UpVector" || p.name == "InterestPosition") {
            RequirePropertyType(p, {"Vector"});
            glm::vec3& target = p.name == "Position" ? camera.eye : p.name == "UpVector" ? camera.up : camera.target;
            target = ReadVec3Properties(p);
            camera.view = LookAtMatrix(camera.eye, camera.target, camera.up);
        } else if (p.name == "FieldOfView") {
            camera.fovY = static_cast<float>(ReadNumberProperty(p));
        } else if (p.name == "NearPlane") {
            camera.zNear = _metersPerUnit * static_cast<float>(ReadNumberProperty(p));
        } else if (p.name == "FarPlane") {
            camera.zFar = _metersPerUnit * static_cast<float>(ReadNumberProperty(p));
        }
    }
}

void PlaceCamera(const glm::mat4& global, Camera& camera) {
    const glm::mat4 m = global * glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
    camera.eye = glm::vec3(m[3]);
    camera.target = camera.eye + glm::vec3(m[2]);
    camera.up = glm::vec3(m[1]);
    camera.view = LookAtMatrix(camera.eye, camera.target, camera.up);
}

}  // namespace fbx

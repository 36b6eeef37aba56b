/*
 * Reads a loaded scene from end to end and adds what it finds to a volatile sum, so that a wrong
 * pointer, index or count becomes a real memory access instead of passing unseen. exerciseScene
 * goes through the raw element tree first, then through the objects, lights, cameras, embedded
 * data and animation built from it. No result is checked: coming through without a crash is the
 * outcome. The helpers pass over null pointers and empty views but use the indices they are given
 * as they are.
 */
#include "fbxdoc/fuzz_targets.h"

#include <vector>

#include "fbxdoc/animation.h"
#include "fbxdoc/geometry.h"
#include "fbxdoc/materials.h"
#include "fbxdoc/node_attributes.h"
#include "fbxdoc/property_values.h"
#include "fbxdoc/skins.h"
#include "fbxdoc/triangulation.h"

namespace fbxtest {

namespace {

// Reads land here so that the compiler keeps them.
volatile double sink = 0;

// Tries each array reader on the property whatever its type code, so readers also meet types they
// are not meant for. Their results are ignored.
void readProperty(const fbxdoc::Property& p) {
    fbxdoc::Array<int32_t> ints;
    fbxdoc::Array<double> doubles;
    fbxdoc::Array<fbxdoc::FVec2> vec2;
    fbxdoc::Array<fbxdoc::FVec3> vec3;
    fbxdoc::Array<fbxdoc::FVec4> vec4;
    fbxdoc::Array<int64_t> longs;
    fbxdoc::readIntArray(p, ints);
    fbxdoc::readDoubleArray(p, doubles);
    fbxdoc::readVec2Array(p, vec2);
    fbxdoc::readVec3Array(p, vec3);
    fbxdoc::readVec4Array(p, vec4);
    fbxdoc::parseArray(p, longs);
    double matrix[16];
    p.getValues(matrix, sizeof(matrix));
    int64_t times[4];
    p.getValues(times, sizeof(times));
    sink = sink + p.value.toDouble() + static_cast<double>(p.value.toI64()) + p.value.toInt();
    char text[64];
    p.value.toString(text, sizeof(text));
}

// Siblings are taken by the loop and children by recursion, so the stack grows with the nesting
// depth and not with the length of a list. A null element ends the walk at once, so e->child needs
// no test.
void walk(const fbxdoc::Element* e) {
    for (; e; e = e->sibling) {
        for (const fbxdoc::Property* p = e->first_property; p; p = p->next) {
            readProperty(*p);
        }
        walk(e->child);
    }
}

// Reads the value of every polygon-vertex the importer would visit, through the view's indices.
template <typename View>
void readCorner(const View& view, int32_t corner) {
    // A layer the geometry lacks has null values, and a view may hold fewer corners than the
    // polygons name; both are skipped. A view with count 7 is read for corners 0 to 6.
    if (!view.values || corner >= view.count) {
        return;
    }
    // Without an index list the corner number itself picks the value. The index is not compared
    // with the number of values, so one that points outside them is read as it stands.
    const int32_t index = view.indices ? view.indices[corner] : corner;
    sink = sink + static_cast<double>(view.values[index].x);
}

void exerciseGeometry(const fbxdoc::GeometryData& data) {
    const fbxdoc::VertexAttribute positions = data.getPositions();
    std::vector<int32_t> triangles;
    // Starts one before the first partition and ends one past the last, to ask for partitions that
    // do not exist. Those have to come back without polygons for the loop below to pass over them.
    for (int32_t p = -1; p <= data.getPartitionCount(); ++p) {
        const fbxdoc::Partition partition = data.getPartition(p);
        for (int32_t k = 0; k < partition.polygon_count; ++k) {
            const fbxdoc::Polygon& polygon = partition.polygons[k];
            for (int32_t c = polygon.first_vertex; c < polygon.first_vertex + polygon.vertex_count; ++c) {
                readCorner(positions, c);
                readCorner(data.getNormals(), c);
                readCorner(data.getTangents(), c);
                readCorner(data.getColors(), c);
                for (int32_t uv = 0; uv < 4; ++uv) {
                    readCorner(data.getUVs(uv), c);
                }
            }
            // A polygon of n corners makes n - 2 triangles, so a quad needs 6 entries. Without the
            // test a lone corner would give 3 * (1 - 2) = -3, a huge number once cast to size_t.
            // The buffer must have its size before data() is taken.
            triangles.resize(static_cast<size_t>(polygon.vertex_count > 2 ? 3 * (polygon.vertex_count - 2) : 0));
            const int32_t written = fbxdoc::triangulate(data, polygon, triangles.data());
            for (int32_t i = 0; i < written; ++i) {
                readCorner(positions, triangles[static_cast<size_t>(i)]);
            }
            sink = sink + fbxdoc::isPolygonConvex(data, polygon);
        }
    }
    for (int32_t i = 0; i < data.getMaterialIndexCount(); ++i) {
        sink = sink + data.getMaterialIndices()[i];
    }
}

void exerciseSkin(const fbxdoc::Skin* skin) {
    for (int32_t i = 0; skin && i < skin->getClusterCount(); ++i) {
        const fbxdoc::Cluster* cluster = skin->getCluster(i);
        // Weights run parallel to the indices and are bounded by the index count alone, so a
        // cluster must hold at least as many of them.
        for (int32_t k = 0; k < cluster->getIndicesCount(); ++k) {
            sink = sink + cluster->getIndices()[k] + cluster->getWeights()[k];
        }
        sink = sink + cluster->getTransformLinkMatrix().m[12] + cluster->getTransformMatrix().m[0];
    }
}

void exerciseBlendShape(const fbxdoc::BlendShape* blend_shape) {
    for (int32_t i = 0; blend_shape && i < blend_shape->getBlendShapeChannelCount(); ++i) {
        const fbxdoc::BlendShapeChannel* channel = blend_shape->getBlendShapeChannel(i);
        for (int32_t s = 0; s < channel->getShapeCount(); ++s) {
            const fbxdoc::Shape* shape = channel->getShape(s);
            for (int32_t k = 0; k < shape->getIndexCount(); ++k) {
                sink = sink + shape->getIndices()[k] + shape->getVertices()[k].x +
                       (shape->getNormals() ? shape->getNormals()[k].x : 0.0f);
            }
        }
    }
}

void exerciseAnimation(const fbxdoc::Scene& scene) {
    for (int32_t s = 0; s < scene.getAnimationStackCount(); ++s) {
        for (int32_t l = 0; l < 4; ++l) {
            const fbxdoc::AnimationLayer* layer = scene.getAnimationStack(s)->getLayer(l);
            // Curve nodes are not counted here: the first null marks the end of the list.
            for (int32_t n = 0; layer && layer->getCurveNode(n); ++n) {
                const fbxdoc::AnimationCurveNode* node = layer->getCurveNode(n);
                // Times before, at and after zero, then two that an int64_t cannot hold (it ends
                // near 9.2e18), so turning a time into ticks has to cope with overflow.
                for (const double t : {-1.0, 0.0, 0.5, 1e30, -1e30}) {
                    sink = sink + node->getNodeLocalTransform(t).y;
                }
                for (int32_t c = 0; c < 3; ++c) {
                    if (const fbxdoc::AnimationCurve* curve = node->getCurve(c)) {
                        for (int32_t k = 0; k < curve->getKeyCount(); ++k) {
                            sink = sink + static_cast<double>(curve->getKeyTime()[k]) + curve->getKeyValue()[k];
                        }
                    }
                }
                if (const fbxdoc::Object* bone = node->getBone()) {
                    sink = sink + (layer->getCurveNode(*bone, "Lcl Translation") != nullptr);
                }
            }
        }
    }
}

void exerciseObject(const fbxdoc::Object& object) {
    sink = sink + object.readIntProperty("RotationOrder", 0) + object.getGlobalTransform().m[13];
    // The casts rely on getType telling the object's real class. Kinds without a case get just the
    // common reads above; lights and cameras are read through their own lists in exerciseScene.
    switch (object.getType()) {
    case fbxdoc::Object::Type::MESH: {
        const auto& mesh = static_cast<const fbxdoc::Mesh&>(object);
        exerciseGeometry(mesh.getGeometryData());
        exerciseSkin(mesh.getSkin());
        exerciseBlendShape(mesh.getBlendShape());
        sink = sink + mesh.getGeometricMatrix().m[0] + (mesh.getPose() ? mesh.getPose()->getMatrix().m[0] : 0.0);
        for (int32_t i = 0; i < mesh.getMaterialCount(); ++i) {
            const fbxdoc::Material* material = mesh.getMaterial(i);
            sink = sink + material->getOpacity() + material->getDiffuseColor().r;
            for (int32_t slot = 0; slot < fbxdoc::TEXTURE_SLOT_COUNT; ++slot) {
                if (const fbxdoc::Texture* texture = material->getTexture(slot)) {
                    sink = sink + static_cast<double>(texture->getEmbeddedData().size() + texture->getFileName().size());
                }
            }
        }
        break;
    }
    case fbxdoc::Object::Type::GEOMETRY:
        exerciseGeometry(static_cast<const fbxdoc::Geometry&>(object).getGeometryData());
        break;
    case fbxdoc::Object::Type::POSE:
        sink = sink + (static_cast<const fbxdoc::Pose&>(object).getNode() != nullptr);
        break;
    default:
        break;
    }
}

}  // namespace

void exerciseScene(const fbxdoc::Scene& scene) {
    walk(scene.getRootElement());
    for (int32_t i = 0; i < scene.getAllObjectCount(); ++i) {
        exerciseObject(*scene.getAllObjects()[i]);
    }
    for (int32_t i = 0; i < scene.getLightCount(); ++i) {
        sink = sink + scene.getLight(i)->getIntensity();
    }
    for (int32_t i = 0; i < scene.getCameraCount(); ++i) {
        sink = sink + scene.getCamera(i)->getFocalLength();
    }
    for (int32_t i = 0; i < scene.getEmbeddedDataCount(); ++i) {
        sink = sink + static_cast<double>(scene.getEmbeddedData(i).size() + scene.getEmbeddedFilename(i).size());
    }
    exerciseAnimation(scene);
}

}  // namespace fbxtest

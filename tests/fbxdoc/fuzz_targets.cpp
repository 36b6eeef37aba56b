#include "fbxdoc/fuzz_targets.h"

#include "fbxdoc/property_values.h"

namespace fbxtest {

namespace {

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
    (void)p.value.toDouble();
    (void)p.value.toI64();
    (void)p.value.toInt();
    char text[64];
    p.value.toString(text, sizeof(text));
}

void walk(const fbxdoc::Element* e, int depth) {
    for (; e; e = e->sibling) {
        for (const fbxdoc::Property* p = e->first_property; p; p = p->next) {
            readProperty(*p);
        }
        walk(e->child, depth + 1);
    }
}

}  // namespace

void exerciseScene(const fbxdoc::Scene& scene) {
    walk(scene.getRootElement(), 0);
    for (int i = 0; i < scene.getAllObjectCount(); ++i) {
        const fbxdoc::Object* object = scene.getAllObjects()[i];
        (void)object->readIntProperty("RotationOrder", 0);
        (void)object->readVec3Property("Lcl Translation", {0, 0, 0});
    }
}

}  // namespace fbxtest

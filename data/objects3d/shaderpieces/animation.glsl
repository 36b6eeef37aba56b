//! Morph targets, for the vertex stage of every lit, ambient and glow variant.
//!
//! A primitive with morph targets keeps their offsets in one buffer texture: vertex v owns the
//! sixteen texels from v * 16, and the texel of an offset list is its vertex-attribute number minus
//! 16 (target positions 0 to 7, target normals 8 to 11, target tangents 12 to 15). gl_VertexID is the
//! index of the vertex for indexed and plain draws alike. Targets without a weight stay still.

#ifdef USE_MORPHING
uniform samplerBuffer u_MorphTargets;
#if WEIGHT_COUNT > 0
uniform float u_morphWeights[WEIGHT_COUNT];
#endif

vec3 morphOffset(int slot)
{
    return texelFetch(u_MorphTargets, gl_VertexID * 16 + slot - 16).xyz;
}

float morphWeight(int target)
{
#if WEIGHT_COUNT > 0
    return target < WEIGHT_COUNT ? u_morphWeights[target] : 0.0;
#else
    return 0.0;
#endif
}
#endif

#ifdef USE_MORPHING
// Which targets carry offsets of one kind, from the target features.
#ifdef HAS_TARGET_POSITION0
#define MORPH_P0 true
#else
#define MORPH_P0 false
#endif
#ifdef HAS_TARGET_POSITION1
#define MORPH_P1 true
#else
#define MORPH_P1 false
#endif
#ifdef HAS_TARGET_POSITION2
#define MORPH_P2 true
#else
#define MORPH_P2 false
#endif
#ifdef HAS_TARGET_POSITION3
#define MORPH_P3 true
#else
#define MORPH_P3 false
#endif
#ifdef HAS_TARGET_NORMAL0
#define MORPH_N0 true
#else
#define MORPH_N0 false
#endif
#ifdef HAS_TARGET_NORMAL1
#define MORPH_N1 true
#else
#define MORPH_N1 false
#endif
#ifdef HAS_TARGET_NORMAL2
#define MORPH_N2 true
#else
#define MORPH_N2 false
#endif
#ifdef HAS_TARGET_NORMAL3
#define MORPH_N3 true
#else
#define MORPH_N3 false
#endif
#ifdef HAS_TARGET_TANGENT0
#define MORPH_T0 true
#else
#define MORPH_T0 false
#endif
#ifdef HAS_TARGET_TANGENT1
#define MORPH_T1 true
#else
#define MORPH_T1 false
#endif
#ifdef HAS_TARGET_TANGENT2
#define MORPH_T2 true
#else
#define MORPH_T2 false
#endif
#ifdef HAS_TARGET_TANGENT3
#define MORPH_T3 true
#else
#define MORPH_T3 false
#endif

// The weighted sum of the offsets of the present targets, from the list whose target 0 has the
// attribute number `firstAttribute`.
vec3 morphSum(int firstAttribute, bvec4 present)
{
    vec3 offset = vec3(0.0);
    for (int target = 0; target < 4; ++target) {
        if (present[target]) {
            offset += morphWeight(target) * morphOffset(firstAttribute + target);
        }
    }
    return offset;
}
#endif

vec3 getTargetPosition()
{
#ifdef USE_MORPHING
    return morphSum({VertexAttribTargetPosition0}, bvec4(MORPH_P0, MORPH_P1, MORPH_P2, MORPH_P3));
#else
    return vec3(0.0);
#endif
}

vec3 getTargetNormal()
{
#ifdef USE_MORPHING
    return morphSum({VertexAttribTargetNormal0}, bvec4(MORPH_N0, MORPH_N1, MORPH_N2, MORPH_N3));
#else
    return vec3(0.0);
#endif
}

vec3 getTargetTangent()
{
#ifdef USE_MORPHING
    return morphSum({VertexAttribTargetTangent0}, bvec4(MORPH_T0, MORPH_T1, MORPH_T2, MORPH_T3));
#else
    return vec3(0.0);
#endif
}

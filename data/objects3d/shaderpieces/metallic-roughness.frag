//! Fragment stage of every lit, ambient and glow variant: glTF metallic-roughness shading.
//!
//! Normal: ambient, environment, every punctual light and emission in one pass.
//! ShadowAmbient: ambient, environment and emission (the lights follow in additive passes).
//! Lighting and ShadowLighting: one light, added to the frame (with the shadow lookup in the latter).
//! Glow: emission alone (without exposure), black where nothing glows.
//! Unlit materials show their base colour and add nothing in the light passes.

in vec3 v_Position;
in vec3 v_ViewPosition;
in vec3 v_Normal;
#ifdef HAS_TANGENTS
in vec3 v_Tangent;
#endif
in vec4 v_Color;
flat in vec4 v_InstanceBaseColor;
flat in vec3 v_InstanceEmissionColor;

uniform vec4 u_BaseColorFactor;
uniform vec3 u_EmissiveFactor;
uniform vec3 u_GlobalAmbient;
uniform float u_AlphaCutoff;
uniform float u_MetallicFactor;
uniform float u_RoughnessFactor;
uniform float u_F0;
uniform vec3 u_Camera;
uniform mat4 u_CameraModelMatrix;

out vec4 FragColor;

vec4 getBaseColor()
{
#ifdef HAS_INSTANCED_BASE_COLOR
    vec4 baseColor = v_InstanceBaseColor;
#else
    vec4 baseColor = u_BaseColorFactor;
#endif
#ifdef USE_BASE_COLOR_MAP
    baseColor *= sampleBaseColor();
#endif
    return baseColor * v_Color;
}

vec3 getEmissive()
{
#ifdef HAS_INSTANCED_EMISSION_COLOR
    vec3 emissive = v_InstanceEmissionColor;
#else
    vec3 emissive = u_EmissiveFactor;
#endif
#ifdef USE_EMISSIVE_MAP
    emissive *= sampleEmissive();
#endif
    return emissive;
}

// The world-space shading normal: interpolated, bent by the normal map, or the face normal when the
// primitive has none; turned towards the viewer on back faces.
vec3 getNormal()
{
#ifdef HAS_NORMALS
    vec3 n = normalize(v_Normal);
#else
    vec3 n = normalize(cross(dFdx(v_Position), dFdy(v_Position)));
#endif
#ifdef USE_NORMAL_MAP
#ifdef HAS_TANGENTS
    vec3 t = normalize(v_Tangent - n * dot(n, v_Tangent));
#else
    vec3 dpdx = dFdx(v_Position);
    vec3 dpdy = dFdy(v_Position);
    vec2 dtdx = dFdx(v_UVCoord1);
    vec2 dtdy = dFdy(v_UVCoord1);
    vec3 t = dpdx * dtdy.t - dpdy * dtdx.t;
    t = normalize(t - n * dot(n, t));
#endif
    vec3 b = cross(n, t);
    vec3 mapped = texture(u_NormalSampler, getUV(u_NormalUVSet)).rgb * 2.0 - vec3(1.0);
    mapped *= vec3(u_NormalScale, u_NormalScale, 1.0);
    n = normalize(mat3(t, b, n) * mapped);
#endif
    return gl_FrontFacing ? n : -n;
}

float applyAlphaMode(float alpha)
{
#ifdef ALPHAMODE_MASK
    if (alpha < u_AlphaCutoff) {
        discard;
    }
    return 1.0;
#elif defined(ALPHAMODE_OPAQUE)
    return 1.0;
#else
    return alpha;
#endif
}

void main()
{
#ifdef DRAW_MODE_GLOW
    // The glow pass gets no exposure: emission is written as it is.
    FragColor = vec4(linearToSrgb(clamp(getEmissive(), 0.0, 1.0)), 1.0);
#else
    vec4 baseColor = getBaseColor();
    float alpha = applyAlphaMode(baseColor.a);

#ifdef MATERIAL_UNLIT
#ifdef DRAW_MODE_LIGHTING
    FragColor = vec4(0.0);
#else
    FragColor = vec4(toneMap(baseColor.rgb), alpha);
#endif
#else
    float metallic = u_MetallicFactor;
    float roughness = u_RoughnessFactor;
    float occlusion = 1.0;
#ifdef USE_METALLIC_ROUGHNESS_MAP
    vec3 orm = texture(u_MetallicRoughnessSampler, getUV(u_MetallicRoughnessUVSet)).rgb;
    roughness *= orm.g;
    metallic *= orm.b;
#endif
#ifdef USE_OCCLUSION_MAP
    occlusion = mix(1.0, texture(u_OcclusionSampler, getUV(u_OcclusionUVSet)).r, u_OcclusionStrength);
#endif
    metallic = clamp(metallic, 0.0, 1.0);
    roughness = clamp(roughness, 0.0, 1.0);

    MaterialInfo material;
    material.diffuseColor = baseColor.rgb * (1.0 - metallic);
    material.f0 = mix(vec3(u_F0), baseColor.rgb, metallic);
    material.perceptualRoughness = roughness;
    material.alphaRoughness = max(roughness * roughness, 0.001);

    vec3 n = getNormal();
    vec3 v = normalize(u_Camera - v_Position);
    vec3 color = vec3(0.0);

#if defined(DRAW_MODE_NORMAL) || defined(DRAW_MODE_AMBIENT)
    color += u_GlobalAmbient * material.diffuseColor * occlusion;
#ifdef USE_ENVIRONMENT
    color += imageBasedLighting(material, n, v) * occlusion;
#endif
#endif

#if defined(USE_PUNCTUAL) && LIGHT_COUNT > 0 && (defined(DRAW_MODE_NORMAL) || defined(DRAW_MODE_LIGHTING))
    vec3 viewNormal = normalize(mat3(u_CameraModelMatrix) * n);
    vec3 viewToEye = normalize(-v_ViewPosition);
    vec3 direct = vec3(0.0);
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        vec3 toLight;
        vec3 radiance = lightRadiance(i, v_ViewPosition, toLight);
        direct += shadeBRDF(material, viewNormal, viewToEye, toLight, radiance);
    }
#ifdef CALC_SHADOW
    direct *= shadowFactor(v_ViewPosition);
#endif
    color += direct;
#endif

#if defined(DRAW_MODE_NORMAL) || defined(DRAW_MODE_AMBIENT)
    color += getEmissive();
#endif

    FragColor = vec4(toneMap(color), alpha);

#ifdef DEBUG_OUTPUT
#if defined(DEBUG_BASECOLOR)
    FragColor = vec4(linearToSrgb(baseColor.rgb), 1.0);
#elif defined(DEBUG_NORMAL)
    FragColor = vec4(n * 0.5 + 0.5, 1.0);
#elif defined(DEBUG_METALLIC)
    FragColor = vec4(vec3(metallic), 1.0);
#elif defined(DEBUG_ROUGHNESS)
    FragColor = vec4(vec3(roughness), 1.0);
#elif defined(DEBUG_EMISSIVE)
    FragColor = vec4(linearToSrgb(getEmissive()), 1.0);
#elif defined(DEBUG_OCCLUSION)
    FragColor = vec4(vec3(occlusion), 1.0);
#elif defined(DEBUG_F0)
    FragColor = vec4(material.f0, 1.0);
#elif defined(DEBUG_ALPHA)
    FragColor = vec4(vec3(baseColor.a), 1.0);
#endif
#endif
#endif
#endif
}
